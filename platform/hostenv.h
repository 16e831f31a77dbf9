// What the program learns from its host process at start.
#pragma once
#include <map>
#include <string>

namespace sk {

// The process's working directory (empty when it cannot be read).
std::string HostWorkingDir();
// The environment variables the program reads, by name, when set.
std::map<std::string, std::string> HostVars();
// True when the process's standard error is a terminal.
bool StderrIsTerminal();

}  // namespace sk
