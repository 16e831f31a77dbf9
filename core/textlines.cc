#include "core/textlines.h"

namespace sk {

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t end = bytes.find('\x1A');
  if (end == std::string::npos) end = bytes.size();
  size_t start = 0;
  while (start < end) {
    size_t eol = bytes.find_first_of("\r\n", start);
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
