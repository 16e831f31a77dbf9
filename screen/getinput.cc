#include "screen/getinput.h"

#include "control/program.h"
#include "screen/utils.h"

namespace sk {

// Placeholder until the editor lands: Esc for every prompt.
void LineEdit(Program&, int, int, int&, int, int, std::string&, int& exit_code) { exit_code = 2; }

}  // namespace sk
