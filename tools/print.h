#pragma once

namespace sk {

struct Program;

void PrintList(Program& p);
void ToggleListOutput(Program& p);

}  // namespace sk
