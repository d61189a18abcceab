#pragma once
// Finding and ending the processes that run a given program file. The
// updaters use it to stop an old program before they replace its files.
#include <string>
#include <vector>

namespace platform {

// Ids of all processes that can be seen, in no particular order.
std::vector<int> ProcessIds();

// Full path of the program file that process `pid` runs; empty when the
// process is gone or its program cannot be read (another user's process).
// A program file replaced since the start still answers its old path.
std::string ProcessExePath(int pid);

// Ends every process, this one excepted, whose program file is `path` (paths
// compared after resolving links, letter case kept), and waits until each has
// ended. Processes whose program cannot be read are never touched. Answers
// the ids of the matching processes that could not be ended.
std::vector<int> TerminateProcessesByPath(const std::string& path);

}  // namespace platform
