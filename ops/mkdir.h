#pragma once

namespace sk {

struct Program;

void CreateAreaDirectory(Program& p);

}  // namespace sk
