// Printing the loaded list (browser P) and choosing where list output goes (Alt-P).
#pragma once
#include <string>

namespace sk {

struct Program;

// Asks, then appends the report of the loaded list to the printer or the output file; Esc
// between entries cuts the report short. A failure shows the print-output box and unwinds
// with PrintAbandoned.
void PrintList(Program& p);
// Switches between the printer and a file whose name it asks for.
void ToggleListOutput(Program& p);

}  // namespace sk
