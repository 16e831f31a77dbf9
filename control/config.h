// The configuration file: settings, area lines and key-command lines.
#pragma once
#include <array>
#include <string>
#include <utility>

namespace sk {

struct Program;

// Field k (0-based) as start (1-based, 0 when absent) and length.
using FieldSpans = std::array<std::pair<int, int>, 5>;

// Replaces text by its part after the first colon (leading blanks removed) and cuts it into up
// to five comma-separated fields.
FieldSpans SplitFields(std::string& text);
// Field k (1-based) of a text that SplitFields has cut; empty when absent.
std::string FieldText(const std::string& text, const FieldSpans& spans, int k);

// Finds (at the first load) and reads the configuration; builds the area table.
void LoadConfig(Program& p);
// Explains where the configuration is looked for; ends the program.
[[noreturn]] void ConfigNotFound(Program& p);
// The number written at the start of a text, as a BASIC VAL reads it (0 when there is none).
double ValOf(std::string_view s);

}  // namespace sk
