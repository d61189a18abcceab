// The account window on real widgets against a real data service: the
// buttons a user clicks, the dialog he types into, and what the database
// and the service's login gate hold afterwards.
#include "CorvaClient/office/accounts/emp_edit_frm.h"
#include "CorvaClient/office/accounts/emp_manage_frm.h"
#include "CorvaClient/office/accounts/ic_qry_history_frm.h"

#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "remotedata/crypto/des.h"
#include "testing/shell_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Filled by position as name, realName, password, confirm, tel, admin, clear, so {"li'si", "", "",
// "", "", false, true} renames the account, leaves the admin box unticked and empties the other
// inputs. A new member in the middle would shift the values in the tests below.
struct Typed {
    QString name, realName, password, confirm, tel;
    bool admin = false;
    bool clear = false;  // empties the inputs the window filled first
};

class EmpManageTest : public shelltest::ShellTest {
protected:
    // The window is built after LogIn and shown before a test starts, because the tests click at
    // real positions in it: a grid without a size has no cell to hit.
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        window = std::make_unique<TEmpManageFrm>();
        window->resize(800, 500);
        window->show();
    }
    // The window goes before the fixture it works on is torn down.
    void TearDown() override {
        window.reset();
        ShellTest::TearDown();
    }
    // The next account dialog gets these keys and a click on 保存.
    void Answer(const Typed& t) {
        // The typed values are captured by copy: the hook runs later, inside the click on a window
        // button, when the temporary passed to Answer is gone. It stays set until the next Answer
        // replaces it, and ignores dialogs of another type.
        modal = [t](QWidget* w) {
            auto* d = qobject_cast<TEmpEditFrm*>(w);
            if (!d) return 0;
            d->show();
            const auto type = [&](QLineEdit* e, const QString& text) {
                // Without clear the keys go into inputs the window may have filled already, so an
                // empty text in Typed leaves such an input as it is. With clear an empty text
                // means an emptied input.
                if (t.clear) e->clear();
                gui_test::TypeText(e, text);
            };
            type(d->edtusername, t.name);
            type(d->edtrealname, t.realName);
            type(d->edtpassword, t.password);
            type(d->edtconfirmpassword, t.confirm);
            type(d->edttel, t.tel);
            // On its box: a check box stretched over its cell takes clicks only
            // on the box and its caption.
            if (d->chkadmin->isChecked() != t.admin)
                QTest::mouseClick(d->chkadmin, Qt::LeftButton, {}, QPoint(6, d->chkadmin->height() / 2));
            QTest::mouseClick(d->btnSave, Qt::LeftButton);
            // A refused save leaves the dialog open. Cancel then ends it, so that the refusal
            // tests get back to the window.
            if (d->isVisible()) QTest::mouseClick(d->btnCancel, Qt::LeftButton);
            return 0;
        };
    }
    // Finds the row by the text in column 1 and clicks the middle of that cell, so the selection
    // comes about as it does for a user. When the name is missing, ADD_FAILURE marks the test as
    // failed but does not stop it, and the following steps act on whatever row was current before.
    void ClickRowOf(const QString& name) {
        QTableView* view = window->UserGrid->View();
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (view->model()->index(row, 1).data().toString() == name) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(view->model()->index(row, 1)).center());
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    // The title goes into the statement as it is, so it must not contain a single quote.
    std::int64_t Logs(const char* title) {
        return Count(std::string("select count(*) from OperationLog where OperateName='") + title + "'");
    }
    std::unique_ptr<TEmpManageFrm> window;
};

TEST_F(EmpManageTest, AddsAnAccountThatLogsInAndRefusesTakenNamesAndBlankPasswords) {
    // The quote in the name has to survive the insert, the log entry and the later reads; a
    // statement that pasted it in unescaped would break here.
    Answer({"o'neil", "欧尼尔", "pw 1", "pw 1", "555"});
    QTest::mouseClick(window->btnAdd, Qt::LeftButton);
    EXPECT_TRUE(messages.contains("提示|保存成功"));
    EXPECT_EQ(Text("select RealName from UserAccount where Username='o''neil'"), "欧尼尔");
    // Status 1 is an account that may log in; the disable test below sees 2 in the same column.
    EXPECT_EQ(Count("select AccountStatus from UserAccount where Username='o''neil'"), 1);
    EXPECT_EQ(Text("select NewData from OperationLog where OperateName='新增用户账号'"), "o'neil,欧尼尔");
    EXPECT_EQ(Text("select UserPwd from UserAccount where Username='o''neil'"),
              QString::fromStdString(DesEncryptToHex("pw 1", svctest::kLoginKey)))
        << "the password is stored as the login sends it";

    messages.clear();
    // Differs from the stored o'neil only in case, so the refusal shows that names are compared
    // without regard to it. The two passwords match and are not blank, which leaves the name as
    // the only reason to refuse.
    Answer({"O'NEIL", "", "x", "x", ""});
    QTest::mouseClick(window->btnAdd, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"警告|账号已经存在"});

    messages.clear();
    // Both passwords are the same three blanks, so the comparison of the two passes and only the
    // rule against blanks can refuse them.
    Answer({"blank", "", "   ", "   ", ""});
    QTest::mouseClick(window->btnAdd, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"提示|密码不能全是空格"});
    messages.clear();
    // The second password has one trailing blank. If the inputs were trimmed before the
    // comparison, this account would be stored.
    Answer({"typo", "", "abc", "abc ", ""});
    QTest::mouseClick(window->btnAdd, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"提示|两次密码必须相同"}) << "compared as typed";
    // The two are the administrator the fixture starts with and o'neil; none of the three refused
    // attempts left a row or a log entry.
    EXPECT_EQ(Count("select count(*) from UserAccount"), 2);
    EXPECT_EQ(Logs("新增用户账号"), 1);
}

TEST_F(EmpManageTest, AChangeWritesWhatChangedAndKeepsTheLastAdministrator) {
    const int li = AddUser("li", "old", 0);
    // The account was written straight to the database after the window was shown, so the grid has
    // no row to click until it is loaded again.
    window->LoadUsers();
    // Read before the change, to be compared with the column afterwards; the test needs no
    // knowledge of how the password is encoded.
    const QString storedPassword = Text("select UserPwd from UserAccount where UserID=" + std::to_string(li));
    ClickRowOf("li");
    // The last value, clear, empties the filled inputs first, so the new name replaces "li"
    // instead of being added to it, and the real name is blanked. The blank real name shows up in
    // NewData as "li'si,,".
    Answer({"li'si", "", "", "", "", false, true});
    QTest::mouseClick(window->btnModify, Qt::LeftButton);
    EXPECT_EQ(Text("select Username from UserAccount where UserID=" + std::to_string(li)), "li'si");
    EXPECT_EQ(Text("select UserPwd from UserAccount where UserID=" + std::to_string(li)), storedPassword)
        << "an empty password keeps the stored one";
    EXPECT_EQ(Text("select OldData from OperationLog where OperateName='修改账户信息'"), "li,li,");
    EXPECT_EQ(Text("select NewData from OperationLog where OperateName='修改账户信息'"), "li'si,,");

    messages.clear();
    ClickRowOf("admin");
    // Here clear is left off: the texts stay as the window filled them, and the one difference is
    // the admin box, which is clicked from ticked to unticked.
    Answer({"", "", "", "", "", false});
    QTest::mouseClick(window->btnModify, Qt::LeftButton);
    // An assertion that stops the test, because the next line reads messages[0].
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("警告|修改失败：至少要保留一个可用的管理员帐号")) << messages[0].toStdString();
    EXPECT_EQ(Count("select UserType from UserAccount where Username='admin'"), 1);
    EXPECT_EQ(Logs("修改账户信息"), 1) << "a refused change is not logged";

    messages.clear();
    // No row is clicked in between: disable and the delete below act on the administrator still
    // chosen from the refused change. Both have to leave the account in place and usable.
    QTest::mouseClick(window->btnDisable, Qt::LeftButton);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(Count("select AccountStatus from UserAccount where Username='admin'"), 1);
    QTest::mouseClick(window->btnDelete, Qt::LeftButton);
    EXPECT_EQ(Count("select count(*) from UserAccount where Username='admin'"), 1) << "an administrator stays";
}

TEST_F(EmpManageTest, DisableEnableAndBindChangeTheirColumnAndTheLoginFollows) {
    const int li = AddUser("li", "pw", 0);
    window->LoadUsers();
    ClickRowOf("li");
    // The buttons follow the state of the chosen row: an active account can be disabled but not
    // enabled, and after the disable it is the other way round.
    EXPECT_TRUE(window->btnDisable->isEnabled());
    EXPECT_FALSE(window->btnEnable->isEnabled());
    EXPECT_EQ(window->btnBind->text(), "绑定电脑");
    // Changes the row behind the window's back, after the grid was loaded. A disable that wrote
    // back the whole loaded account would undo this Tel; one that sets only its own column leaves
    // it alone.
    Exec("update UserAccount set Tel='changed meanwhile' where UserID=" + std::to_string(li));
    QTest::mouseClick(window->btnDisable, Qt::LeftButton);
    EXPECT_EQ(Count("select AccountStatus from UserAccount where UserID=" + std::to_string(li)), 2);
    EXPECT_EQ(Text("select Tel from UserAccount where UserID=" + std::to_string(li)), "changed meanwhile");
    EXPECT_TRUE(window->btnEnable->isEnabled());
    // The check goes through a client of its own, not the window's session: the login gate must
    // refuse the disabled account with 1002, while the last lines expect 1001 for the same name
    // and password.
    svctest::TestClient refused(Port());
    EXPECT_EQ(refused.Login("li", "pw"), 1002);
    QTest::mouseClick(window->btnEnable, Qt::LeftButton);
    // One button works both ways. Its first click sets ValidationType to 2 and turns the caption
    // to 取消绑定, its second sets 1 again.
    QTest::mouseClick(window->btnBind, Qt::LeftButton);
    EXPECT_EQ(Count("select ValidationType from UserAccount where UserID=" + std::to_string(li)), 2);
    EXPECT_EQ(window->btnBind->text(), "取消绑定");
    QTest::mouseClick(window->btnBind, Qt::LeftButton);
    EXPECT_EQ(Count("select ValidationType from UserAccount where UserID=" + std::to_string(li)), 1);
    svctest::TestClient accepted(Port());
    EXPECT_EQ(accepted.Login("li", "pw"), 1001);
}

TEST_F(EmpManageTest, DeletingAnAccountAsksAndEndsItsMemberships) {
    const int li = AddUser("li", "pw", 0);
    Exec("insert into UserDepart(DepartName) values('销售')");
    // Uses department id 1, which relies on the insert above being the first row of that table in
    // the test's database.
    Exec("insert into User2Depart(DepartID,UserID) values(1," + std::to_string(li) + ")");
    window->LoadUsers();
    ClickRowOf("li");
    // The next question is answered with no: the account has to stay. The same click with yes then
    // removes it, so the difference comes from the answer alone.
    answers = {false};
    QTest::mouseClick(window->btnDelete, Qt::LeftButton);
    EXPECT_EQ(Count("select count(*) from UserAccount where Username='li'"), 1);
    answers = {true};
    QTest::mouseClick(window->btnDelete, Qt::LeftButton);
    EXPECT_EQ(Count("select count(*) from UserAccount where Username='li'"), 0);
    // Counts the whole table, since the only membership belonged to li. A row left here would
    // point to an account that no longer exists.
    EXPECT_EQ(Count("select count(*) from User2Depart"), 0);
    EXPECT_EQ(Text("select OldData from OperationLog where OperateName='删除用户账户'"), "li");
    // Only the administrator's row remains, so the grid was refreshed by the delete itself; the
    // test does not call LoadUsers again.
    EXPECT_EQ(window->UserGrid->View()->model()->rowCount(), 1);
}

TEST_F(EmpManageTest, TheHistoryListsThePeriodOfTheChosenOperator) {
    AddUser("o'neil", "pw", 0);
    const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
    // Half a minute before midnight on the last day of the period: a query that ended at 00:00 of
    // that day, or at 23:59:00, would miss this row.
    Exec("insert into StockHistory(QryKeyWord,Createtime,AddUserName) values('LM358','" + today + " 23:59:30','o''neil')");
    Exec("insert into StockHistory(QryKeyWord,Createtime,AddUserName) values('NE555','" + today + " 08:00:00','admin')");
    TFrmICQryHistory history;
    // Set before show, and expected as the current choice of the box right after it.
    history.defaultusername = "o'neil";
    history.show();
    EXPECT_EQ(history.cbbuses->currentText(), "o'neil");
    QTest::mouseClick(history.btnQuery, Qt::LeftButton);
    // GetCellText takes the column first and then the row, so (1, 0) is the second column of the
    // first row.
    EXPECT_EQ(history.HistoryGrid->GetCellText(1, 0), "LM358") << "the whole last day";
    EXPECT_EQ(history.HistoryGrid->GetCellText(2, 0), "o'neil");
    EXPECT_EQ(history.HistoryGrid->RowCount(), 1);
    // The first entry of the box does not narrow by operator: the same query now finds the rows of
    // both o'neil and admin.
    history.cbbuses->setCurrentIndex(0);
    QTest::mouseClick(history.btnQuery, Qt::LeftButton);
    EXPECT_EQ(history.HistoryGrid->RowCount(), 2);
}

}  // namespace
