// Figures in fixed widths, as the screens and the list report show them.
#pragma once
#include <string>

namespace sk {

// Right-aligned integer in a fixed width ("###"); a value too wide keeps the width with a
// K/M/G suffix (1000s) rather than shifting columns or showing a wrong number.
std::string FmtInt(long long value, int width);
// A fixed-point figure ("###.#": int_digits 3, decimals 1), same rule for values too wide.
std::string FmtFixed(double value, int int_digits, int decimals);

}  // namespace sk
