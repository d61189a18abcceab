#pragma once
// TSrvClient: once per start, asks the update feed whether a newer service
// exists; if so, downloads the changed files, checks them, lists them in
// "up.cf", starts the service updater and asks the service to stop.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace svc {
class ServiceLog;
}

class TSrvClient {
public:
    enum class Outcome {
        UpToDate,           // the feed's version is not newer: nothing touched
        NothingDownloaded,  // every listed file is current: the service keeps running
        UpdaterStarted,     // the updater runs and the service was asked to stop
        Refused,            // a download or a path failed its check: nothing replaced
    };

    // The folder, beside the program, that receives the downloaded files.
    static constexpr const char* kDownloadFolder = "TamblicFiles";

    // `programFolder` is the folder of the service's program files: the one
    // compared with the feed, downloaded into and holding the updater.
    TSrvClient(std::filesystem::path programFolder, std::string feedServer, svc::ServiceLog& log,
               std::function<void()> stopMe);
    ~TSrvClient();

    // Runs CheckUpdate once, `delay` from now, on a thread of its own.
    void Schedule(std::chrono::milliseconds delay);
    // The whole check; failures are logged to "mylog" and reported as Refused.
    Outcome CheckUpdate();

    // The version this program carries; tests set it.
    void SetOwnVersion(int version) { ownVersion_ = version; }
    // The program started to replace the files (default: "Tamblic" in the folder).
    void SetUpdaterName(std::string name) { updaterName_ = std::move(name); }
    // Arguments the updater needs to start the service as it runs now
    // (its data folder, its systemd unit).
    void SetUpdaterArguments(std::vector<std::string> args) { updaterArgs_ = std::move(args); }
    // Plain-HTTP feeds and files are refused unless this is set.
    void SetAllowPlainHttp(bool allow) { allowPlainHttp_ = allow; }

    static int ProgramVersion();

private:
    Outcome Run();
    std::filesystem::path folder_;
    std::string feedServer_;
    svc::ServiceLog& log_;
    std::function<void()> stopMe_;
    std::optional<int> ownVersion_;
    std::string updaterName_ = "Tamblic";
    std::vector<std::string> updaterArgs_;
    bool allowPlainHttp_ = false;
    std::mutex mutex_;
    std::condition_variable cancel_;
    bool cancelled_ = false;
    std::thread thread_;
};
