/*
 * String helpers for list lines: blank trimming and padding, ASCII-only upper-casing, DOS-style
 * name reading and comparison, control-byte escaping, and path joining. SpanOf locates the name
 * inside a line's first 12 columns. ListedName rebuilds the name from that span, and CompareByName
 * uses the same span to decide which bytes fold to capitals. Only a-z fold anywhere here.
 */
#include "core/text.h"

#include <algorithm>

namespace sk {

std::string Pad(std::string_view s, size_t width) {
  // substr cuts a longer text to `width`, and resize pads a shorter one with blanks.
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string RTrim(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string LTrim(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

std::string Trim(std::string_view s) {
  return LTrim(RTrim(s));
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperOf(a[i]) != UpperOf(b[i])) return false;
  }
  return true;
}

namespace {

// Where the name stands in a line's field: [0, stem) and, after padding, [dot, end).
struct NameSpan {
  size_t stem = 0, dot = 0, end = 0;
};

NameSpan SpanOf(std::string_view line) {
  const std::string_view field = line.substr(0, 12);
  NameSpan n;
  while (n.stem < field.size() && field[n.stem] != ' ') ++n.stem;
  n.dot = n.end = n.stem;
  // A line beginning with a blank has an empty stem, so ListedName gives an empty name.
  if (n.stem == 0) return n;
  size_t i = n.stem;
  while (i < field.size() && field[i] == ' ') ++i;
  // "ACTIONS .ASC": stem=7, the blank is skipped to the '.' at 8, so dot=8 and end=12, giving
  // "ACTIONS.ASC". For "README   TXT" no dot follows the blanks, so dot=end=stem and the name is
  // "README".
  if (i < field.size() && field[i] == '.') {
    n.dot = n.end = i;
    while (n.end < field.size() && field[n.end] != ' ') ++n.end;
  }
  return n;
}

}  // namespace

std::string ListedName(std::string_view line) {
  const NameSpan n = SpanOf(line);
  std::string name(line.substr(0, n.stem));
  name.append(line.substr(n.dot, n.end - n.dot));
  return name;
}

int CompareByName(std::string_view a, std::string_view b) {
  const NameSpan na = SpanOf(a), nb = SpanOf(b);
  // Whether column i belongs to the name, [0,stem) or [dot,end). Padding blanks and the
  // description keep their own bytes.
  auto in = [](const NameSpan& n, size_t i) { return i < n.stem || (i >= n.dot && i < n.end); };
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    auto x = static_cast<unsigned char>(in(na, i) ? UpperOf(a[i]) : a[i]);
    auto y = static_cast<unsigned char>(in(nb, i) ? UpperOf(b[i]) : b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // When every common byte matches, the shorter line (a prefix of the other) orders first.
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::string Escaped(std::string_view s) {
  static const char kHex[] = "0123456789abcdef";
  auto control = [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; };
  // Nothing to escape: the text comes back unchanged without the byte loop.
  if (std::none_of(s.begin(), s.end(), control)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string d(dir);
  // Adds a backslash unless `dir` already ends with one. An empty `dir` gives "\" followed by the
  // name.
  if (d.empty() || d.back() != '\\') d += '\\';
  return d + std::string(name);
}

}  // namespace sk
