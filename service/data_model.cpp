/*
 * Holds one database session that exists only after the upgrade batches and the print template
 * seeding have succeeded. ConnecttoDBserver creates it, and Use lends it out under the same mutex
 * that guards the connection state. The login and log-off statements take the caller's session
 * instead and do not lock that mutex themselves.
 */
#include "service/data_model.h"

#include "service/print_templates.h"
#include "service/service_log.h"
#include "service/settings.h"
#include "service/sql_text.h"
#include "service/upgrade_script.h"
#include "remotedata/text/sql_value.h"
#include "platform/text/ascii.h"

#include <ctime>

namespace {

// An account name in the log is cut to this: a login text may be long.
constexpr std::size_t kLoggedAccountBytes = 64;

std::string TimeOfDay() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
    return buf;
}

}  // namespace

TDataModel::TDataModel(tsql::Instance& instance, const svc::ServiceSettings& settings, svc::ServiceLog& log)
    : instance_(instance), settings_(settings), log_(log) {}

bool TDataModel::ConnecttoDBserver() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A repeated call after success ends here, so the upgrade is not run twice on one object.
    if (coner_) return true;
    std::shared_ptr<tsql::Database> db;
    std::unique_ptr<tsql::Session> session;
    try {
        db = instance_.Find(settings_.DBname);
        // A missing database is thrown as an error so that it takes the same logging path as a
        // session that fails to open.
        if (!db) throw tsql::Error("Cannot open database \"" + settings_.DBname + "\": it is not attached.", 4060);
        session = db->OpenSession();
    } catch (const std::exception& e) {
        log_.Dated(std::string(e.what()) + "_Datamodule Create");
        log_.Dated("Time:'" + TimeOfDay() + "',Connect To db error _Datamodule Create,s:'" + instance_.DataFolder() +
                   "',uid:'" + settings_.User + "',db:'" + settings_.DBname + "',Provider:'tsql'");
        return false;
    }
    // Runs on the local session, outside the try block: a failing batch reaches the caller, and
    // the members stay unset, so Connected remains false and a later call starts over.
    for (const auto& batch : svc::UpgradeBatches()) session->ExecuteBatch(batch);
    svc::SeedPrintTemplates(*session);
    db_ = std::move(db);
    coner_ = std::move(session);
    return true;
}

bool TDataModel::Connected() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return coner_ != nullptr;
}

std::shared_ptr<tsql::Database> TDataModel::Database() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return db_;
}

// The mutex is held until work returns, so long work delays other callers. It is recursive, so
// work may call Use or Database again on the same thread.
void TDataModel::Use(const std::function<void(tsql::Session&)>& work) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!coner_) throw tsql::Error("The service is not connected to its database.", 4060);
    work(*coner_);
}

bool TDataModel::CheckLogin(tsql::Session& s, const std::string& username, const std::string& password) {
    log_.Dated("username:'" + svc::Bounded(username, kLoggedAccountBytes) + "'");
    // Trimming serves only this blank test; the query compares the name and password as they were
    // given.
    if (platform::TrimBlank(username).empty() || platform::TrimBlank(password).empty()) return false;
    bool found = false;
    // A query that throws leaves found false: a database error is logged and the login refused,
    // not passed to the caller.
    try {
        // A disabled account (AccountStatus 2) may not log in.
        auto rows = s.Query("select UserName from UserAccount where UserName=" + rd::SqlQuoted(username) +
                            " and UserPwd=" + rd::SqlQuoted(password) + " and isnull(AccountStatus,0)<>2");
        found = !rows.rows.empty();
    } catch (const std::exception& e) {
        log_.Error(e.what());
    }
    log_.Dated((found ? "ClientValid:" : "ClientValidError:") + svc::Bounded(username, kLoggedAccountBytes));
    return found;
}

// A null LoginTimes counts as 0, so the first recorded login makes it 1.
void TDataModel::RecordLogin(tsql::Session& s, const std::string& username, const std::string& peerIp) {
    s.Execute("update UserAccount set Onlinestatus=1,LastLoginTime=getdate(),LastLoginIP=" + rd::SqlQuoted(peerIp) +
              ",LoginTimes=isnull(LoginTimes,0)+1 where Username=" + rd::SqlQuoted(username));
}

void TDataModel::UserLogOff(tsql::Session& s, const std::string& username) {
    s.Execute("update UserAccount set Onlinestatus=0 where Username=" + rd::SqlQuoted(username));
}
