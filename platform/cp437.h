// The CP437 code page: the console's character set, mapped to Unicode for the terminal.
#pragma once
#include <string>
#include <string_view>

namespace sk {

// The glyph a DOS screen shows for a byte (control bytes as their pictures, NUL as a blank).
char32_t Cp437ToUnicode(unsigned char b);

// Converts program literals (written in UTF-8) to CP437 bytes; unknown characters become '?'.
std::string Utf8ToCp437(std::string_view utf8);

// Converts CP437 bytes to UTF-8 glyphs, for the terminal and for tests reading the screen.
std::string Cp437ToUtf8(std::string_view bytes);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace sk
