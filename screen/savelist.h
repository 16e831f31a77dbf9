// Writing the loaded list back, and removing the entries marked deleted.
#pragma once

namespace sk {

struct Program;

void SaveList(Program& p);
void CompactList(Program& p);

}  // namespace sk
