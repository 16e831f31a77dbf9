#include "outside/useroptions.h"

#include "control/program.h"

namespace sk {

void UserOptions(Program&) {}

}  // namespace sk
