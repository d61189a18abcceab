#include "platform/system/document_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {

bool OpenDocumentWith(const std::string& opener, const std::string& target) {
    if (opener.empty() || target.empty()) return false;
    // A relative name that begins with "-" would be read as an option.
    std::vector<std::string> args{opener, target.front() == '-' ? "./" + target : target};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The opener may stay as long as the document is open; reap it in the
    // background so that it never lingers as a zombie.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool OpenDocument(const std::string& target) {
    return OpenDocumentWith("xdg-open", target);
}

}  // namespace platform
