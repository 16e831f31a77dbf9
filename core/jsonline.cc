/*
 * Builds one-line JSON objects. JsonQuote turns CP437 bytes into an escaped UTF-8 string literal.
 * JsonLine's Str, Int and Bool each append a comma-separated key and value to body_, which starts
 * as "{" and is closed only by Text.
 */
#include "core/jsonline.h"

#include <cstdio>

#include "platform/cp437.h"

namespace sk {

std::string JsonQuote(std::string_view cp437) {
  std::string out = "\"";
  out.reserve(cp437.size() + 2);
  for (char ch : cp437) {
    // b is unsigned, so byte ranges compare correctly whether char is signed or not.
    const auto b = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (b < 0x20 || b == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", b);
          out += buf;
        } else if (b < 0x80) {
          out += ch;
        } else {
          // Bytes 0x80 and up map to a Unicode code point and are appended as UTF-8. That can
          // exceed the reserved size.
          AppendUtf8(out, Cp437ToUnicode(b));
        }
    }
  }
  out += '"';
  return out;
}

void JsonLine::Key(std::string_view key) {
  // body_ is just "{" before the first key, so a comma precedes every key but the first.
  if (body_.size() > 1) body_ += ',';
  body_ += JsonQuote(key);
  body_ += ':';
}

JsonLine& JsonLine::Str(std::string_view key, std::string_view cp437) {
  Key(key);
  body_ += JsonQuote(cp437);
  return *this;
}

JsonLine& JsonLine::Int(std::string_view key, int64_t value) {
  Key(key);
  body_ += std::to_string(value);
  return *this;
}

JsonLine& JsonLine::Bool(std::string_view key, bool value) {
  Key(key);
  body_ += value ? "true" : "false";
  return *this;
}

}  // namespace sk
