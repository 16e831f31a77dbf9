#include "ops/unlisted.h"

#include "control/program.h"

namespace sk {

void SearchUnlisted(Program&) {}

}  // namespace sk
