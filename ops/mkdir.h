// Creating a new area directory and adding it to the configuration.
#pragma once
#include <string_view>

namespace sk {

struct Program;

// The area menu's M command: asks for the path on row 25, creates the directory, offers to
// append it to the configuration and reads the configuration again.
void CreateAreaDirectory(Program& p);

}  // namespace sk
