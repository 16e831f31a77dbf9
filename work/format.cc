/*
 * Formats numbers into fixed-width columns. FmtInt left-pads an integer that fits, and otherwise
 * scales it by thousands and adds a suffix letter. FmtFixed falls back to FmtInt on the rounded
 * value when its fixed-point text overflows.
 */
#include "work/format.h"

#include <cmath>
#include <cstdio>

namespace sk {

std::string FmtInt(long long value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) <= width)
    return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
  static const char kSuffix[] = "KMGTPE";
  double v = static_cast<double>(value);
  // Example: 12345 in width 3 becomes 12.345, which floors to 12 and prints as "12K". When no
  // suffix fits, the width is filled with '*'.
  for (int i = 0; kSuffix[i]; ++i) {
    v /= 1000.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.0f%c", width - 1, std::floor(v), kSuffix[i]);
    if (static_cast<int>(std::string(buf).size()) <= width) return buf;
  }
  return std::string(static_cast<size_t>(width), '*');
}

std::string FmtFixed(double value, int int_digits, int decimals) {
  int width = int_digits + (decimals > 0 ? decimals + 1 : 0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, value);
  if (static_cast<int>(std::string(buf).size()) <= width) return buf;
  // Rounded as the fixed format would round it: 999.96 in "###.#" is 1000, not 999.
  return FmtInt(std::llround(value), width);
}

}  // namespace sk
