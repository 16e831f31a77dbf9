#pragma once

namespace sk {

struct Program;

void SearchUnlisted(Program& p);

}  // namespace sk
