#pragma once
// The shared files of the office (commands 1106 and 1107) and the client
// update that update.ini announces (9998 and 9997). Every name that a client
// sends is kept inside its folder.
#include "service/reply.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace svc {

class FileStore {
public:
    // Largest file an upload may carry.
    static constexpr std::int64_t kUploadLimit = 10230000;
    // The update folder when update.ini names none (or names one that is
    // not a folder of its own below the program folder).
    static constexpr const char* kDefaultUpdateFolder = "update";

    explicit FileStore(std::filesystem::path programFolder) : folder_(std::move(programFolder)) {}

    Reply Upload(std::string_view fields);              // 1106
    Reply Download(const std::string& name);            // 1107
    Reply DownloadUpdateFile(const std::string& path);  // 9997
    Reply UpdateDescription();                          // 9998

    std::filesystem::path SharedFolder() const { return folder_ / "Files"; }
    std::filesystem::path UpdateFolder() const;

    // The path inside `folder` that `candidate` names, or empty when it
    // leaves the folder (after "." and ".." and links are resolved).
    static std::filesystem::path Inside(const std::filesystem::path& folder, const std::filesystem::path& candidate);

private:
    Reply SendFile(const std::filesystem::path& path);
    std::filesystem::path folder_;
};

}  // namespace svc
