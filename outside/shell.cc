#include "outside/shell.h"

#include "control/program.h"

namespace sk {

void DosShell(Program&) {}
void EditConfig(Program&) {}
void ZipView(Program&) {}

}  // namespace sk
