#pragma once

namespace sk {

struct Program;

void MoveTagged(Program& p);

}  // namespace sk
