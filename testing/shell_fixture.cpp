/*
 * Points the client's global objects at a service running in the same process. SetUp starts the
 * service first, as Port() needs it, then builds the helper and the pool and sets the globals;
 * TearDown clears the globals, frees the objects and stops the service last. Message boxes and
 * modal windows go to handlers that answer from the test's own members. SetUp does not log in:
 * AddUser and Text work without it because they use the service's database directly, while Column
 * goes through the helper and needs LogIn first.
 */
#include "testing/shell_fixture.h"

#include <QCoreApplication>
#include <QEvent>

#include "CorvaClient/foundation/baseform/baseform.h"
#include "remotedata/files/cfger.h"
#include "CorvaClient/shell/client_config.h"
#include "remotedata/dataset/db_mrg.h"
#include "remotedata/crypto/des.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/records/shared_lists.h"
#include "remotedata/protocol/rmo_helper.h"
#include "remotedata/text/sql_value.h"

#include <QDialog>

namespace shelltest {

void ShellTest::SetUp() {
    ServiceTest::SetUp();
    StartService();
    clientFolder_ = QString::fromStdString((folder_ / "client").string()) + QLatin1Char('/');
    std::filesystem::create_directories(folder_ / "client");
    modules::SetProgramFolder(clientFolder_);
    helper = std::make_unique<TRmoHelper>(Port(), rd::kDefaultLoginKey, 0);
    pool = std::make_unique<TDBMrg>(5, TDBMrg::Countdown::Manual);
    ClientRmoHelper = helper.get();
    ClientDBMrg = pool.get();
    RemoteServerIp = QStringLiteral("127.0.0.1");
    LastServerIp = QStringLiteral("127.0.0.1");
    RemoteServerPort = Port();
    // These are globals of the whole process, so a value set by an earlier test would carry over
    // into this one.
    Sn.clear();
    shell::ClearLoginState();
    QuotePrompt = LackStockPrompt = RecvMoneyPrompt = PayMoneyPrompt = Close2Hide = CachStock = false;
    // The lists a process keeps from its first use start empty, as in a
    // client just started on this test's database.
    UserNameCache.clear();
    CustomerList.Clear();
    ProviderList.Clear();
    BankList.Clear();
    CurrencyList.Clear();
    CompanyProfile = {};
    OpenConfigFile(shell::ConfigFilePath());
    modules::SetMessageHandler([this](const modules::MessageRequest& r) {
        messages << r.caption + QLatin1Char('|') + r.text;
        boxes << r;
        // A box with only an OK button uses up no answer. With answers {false, true} the first
        // question gets false, the second true, and a third falls back to true.
        if (r.buttons == modules::MsgButtons::Ok || answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    });
    // `modal` is looked up at each call, so a test can set or change it after SetUp.
    modules::SetModalHandler([this](QWidget* w) { return modal ? modal(w) : int(QDialog::Rejected); });
}

void ShellTest::TearDown() {
    // Windows a test closed go while the datasets they hold still exist,
    // not in a later test of the same program.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Both handlers hold a pointer to this fixture and must not outlive it.
    modules::SetMessageHandler(nullptr);
    modules::SetModalHandler(nullptr);
    CloseConfigFile();
    // The globals are cleared before their objects are freed, so that nothing finds a dangling
    // pointer through them.
    ClientRmoHelper = nullptr;
    ClientDBMrg = nullptr;
    helper.reset();
    pool.reset();
    modules::SetProgramFolder(QString());
    ServiceTest::TearDown();
}

void ShellTest::LogIn(const QString& user, const QString& password) {
    // A failed login returns here, and the globals for the current user stay as they were.
    ASSERT_TRUE(helper->ReConnSvr("127.0.0.1", Port(), user.toStdString(), password.toStdString()));
    CurrentUserName = user;
    CurrentPassword = password;
    const std::string quoted = rd::SqlQuoted(user.toStdString());
    CurrentUserId = Scalar("select UserId from UserAccount where Username=" + quoted).integer;
    CurrentUserType = Scalar("select UserType from UserAccount where Username=" + quoted).integer;
}

int ShellTest::AddUser(const QString& name, const QString& password, int type, int validationType,
                       const QString& computer) {
    const std::string quoted = rd::SqlQuoted(name.toStdString());
    // The password is stored as hex text encrypted under the same key that the helper was built
    // with, so LogIn can use the plain password. The account name doubles as the real name.
    Exec("insert into UserAccount(Username,UserPwd,UserType,RealName,ValidationType,ComputerGUID) values(" + quoted +
         "," + rd::SqlQuoted(DesEncryptAnsiToHex(password.toStdString(), rd::kDefaultLoginKey)) + "," +
         std::to_string(type) + "," + quoted + "," + std::to_string(validationType) + "," +
         rd::SqlQuoted(computer.toStdString()) + ")");
    // The new id is found by name, so each test account needs a name of its own; with two alike,
    // the first row found would count.
    return static_cast<int>(Count("select UserId from UserAccount where Username=" + quoted));
}

QString ShellTest::Text(const std::string& sql) {
    tsql::Value v = Scalar(sql);
    return QString::fromStdString(v.text);
}

QStringList ShellTest::Column(const QString& sql, const char* field) {
    TClientDataSet ds;
    helper->MyQuery(&ds, sql.toStdString());
    QStringList values;
    for (ds.First(); !ds.Eof(); ds.Next()) values << QString::fromStdString(ds.FieldByName(field).AsString());
    return values;
}

QList<int> ShellTest::Requests(const std::function<void()>& action) {
    QList<int> commands;
    // The callback writes to a local list, so it has to be taken off before returning. It replaces
    // one set earlier, and that one is not put back.
    helper->SetOnSend([&](const rd::SentRequest& r) { commands << r.command; });
    action();
    helper->SetOnSend(nullptr);
    return commands;
}

}  // namespace shelltest
