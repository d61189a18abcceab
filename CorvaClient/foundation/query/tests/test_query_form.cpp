// A query window built with the kit, against a real data service: the
// catalog describes it without making one, its table's actions follow the
// user's rights and run their handlers, its own steps after the show find
// the rights applied, a search that the service refuses says why and leaves
// the list closed, its buttons stand in their bar in order where a user
// clicks them, its grid keeps its layout from one window to the next, and a
// guarded state change applies once, with its log row in the same batch,
// and is refused the second time.
#include "CorvaClient/foundation/query/query_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "remotedata/dataset/client_data_set.h"
#include "testing/shell_fixture.h"

#include "testing/user_steps.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>

#include <optional>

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
    using TQueryForm::Search;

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
    static modules::WindowDescription Describe() {
        return {QStringLiteral("SampleQryForm"), QStringLiteral("样例查询"), querykit::DescribeActions(Actions()),
                {querykit::DescribeGrid("GridSample", Columns())}};
    }

    static inline int made = 0;
    TClientDataSet* orders = nullptr;
    TListGrid* grid = nullptr;
    QStringList opened;
    // Whether the audit, a right the window's user may lack, was enabled
    // when the window's steps after each show ran.
    QList<bool> auditEnabledAfterShow;

protected:
    void AfterFormShow() override { auditEnabledAfterShow << Action("actSampleAudit")->isEnabled(); }
};

// A tool row above the grid and a button column beside it.
class TButtonsQryForm : public TQueryForm {
public:
    TButtonsQryForm() : TQueryForm(QStringLiteral("ButtonsQryForm"), QStringLiteral("按钮"), nullptr) {
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(AddButtons(Qt::Horizontal, {Button("btnFirst", "甲", &first), Button("btnSecond", "乙", &second)}));
        auto* body = new QHBoxLayout;
        grid = AddGrid("GridButtons", {{QStringLiteral("OrderCode"), QStringLiteral("单号")}}, nullptr, QString());
        body->addWidget(grid, 1);
        body->addLayout(AddButtons(Qt::Vertical, {Button("btnThird", "丙", &third), Button("btnFourth", "丁", &fourth)}));
        layout->addLayout(body, 1);
    }
    InputSpec Button(const char* name, const char* caption, QPushButton** member) {
        return controls::Button(name, QString::fromUtf8(caption)).Into(member).OnClick([this, caption] {
            clicked << QString::fromUtf8(caption);
        });
    }
    QPushButton* first = nullptr;
    QPushButton* second = nullptr;
    QPushButton* third = nullptr;
    QPushButton* fourth = nullptr;
    TListGrid* grid = nullptr;
    QStringList clicked;
};

modules::ModuleRegistration registration(QStringLiteral("TSampleQryForm"),
                                         [](QWidget*) { return new TSampleQryForm(); });
modules::CatalogRegistration catalog(QStringLiteral("TSampleQryForm"), &TSampleQryForm::Describe);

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
    const auto description = modules::WindowCatalog::Describe("TSampleQryForm");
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
    EXPECT_TRUE(modules::WindowCatalog::Classes().contains("TSampleQryForm"));
    EXPECT_FALSE(modules::WindowCatalog::Describe("TNoSuchWindow").has_value());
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

TEST_F(QueryFormTest, TheWindowsStepsAfterEachShowFindTheRightsApplied) {
    AddUser("clerk", "pw", 0);
    LogIn("clerk", "pw");
    PrivilegeList = QStringList{"actSampleRefresh"};
    auto form = Shown();
    form->hide();
    form->show();
    // A first search run before the rights would act as a user the clerk is not.
    EXPECT_EQ(form->auditEnabledAfterShow, (QList<bool>{false, false}));
}

TEST_F(QueryFormTest, ARefusedSearchSaysWhyAndLeavesTheListClosed) {
    AddOrder("{A0000000-0000-0000-0000-000000000001}", "SD1", 0);
    auto form = Shown();
    const QString good = QStringLiteral("select OrderCode from SalesOrder");
    const QString bad = QStringLiteral("select OrderCode from NoSuchTable");
    ASSERT_TRUE(form->Search(form->orders, good));
    EXPECT_EQ(form->orders->RecordCount(), 1);
    const struct {
        std::optional<QString> what;
        QString shown;  // the box's caption and text before the reason
    } cases[] = {{std::nullopt, "错误|查询失败："}, {"读取失败", "错误|读取失败："}, {QString(), "错误|"}};
    for (const auto& c : cases) {
        messages.clear();
        EXPECT_FALSE(c.what ? form->Search(form->orders, bad, *c.what) : form->Search(form->orders, bad));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(c.shown)) << messages[0].toStdString();
        const QString reason = messages[0].mid(c.shown.size());
        EXPECT_TRUE(reason.contains("NoSuchTable", Qt::CaseInsensitive)) << reason.toStdString();
        EXPECT_FALSE(form->orders->Active()) << "no rows of the search before stand as its result";
        ASSERT_TRUE(form->Search(form->orders, good));
        EXPECT_EQ(form->orders->RecordCount(), 1);
    }
}

TEST_F(QueryFormTest, ButtonsStandInTheirBarInOrderWhereAUserClicksThem) {
    TButtonsQryForm form;
    form.resize(600, 400);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QList<QPushButton*> buttons = {form.first, form.second, form.third, form.fourth};
    for (QPushButton* b : buttons) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(QApplication::widgetAt(b->mapToGlobal(b->rect().center())), b) << b->objectName().toStdString();
        gui_test::ClickAsUser(b);
    }
    EXPECT_EQ(form.clicked, (QStringList{"甲", "乙", "丙", "丁"}));
    const auto at = [&](QWidget* w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); };
    const QRect grid = at(form.grid);
    // The row runs left to right above the grid; the column top down beside
    // it, from its top, the space after the last button left empty.
    EXPECT_LT(at(form.first).right(), at(form.second).left());
    EXPECT_EQ(at(form.first).top(), at(form.second).top());
    EXPECT_LT(at(form.second).bottom(), grid.top());
    EXPECT_LT(at(form.third).bottom(), at(form.fourth).top());
    EXPECT_GT(at(form.third).left(), grid.right());
    EXPECT_LE(at(form.third).top(), grid.top() + at(form.third).height());
    EXPECT_LT(at(form.fourth).bottom(), grid.center().y());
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
