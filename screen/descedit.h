#pragma once

namespace sk {

struct Program;

void EditDescription(Program& p);
void InsertComment(Program& p);
void RenameFile(Program& p);

}  // namespace sk
