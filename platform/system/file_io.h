#pragma once
// Writing and inspecting files where the standard library cannot promise
// enough: a content replaced as a whole that survives a crash, appends that
// leave in one write, and what a path is.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Replaces the file's content as a whole: the bytes go to "<path>.tmp", are
// flushed to the disk and the file is renamed over the old one, so a crash
// leaves the old content or the new, never half of one. Throws
// std::system_error; the old file is then unchanged and no .tmp is left.
void ReplaceFileDurably(const std::string& path, std::string_view bytes);

// Appends the bytes to the file, creating it; lines written so by several
// programs at once do not interleave. False when the file cannot be written.
bool AppendToFile(const std::string& path, std::string_view bytes);

// Creates an empty file unless one exists. Throws std::system_error.
void CreateFileIfMissing(const std::string& path);

struct FileStatus {
    bool exists = false;
    bool regular = false;  // a plain file, not a folder or device
    std::int64_t size = 0;
};
FileStatus StatusOfFile(const std::string& path);

}  // namespace platform
