// The single-line editor behind every text prompt.
#pragma once
#include <string>

namespace sk {

struct Program;

// Edits reply in a field at row, col. Exit codes: 0 Enter, 1 Down, -1 Up, 2 Esc.
void LineEdit(Program& p, int row, int col, int& cursor_col, int field_len, int reply_len,
              std::string& reply, int& exit_code);

}  // namespace sk
