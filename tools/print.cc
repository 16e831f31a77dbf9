#include "tools/print.h"

#include "control/program.h"

namespace sk {

void PrintList(Program&) {}
void ToggleListOutput(Program&) {}

}  // namespace sk
