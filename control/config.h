// The configuration file: settings, area lines and key-command lines.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "control/settings.h"

namespace sk {

struct Program;

// Field k (0-based) as start (1-based, 0 when absent) and length.
using FieldSpans = std::array<std::pair<int, int>, 5>;

// Replaces text by its part after the first colon (leading blanks removed) and cuts it into up
// to five comma-separated fields.
FieldSpans SplitFields(std::string& text);
// Field k (1-based) of a text that SplitFields has cut; empty when absent.
std::string FieldText(const std::string& text, const FieldSpans& spans, int k);

// Reads the configuration's lines into settings; what it needs of the drives comes through
// the two callbacks, so that it serves the screens and the batch commands alike.
struct ConfigReader {
  Settings& c;
  std::string start_drive;                             // "C:": the track drive's default
  std::function<bool(const std::string&)> dir_exists;  // may change that drive's directory
  std::function<void()> back_to_start;                 // after the track drive's test; may be empty
  bool too_many = false;                               // the area table filled up: reading stopped
};
// Resets the settings to their defaults, then applies every line of the file's bytes.
void ApplyConfigText(ConfigReader& r, const std::string& bytes);

// Finds (at the first load) and reads the configuration; builds the area table.
void LoadConfig(Program& p);
// Explains where the configuration is looked for; ends the program.
[[noreturn]] void ConfigNotFound(Program& p);
// The number written at the start of a text, as a BASIC VAL reads it (0 when there is none).
double ValOf(std::string_view s);

}  // namespace sk
