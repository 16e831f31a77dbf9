#include "ops/mkdir.h"

#include "control/program.h"

namespace sk {

void CreateAreaDirectory(Program&) {}

}  // namespace sk
