/*
 * Reads what the program needs from its process at start: the working directory, a fixed set of
 * environment variables and whether stderr is a terminal.
 */
#include "platform/hostenv.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace sk {

std::string HostWorkingDir() {
  std::vector<char> buf(4096);
  for (;;) {
    if (getcwd(buf.data(), buf.size())) return buf.data();
    // The buffer doubles from 4096 bytes and the last try uses 2 MiB; after that, or on any error
    // but ERANGE, the result is empty.
    if (errno != ERANGE || buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
}

std::map<std::string, std::string> HostVars() {
  std::map<std::string, std::string> vars;
  for (const char* name :
       {"SKCNF", "SKDRIVES", "SKPRINTER", "SHELL", "VISUAL", "EDITOR", "HOME", "NO_COLOR"}) {
    if (const char* v = std::getenv(name)) vars[name] = v;
  }
  return vars;
}

bool StderrIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

}  // namespace sk
