/*
 * Answers questions about files and the program's own location, mostly by handing the work to the
 * platform layer. The size and digest functions settle first whether the path is a regular file,
 * so a folder is treated like a missing file.
 */
#include "remotedata/files/file_utils.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "remotedata/crypto/md5.h"
#include "platform/system/document_opener.h"
#include "platform/system/file_io.h"
#include "platform/system/program_path.h"
#include "platform/system/version_record.h"

namespace {

std::string FolderOf(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    // The slash stays, so "/opt/app/prog" gives "/opt/app/"; a bare name means the current folder.
    return slash == std::string::npos ? std::string("./") : file.substr(0, slash + 1);
}

bool IsRegularFile(const std::string& path) {
    // With an error code the check returns false for a path it cannot examine, instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string GetAppDirectory(bool ofThisModule) {
    // Its address lies inside the module this code is linked into, which is how that module is
    // looked up.
    static const char anchor = 0;
    return FolderOf(ofThisModule ? platform::ModuleFilePathOf(&anchor) : platform::ProgramFilePath());
}

std::int64_t FileSizeByFind(const std::string& path) {
    const platform::FileStatus status = platform::StatusOfFile(path);
    return status.regular ? status.size : -1;
}

std::int64_t FileSizeByStream(const std::string& path) {
    if (!IsRegularFile(path)) return -1;
    // Opened at the end, so the read position is the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return -1;
    return static_cast<std::int64_t>(in.tellg());
}

std::string FileMD5Hex(const std::string& path) {
    if (!IsRegularFile(path)) return {};
    return MD5DigestToHex(MD5OfFile(path));
}

void GetFileFixedInfo(const std::string& path, TVSFixedFileInfo& info) {
    const auto words = platform::ReadVersionRecord(path);
    if (!words) return;
    // The order must follow the words of the record. The two file date fields are not in the list
    // and keep what the caller had in them.
    std::uint32_t* fields[] = {&info.dwSignature,     &info.dwStrucVersion,     &info.dwFileVersionMS,
                               &info.dwFileVersionLS, &info.dwProductVersionMS, &info.dwProductVersionLS,
                               &info.dwFileFlagsMask, &info.dwFileFlags,        &info.dwFileOS,
                               &info.dwFileType,      &info.dwFileSubtype};
    for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = (*words)[i];
}

void OpenUrl(const std::string& target, const std::string& /*parameters*/) {
    platform::OpenDocument(target);
}

bool RegisterComServer(const std::string& /*libraryPath*/, bool /*registerServer*/) {
    return false;
}
