/*
 * Keeps one process id as text in a file; ReadPid's 0 for a missing or unreadable number is an id
 * that ProcessAlive rejects.
 */
#include "platform/service/pid_file.h"

#include "platform/service/process.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace platform {
namespace {

int ReadPid(const std::string& path) {
    std::ifstream in(path);
    int pid = 0;
    if (!(in >> pid)) return 0;
    return pid;
}

}  // namespace

int PidFile::RunningPid() const {
    int pid = ReadPid(path_);
    return ProcessAlive(pid) ? pid : 0;
}

bool PidFile::Write() const {
    std::string tmp = path_ + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << ::getpid() << '\n';
        if (!out.flush()) return false;
    }
    // The rename swaps in a finished file, so a reader meets no half-written number.
    return std::rename(tmp.c_str(), path_.c_str()) == 0;
}

void PidFile::Remove() const {
    if (ReadPid(path_) == ::getpid()) std::remove(path_.c_str());
}

}  // namespace platform
