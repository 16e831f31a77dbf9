// Splitting DOS text files into lines.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sk {

// CR LF, a lone CR and a lone LF each end a line; Ctrl-Z ends the text; the last line needs
// no line end.
std::vector<std::string> SplitLines(const std::string& bytes);

// The first CR or LF at or after `from`; npos when there is none. (find_first_of("\r\n")
// looks each byte up in that set by a call of its own.)
size_t FindLineEnd(std::string_view text, size_t from);

}  // namespace sk
