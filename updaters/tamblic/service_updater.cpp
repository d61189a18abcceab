#include "service_updater.h"

#include "process.h"
#include "remotedata/text/text_codec.h"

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
// every file of the list is in place.
const char* const kStagedSuffix = ".tamblic-new";
const char* const kOldFolder = ".tamblic-old";

std::string Trimmed(const std::string& s) {
    const char* blanks = " \t\r\n\f\v";
    auto b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// The list is written in the ANSI code page; paths here are UTF-8.
std::vector<std::string> ReadList(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (Trimmed(line).empty()) continue;
        lines.push_back(rd::Utf8FromAnsi(line));
    }
    return lines;
}

std::string FileNamePart(const std::string& line) {
    auto cut = line.find_last_of("/\\");
    return cut == std::string::npos ? line : line.substr(cut + 1);
}

class Replacement {
public:
    Replacement(const UpdaterOptions& o) : o_(o) {}

    // Copies every listed file beside its target; nothing is replaced yet.
    bool Stage(const std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            const std::string name = FileNamePart(line);
            try {
                if (name.empty() || name == "." || name == "..")
                    throw std::runtime_error("no file name in the line");
                // The running copy of a listed program would keep the old code.
                platform::KillProcessByName((o_.folder / name).string());
                fs::path staged = o_.folder / (name + kStagedSuffix);
                fs::copy_file(line, staged, fs::copy_options::overwrite_existing);
                staged_[name] = staged;
            } catch (const std::exception& e) {
                Log("cannot copy " + line + ": " + e.what());
                return false;
            }
            std::this_thread::sleep_for(o_.perFile);
        }
        return true;
    }

    // Moves the staged copies over the targets, keeping the originals until
    // all are in place; on a failure the originals go back.
    bool Commit() {
        const fs::path oldFolder = o_.folder / kOldFolder;
        try {
            fs::remove_all(oldFolder);
            fs::create_directories(oldFolder);
            for (const auto& [name, staged] : staged_) {
                const fs::path target = o_.folder / name;
                if (fs::is_directory(fs::symlink_status(target)))
                    throw std::runtime_error(target.string() + " is a folder");
                if (fs::exists(fs::symlink_status(target))) {
                    fs::rename(target, oldFolder / name);
                    moved_.push_back(name);
                }
                fs::rename(staged, target);
                placed_.push_back(name);
            }
        } catch (const std::exception& e) {
            Log(std::string("cannot replace the files: ") + e.what());
            RollBack();
            return false;
        }
        std::error_code ignored;
        fs::remove_all(oldFolder, ignored);
        return true;
    }

    void Discard() {
        std::error_code ignored;
        for (const auto& [name, staged] : staged_) fs::remove(staged, ignored);
    }

private:
    void RollBack() {
        const fs::path oldFolder = o_.folder / kOldFolder;
        for (const auto& name : placed_) {
            std::error_code ec;
            fs::remove(o_.folder / name, ec);
        }
        for (const auto& name : moved_) {
            std::error_code ec;
            fs::rename(oldFolder / name, o_.folder / name, ec);
            if (ec) Log("cannot put back " + name + ": " + ec.message());
        }
        Discard();
        std::error_code ignored;
        fs::remove_all(oldFolder, ignored);
    }

    void Log(const std::string& text) const {
        if (o_.log) o_.log(text);
    }

    const UpdaterOptions& o_;
    std::map<std::string, fs::path> staged_;
    std::vector<std::string> moved_;
    std::vector<std::string> placed_;
};

}  // namespace

UpdateOutcome RunServiceUpdate(const UpdaterOptions& o) {
    const fs::path list = o.folder / kFileList;
    if (!fs::exists(list)) return UpdateOutcome::NothingToDo;

    const platform::ServiceControl service(o.service);
    bool replaced = false;
    try {
        std::this_thread::sleep_for(o.settle);
        // A graceful stop first, so that the service writes its stop backup;
        // whatever still runs from the service folder is then ended.
        service.ControlWait(false, o.stateChecks, o.checkMilliseconds);
        platform::KillProcessByName(o.service.program);
        std::this_thread::sleep_for(o.afterKill);

        Replacement replacement(o);
        if (replacement.Stage(ReadList(list))) {
            replaced = replacement.Commit();
        } else {
            replacement.Discard();
        }
        if (!replaced && o.log) o.log("the update was not applied; the old files stay in place");
    } catch (const std::exception& e) {
        if (o.log) o.log(e.what());
    }
    try {
        if (!service.ControlWait(true, o.stateChecks, o.checkMilliseconds) && o.log)
            o.log("the service " + o.service.name + " could not be started");
    } catch (const std::exception& e) {
        if (o.log) o.log(e.what());
    }
    return replaced ? UpdateOutcome::Replaced : UpdateOutcome::Failed;
}

}  // namespace tamblic
