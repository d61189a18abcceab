// The login loop with the login dialog against a real data service: wrong
// passwords, cancel, the computer binding, the remembered account.
#include "remotedata/files/cfger.h"
#include "CorvaClient/shell/client_config.h"
#include "remotedata/crypto/des.h"
#include "CorvaClient/shell/login_form.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/text/machine_text.h"
#include "CorvaClient/shell/main_form.h"
#include "testing/shell_fixture.h"
#include "remotedata/dataset/client_data_set.h"
#include "testing/feed_server.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QRegularExpression>
#include <QLineEdit>

namespace {

// Runs the login loop of TMainForm against a scripted dialog: the fixture's modal hook fills the
// fields of each TLoginForm from a queue and accepts it, and rejects it once the queue is empty. A
// test queues its attempts with Try and calls LoginLoop. It then compares the login globals, the
// collected message boxes, the database rows and the configuration file. Because an empty queue
// means cancel, a LoginLoop without a preceding Try plays the user who closes the dialog.
const QString kWrongPassword =
    QStringLiteral("账号或密码错误，请重试\r如果是第一次安装，请安装完成后\r重新启动一次电脑");

class LoginLoopTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        form = std::make_unique<TMainForm>();
        modal = [this](QWidget* w) {
            auto* dialog = qobject_cast<TLoginForm*>(w);
            // A window other than the login dialog is rejected too and leaves the queue untouched.
            if (!dialog || attempts.empty()) return int(QDialog::Rejected);
            auto [user, password] = attempts.front();
            attempts.pop_front();
            dialog->findChild<QLineEdit*>(QStringLiteral("Uname_edit"))->setText(user);
            dialog->findChild<QLineEdit*>(QStringLiteral("Upass_edit"))->setText(password);
            // Read when the dialog opens, so a test has to set remember before it calls LoginLoop.
            dialog->findChild<QCheckBox*>(QStringLiteral("chkremember"))->setChecked(remember);
            // Accepts without LogbtnClick, so wrong credentials can only be refused after the
            // dialog has returned.
            return int(QDialog::Accepted);
        };
    }
    void TearDown() override {
        form.reset();
        ShellTest::TearDown();
    }
    // Appends to the queue and replaces nothing; attempts that one LoginLoop leaves over would
    // feed the next one.
    void Try(int times, const QString& user, const QString& password) {
        for (int i = 0; i < times; ++i) attempts.emplace_back(user, password);
    }
    std::deque<std::pair<QString, QString>> attempts;
    bool remember = false;
    std::unique_ptr<TMainForm> form;
};

TEST_F(LoginLoopTest, TenWrongPasswordsEndTheProgram) {
    // Ten attempts match the limit exactly. The hook would turn an eleventh dialog into a cancel,
    // so the closing message is what shows that the limit ended the loop.
    Try(10, QStringLiteral("admin"), QStringLiteral("nope"));
    form->LoginLoop();
    EXPECT_TRUE(form->Terminated());
    EXPECT_EQ(CurrentUserId, 0);
    // Ten refusals and one closing message make 11. The assertion stops the test here, because
    // last() needs a list that is not empty.
    ASSERT_EQ(messages.size(), 11);
    EXPECT_EQ(messages.count(QStringLiteral("警告|") + kWrongPassword), 10);
    EXPECT_EQ(messages.last(), QStringLiteral("警告|您已经失败了10次，程序将终止"));
}

TEST_F(LoginLoopTest, NineWrongThenRightLogsInAndRecordsTheComputer) {
    // With ValidationType 0 a foreign ComputerGUID does not block the login. The odd value lets
    // the later check prove that the login wrote this computer's text over it.
    Exec("update UserAccount set ComputerGUID='elsewhere', ValidationType=0 where Username='admin'");
    // Nine failures stay one below the limit, so the tenth attempt still counts.
    Try(9, QStringLiteral("admin"), QStringLiteral("nope"));
    Try(1, QStringLiteral("admin"), QStringLiteral("admin"));
    form->LoginLoop();
    EXPECT_FALSE(form->Terminated());
    EXPECT_EQ(CurrentUserId, Count("select UserId from UserAccount where Username='admin'"));
    EXPECT_EQ(CurrentUserType, 1);
    EXPECT_EQ(CurrentPassword, QStringLiteral("admin"));
    // One warning for each refusal; the successful login adds no message.
    EXPECT_EQ(messages.size(), 9);
    EXPECT_EQ(Text("select ComputerGUID from UserAccount where Username='admin'"),
              QString::fromStdString(GetMacAddressText()));
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='登录成功!' and NewData='admin'"), 1);
    ConfigFile()->SetSecton("User");
    // The default "?" differs from the expected name, so a missing key fails the check as a wrong
    // value would.
    EXPECT_EQ(ConfigFile()->ReadString("Username", "?"), "admin");
    // Called before the file is opened directly, so that the raw read sees what the configuration
    // object holds.
    ConfigFile()->UpdateFile();
    QFile ini(QString::fromStdString(shell::ConfigFilePath()));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Reads the raw text because ReadString cannot tell an empty value from a missing key when its
    // default is empty. The pattern wants the key at the start of a line, nothing after the equals
    // sign, and either kind of line ending.
    EXPECT_TRUE(QString::fromLatin1(ini.readAll()).contains(QRegularExpression(QStringLiteral("(^|\n)Pwd=\r?\n"))))
        << "not asked to remember the password: empty";
    ConfigFile()->SetSecton("System");
    EXPECT_EQ(ConfigFile()->ReadString("LastIP", "?"), "127.0.0.1");
}

TEST_F(LoginLoopTest, CancelWithNobodyLoggedInEndsSilently) {
    // Nothing is queued, so the first dialog is already the cancel.
    form->LoginLoop();
    EXPECT_TRUE(form->Terminated());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LoginLoopTest, CancelWhenChangingUserKeepsTheFirstLogin) {
    Try(1, QStringLiteral("admin"), QStringLiteral("admin"));
    form->LoginLoop();
    const int first = CurrentUserId;
    ASSERT_GE(first, 1);
    form->LoginLoop();  // the tray's "更改用户", then cancel
    EXPECT_FALSE(form->Terminated());
    EXPECT_EQ(CurrentUserId, first);
    EXPECT_EQ(CurrentUserName, QStringLiteral("admin"));
}

// A change of user that the service refuses, then cancel: the first user's
// session goes on as before, on its own link and with its own account.
TEST_F(LoginLoopTest, ARefusedChangeOfUserLeavesTheFirstSessionWorking) {
    AddUser(QStringLiteral("clerk"), QStringLiteral("pw"), 0);
    Try(1, QStringLiteral("admin"), QStringLiteral("admin"));
    form->LoginLoop();
    ASSERT_GE(CurrentUserId, 1);
    const int first = CurrentUserId;
    // Counted after the first login, so that any further success entry shows up as a difference at
    // the end.
    const auto logins = Count("select count(*) from OperationLog where OperateName='登录成功!'");
    Try(1, QStringLiteral("clerk"), QStringLiteral("wrong"));
    form->LoginLoop();  // the refused attempt, then cancel

    EXPECT_FALSE(form->Terminated());
    // The list holds the refusal alone: the cancel that follows adds no message of its own.
    EXPECT_EQ(messages, QStringList{QStringLiteral("警告|") + kWrongPassword});
    EXPECT_EQ(CurrentUserId, first);
    EXPECT_EQ(CurrentUserName, QStringLiteral("admin"));
    EXPECT_EQ(CurrentPassword, QStringLiteral("admin"));
    // The link still carries the first login: a statement runs at once,
    // and dropping the link logs in again as the first user.
    EXPECT_TRUE(form->ExecAnSql(QStringLiteral("update printset set setvalue=setvalue where 1=2")));
    helper->Client().DisConn();
    EXPECT_TRUE(form->ExecAnSql(QStringLiteral("update printset set setvalue=setvalue where 1=2")));
    // Logging in again after the dropped link is not recorded as a new login by the user.
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='登录成功!'"), logins);
    ConfigFile()->SetSecton("User");
    EXPECT_EQ(ConfigFile()->ReadString("Username", "?"), "admin");
}

// The client's start routes the refusals of posting dataset changes to a
// message box, so the user learns why nothing was saved.
TEST_F(LoginLoopTest, TheStartShowsPostingRefusalsToTheUser) {
    // The address and port are stored before FormCreate, so the start finds the test's own service
    // in the configuration.
    ConfigFile()->SetSecton("System");
    ConfigFile()->WriteString("Remoteip", "127.0.0.1");
    ConfigFile()->Writeint("RemotePort", Port());
    ConfigFile()->UpdateFile();
    // Queued before FormCreate because this test never calls LoginLoop itself.
    Try(1, QStringLiteral("admin"), QStringLiteral("admin"));
    form->FormCreate();
    ASSERT_FALSE(form->Terminated());
    // Drops whatever the start reported, leaving only the message from the post below.
    messages.clear();
    TClientDataSet ds;
    ds.AddFieldDef(rd::MakeFieldDef("Pmodel", rd::FieldType::String, 50));
    // The dataset is built in memory and never filled by a select, which is the condition the
    // expected message complains about.
    ds.CreateDataSet();
    helper->Client().ReadySqls(&ds);
    ds.Append();
    ds.FieldByName("Pmodel").SetAsString("X");
    // Both effects matter: EAbort stops the caller, and the message box tells the user the reason.
    EXPECT_THROW(ds.Post(), rd::EAbort);
    EXPECT_EQ(messages, QStringList{QStringLiteral("提示|无法自动提交，请先执行select")});
}

struct BindingCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* label;
    bool thisComputer;
    bool loggedIn;
};

class ComputerBindingTest : public LoginLoopTest, public ::testing::WithParamInterface<BindingCase> {};

TEST_P(ComputerBindingTest, BoundAccountLogsInOnlyFromItsComputer) {
    const QString computer =
        GetParam().thisComputer ? QString::fromStdString(GetMacAddressText()) : QStringLiteral("00-11-22");
    AddUser(QStringLiteral("binder"), QStringLiteral("pw"), 0, 2, computer);
    Try(1, QStringLiteral("binder"), QStringLiteral("pw"));
    form->LoginLoop();
    // After a refusal the queue is empty, so the next dialog cancels with nobody logged in and the
    // loop terminates the program.
    EXPECT_EQ(form->Terminated(), !GetParam().loggedIn);
    if (GetParam().loggedIn) {
        EXPECT_GE(CurrentUserId, 1);
        EXPECT_TRUE(messages.isEmpty());
    } else {
        EXPECT_EQ(messages, QStringList{QStringLiteral("错误|该用户只能在绑定的电脑上登录")});
        EXPECT_EQ(Text("select ComputerGUID from UserAccount where Username='binder'"), computer)
            << "a refused computer is not recorded";
    }
}

INSTANTIATE_TEST_SUITE_P(Binding, ComputerBindingTest,
                         ::testing::Values(BindingCase{"same", true, true}, BindingCase{"other", false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(LoginLoopTest, RememberedPasswordIsStoredEncryptedAndOfferedNextTime) {
    remember = true;
    Try(1, QStringLiteral("admin"), QStringLiteral("admin"));
    form->LoginLoop();
    ASSERT_FALSE(form->Terminated());
    ConfigFile()->SetSecton("User");
    const std::string stored = ConfigFile()->ReadString("Pwd", "");
    EXPECT_EQ(stored, DesEncryptAnsiToHex("admin", "qzv"));

    // A second dialog outside the modal hook: nothing types into it, so its fields show what the
    // first login stored.
    TLoginForm next;
    next.show();
    EXPECT_EQ(next.findChild<QLineEdit*>(QStringLiteral("Uname_edit"))->text(), QStringLiteral("admin"));
    EXPECT_EQ(next.findChild<QLineEdit*>(QStringLiteral("Upass_edit"))->text(), QStringLiteral("admin"));
    EXPECT_TRUE(next.findChild<QCheckBox*>(QStringLiteral("chkremember"))->isChecked());
}

TEST_F(LoginLoopTest, UnreachablePortFallsBackToTheStandardPort) {
    const svctest::RefusingPort nobody;
    RemoteServerPort = nobody.Port();
    // The settings outlive this test, so the old port is kept and put back.
    const int standard = shell::Settings().standardPort;
    shell::Settings().standardPort = Port();
    TLoginForm dialog;
    dialog.findChild<QLineEdit*>(QStringLiteral("Uname_edit"))->setText(QStringLiteral("admin"));
    dialog.findChild<QLineEdit*>(QStringLiteral("Upass_edit"))->setText(QStringLiteral("admin"));
    // The result is held in a variable so that the setting is restored before the checks run.
    const bool accepted = dialog.Canpass();
    shell::Settings().standardPort = standard;
    EXPECT_TRUE(accepted);
    EXPECT_EQ(RemoteServerPort, Port());
    ConfigFile()->SetSecton("System");
    // The default -1 comes back only if the key is absent, or holds that very value.
    EXPECT_EQ(ConfigFile()->Readint("RemotePort", -1), -1) << "the fallback port is not written";
}

}  // namespace

namespace {

TEST_F(LoginLoopTest, ChangeOfUserReplacesTheLoginStateAndItsRights) {
    AddUser(QStringLiteral("clerk"), QStringLiteral("pw"), 0);
    Try(1, QStringLiteral("admin"), QStringLiteral("admin"));
    form->LoginLoop();
    // Called by hand instead of waiting for the timer to fire.
    form->tmrloginSuccTimer();
    PrivilegeList << QStringLiteral("actStockQry");  // what the first session held
    Try(1, QStringLiteral("clerk"), QStringLiteral("pw"));
    form->LoginLoop();
    EXPECT_FALSE(form->Terminated());
    EXPECT_EQ(CurrentUserName, QStringLiteral("clerk"));
    EXPECT_EQ(CurrentUserType, 0);
    EXPECT_EQ(CurrentPassword, QStringLiteral("pw"));
    // The entry added above makes this meaningful: without it the list might have been empty all
    // along.
    EXPECT_TRUE(PrivilegeList.isEmpty());
    // The clerk, with user type 0, loses the settings action, while quitting stays open to him.
    EXPECT_FALSE(form->Action(QStringLiteral("actSystemSet"))->isEnabled());
    EXPECT_TRUE(form->Action(QStringLiteral("actSystemQuit"))->isEnabled());
}

}  // namespace
