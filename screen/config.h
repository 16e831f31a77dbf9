// The configuration file: settings, area lines and key-command lines.
#pragma once
#include "core/config.h"

namespace sk {

struct Program;

// Finds (at the first load) and reads the configuration; builds the area table.
void LoadConfig(Program& p);
// Explains where the configuration is looked for; ends the program.
[[noreturn]] void ConfigNotFound(Program& p);

}  // namespace sk
