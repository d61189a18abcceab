// The department window and its rights dialog on real widgets against a
// real data service.
#include "CorvaClient/office/accounts/chose_user_frm.h"
#include "CorvaClient/office/accounts/depart_edit_frm.h"
#include "CorvaClient/office/accounts/frm_depart.h"
#include "CorvaClient/office/accounts/rule_frm.h"

#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/window_catalog.h"
#include "remotedata/protocol/rmo_client.h"
#include "testing/shell_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

// A window of this client that no one has open: the rights dialog lists it
// from its description alone.
modules::WindowDescription ProbeWindow() {
    // The number after each action says whether it needs a right: 查找 and 删除 carry 1 and are
    // offered in the dialog, 随便 carries 0 and must not be. The grid column can be hidden, under
    // the key made of the form and column names in lower case, "probeqryformpcostprice".
    return {QStringLiteral("ProbeQryForm"),
            QStringLiteral("测试查询"),
            {{QStringLiteral("actProbeFind"), QStringLiteral("查找"), 1},
             {QStringLiteral("actProbeFree"), QStringLiteral("随便"), 0},
             {QStringLiteral("actProbeDelete"), QStringLiteral("删除"), 1}},
            {{QStringLiteral("ProbeGrid"), {{QStringLiteral("PCostPrice"), QStringLiteral("成本价")}}}}};
}
// Registered while the program's globals are initialised, before a test runs, and therefore in the
// catalog for all tests of this program.
const modules::CatalogRegistration probe(QStringLiteral("TProbeQryForm"), &ProbeWindow);

// Each helper below sets the hook that answers the next dialog, so it has to be called before the
// click that opens that dialog. A later helper replaces the hook of an earlier one.
class FrmDepartTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        window = std::make_unique<TFrmdepart>();
        window->show();
        window->LoadDeparts();
    }
    void TearDown() override {
        window.reset();
        ShellTest::TearDown();
    }
    // Replaces whatever name the input holds and confirms with the Return key instead of a button,
    // so the dialog's keyboard path is covered as well.
    void NameNext(const QString& name) {
        modal = [name](QWidget* w) {
            if (auto* d = qobject_cast<TDepartEditFrm*>(w)) {
                d->show();
                d->CxEdtname->clear();
                gui_test::TypeText(d->CxEdtname, name);
                QTest::keyClick(d->CxEdtname, Qt::Key_Return);
            }
            return 0;
        };
    }
    // The user has to be in the box already: findText gives -1 for an unknown name, which leaves
    // the box without a choice.
    void ChooseNext(const QString& user) {
        modal = [user](QWidget* w) {
            if (auto* d = qobject_cast<TChoseUserFrm*>(w)) {
                d->show();
                d->cbbuserbox->setCurrentIndex(d->cbbuserbox->findText(user));
                QTest::mouseClick(d->btnChoose, Qt::LeftButton);
            }
            return 0;
        };
    }
    // The rights dialog gets these ticks (items by key) and 应用权限.
    void TickNext(const QStringList& rules, const QStringList& hidden, const QStringList& boxes,
                  QStringList* listed = nullptr) {
        // The lists are copied into the hook, but listed is copied as a pointer only, so the
        // caller's list must still exist when the dialog opens.
        modal = [=](QWidget* w) {
            auto* d = qobject_cast<TRuleFrm*>(w);
            if (!d) return 0;
            d->show();
            while (d->tmrshow->isActive()) QTest::qWait(10);  // the stored rights are ticked by then
            // Only adds ticks and never takes one away. Rights ticked from the database therefore
            // stay ticked, which the second round with empty lists depends on.
            const auto tick = [](QListWidget* list, const QStringList& keys) {
                for (int i = 0; i < list->count(); ++i)
                    if (keys.contains(list->item(i)->data(Qt::UserRole).toString()))
                        list->item(i)->setCheckState(Qt::Checked);
            };
            tick(d->Rulelist, rules);
            tick(d->HideList, hidden);
            // Boxes are found by caption and really clicked, so that the dialog's own reaction to
            // a click runs, such as one box bringing another along. A click toggles: naming a box
            // that is already ticked would untick it.
            for (QCheckBox* box : d->DataBoxes)
                if (boxes.contains(box->text())) QTest::mouseClick(box, Qt::LeftButton);
            // Collected before the apply, while the dialog and its items still exist.
            if (listed)
                for (int i = 0; i < d->Rulelist->count(); ++i) *listed << d->Rulelist->item(i)->text();
            QTest::mouseClick(d->btnApply, Qt::LeftButton);
            return 0;
        };
    }
    std::unique_ptr<TFrmdepart> window;
};

TEST_F(FrmDepartTest, DepartmentsMembersAndTheirRightsAsClicked) {
    const int li = AddUser("o'neil", "pw", 0);
    // The quote in the department name goes through every statement that carries the name,
    // including the title of the log entry checked further down.
    NameNext("销售'部");
    QTest::mouseClick(window->btnAddDepart, Qt::LeftButton);
    EXPECT_EQ(window->CurrentDepartName(), "销售'部");
    ChooseNext("o'neil");
    QTest::mouseClick(window->btnAddMember, Qt::LeftButton);
    // The same user a second time: neither a second membership nor a second log entry may come of
    // it.
    ChooseNext("o'neil");
    QTest::mouseClick(window->btnAddMember, Qt::LeftButton);
    EXPECT_EQ(Count("select count(*) from User2Depart"), 1) << "one membership";
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='添加成员'"), 1);
    EXPECT_EQ(window->griduser->View()->model()->rowCount(), 1);
    // Chooses the only member by a click on its second column; the manager button works on the
    // chosen row.
    QTest::mouseClick(window->griduser->View()->viewport(), Qt::LeftButton, {},
                      window->griduser->View()->visualRect(window->griduser->Model()->index(0, 1)).center());
    QTest::mouseClick(window->btnManager, Qt::LeftButton);
    // There is one department, so the query gives a single value, the id of the clicked member.
    EXPECT_EQ(Count("select ManagerUserID from UserDepart"), li);

    // A stored right whose key belongs to no registered window. The dialog has no item to tick for
    // it, so it survives the apply only if the dialog carries it over on its own.
    Exec("insert into UserPrivilege(DepartID,ItemName,CnName) values(1,'actFutureWindow','未来')");
    QStringList listed;
    TickNext({"actProbeFind", "actProbeDelete"}, {"probeqryformpcostprice"}, {"询价详情"}, &listed);
    QTest::mouseClick(window->btnRights, Qt::LeftButton);
    EXPECT_TRUE(listed.contains("测试查询--查找")) << "a window nobody opened is listed";
    EXPECT_FALSE(listed.contains("测试查询--随便")) << "an action without a right is not";
    EXPECT_EQ(Count("select count(*) from UserPrivilege where ItemName in ('actProbeFind','actProbeDelete')"), 2);
    EXPECT_EQ(Count("select count(*) from UserPrivilege where ItemName='actFutureWindow'"), 1)
        << "a right no item stands for is kept";
    EXPECT_EQ(Text("select ColName from HideColumn"), "probeqryformpcostprice");
    EXPECT_EQ(Count("select count(*) from UserGrid where ColName in ('Otherxundetail','OtherOperateQuotePrice')"), 2)
        << "询价详情 brings 查看他人询价";
    // The name 销售'部 is part of the title, and its quote is doubled here only to write the
    // comparison in SQL.
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='编辑用户组销售''部的权限'"), 1);

    // Opens the dialog and applies without ticking anything. The three rights left are the two
    // ticked before and actFutureWindow; if the stored rights were not ticked on opening, this
    // apply would delete the first two.
    TickNext({}, {}, {});
    QTest::mouseClick(window->btnRights, Qt::LeftButton);
    EXPECT_EQ(Count("select count(*) from UserPrivilege"), 3) << "stored rights come ticked again";
    EXPECT_EQ(Count("select count(*) from UserGrid"), 2);

    answers = {true};
    QTest::mouseClick(window->btnDeleteDepart, Qt::LeftButton);
    // The deletion has to empty the tables that refer to the department too, not just UserDepart.
    for (const char* table : {"UserDepart", "User2Depart", "UserPrivilege", "UserGrid", "HideColumn"})
        EXPECT_EQ(Count(std::string("select count(*) from ") + table), 0) << table;
}

TEST_F(FrmDepartTest, AFailedApplyIsReportedAndNotLogged) {
    Exec("insert into UserDepart(DepartName) values('采购')");
    window->LoadDeparts();
    modal = [this](QWidget* w) {
        auto* d = qobject_cast<TRuleFrm*>(w);
        d->show();
        while (d->tmrshow->isActive()) QTest::qWait(10);  // the stored rights are ticked by then
        // One tick makes sure that the batch holds an insert into UserPrivilege, which is the
        // statement meant to fail.
        d->Rulelist->item(0)->setCheckState(Qt::Checked);
        // The department's rights become invalid while the dialog is open:
        // a row with a right key too long for its column.
        Exec("drop table UserPrivilege");
        // The table is there again, so deleting from it works, but a column of one character
        // cannot hold the key of a right. The failure thus comes in the middle of the batch and
        // not at its first statement.
        Exec("create table UserPrivilege(DepartID int not null, ItemName varchar(1) not null, CnName varchar(1))");
        QTest::mouseClick(d->btnApply, Qt::LeftButton);
        return 0;
    };
    messages.clear();
    QTest::mouseClick(window->btnRights, Qt::LeftButton);
    // Stops the test unless there are two messages, since the failure is read from the second one.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith("错误|应用权限失败：")) << messages[1].toStdString();
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName like '编辑用户组%'"), 0);
}

// The stored rights are read in three queries; when one of them fails, the
// dialog says so and cannot apply, since an apply replaces every stored right
// of the department with what is ticked and would drop what was never read.
TEST_F(FrmDepartTest, AReadOfTheStoredRightsThatFailsPartWayLeavesNothingToApply) {
    Exec("insert into UserDepart(DepartName) values('采购')");
    Exec("insert into UserPrivilege(DepartID,ItemName,CnName) values(1,'actProbeFind','查找')");
    // The row at risk: it is never read in this test, so an apply that went ahead would delete it
    // without writing it back.
    Exec("insert into UserGrid(DepartID,ColName) values(1,'PcostPrice')");
    window->LoadDeparts();
    bool applyEnabled = true;
    QString applyAt;
    modal = [&](QWidget* w) {
        auto* d = qobject_cast<TRuleFrm*>(w);
        if (!d) return 0;
        // The link drops as the data rights are asked for.
        helper->SetOnSend([](const rd::SentRequest& r) {
            // Throws only for a statement that reads UserGrid. The other reads succeed, so the
            // dialog is left with part of the rights and not with none.
            for (const std::string& text : r.texts)
                if (text.find("from UserGrid") != std::string::npos) throw rd::RemoteError("连接已断开");
        });
        d->show();
        while (d->tmrshow->isActive()) QTest::qWait(10);
        // The link works again before the click on apply. An apply that was still possible would
        // therefore reach the database, and the counts at the end would show it.
        helper->SetOnSend(nullptr);
        applyEnabled = d->btnApply->isEnabled();
        // Asks the screen which widget lies at the middle of the button, so a button that is
        // hidden or covered gives another name or none.
        QWidget* at = QApplication::widgetAt(d->btnApply->mapToGlobal(d->btnApply->rect().center()));
        applyAt = at ? at->objectName() : QString();
        QTest::mouseClick(d->btnApply, Qt::LeftButton);
        if (d->isVisible()) QTest::mouseClick(d->btnClose, Qt::LeftButton);
        return 0;
    };
    messages.clear();
    // Should the apply ask a question after all, it is answered with yes, so that no unanswered
    // question hides a wrong apply.
    answers = {true};
    QTest::mouseClick(window->btnRights, Qt::LeftButton);
    EXPECT_FALSE(applyEnabled);
    EXPECT_EQ(applyAt, "btnApply") << "the button is there to see, only it does nothing";
    ASSERT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
    EXPECT_EQ(messages[0], "错误|读取部门已有的权限失败，不能应用权限：连接已断开");
    EXPECT_EQ(Count("select count(*) from UserGrid where DepartID=1"), 1) << "the data right not read is kept";
    EXPECT_EQ(Count("select count(*) from UserPrivilege where DepartID=1"), 1);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName like '编辑用户组%'"), 0);
}

}  // namespace
