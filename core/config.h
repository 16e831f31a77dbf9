// The configuration file's lines read into settings, the area table and the key-command tables.
// The boxes it can lead to (too many areas, no file) are the screens'.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/settings.h"

namespace sk {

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

// The number written at the start of a text, as a BASIC VAL reads it (0 when there is none).
double ValOf(std::string_view s);

}  // namespace sk
