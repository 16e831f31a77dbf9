#include "tools/locate.h"

#include "control/program.h"

namespace sk {

void LocateString(Program&) {}
void LocateAgain(Program&) {}

}  // namespace sk
