#pragma once

namespace sk {

struct Program;

void UserOptions(Program& p);

}  // namespace sk
