// One JSON object on one line, for the batch commands' --json output: texts from the lists are
// CP437 bytes and leave as escaped UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace sk {

class JsonLine {
 public:
  // A text field; `cp437` bytes are converted to UTF-8 first.
  JsonLine& Str(std::string_view key, std::string_view cp437);
  JsonLine& Int(std::string_view key, int64_t value);
  JsonLine& Bool(std::string_view key, bool value);
  // The object, ended by a line feed.
  std::string Text() const { return body_ + "}\n"; }

 private:
  void Key(std::string_view key);
  std::string body_ = "{";
};

// A JSON string literal (quotes included) of CP437 bytes.
std::string JsonQuote(std::string_view cp437);

}  // namespace sk
