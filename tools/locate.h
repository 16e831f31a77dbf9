#pragma once

namespace sk {

struct Program;

void LocateString(Program& p);
void LocateAgain(Program& p);

}  // namespace sk
