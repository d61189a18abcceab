#include "service/mssql_mgr.h"

#include "service/base_schema.h"
#include "remotedata/crypto/des.h"
#include "service/service_log.h"
#include "service/settings.h"
#include "remotedata/text/sql_value.h"

TMSSQLMgr::TMSSQLMgr(std::filesystem::path programFolder, svc::ServiceLog& log)
    : folder_(std::move(programFolder)), log_(log) {}

TMSSQLMgr::~TMSSQLMgr() {
    Stop();
}

bool TMSSQLMgr::Start(const svc::ServiceSettings& settings) {
    // The columns that the stock query's any-match search ("like '%x%'")
    // reads get the engine's substring index.
    tsql::DatabaseOptions options;
    options.searchColumns = {{"Stock", "Pmodel"}, {"Stock", "ReplaceModel"}};
    // No other program opens the service's database while it runs.
    options.heldByProcess = true;
    options.keptResultRows = static_cast<std::size_t>(settings.KeptResultRows);
    instance_.SetDatabaseOptions(options);
    if (!instance_.Start(DataFolder().string())) {
        log_.Mylog("the data folder " + DataFolder().string() + " cannot be used: " + instance_.LastError());
        return false;
    }
    log_.Mylog("Dbstart succ");
    return true;
}

bool TMSSQLMgr::Stop() {
    return instance_.Stop();
}

void TMSSQLMgr::AttachAll() {
    for (const auto& file : instance_.DataFiles()) {
        const std::string name = std::filesystem::path(file).stem().string();
        if (!instance_.AttachDB(name, file)) log_.Mylog(instance_.LastError());
    }
}

bool TMSSQLMgr::CreateWhenMissing(const svc::ServiceSettings& settings) {
    if (instance_.Find(settings.DBname)) return false;
    // The name becomes a file name of the data folder and must stay in it.
    if (settings.DBname.empty() || settings.DBname == "." || settings.DBname == ".." ||
        settings.DBname.find_first_of("/\\:") != std::string::npos)
        throw std::runtime_error("DBname \"" + settings.DBname + "\" is not a plain database name");
    const auto file = DataFolder() / (settings.DBname + tsql::Instance::kDataFileExtension);
    if (std::filesystem::exists(file)) return false;  // there, but failed to attach: never overwrite
    auto db = instance_.CreateDatabase(settings.DBname);
    if (!db) throw std::runtime_error("cannot create the database " + settings.DBname + ": " + instance_.LastError());
    auto s = db->OpenSession();
    s->RunInTransaction([&](tsql::Session& t) {
        t.ExecuteBatch(svc::BaseSchemaScript());
        // Stored as every account password is: the DES text under the login key.
        t.Execute("insert into UserAccount(Username,UserPwd,RealName,UserType,AccountStatus) values('admin'," +
                  rd::SqlQuoted(DesEncryptToHex(settings.AdminPassword, settings.LoginKey)) + ",'admin',1,1)");
    });
    log_.Mylog("created the database " + settings.DBname + " with the account admin");
    return true;
}

bool TMSSQLMgr::BackData(const std::string& dbname, const std::filesystem::path& backpath) {
    if (instance_.BackData(dbname, backpath.string())) return true;
    log_.Mylog(instance_.LastError());
    return false;
}
