// Text helpers shared by every layer above the platform: blanks, padding, letter case.
#pragma once
#include <string>
#include <string_view>

namespace sk {

// Pads or cuts a text to a width.
std::string Pad(std::string_view s, size_t width);
// Removes trailing (and, for Trim, leading) blanks.
std::string RTrim(std::string_view s);
std::string LTrim(std::string_view s);
std::string Trim(std::string_view s);
// a-z to A-Z; other bytes as they are.
std::string Upper(std::string_view s);
// The full DOS path of a file in a directory ("C:" + "X" gives "C:\X").
std::string JoinPath(std::string_view dir, std::string_view name);

}  // namespace sk
