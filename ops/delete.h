#pragma once

namespace sk {

struct Program;

void DeleteTagged(Program& p);

}  // namespace sk
