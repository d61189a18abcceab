/*
 * Wraps the POSIX file calls and turns their results into exceptions, a bool or a status record.
 * Replacing and appending share one write loop, and a replacement is ordered as write, flush,
 * close, rename, then folder flush.
 */
#include "platform/system/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace platform {
namespace {

// A zero error becomes EIO, so the exception never carries a success code.
[[noreturn]] void Fail(int error, const std::string& what) {
    throw std::system_error(error ? error : EIO, std::generic_category(), what);
}

// A write may take only part: of 100 bytes it may take 60, and the next round offers the other 40.
// An interrupted call is repeated.
bool WriteAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The folder's entry of the renamed file reaches the disk only with the
// folder itself.
void SyncFolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // The slash is kept, so "/a.txt" gives "/" and not an empty name; "a.txt" gives ".".
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void ReplaceFileDurably(const std::string& path, std::string_view bytes) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail(errno, "cannot write " + temporary);
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        // Saved first, because close and remove may overwrite errno.
        const int error = errno;
        ::close(fd);
        std::remove(temporary.c_str());
        Fail(error, "cannot write " + temporary);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        Fail(error, "cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        Fail(error, "cannot replace " + path);
    }
    SyncFolderOf(path);
}

bool AppendToFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, bytes);
    // close comes first in the expression, so the descriptor is released even when writing failed.
    return ::close(fd) == 0 && written;
}

void CreateFileIfMissing(const std::string& path) {
    // Without O_TRUNC an existing file keeps its content.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) Fail(errno, "cannot open " + path);
    ::close(fd);
}

FileStatus StatusOfFile(const std::string& path) {
    struct stat st {};
    FileStatus status;
    // Any failure of stat, not just a missing file, reports exists as false.
    if (::stat(path.c_str(), &st) != 0) return status;
    status.exists = true;
    status.regular = S_ISREG(st.st_mode);
    status.size = static_cast<std::int64_t>(st.st_size);
    return status;
}

}  // namespace platform
