#pragma once
// A real data service on a loopback port, the client's data objects pointed
// at it, the client's files in a fresh folder, and the shell's message boxes
// and modal windows answered by the test.
#include "remotedata/dataset/db_mrg.h"
#include "testing/gui_test_env.h"
#include "remotedata/protocol/rmo_helper.h"
#include "testing/service_fixture.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

namespace shelltest {

class ShellTest : public svctest::ServiceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs the shared helper in (the state a window finds after login).
    void LogIn(const QString& user = QStringLiteral("admin"), const QString& password = QStringLiteral("admin"));
    // Makes an account; type 1 is an administrator.
    int AddUser(const QString& name, const QString& password, int type, int validationType = 0,
                const QString& computer = QString());
    // A text column of the first row of a query on the service's database.
    QString Text(const std::string& sql);
    // One column of every row of a query as the client reads it through
    // the logged-in helper.
    QStringList Column(const QString& sql, const char* field);

    QString ClientFolder() const { return clientFolder_; }

    // The commands the shared helper sends while `action` runs, in order.
    QList<int> Requests(const std::function<void()>& action);

    // Every message box shown, as "caption|text", and as it was asked for.
    QStringList messages;
    QList<modules::MessageRequest> boxes;
    // Answers to OK/Cancel questions, in order; true when empty.
    std::deque<bool> answers;
    // Runs a modal window in place of the user (default: rejected).
    std::function<int(QWidget*)> modal;

    std::unique_ptr<TRmoHelper> helper;
    std::unique_ptr<TDBMrg> pool;

private:
    QString clientFolder_;
};

}  // namespace shelltest
