// A query window built with the kit, against a real data service: the
// catalog describes it without making one, its table's actions follow the
// user's rights and run their handlers, its grid keeps its layout from one
// window to the next, and a guarded state change applies once, with its log
// row in the same batch, and is refused the second time.
#include "CorvaClient/foundation/query/query_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "remotedata/dataset/client_data_set.h"
#include "testing/shell_fixture.h"

#include <QAction>
#include <QHeaderView>

namespace {

class TSampleQryForm : public TQueryForm {
public:
    TSampleQryForm() : TQueryForm(QStringLiteral("SampleQryForm"), QStringLiteral("样例查询"), nullptr) {
        ++made;
        orders = GetAnQuery(QStringLiteral("qrysample"));
        AddActions(Actions());
        grid = AddGrid("GridSample", Columns(), orders, QStringLiteral("Sampleqry"));
    }
    ~TSampleQryForm() override { grid->SetDataSet(nullptr); }

    void Refresh() {
        orders->Close();
        QuerySql(QStringLiteral("select SalesOrderGUID,OrderCode,NeedPay,Audited from SalesOrder"), orders);
    }
    void Open(const QString& windowClass) { opened << windowClass; }
    using TQueryForm::ApplyStateChange;

    static QList<TListGridColumn> Columns() {
        TListGridColumn code{QStringLiteral("OrderCode"), QStringLiteral("单号")};
        TListGridColumn total{QStringLiteral("NeedPay"), QStringLiteral("金额")};
        total.tag = 1;
        total.right = QStringLiteral("lirun");
        return {code, total};
    }
    static const querykit::ActionTable<TSampleQryForm>& Actions() {
        using F = TSampleQryForm;
        static const querykit::ActionTable<F> table = {
            {.name = "actSampleRefresh", .caption = "刷新", .tag = 1, .run = &F::Refresh},
            {.name = "actSampleAudit", .caption = "审核", .tag = 1, .run = &F::Refresh, .hint = "审核所选"},
            {.name = "actSampleOpen", .caption = "打开", .windowClass = "TSampleQryForm", .open = &F::Open},
            {.name = "actSampleMissing", .caption = "缺少", .windowClass = "TNoSuchWindow", .open = &F::Open},
        };
        return table;
    }
    static shell::WindowDescription Describe() {
        return {QStringLiteral("SampleQryForm"), QStringLiteral("样例查询"), querykit::DescribeActions(Actions()),
                {querykit::DescribeGrid("GridSample", Columns())}};
    }

    static inline int made = 0;
    TClientDataSet* orders = nullptr;
    TListGrid* grid = nullptr;
    QStringList opened;
};

shell::ModuleRegistration registration(QStringLiteral("TSampleQryForm"),
                                       [](QWidget*) { return new TSampleQryForm(); });
shell::CatalogRegistration catalog(QStringLiteral("TSampleQryForm"), &TSampleQryForm::Describe);

class QueryFormTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        PrivilegeList.clear();
        GridColumnList.clear();
    }
    void AddOrder(const char* guid, const char* code, int audited) {
        Exec(std::string("insert into SalesOrder(SalesOrderGUID,OrderCode,NeedPay,Audited,AddUserID,CreateTime) "
                         "values('") +
             guid + "','" + code + "',12.5," + std::to_string(audited) + ",1,getdate())");
    }
    std::unique_ptr<TSampleQryForm> Shown() {
        auto form = std::make_unique<TSampleQryForm>();
        form->show();
        return form;
    }
};

TEST_F(QueryFormTest, TheCatalogDescribesTheWindowWithoutMakingOne) {
    const int before = TSampleQryForm::made;
    const auto description = shell::WindowCatalog::Describe("TSampleQryForm");
    ASSERT_TRUE(description.has_value());
    EXPECT_EQ(TSampleQryForm::made, before);
    EXPECT_EQ(description->caption, "样例查询");
    QStringList actions;
    for (const auto& a : description->actions) actions << a.name + ":" + a.caption + ":" + QString::number(a.tag);
    EXPECT_EQ(actions, (QStringList{"actSampleRefresh:刷新:1", "actSampleAudit:审核:1", "actSampleOpen:打开:0",
                                    "actSampleMissing:缺少:0"}));
    ASSERT_EQ(description->grids.size(), 1);
    EXPECT_EQ(description->grids[0].name, "GridSample");
    EXPECT_EQ(description->grids[0].columns[1].right, "lirun");
    EXPECT_EQ(description->HiddenColumnKeys(), (QStringList{"sampleqryformordercode", "sampleqryformneedpay"}));
    EXPECT_TRUE(shell::WindowCatalog::Classes().contains("TSampleQryForm"));
    EXPECT_FALSE(shell::WindowCatalog::Describe("TNoSuchWindow").has_value());
}

TEST_F(QueryFormTest, TableActionsFollowTheRightsAndRunTheirHandlers) {
    AddOrder("{A0000000-0000-0000-0000-000000000001}", "SD1", 0);
    AddUser("clerk", "pw", 0);
    LogIn("clerk", "pw");
    PrivilegeList = QStringList{"actSampleRefresh"};
    auto form = Shown();
    EXPECT_TRUE(form->Action("actSampleRefresh")->isEnabled());
    EXPECT_FALSE(form->Action("actSampleAudit")->isEnabled());
    EXPECT_EQ(form->Action("actSampleAudit")->toolTip(), "审核所选");
    EXPECT_TRUE(form->Action("actSampleOpen")->isEnabled());
    // This client has no such window: the action cannot pretend to open it.
    EXPECT_FALSE(form->Action("actSampleMissing")->isEnabled());

    form->Action("actSampleRefresh")->trigger();
    EXPECT_EQ(form->orders->RecordCount(), 1);
    form->Action("actSampleOpen")->trigger();
    EXPECT_EQ(form->opened, QStringList{"TSampleQryForm"});
    // The total needs the profit right, which the clerk lacks.
    EXPECT_EQ(form->grid->VisibleFields(), (QStringList{"OrderCode"}));
}

TEST_F(QueryFormTest, TheGridLayoutGoesFromOneWindowToTheNext) {
    AddOrder("{A0000000-0000-0000-0000-000000000001}", "SD1", 0);
    {
        auto first = Shown();
        first->Refresh();
        QHeaderView* header = first->grid->View()->horizontalHeader();
        header->moveSection(header->visualIndex(first->grid->Model()->columnOf("NeedPay")), 0);
    }
    auto second = Shown();
    second->Refresh();
    EXPECT_EQ(second->grid->VisibleFields().first(), "NeedPay");
}

TEST_F(QueryFormTest, AStateChangeAppliesOnceWithItsLogRow) {
    AddOrder("{A0000000-0000-0000-0000-000000000001}", "SD1", 0);
    auto form = Shown();
    const querykit::StateChange audit{"SalesOrder",
                                   "SalesOrderGUID",
                                   "{A0000000-0000-0000-0000-000000000001}",
                                   "Audited=1,AuditName='admin',AuditTime=getdate()",
                                   "Audited=0",
                                   "单据已被审核或删除"};
    const querykit::LogRow log{"审核销售单", "", "SD1", 2};
    EXPECT_TRUE(form->ApplyStateChange(audit, {"update SalesOrder set SalesStatus=1 where OrderCode='SD1'"}, log));
    EXPECT_EQ(Count("select Audited from SalesOrder"), 1);
    EXPECT_EQ(Count("select SalesStatus from SalesOrder"), 1);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='审核销售单'"), 1);

    // A second audit of the same order (another user's, read before the
    // first) changes nothing and says why.
    Exec("update SalesOrder set SalesStatus=2");
    EXPECT_FALSE(form->ApplyStateChange(audit, {"update SalesOrder set SalesStatus=1 where OrderCode='SD1'"}, log));
    EXPECT_EQ(Count("select SalesStatus from SalesOrder"), 2);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='审核销售单'"), 1);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().contains("单据已被审核或删除")) << messages.last().toStdString();

    // Nor does an order deleted meanwhile get a log row.
    Exec("delete from SalesOrder");
    EXPECT_FALSE(form->ApplyStateChange(audit, {}, log));
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='审核销售单'"), 1);
}

TEST(StateChangeText, NamesTheStateItMustStillBeInAndQuotesItsTexts) {
    const QStringList statements = querykit::StateChangeStatements(
        {"DingSellOrder", "DingGuid", "{X'}", "Finished=1", "Audited=1 and (Finished=0 or Finished is null)",
         "订单已完成'"});
    EXPECT_EQ(statements, (QStringList{"Update DingSellOrder set Finished=1 where DingGuid='{X''}' and (Audited=1 "
                                       "and (Finished=0 or Finished is null))",
                                       "IF @@ROWCOUNT=0 RAISERROR('订单已完成''',16,1)"}));
}

}  // namespace
