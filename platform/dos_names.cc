// Drive map, 8.3 names, wildcards and time stamps: the pure rules, no host calls.
#include <array>
#include <ctime>
#include <string_view>

#include "platform/dos.h"

namespace sk {
namespace {

char UpperChar(char c) {
  // Only ASCII a-z change; every other byte, including those at or above 128, comes back as is, so
  // matching ignores case only for ASCII letters.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Looked up once per character of every name a large directory holds.
constexpr std::array<bool, 256> k83Chars = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) {
    // True for ASCII letters, digits and the listed punctuation; '.', space, '*', '?', '+', ';'
    // and every byte at or above 128 stay false.
    t[static_cast<size_t>(c)] =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
  }
  return t;
}();

bool Is83Char(char c) {
  // The cast to unsigned char keeps bytes at or above 128, which are negative as signed char,
  // inside the table's 0-255 index range.
  return k83Chars[static_cast<unsigned char>(c)];
}

// The 11-character FCB form DOS matches against: name padded to 8, extension to 3.
// In a pattern, '*' fills the rest of its field with '?' and extra characters are ignored.
bool ToFcb(std::string_view s, bool pattern, std::array<char, 11>* out) {
  out->fill(' ');
  size_t dot = s.find('.');
  std::string_view base = s.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? "" : s.substr(dot + 1);
  if (pattern) {
    // A pattern keeps only the text before a second dot, while a name with a second dot, a base
    // over 8 or an extension over 3 is rejected.
    ext = ext.substr(0, ext.find('.'));
  } else if (base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string_view::npos) {
    return false;
  }
  auto fill = [&](std::string_view src, size_t at, size_t width) {
    for (size_t i = 0; i < width && i < src.size(); ++i) {
      // Example: "A*.Z?P" gives A plus seven '?' for the base and Z?P for the extension; anything
      // after a '*' in the same field is never read, and this return leaves only the lambda.
      if (pattern && src[i] == '*') {
        for (size_t j = i; j < width; ++j) (*out)[at + j] = '?';
        return;
      }
      (*out)[at + i] = UpperChar(src[i]);
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return true;
}

}  // namespace

std::optional<std::vector<DriveRoot>> ParseDriveMap(const char* env, std::string* error) {
  std::vector<DriveRoot> drives;
  // An unset or empty variable maps only C: to the host root and leaves error untouched.
  if (env == nullptr || *env == '\0') {
    drives.push_back({'C', "/"});
    return drives;
  }
  auto bad = [&](std::string_view entry, const std::string& why) {
    *error = "SKDRIVES: \"" + std::string(entry) + "\": " + why;
    return std::nullopt;
  };
  std::string_view rest = env;
  for (;;) {
    size_t semi = rest.find(';');
    std::string_view entry = rest.substr(0, semi);
    // Catches a leading, doubled or trailing ';', because each empty piece between separators
    // counts as an entry.
    if (entry.empty()) {
      *error = "SKDRIVES: an empty entry (\";\" at an end or twice in a row)";
      return std::nullopt;
    }
    size_t eq = entry.find('=');
    if (eq == std::string_view::npos) return bad(entry, "expected a letter, '=' and a path");
    std::string_view letter = entry.substr(0, eq);
    // A letter part of any length other than one becomes '\0' and fails the range check; lowercase
    // is folded, so "d=" names D.
    char l = letter.size() == 1 ? UpperChar(letter[0]) : '\0';
    if (l < 'A' || l > 'Z') return bad(entry, "a drive is one letter A-Z");
    std::string root(entry.substr(eq + 1));
    if (root.empty() || root[0] != '/') return bad(entry, "the path must be absolute");
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // Letters are already upper case here, so "C=/a;c=/b" is caught as a repeat; the list keeps
    // the order of the variable.
    for (const DriveRoot& d : drives) {
      if (d.letter == l) return bad(entry, std::string("drive ") + l + " is given twice");
    }
    drives.push_back({l, root});
    if (semi == std::string_view::npos) break;
    rest = rest.substr(semi + 1);
  }
  return drives;
}

// One pass: every name of a large directory comes through here.
bool IsValid83(std::string_view name) {
  if (name.size() > 12) return false;
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '.' && dot == std::string_view::npos) {
      dot = i;
    } else if (!Is83Char(name[i])) {
      return false;
    }
  }
  // With no dot the name needs 1-8 characters; a second dot has already failed above, since '.' is
  // not in the table.
  if (dot == std::string_view::npos) return !name.empty() && name.size() <= 8;
  // With a dot, the base needs 1-8 characters and the extension 1-3: "A." and ".hidden" fail,
  // while "12345678.123" passes.
  return dot >= 1 && dot <= 8 && name.size() - dot - 1 >= 1 && name.size() - dot - 1 <= 3;
}

bool DosMatch(std::string_view pattern, std::string_view name) {
  std::array<char, 11> p, n;
  // A name that does not fit 8.3 never matches, not even "*.*".
  if (!ToFcb(pattern, true, &p) || !ToFcb(name, false, &n)) return false;
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

DosStamp ToDosStamp(int64_t unix_seconds) {
  std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm = {};
  constexpr DosStamp kFirst = {(0 << 9) | (1 << 5) | 1, 0};
  constexpr DosStamp kLast = {(127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29};
  // localtime_r works in the host's local zone; if it fails, negative input clamps to the first
  // stamp and any other input to the last.
  if (!localtime_r(&t, &tm)) return unix_seconds < 0 ? kFirst : kLast;
  // Years outside 1980-2107 clamp to 1980-01-01 00:00:00 or 2107-12-31 23:59:58, the ends of the
  // 7-bit year field.
  if (tm.tm_year + 1900 < 1980) return kFirst;
  if (tm.tm_year + 1900 > 2107) return kLast;
  DosStamp s;
  s.date = static_cast<uint16_t>(((tm.tm_year + 1900 - 1980) << 9) | ((tm.tm_mon + 1) << 5) |
                                 tm.tm_mday);
  // DOS keeps two-second steps; a leap second counts as 59.
  int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  // Hour goes in bits 11-15, minute in 5-10 and half the second in 0-4, so 16:30:11 gives 16<<11 |
  // 30<<5 | 5 = 0x83C5, and odd seconds round down.
  s.time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (sec / 2));
  return s;
}

}  // namespace sk
