// The inquiry list, its import and export: the statements as tables, then
// the windows against a real data service with real files.
#include "CorvaClient/trade/quote/quote_import.h"
#include "CorvaClient/trade/quote/quote_price_import_form.h"
#include "CorvaClient/trade/quote/quote_price_output_form.h"
#include "CorvaClient/trade/quote/quote_price_qry_form.h"
#include "CorvaClient/trade/quote/quote_qry_sql.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/text/text_codec.h"
#include "testing/list_steps.h"
#include "testing/shell_fixture.h"
#include "testing/temp_folder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace quote;

// Terms appear only for the fields that are set: the untouched search gives just (1=1), which lets
// every later term begin with and.
TEST(QuoteSql, WhereTerms) {
    struct Case {
        QuoteSearch search;
        QString where;
    };
    QuoteSearch all;
    QuoteSearch model;
    // The quote is doubled and the text is a prefix: LM'3 becomes like 'LM''3%'. Kind 3 below
    // compares the date code with = instead.
    model.productText = "LM'3";
    QuoteSearch many;
    many.productKind = 3;
    many.productText = "2024";
    many.creator = "张三";
    many.from = QDate(2026, 1, 1);
    // The last day counts up to 23:59:00, so 7 January is searched too and not cut off at
    // midnight.
    many.to = QDate(2026, 1, 7);
    // Status 2 means not Finished, and isnull makes a null count as 0, so such inquiries are found
    // too.
    many.status = 2;
    many.remarkKind = 1;
    many.remarkText = "急";
    many.seeOthers = false;
    many.userId = 4;
    many.quoteType = 2;
    many.objectKind = 1;
    many.objectText = "王";
    QuoteSearch sameDay;
    // Two equal dates add no period term; only the status is left.
    sameDay.from = sameDay.to = QDate(2026, 1, 1);
    sameDay.status = 1;
    const Case cases[] = {
        {all, " where (1=1)"},
        {model, " where (1=1)and(Q.pmodel like 'LM''3%')"},
        {many, " where (1=1)and(Q.PProductDate='2024')and(Q.AddUsername='张三') and (Q.CreateTime between "
               "'2026-01-01' and '2026-01-07 23:59:00 ')and(isnull(Q.Finished,0)<>1)and(Q.Description like '%急%') "
               "and (Q.AddUserID=4 Or Bao.AddUserID=4) and (Q.Quotetype=2) and(Q.Linkman like '%王%')"},
        {sameDay, " where (1=1)and(Q.Finished=1)"},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteWhere(c.search), c.where);
}

// The plain list joins just the offer with the smallest baoID, so an inquiry with three offers
// stays one row; the detailed list also names the user of each offer, which decides whether its
// supplier is shown.
TEST(QuoteSql, ListsAndOwnership) {
    QuoteSearch s;
    EXPECT_TRUE(QuoteListSql(s).contains("left join QuoteBao Bao on Bao.baoID=(select min(baoID) from QuoteBao where "
                                          "QuotePriceGUID=Q.QuotePriceGUID) where (1=1) order by Q.UpdateTime desc"));
    s.detailed = true;
    EXPECT_TRUE(QuoteListSql(s).contains("Bao.AddUserID as baoUserID"));
    // Offers go first, so that none is left pointing at a deleted inquiry.
    EXPECT_EQ(DeleteQuoteBatch("{G}"), (QStringList{"delete from quoteBao where QuotePriceGuid='{G}'",
                                                    "delete from quoteprice where quotepriceguid='{G}'"}));
    // Owner, administrator or the right to work on others' inquiries: one of the three is enough.
    EXPECT_TRUE(MayWorkOn(3, 3, false, false));
    EXPECT_FALSE(MayWorkOn(3, 4, false, false));
    EXPECT_TRUE(MayWorkOn(3, 4, false, true));
    EXPECT_TRUE(MayWorkOn(3, 4, true, false));
}

// A row of the 18 template columns with only model, quantity and company code filled: cells 0, 1
// and 5.
QStringList ImportRow(const QString& model, const QString& quantity, const QString& code = "KH1") {
    QStringList cells(18);
    cells[0] = model;
    cells[1] = quantity;
    cells[5] = code;
    return cells;
}

// The company code decides whose inquiry a row is. KH1 is not the importer's VR1, so it is a
// customer's inquiry, type 1, and the offer comes from the importer: VR1, clerk, 0755-888.
TEST(QuoteImport, QuantityRulesAndWhoseInquiryItIs) {
    const Importer me{"VR1", "0755-888", 7, "clerk"};
    // "10." and " 2.5 " still read as numbers; an empty cell, letters, a comma or a blank model do
    // not make an inquiry.
    struct Case {
        QStringList cells;
        bool taken;
    } cases[] = {{ImportRow("LM358", "10"), true},  {ImportRow("LM358", "10."), true}, {ImportRow("LM358", " 2.5 "), true},
                 {ImportRow("LM358", ""), false},   {ImportRow("LM358", "abc"), false}, {ImportRow(" ", "10"), false},
                 {ImportRow("LM358", "1,0"), false}};
    for (const Case& c : cases) EXPECT_EQ(ImportedInquiry(c.cells, me).has_value(), c.taken) << c.cells.join('|').toStdString();
    const auto customer = ImportedInquiry(ImportRow("LM358", "10."), me);
    EXPECT_EQ(customer->PQuantity, 10);
    EXPECT_EQ(customer->Quotetype, 1);
    EXPECT_EQ(customer->Baocmpcode, "VR1");
    EXPECT_EQ(customer->BaoLinkman, "clerk");
    EXPECT_EQ(customer->Baophone, "0755-888");
    EXPECT_EQ(customer->AddUserID, 7);
    // VR1 in cell 5 makes it the importer's own inquiry, type 2; the offer's company and contact
    // now come from cells 14 and 15. Cell 17 names somebody, yet the creator stays the clerk who
    // imports.
    QStringList own = ImportRow("NE555", "3", "VR1");
    own[14] = "GY9";
    own[15] = "李四";
    own[17] = "somebody";
    const auto mine = ImportedInquiry(own, me);
    EXPECT_EQ(mine->Quotetype, 2);
    EXPECT_EQ(mine->Baocmpcode, "GY9");
    EXPECT_EQ(mine->BaoLinkman, "李四");
    EXPECT_EQ(mine->AddUserName, "clerk");
}

class QuoteListTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        // The import compares company codes with this one and puts both values into the offers it
        // stores for customer inquiries.
        CompanyProfile.CompanyCode = "VR1";
        CompanyProfile.Telephone = "0755-888";
    }
    // An offer and Finished=1 go together, as do no offer and Finished=0. The offer may belong to
    // a user other than the inquiry's owner.
    void AddInquiry(const QString& guid, const QString& model, int owner, const QString& offerBy = {}, int offerOwner = 0) {
        Exec(("insert into QuotePrice(QuotePriceGUID,PModel,PQuantity,CompanyCode,Linkman,Phone,AddUserID,AddUserName,"
              "CreateTime,UpdateTime,Finished,quotetype) values('" +
              guid + "','" + model + "',10,'KH1','王先生','0755-1'," + QString::number(owner) + ",'u" +
              QString::number(owner) + "',getdate(),getdate()," + (offerBy.isEmpty() ? "0" : "1") + ",1)")
                 .toStdString());
        if (!offerBy.isEmpty())
            Exec(("insert into QuoteBao(QuotePriceGUID,BaoCmpCode,BaoLinkMan,BaoPhone,QuotePrice,AddTime,AddUserID) "
                  "values('" +
                  guid + "','" + offerBy + "','赵','1','2.5',getdate()," + QString::number(offerOwner) + ")")
                     .toStdString());
    }
};

TEST_F(QuoteListTest, OtherUsersCustomersAreMaskedAndOnlyTheirOwnAreListed) {
    AddInquiry("{A}", "LM358", 1, "GY1", 1);
    AddInquiry("{B}", "NE555", 2, "GY2", 5);  // another user's inquiry with an offer of user 5
    AddInquiry("{C}", "TL431", 2);
    CurrentUserId = 5;
    CurrentUserType = 0;
    GridColumnList.clear();
    TQuotePriceQryForm list;
    list.show();
    QTest::mouseClick(list.btnqry, Qt::LeftButton);
    ASSERT_EQ(list.Quotes()->RecordCount(), 1);  // only the inquiry he made an offer on
    EXPECT_EQ(list.ShownText(list.quotegrid, 0, "PModel"), "NE555");
    EXPECT_EQ(list.ShownText(list.quotegrid, 0, "CompanyCode"), "");
    EXPECT_EQ(list.ShownText(list.quotegrid, 0, "Linkman"), "");
    GridColumnList = QStringList{"OtherOperateQuotePrice", "Otherxundetail"};
    QTest::mouseClick(list.btnqry, Qt::LeftButton);
    EXPECT_EQ(list.Quotes()->RecordCount(), 3);
    // Still three rows: {A} and {B} have one offer each, and {C} without one keeps its row.
    list.chkdetail->setChecked(true);
    ASSERT_EQ(list.Quotes()->RecordCount(), 3);
    // The three were stored at almost the same moment, so their order isn't relied on and each row
    // is told by its model. SetRecNo counts from 1, ShownText from 0.
    for (int row = 0; row < 3; ++row) {
        list.Quotes()->SetRecNo(row + 1);
        const QString model = QString::fromStdString(list.Quotes()->FieldByName("PModel").AsString());
        const QString shown = list.ShownText(list.detailgrid, row, "baocmpcode");
        // Three cases: another user's offer is masked, his own is shown, and where no offer exists
        // the cell is empty rather than masked.
        if (model == "LM358") EXPECT_EQ(shown, "***");
        if (model == "NE555") EXPECT_EQ(shown, "GY2");
        if (model == "TL431") EXPECT_EQ(shown, "");
        EXPECT_EQ(list.ShownText(list.detailgrid, row, "CompanyCode"), "KH1");
    }
    CurrentUserType = 1;
}

TEST_F(QuoteListTest, DeletingTheLastOfferReopensTheInquiry) {
    AddInquiry("{A}", "LM358", 1, "GY1", 1);
    TQuotePriceQryForm list;
    list.show();
    QTest::mouseClick(list.btnqry, Qt::LeftButton);
    ASSERT_EQ(list.Quotes()->RecordCount(), 1);
    // OpenDetail loads the offers of the selected row, so the selection comes first.
    list.quotegrid->SelectRows({0});
    list.quotegrid->OpenDetail();
    ASSERT_EQ(list.Offers()->RecordCount(), 1);
    messages.clear();
    gui_test::ClickCellButton(list.baogrid, 0, "Remark");
    EXPECT_TRUE(messages.contains("请问|确定要删除该报价吗？")) << messages.join('\n').toStdString();
    EXPECT_EQ(Count("select count(*) from QuoteBao"), 0);
    EXPECT_EQ(Count("select count(*) from QuotePrice where Finished=0"), 1);
    list.actquotedeleteExecute();
    EXPECT_EQ(Count("select count(*) from QuotePrice"), 0);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='删除询价记录'"), 1);
}

TEST_F(QuoteListTest, ImportOfACsvAndAnXlsOf18ColumnsThenTheExport) {
    rdtest::TempFolder folder("quote_import");
    // The file is written in the ANSI code page, as the import reads it. CSV-LM358 is a customer's
    // inquiry with a price, CSV-BAD has no number as quantity, CSV-OWN is an own inquiry without a
    // price.
    const QString csv = QString::fromStdString(folder.Write(
        "inquiries.csv",
        rd::AnsiFromUtf8((ImportTemplateHeader() +
                          "\r\nCSV-LM358,10,TI,SOP8,2024,KH1,王先生,0755-1,1.2,1.5,3天,A,,急,,,,x\r\n"
                          "CSV-BAD,abc,TI,,,KH1,,,,,,,,,,,,\r\n"
                          "CSV-OWN,5.,ST,,,VR1,,,,,,,,,GY9,李四,021,\r\n")
                             .toStdString())));
    TQuotePriceImportForm dialog;
    dialog.show();
    dialog.edtfile->setText(csv);
    QTest::mouseClick(dialog.BtnSubmit, Qt::LeftButton);
    EXPECT_TRUE(messages.contains("提示|记录总数：3 正确的记录数：2 异常记录数：1")) << messages.join('\n').toStdString();
    // Finished is 1 because the row brought an offer, and the x in its last cell doesn't replace
    // admin as creator.
    EXPECT_EQ(Count("select count(*) from QuotePrice where PModel='CSV-LM358' and Finished=1 and quotetype=1 and "
                    "AddUserName='admin'"),
              1);
    EXPECT_EQ(Count("select count(*) from QuoteBao where BaoCmpCode='VR1' and BaoPhone='0755-888'"), 1);
    EXPECT_EQ(Count("select count(*) from QuotePrice where PModel='CSV-OWN' and quotetype=2 and Finished=0"), 1);

    messages.clear();
    dialog.edtfile->setText(QStringLiteral(CORVA_TEST_DATA_DIR) + "/fixtures/quote_import.xls");
    QTest::mouseClick(dialog.BtnSubmit, Qt::LeftButton);
    EXPECT_TRUE(messages.contains("提示|记录总数：4 正确的记录数：2 异常记录数：2")) << messages.join('\n').toStdString();
    // CSV-OWN names GY9 too but stored no offer, so this one comes from the workbook.
    EXPECT_EQ(Count("select count(*) from QuoteBao where BaoCmpCode='GY9' and BaoLinkMan='李四'"), 1);
    EXPECT_EQ(Count("select count(*) from QuotePrice where PModel like 'XLS-%'"), 2);

    // A file with fewer columns than the template is refused whole.
    messages.clear();
    dialog.edtfile->setText(QString::fromStdString(folder.Write("short.csv", "a,b\r\n1,2\r\n")));
    QTest::mouseClick(dialog.BtnSubmit, Qt::LeftButton);
    EXPECT_TRUE(messages.contains("错误|导入文件的数据列小于模板文件列"));

    TQuotePriceOutputForm output;
    output.show();
    const QString out = QString::fromStdString((folder / "out").string());
    output.askSaveFile = [out] { return out; };
    output.cbbstatus->setCurrentIndex(1);
    QTest::mouseClick(output.BtnSubmit, Qt::LeftButton);
    QFile file(out + ".CSV");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromStdString(rd::Utf8FromAnsi(file.readAll().toStdString())).split("\r\n", Qt::SkipEmptyParts);
    // CSV-LM358 and the two XLS rows have offers; CSV-OWN is still open and stays out.
    ASSERT_EQ(lines.size(), 4);  // the header and the three inquiries with an offer
    EXPECT_EQ(lines[0], ExportHeader().join(','));
    EXPECT_TRUE(messages.contains("提示|导出完毕"));
}

}  // namespace
