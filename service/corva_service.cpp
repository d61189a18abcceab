#include "service/corva_service.h"

#include "remotedata/protocol/compressed_stream.h"

#include "service/data_model.h"
#include "service/rmodb_svr.h"
#include "platform/service/service_control.h"
#include "service/srv_client.h"

TICCORVA::TICCORVA(svc::HostOptions options) : options_(std::move(options)), log_(options_.folder) {}

TICCORVA::~TICCORVA() {
    ServiceStop();
}

bool TICCORVA::ServiceStart() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(options_.folder, ec);
    settings_ = svc::LoadSettings(options_.folder, log_);
    if (options_.port) settings_.ServerPort = *options_.port;
    rd::SetCompressionLevel(settings_.ZipLevel);

    sqlMgr_ = std::make_unique<TMSSQLMgr>(options_.folder, log_);
    try {
        if (!sqlMgr_->Start(settings_)) throw std::runtime_error("the database instance did not start");
        sqlMgr_->AttachAll();
        sqlMgr_->CreateWhenMissing(settings_);
        // Kept aside until the start has succeeded: a start that fails (its
        // upgrade half done, its port taken) must not replace the backup of
        // the last good state.
        sqlMgr_->BackData(settings_.DBname, StartBackupPending());
    } catch (const std::exception& e) {
        log_.Mylog(std::string("备份数据库出错,") + e.what());
    }

    dataModel_ = std::make_unique<TDataModel>(sqlMgr_->Instance(), settings_, log_);
    try {
        // A database that is not there cannot come later: the instance
        // attaches at start only. The service does not run without it.
        if (!dataModel_->ConnecttoDBserver()) {
            log_.Mylog("the service did not start: the database " + settings_.DBname + " is not available");
            return false;
        }
    } catch (const std::exception& e) {
        log_.Mylog(std::string("the service did not start: the schema upgrade failed: ") + e.what());
        return false;
    }

    try {
        server_ = std::make_unique<TRmodbSvr>(*dataModel_, log_, options_.folder);
        svc::ServerTiming timing;
        timing.idleLimit = options_.idleLimit;
        timing.clock = options_.clock;
        server_->Listen(static_cast<unsigned short>(settings_.ServerPort), timing);
    } catch (const std::exception& e) {
        log_.Mylog("the service did not start: port " + std::to_string(settings_.ServerPort) + ": " + e.what());
        server_.reset();
        return false;
    }

    if (options_.updateCheckDelay && !settings_.UpdateServer.empty()) {
        const fs::path programFolder = options_.programFolder.empty() ? options_.folder : options_.programFolder;
        updater_ = std::make_unique<TSrvClient>(programFolder, settings_.UpdateServer, log_, [this] { StopMe(); });
        updater_->SetAllowPlainHttp(settings_.AllowPlainHttp);
        updater_->SetUpdaterArguments(UpdaterArguments(programFolder));
        updater_->Schedule(*options_.updateCheckDelay);
    }
    ec.clear();
    if (fs::exists(StartBackupPending(), ec)) fs::rename(StartBackupPending(), options_.folder / "mybak.bak", ec);
    if (ec) log_.Mylog("the start backup could not be kept as mybak.bak: " + ec.message());
    started_ = true;
    return true;
}

std::filesystem::path TICCORVA::StartBackupPending() const {
    return options_.folder / "mybak.bak.pending";
}

std::vector<std::string> TICCORVA::UpdaterArguments(const std::filesystem::path& programFolder) const {
    // The updater starts the service again as it runs now: with its data
    // folder, and through systemd when systemd runs it.
    std::vector<std::string> args;
    if (options_.folder.lexically_normal() != programFolder.lexically_normal())
        args = {"--folder", options_.folder.string()};
    const std::string unit =
        settings_.SystemdUnit.empty() ? platform::SystemdUnitOfThisProcess() : settings_.SystemdUnit;
    if (!unit.empty()) {
        args.push_back("--unit");
        args.push_back(unit);
    }
    return args;
}

void TICCORVA::StopMe() {
    if (options_.stopMe) options_.stopMe();
}

void TICCORVA::ServiceStop() {
    std::lock_guard<std::mutex> lock(stopMutex_);
    if (stopped_) return;
    stopped_ = true;
    try {
        updater_.reset();
        // Requests in flight finish before the backup sees the database.
        if (server_) server_->Shutdown();
        // Only a database that started whole is the state a backup keeps.
        if (sqlMgr_ && started_) sqlMgr_->BackData(settings_.DBname, options_.folder / "backup.bak");
        std::error_code ec;
        std::filesystem::remove(StartBackupPending(), ec);
        server_.reset();
        dataModel_.reset();
        if (sqlMgr_) sqlMgr_->Stop();
        sqlMgr_.reset();
    } catch (const std::exception& e) {
        log_.Mylog(e.what());
    }
}

unsigned short TICCORVA::Port() const {
    return server_ ? server_->Port() : 0;
}
