#include "updaters/tamblic/service_updater.h"

#include "platform/service/process.h"
#include "remotedata/text/text_codec.h"
#include "platform/text/ascii.h"

#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace tamblic {
namespace {

const char* const kFileList = "up.cf";
// Staged copies and the replaced originals wait under these names until
// every file of the list is in place and the new service has started.
const char* const kStagedSuffix = ".tamblic-new";
const char* const kOldFolder = ".tamblic-old";

// The list is written in the ANSI code page; paths here are UTF-8.
std::vector<std::string> ReadList(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (platform::TrimBlank(line).empty()) continue;
        lines.push_back(rd::Utf8FromAnsi(line));
    }
    return lines;
}

// Where a listed download goes, relative to the program folder: its place
// below the download folder, so that "sub/x.dll" replaces "sub/x.dll" and
// two files of one name in different folders stay apart. A line from
// elsewhere gives its bare file name.
fs::path TargetOf(const UpdaterOptions& o, const std::string& line) {
    const fs::path source = fs::path(line).lexically_normal();
    if (!o.downloadFolder.empty()) {
        const fs::path rel = source.lexically_relative(o.downloadFolder.lexically_normal());
        if (!rel.empty() && *rel.begin() != ".." && *rel.begin() != "." && rel.is_relative()) return rel;
    }
    const fs::path name = source.filename();
    if (name.empty() || name == "." || name == "..") throw std::runtime_error("no file name in the line");
    return name;
}

class Replacement {
public:
    explicit Replacement(const UpdaterOptions& o) : o_(o), oldFolder_(o.folder / kOldFolder) {}

    // Copies every listed file beside its target; nothing is replaced yet.
    bool Stage(const std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            try {
                const fs::path rel = TargetOf(o_, line);
                const fs::path target = o_.folder / rel;
                // The running copy of a listed program would keep the old code.
                platform::KillProcessByName(target.string());
                fs::create_directories(target.parent_path());
                fs::path staged = target;
                staged += kStagedSuffix;
                fs::copy_file(line, staged, fs::copy_options::overwrite_existing);
                staged_[rel] = staged;
            } catch (const std::exception& e) {
                Log("cannot copy " + line + ": " + e.what());
                return false;
            }
            std::this_thread::sleep_for(o_.perFile);
        }
        return true;
    }

    // Moves the staged copies over the targets, keeping the originals until
    // Confirm; on a failure the originals go back.
    bool Commit() {
        try {
            fs::remove_all(oldFolder_);
            fs::create_directories(oldFolder_);
            for (const auto& [rel, staged] : staged_) {
                const fs::path target = o_.folder / rel;
                const auto status = fs::symlink_status(target);
                if (fs::is_directory(status)) throw std::runtime_error(target.string() + " is a folder");
                if (fs::exists(status)) {
                    // A replaced program must stay runnable: the download
                    // carries no mode of its own.
                    fs::permissions(staged, fs::status(target).permissions(), fs::perm_options::replace);
                    fs::create_directories((oldFolder_ / rel).parent_path());
                    fs::rename(target, oldFolder_ / rel);
                    moved_.push_back(rel);
                }
                fs::rename(staged, target);
                placed_.push_back(rel);
            }
        } catch (const std::exception& e) {
            Log(std::string("cannot replace the files: ") + e.what());
            RollBack();
            return false;
        }
        return true;
    }

    // The new files work: the originals are no longer needed.
    void Confirm() {
        std::error_code ignored;
        fs::remove_all(oldFolder_, ignored);
    }

    // Puts the originals back over whatever was placed.
    void RollBack() {
        for (const auto& rel : placed_) {
            std::error_code ec;
            fs::remove(o_.folder / rel, ec);
        }
        for (const auto& rel : moved_) {
            std::error_code ec;
            fs::rename(oldFolder_ / rel, o_.folder / rel, ec);
            if (ec) Log("cannot put back " + rel.string() + ": " + ec.message());
        }
        placed_.clear();
        moved_.clear();
        Discard();
        Confirm();
    }

    void Discard() {
        std::error_code ignored;
        for (const auto& [rel, staged] : staged_) fs::remove(staged, ignored);
    }

private:
    void Log(const std::string& text) const {
        if (o_.log) o_.log(text);
    }

    const UpdaterOptions& o_;
    const fs::path oldFolder_;
    std::map<fs::path, fs::path> staged_;
    std::vector<fs::path> moved_;
    std::vector<fs::path> placed_;
};

// Starts the service and tells whether it runs at the end of the wait.
bool StartAndWatch(const UpdaterOptions& o, const platform::ServiceControl& service) {
    try {
        service.ControlWait(true, o.stateChecks, o.checkMilliseconds);
        return service.State() == platform::ServiceState::Running;
    } catch (const std::exception& e) {
        if (o.log) o.log(e.what());
        return false;
    }
}

void StopAndEnd(const UpdaterOptions& o, const platform::ServiceControl& service) {
    // A graceful stop first, so that the service writes its stop backup;
    // whatever still runs from the service's program file is then ended.
    service.ControlWait(false, o.stateChecks, o.checkMilliseconds);
    platform::KillProcessByName(o.service.program);
    std::this_thread::sleep_for(o.afterKill);
}

}  // namespace

UpdateOutcome RunServiceUpdate(const UpdaterOptions& o) {
    const fs::path list = o.folder / kFileList;
    if (!fs::exists(list)) return UpdateOutcome::NothingToDo;

    const platform::ServiceControl service(o.service);
    Replacement replacement(o);
    bool replaced = false;
    try {
        std::this_thread::sleep_for(o.settle);
        StopAndEnd(o, service);
        if (replacement.Stage(ReadList(list))) {
            replaced = replacement.Commit();
        } else {
            replacement.Discard();
        }
        if (!replaced && o.log) o.log("the update was not applied; the old files stay in place");
    } catch (const std::exception& e) {
        if (o.log) o.log(e.what());
    }
    if (StartAndWatch(o, service)) {
        if (replaced) replacement.Confirm();
        return replaced ? UpdateOutcome::Replaced : UpdateOutcome::Failed;
    }
    if (!replaced) {
        if (o.log) o.log("the service " + o.service.name + " could not be started");
        return UpdateOutcome::Failed;
    }
    // The new version does not come up: the old one goes back and runs.
    if (o.log) o.log("the updated service " + o.service.name + " did not start; the old files are put back");
    try {
        StopAndEnd(o, service);
    } catch (const std::exception& e) {
        if (o.log) o.log(e.what());
    }
    replacement.RollBack();
    if (!StartAndWatch(o, service) && o.log) o.log("the service " + o.service.name + " could not be started");
    return UpdateOutcome::Failed;
}

platform::ServiceRegistration ServiceOfArguments(const fs::path& programFolder, const std::vector<std::string>& args) {
    std::string dataFolder, unit;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--folder" && i + 1 < args.size())
            dataFolder = args[++i];
        else if (args[i] == "--unit" && i + 1 < args.size())
            unit = args[++i];
        else
            throw std::invalid_argument("unknown argument " + args[i] +
                                        " (usage: Tamblic [--folder DIR] [--unit NAME])");
    }
    platform::ServiceRegistration r = platform::ServiceRegistration::InFolder(
        "ICCORVA", (dataFolder.empty() ? programFolder : fs::path(dataFolder)).string(), "CorvaService");
    r.program = (programFolder / "CorvaService").string();
    if (!dataFolder.empty()) r.args = {"--daemon", "--folder", dataFolder};
    r.systemdUnit = unit;
    return r;
}

}  // namespace tamblic
