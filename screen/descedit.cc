#include "screen/descedit.h"

#include "control/program.h"

namespace sk {

void EditDescription(Program&) {}
void InsertComment(Program&) {}
void RenameFile(Program&) {}

}  // namespace sk
