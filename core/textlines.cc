#include "core/textlines.h"

#include <algorithm>

namespace sk {

size_t FindLineEnd(std::string_view text, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') return i;
  }
  return std::string_view::npos;
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t end = bytes.find('\x1A');
  if (end == std::string::npos) end = bytes.size();
  // Room for as many lines as there are LFs, the common line end: no regrowing a long list.
  lines.reserve(static_cast<size_t>(std::count(
                    bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end), '\n')) +
                1);
  size_t start = 0;
  while (start < end) {
    size_t eol = FindLineEnd(bytes, start);
    if (eol == std::string::npos || eol >= end) {
      lines.emplace_back(bytes, start, end - start);
      break;
    }
    lines.emplace_back(bytes, start, eol - start);
    start = eol + 1;
    if (bytes[eol] == '\r' && start < end && bytes[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace sk
