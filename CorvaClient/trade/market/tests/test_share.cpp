// Product sharing: the checks in their order with the monthly limit, the
// stored row, and the dialog against a real data service.
#include "CorvaClient/trade/market/share_sql.h"
#include "CorvaClient/trade/market/stock_share_frm.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "testing/shell_fixture.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace market;

// Each input fills one more field than the case before it, so the next check in the order is the
// first to fail. The case with 99 shared rows and a full input is the one that passes.
TEST(ShareChecks, TheFirstFailingCheckWins) {
    const ShareInput full{"LM358", "TI", "SOP8", "2024", "0", "1.5", ""};
    struct Case {
        int shared;
        ShareInput input;
        QString field, message;
    } cases[] = {
        {99, full, "", ""},
        {100, ShareInput{}, "", "每个月只能分享100条产品"},  // the limit comes before any input
        {0, ShareInput{" ", "", "", "", "", "", ""}, "edtpmodel", "型号不能为空"},
        {0, ShareInput{"LM358", "", "", "", "", "", ""}, "edtproductor", "品牌不能为空"},
        {0, ShareInput{"LM358", "TI", " ", "", "", "", ""}, "edtpackage", "封装不能为空"},
        {0, ShareInput{"LM358", "TI", "SOP8", "", "", "", ""}, "edtproductDate", "年份不能为空"},
        {0, ShareInput{"LM358", "TI", "SOP8", "2024", "9", "0", ""}, "edtsellprice", "销售价必须大于0"},
        {0, ShareInput{"LM358", "TI", "SOP8", "2024", "9", "", ""}, "edtsellprice", "销售价必须大于0"},
    };
    for (const Case& c : cases) {
        const auto refusal = CheckShare(c.shared, c.input);
        // No refusal is compared as two empty strings. The limit has an empty field too, so only
        // the message tells it from a pass.
        EXPECT_EQ(refusal ? refusal->field : QString(), c.field) << c.message.toStdString();
        EXPECT_EQ(refusal ? refusal->message : QString(), c.message);
    }
}

// Covers a doubled quote in a text, a December range that ends in the next year, an empty batch
// price written as 0.00 and a price of 1.5 written as 1.50.
TEST(ShareChecks, StatementsOfTheCountAndTheRow) {
    EXPECT_EQ(ShareCountSql("VR'1", QDate(2026, 12, 17)),
              "select count(*) from ShareStock where CmpCode='VR''1' and StartTime>='2026-12-01' and "
              "StartTime<'2027-01-01'");
    EXPECT_EQ(ShareInsertSql("{G}", {"LM'358", "TI", "SOP8", "2024", "", "1.5", "备注"}, "VR1", QDate(2027, 1, 16)),
              "Insert into ShareStock(ShareGuid,Pmodel,Pproductor,PPackage,PProductDate,Batchprice,PSellPrice,CmpCode,"
              "Pmemo,endTime,Status)values('{G}','LM''358','TI','SOP8','2024',0.00,1.50,'VR1','备注','2027-01-16',0)");
}

class ShareFormTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        // Set after LogIn, so the tests know the code whatever the login left there. The form
        // counts and stores under it.
        CompanyProfile.CompanyCode = "VR1";
    }
    static void Type(TKestLabelEdit* edit, const QString& text) {
        // The price edits start with the text 0, which would otherwise mix with the typed digits.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(ShareFormTest, ASharedProductIsStoredWithItsLogRowAndTheLimitCountsOwnRowsOfThisMonth) {
    // With the 99 rows made here the company is one below the limit, so the first form may still
    // store and brings the count to 100.
    for (int i = 0; i < 99; ++i)
        Exec("insert into ShareStock(Pmodel,CmpCode,StartTime,Status) values('X','VR1',getdate(),0)");
    // Rows of other companies and of earlier months do not count.
    Exec("insert into ShareStock(Pmodel,CmpCode,StartTime,Status) values('X','OTHER',getdate(),1)");
    Exec("insert into ShareStock(Pmodel,CmpCode,StartTime,Status) values('X','VR1','2001-01-01',0)");
    TStockShareFrm form;
    form.show();
    EXPECT_EQ(form.EndTime->date(), QDate::currentDate().addDays(30));
    EXPECT_FALSE(form.EndTime->isEnabled());
    Type(form.edtpmodel, "LM358");
    Type(form.edtproductor, "TI");
    Type(form.edtpackage, "SOP8");
    Type(form.edtproductDate, "2024");
    // The batch price keeps its initial 0 and the memo stays empty, as neither is required.
    Type(form.edtsellprice, "2.5");
    QTest::mouseClick(form.BtnSubmit, Qt::LeftButton);
    EXPECT_TRUE(messages.contains("提示|保存成功")) << messages.join('\n').toStdString();
    // Status 0 and the price show that the values reached their own columns.
    EXPECT_EQ(Count("select count(*) from ShareStock where Pmodel='LM358' and CmpCode='VR1' and Status=0 and "
                    "PSellPrice=2.5"),
              1);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='添加产品分享'"), 1);

    // No field is filled in, so the limit message also proves that the limit is checked before the
    // texts. It further shows that the row just stored counts for this month although its insert
    // names no StartTime.
    TStockShareFrm second;
    second.show();
    messages.clear();
    QTest::mouseClick(second.BtnSubmit, Qt::LeftButton);
    // Comparing the whole list, cleared just before the press, proves that no confirmation was
    // asked ahead of the refusal.
    EXPECT_EQ(messages, QStringList{"警告|每个月只能分享100条产品"});
}

}  // namespace
