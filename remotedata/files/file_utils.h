#pragma once
// Files and programs: folders, sizes, digests, version records, opening
// documents.
#include <cstdint>
#include <string>
#include <string_view>

// Folder of the running program file, with its trailing "/". With
// ofThisModule set, the folder of the executable or shared library that this
// code is linked into (the report library's own folder, for instance).
std::string GetAppDirectory(bool ofThisModule = false);

// Size from the file's directory entry; -1 when there is no such file.
std::int64_t FileSizeByFind(const std::string& path);
// Size of the file opened for reading; -1 when it does not exist.
std::int64_t FileSizeByStream(const std::string& path);

// MD5 of the file's bytes as 32 upper-case hexadecimal digits; "" when the
// file does not exist. A file that exists but cannot be read raises
// std::system_error.
std::string FileMD5Hex(const std::string& path);

// Windows' fixed file information, field for field.
struct TVSFixedFileInfo {
    std::uint32_t dwSignature;
    std::uint32_t dwStrucVersion;
    std::uint32_t dwFileVersionMS;
    std::uint32_t dwFileVersionLS;
    std::uint32_t dwProductVersionMS;
    std::uint32_t dwProductVersionLS;
    std::uint32_t dwFileFlagsMask;
    std::uint32_t dwFileFlags;
    std::uint32_t dwFileOS;
    std::uint32_t dwFileType;
    std::uint32_t dwFileSubtype;
    std::uint32_t dwFileDateMS;
    std::uint32_t dwFileDateLS;
};

// Copies the first eleven words (signature to file subtype) of the version
// record that the build embeds in every program; the record stays untouched
// when the file carries none. An unreadable file raises std::system_error.
void GetFileFixedInfo(const std::string& path, TVSFixedFileInfo& info);

// Hands a file, folder or address to the desktop's opener. The parameters of
// a program start have no counterpart there and are not passed on.
void OpenUrl(const std::string& target, const std::string& parameters = {});

// COM servers do not exist on this platform: always false, nothing is loaded.
bool RegisterComServer(const std::string& libraryPath, bool registerServer);
