// The save of a sales order as one guarded batch against a real data
// service: few round trips for a new order, its log row in the same batch,
// and an edit of an order that another user deleted or audited meanwhile
// refused with the reason, the window keeping what was typed.
#include "CorvaClient/trade/sales/order_addsell_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/protocol/protocol.h"
#include "remotedata/protocol/rmo_helper.h"
#include "testing/shell_fixture.h"

#include <QDateEdit>
#include <QRegularExpression>

namespace {

// Each test starts with customer C001 in the database under the name StoredOrder types. The tests
// then read the database through Count and Lines, because only the stored rows tell whether a save
// went through.
class SellSaveTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        SellOrderCodeMode = 0;
        CustomerList.Clear();
        Exec("insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType,Xingyong,zq,AddUserID) "
             "values('{G-C001}','C001','华强电子',1,0,0,1)");
    }
    // Despite its name the order is only filled in here; each test calls Save itself. The customer
    // and both lines go in after ClearAllData and PrepareNew, so neither can undo them.
    std::unique_ptr<TOrder_AddSellForm> StoredOrder() {
        auto f = std::make_unique<TOrder_AddSellForm>();
        f->opertype = OTAdd;
        f->ClearAllData();
        f->PrepareNew();
        f->EdtCode->setText(QStringLiteral("C001"));
        f->edtName->setText(QStringLiteral("华强电子"));
        f->RecvMoneyDate->setDate(QDate::currentDate());
        f->AppendLine({{"pmodel", "LM358"}, {"pquantity", 10}, {"psellprice", 2.5}});
        f->AppendLine({{"pmodel", "NE555"}, {"pquantity", 2}, {"psellprice", 1}});
        return f;
    }
    std::int64_t Lines() { return Count("select count(*) from SalesOrderDetail"); }
};

TEST_F(SellSaveTest, ANewOrderIsStoredInAtMostThreeRequestsWithItsLogRowInTheSameBatch) {
    auto f = StoredOrder();
    std::vector<std::string> batch;
    helper->SetOnSend([&](const rd::SentRequest& r) {
        if (r.command == rd::kCmdBatchExec) batch = r.texts;
    });
    bool saved = false;
    const QList<int> sent = Requests([&] { saved = f->Save(); });
    ASSERT_TRUE(saved) << messages.join("\n").toStdString();
    EXPECT_LE(sent.size(), 3) << "requests sent: " << sent.size();
    EXPECT_EQ(Count("select count(*) from SalesOrder"), 1);
    EXPECT_EQ(Lines(), 2);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='新增销售单'"), 1);
    // One batch within at most three requests leaves room for no more than two others around it.
    EXPECT_EQ(sent.count(rd::kCmdBatchExec), 1) << "the order and its log row go as one batch";
}

TEST_F(SellSaveTest, ARefusedNewOrderLeavesNoLogRow) {
    auto f = StoredOrder();
    // The 80-character model on the second line is the only difference from the order that saves
    // above, so it alone makes Save fail. The header and first line are good, yet no order may
    // remain.
    f->SetLineText(1, "pmodel", QString(80, QLatin1Char('X')));
    EXPECT_FALSE(f->Save());
    EXPECT_EQ(Count("select count(*) from SalesOrder"), 0);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='新增销售单'"), 0);
}

// The name becomes the test's suffix, the change runs as SQL between the two saves, and the reason
// must appear in the error shown.
struct MeanwhileCase {
    const char* name;
    const char* change;  // what another user did to the stored order
    const char* reason;
};

class SellEditMeanwhileTest : public SellSaveTest, public ::testing::WithParamInterface<MeanwhileCase> {};

TEST_P(SellEditMeanwhileTest, IsRefusedWithTheReasonAndTheWindowKeepsItsLines) {
    auto f = StoredOrder();
    ASSERT_TRUE(f->Save());
    // The first save must leave the window in OTmodi, otherwise the second Save would test another
    // new order instead of an edit.
    ASSERT_EQ(f->opertype, OTmodi);
    Exec(GetParam().change);
    // Counted after the other user's change, so whatever that change did to the lines is not
    // blamed on the refused save.
    const std::int64_t linesBefore = Lines();
    f->AppendLine({{"pmodel", "TL431"}, {"pquantity", 5}, {"psellprice", 1}});
    // Messages of the first save are dropped, since exactly one matching error is expected below.
    messages.clear();
    EXPECT_FALSE(f->Save());
    EXPECT_EQ(messages.filter(QRegularExpression(QStringLiteral("^错误\\|销售单保存失败：.*") +
                                                 QString::fromUtf8(GetParam().reason)))
                  .size(),
              1)
        << messages.join("\n").toStdString();
    EXPECT_EQ(Lines(), linesBefore) << "no lines stored without their header or over an audited order";
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='修改销售单'"), 0);
    // The two stored lines and the unsaved TL431 are still in the window, the new one at index 2.
    EXPECT_EQ(f->LineCount(), 3);
    EXPECT_EQ(f->LineText(2, "pmodel"), "TL431");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SellEditMeanwhileTest,
    ::testing::Values(MeanwhileCase{"Deleted", "delete from SalesOrder", "单据已被删除"},
                      MeanwhileCase{"Audited", "update SalesOrder set Audited=1", "单据已审核不能修改"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
