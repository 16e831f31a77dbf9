// Splitting DOS text files into lines.
#pragma once
#include <string>
#include <vector>

namespace sk {

// CR LF, a lone CR and a lone LF each end a line; Ctrl-Z ends the text; the last line needs
// no line end.
std::vector<std::string> SplitLines(const std::string& bytes);

}  // namespace sk
