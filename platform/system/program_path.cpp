/*
 * Finds the running program's path through /proc/self/exe and a loaded module's path through the
 * dynamic loader, with the program path as the fallback for the module lookup.
 */
#include "platform/system/program_path.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

namespace platform {

std::string ProgramFilePath() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink cuts a long path without an error, so a result that fills the buffer may be
        // incomplete; only a shorter one is accepted, otherwise the buffer doubles.
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string ModuleFilePathOf(const void* address) {
    Dl_info info{};
    link_map* module = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 || module == nullptr)
        return ProgramFilePath();
    // The loader names the program itself with an empty string; libraries
    // carry the path they were loaded from.
    if (module->l_name == nullptr || module->l_name[0] == '\0') return ProgramFilePath();
    char resolved[PATH_MAX];
    if (realpath(module->l_name, resolved) == nullptr) return ProgramFilePath();
    return resolved;
}

}  // namespace platform
