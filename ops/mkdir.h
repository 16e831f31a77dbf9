// Creating a new area directory and adding it to the configuration.
#pragma once
#include <string_view>

namespace sk {

struct Program;

// The area menu's M command: asks for the path on row 25, creates the directory, offers to
// append it to the configuration and reads the configuration again.
void CreateAreaDirectory(Program& p);

// True when a path names a directory DOS could create: every component a valid 8.3 name (or
// "." or ".."), and no ".." climbing above the root of its drive.
bool IsCreatablePath(Program& p, std::string_view path);

}  // namespace sk
