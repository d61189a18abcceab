#pragma once
#include <string>

namespace platform {

// Absolute path of the running program file; empty when it cannot be read.
std::string ProgramFilePath();

// Absolute path of the executable or shared library that holds the given
// code address; the program file when the address lies in the program itself
// or cannot be resolved.
std::string ModuleFilePathOf(const void* address);

}  // namespace platform
