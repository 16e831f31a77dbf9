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
inline char UpperOf(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// Two names as DOS compares them: a-z and A-Z alike.
bool SameName(std::string_view a, std::string_view b);

// The file a list line names, as a DOS name parser reads its 12-column name field: the name
// ends at the first blank, except that blanks directly before the dot are padding
// ("ACTIONS .ASC" is ACTIONS.ASC, "2all.zip  12" is 2all.zip). Empty for a line that begins
// with a blank. The field itself is never changed.
std::string ListedName(std::string_view line);
// Orders lines as Sort By Name does: byte by byte (unsigned), a prefix first, the letters of
// each line's name (ListedName's characters) taken as capitals. Negative, 0 or positive.
int CompareByName(std::string_view a, std::string_view b);

// Control bytes (below 32, and 127) as \xNN, so that a line of a list or a file's name
// cannot drive the terminal or the mail it is printed to.
std::string Escaped(std::string_view s);
// The full DOS path of a file in a directory ("C:" + "X" gives "C:\X").
std::string JoinPath(std::string_view dir, std::string_view name);

}  // namespace sk
