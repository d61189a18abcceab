#pragma once
// Processes of this machine: finding, ending and starting them. The updaters
// and the data service's self-update need these to replace running programs.
#include <string>
#include <vector>

namespace platform {

// True while a process with this id exists (a zombie counts as ended).
bool ProcessAlive(int pid);

// Ids of the processes whose program file name, or whose full program path,
// equals `nameOrPath` without regard to letter case. The calling process is
// never listed, so a program cannot end itself by accident.
std::vector<int> FindProcessesByName(const std::string& nameOrPath);

// Ends every process FindProcessesByName lists, at once and without letting
// it clean up. True when the last one was ended (false when none matched).
bool KillProcessByName(const std::string& nameOrPath);

// Starts `program` with `args` in `workdir` as a process of its own session,
// not a child that the caller must reap, with its standard streams on
// /dev/null. Returns false when the program could not be started.
bool StartDetached(const std::string& program, const std::vector<std::string>& args, const std::string& workdir);

// Runs `program` (a bare name is looked up on the PATH) with `args`, waits for it and returns its exit status
// (-1 when it could not be run or ended by a signal).
int RunAndWait(const std::string& program, const std::vector<std::string>& args);

}  // namespace platform
