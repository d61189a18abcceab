// The import of customers and suppliers from .csv and .xls files on real
// widgets against a real data service.
#include "CorvaClient/office/customers/customer_import.h"
#include "CorvaClient/office/customers/customer_import_frm.h"
#include "CorvaClient/office/customers/tests/company_list_fixture.h"

#include "testing/temp_folder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <fstream>

namespace {

using customertest::CompanyListTest;

// Checks the import on two levels: the conversion of one row of fields into a company, without a
// window, and the whole dialog from choosing a file to the stored rows. Import opens a new dialog
// for each file and keeps only the progress value, so the rest is judged by messages and the
// database. Dialog tests start with customer C1 and supplier S9 in place, so there are codes
// already taken. A file that is refused stores nothing, while a refused row costs only itself.
const QString kFixtures = QStringLiteral(CORVA_TEST_DATA_DIR "/fixtures/");

// Code and name take the first two fields, and the ticked columns take the following ones in
// column order. Here field 2 goes to LinkMan and field 3 to Remark, as columns left unticked use
// up no field.
TEST(CompanyFromRow, TakesTheTickedColumnsInOrderWhileTheRowHasThem) {
    QList<bool> ticked(customers::kImportColumnCount, false);
    ticked[customers::kLinkMan] = true;
    ticked[customers::kRemark] = true;
    const std::optional<TModelcustomer> c = customers::CompanyFromRow({" C1 ", " Acme ", " Li ", "note"}, ticked, 2);
    // The optional must hold a company before the checks below reach into it.
    ASSERT_TRUE(c);
    EXPECT_EQ(c->CompanyCode, "C1");
    EXPECT_EQ(c->CompanyName, "Acme");
    EXPECT_EQ(c->LinkMan, " Li ") << "optional columns are taken untrimmed";
    EXPECT_EQ(c->Remark, "note");
    EXPECT_EQ(c->CustomerType, 2);
    // Code and name count as chosen without a tick: 2 + 2 = 4.
    EXPECT_EQ(customers::ChosenColumnCount(ticked), 4);
    // A missing optional field becomes an empty text and does not reject the row. A missing code
    // or name does, and a name of spaces counts as missing because it is trimmed first.
    EXPECT_EQ(customers::CompanyFromRow({"C1", "Acme"}, ticked, 1)->LinkMan, "") << "a short row";
    EXPECT_FALSE(customers::CompanyFromRow({"C1", "  "}, ticked, 1));
    EXPECT_FALSE(customers::CompanyFromRow({"", "Acme"}, ticked, 1));
}

class ImportTest : public CompanyListTest {
protected:
    void SetUp() override {
        CompanyListTest::SetUp();
        Seed("C1", "Old", 1);
        Seed("S9", "Supplier", 2);
    }
    // Opens the dialog for customers, chooses the file by 浏览, ticks the
    // boxes and clicks 导入.
    void Import(const QString& file, const QStringList& boxes, int kind = 1) {
        TCustomerImportFrm dialog;
        dialog.customertype = kind;
        dialog.askImportFile = [&] { return file; };
        dialog.show();
        QTest::mouseClick(dialog.BrowserBtn, Qt::LeftButton);
        // A click toggles a box, so boxes must hold names of boxes that start unticked.
        for (const QString& name : boxes) QTest::mouseClick(dialog.findChild<QCheckBox*>(name), Qt::LeftButton);
        QTest::mouseClick(dialog.ImportBtn, Qt::LeftButton);
        // The dialog is destroyed when this method ends, so the value is copied out for the test.
        progress = dialog.ImportProgress->value();
    }
    // Stays at -1 until an import has run, which no finished import is expected to show.
    int progress = -1;
};

TEST_F(ImportTest, StoresNewCodesAndSkipsTakenCodesAndEmptyNamesFromBothFormats) {
    for (const char* file : {"customer_import.csv", "customer_import.xls"}) {
        // "and" binds tighter than "or": this removes everything except C1 and S9, and also the
        // customer S9 stored by the previous round. Supplier S9 stays, so both formats start from
        // the same rows.
        Exec("delete from Customer where CompanyCode<>'C1' and CompanyCode<>'S9' or CustomerType=1 and "
             "CompanyCode='S9'");
        Exec("delete from OperationLog");
        messages.clear();
        Import(kFixtures + file, {"personBox", "membox"});
        // Of six rows N1, N3 and S9 are stored. C1 is taken, N2 has no name, and N1's code comes a
        // second time.
        EXPECT_EQ(messages, QStringList{"提示|文件导入完成，记录总数：6\r符合规则导入成功：3"}) << file;
        EXPECT_EQ(Text("select CompanyName from Customer where CompanyCode='N1' and CustomerType=1"), "O'Neil, Ltd");
        EXPECT_EQ(Text("select LinkMan from Customer where CompanyCode='N1'"), "张三");
        EXPECT_EQ(Text("select Remark from Customer where CompanyCode='N3'"), "line \"3\"");
        EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='S9' and CustomerType=1"), 1)
            << "a code of the other kind is imported";
        EXPECT_EQ(Text("select CompanyName from Customer where CompanyCode='C1'"), "Old") << "a taken code is skipped";
        EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='N2'"), 0) << "no name, no company";
        // The comparison ignores case, so n1 finds the row stored as N1.
        EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='n1'"), 1) << "a code met twice is stored once";
        EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='导入添加客户资料' and OperateType=1"), 3)
            << "one log row per stored company";
        EXPECT_EQ(progress, 3);
    }
}

TEST_F(ImportTest, RefusesFilesThatCannotGiveTheTickedColumns) {
    rdtest::TempFolder folder("import");
    // The temporary stream is closed at the end of its statement, so the file is complete before
    // its path is returned. Binary mode keeps the line ends exactly as given.
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream((folder.path() / name).string(), std::ios::binary) << bytes;
        return QString::fromStdString((folder.path() / name).string());
    };
    // Three boxes plus code and name ask for five columns, more than the first file has. A heading
    // alone is not data. The .txt file has a good row but an extension that is not read, and an
    // unreadable workbook ends in the same message as an empty file.
    const struct {
        QString file;
        QStringList boxes;
        QString message;
    } cases[] = {
        {kFixtures + "customer_import.csv", {"personBox", "Telbox", "membox"}, "警告|导入文件的数据列小于选择的列"},
        {write("header.csv", "code,name\r\n"), {}, "警告|导入的文件中无数据"},
        {write("list.txt", "code,name\r\nA,B\r\n"), {}, "警告|导入的文件中无数据"},
        {write("broken.xls", "not a workbook"), {}, "警告|导入的文件中无数据"},
    };
    for (const auto& c : cases) {
        messages.clear();
        Import(c.file, c.boxes);
        EXPECT_EQ(messages, QStringList{c.message}) << c.file.toStdString();
    }
    // The two are the seeded C1 and S9.
    EXPECT_EQ(Count("select count(*) from Customer"), 2) << "nothing imported";
}

TEST_F(ImportTest, AFileOfTwoColumnsImportsSuppliersByCodeAndName) {
    rdtest::TempFolder folder("import");
    const std::string path = (folder.path() / "UPPER.CSV").string();
    // The upper-case extension is accepted. S9 is taken this time because the import is for
    // suppliers, so two rows are read and only S10 is stored.
    std::ofstream(path, std::ios::binary) << "code,name\r\nS9,Taken\r\nS10,New\r\n";
    Import(QString::fromStdString(path), {}, 2);
    EXPECT_EQ(messages, QStringList{"提示|文件导入完成，记录总数：2\r符合规则导入成功：1"});
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='S10' and CustomerType=2"), 1);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='导入添加供应商资料'"), 1);
}

}  // namespace

namespace {

TEST_F(ImportTest, ARowTheServiceRefusesIsReportedWithItsLineAndTheOthersAreStored) {
    rdtest::TempFolder folder("import");
    const std::string path = (folder.path() / "long.csv").string();
    // Line 3's name is longer than the column holds.
    std::ofstream(path, std::ios::binary) << "code,name\r\nA1,First\r\nA2," << std::string(150, 'x')
                                          << "\r\nA3,Third\r\n";
    Import(QString::fromStdString(path), {});
    // messages[0] is read next, so exactly one message has to be there.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("提示|文件导入完成，记录总数：3\r符合规则导入成功：2\r写入数据失败：\r第3行："))
        << messages[0].toStdString();
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode in ('A1','A3')"), 2);
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='A2'"), 0);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='导入添加客户资料'"), 2)
        << "only stored rows are logged";
}

}  // namespace
