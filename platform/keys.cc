/*
 * Converts between readable key scripts and DOS Key strings. ParseKeys splits a script at spaces
 * and tries each token in a fixed order: the Text: prefix, a single character, the Names table, A-
 * and C- letter forms, then a # raw code; anything else throws. KeyName goes the other way,
 * searching the same Names table and falling back to a NUL+scan or # form. AltLetterScan gives the
 * scans for Alt-letter.
 */
#include "platform/keys.h"

#include <cctype>
#include <map>
#include <stdexcept>

namespace sk {

int AltLetterScan(char letter) {
  // The letters follow the three QWERTY rows, and scan codes rise by one along each row from 16,
  // 30 and 44. For example, m is index 6 of the last row, so it gives 44 + 6 = 50, which is kAltM.
  // Lowercase is folded first, and any character not in a row gives 0.
  static const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const int first[] = {16, 30, 44};
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; rows[r][i]; ++i) {
      if (rows[r][i] == up) return first[r] + i;
    }
  }
  return 0;
}

namespace {

const std::map<std::string, Key>& Names() {
  // Built once on first call, under the language's thread-safe static initialisation. The map is
  // never deleted, so no destructor runs for it at exit.
  static const auto* m = [] {
    auto* n = new std::map<std::string, Key>{{"Enter", Chr(13)},
                                             {"Esc", Chr(27)},
                                             {"Tab", Chr(9)},
                                             {"BSpace", Chr(8)},
                                             {"Space", Chr(' ')},
                                             {"BTab", Ext(scan::kShiftTab)},
                                             {"Home", Ext(scan::kHome)},
                                             {"Up", Ext(scan::kUp)},
                                             {"PgUp", Ext(scan::kPgUp)},
                                             {"Left", Ext(scan::kLeft)},
                                             {"Right", Ext(scan::kRight)},
                                             {"End", Ext(scan::kEnd)},
                                             {"Down", Ext(scan::kDown)},
                                             {"PgDn", Ext(scan::kPgDn)},
                                             {"Ins", Ext(scan::kIns)},
                                             {"Del", Ext(scan::kDel)},
                                             {"C-Left", Ext(scan::kCtrlLeft)},
                                             {"C-Right", Ext(scan::kCtrlRight)},
                                             {"C-End", Ext(scan::kCtrlEnd)},
                                             {"C-PgDn", Ext(scan::kCtrlPgDn)},
                                             {"C-Home", Ext(scan::kCtrlHome)},
                                             {"C-PgUp", Ext(scan::kCtrlPgUp)},
                                             {"F11", Ext(scan::kF11)},
                                             {"F12", Ext(scan::kF12)},
                                             {"A-F11", Ext(scan::kAltF11)},
                                             {"A-F12", Ext(scan::kAltF12)}};
    // F1 to F10 and their Alt forms have consecutive scans, so F5 is 59 + 4 = 63 and A-F5 is 104 +
    // 4 = 108. F11 and F12 are not in that run, so they are listed above.
    for (int i = 1; i <= 10; ++i) {
      (*n)["F" + std::to_string(i)] = Ext(scan::kF1 + i - 1);
      (*n)["A-F" + std::to_string(i)] = Ext(scan::kAltF1 + i - 1);
    }
    return n;
  }();
  return *m;
}

}  // namespace

std::vector<Key> ParseKeys(std::string_view script) {
  std::vector<Key> keys;
  size_t i = 0;
  while (i < script.size()) {
    while (i < script.size() && script[i] == ' ') ++i;
    if (i >= script.size()) break;
    // This check comes before all others. Because a token ends at a space, literal text can never
    // contain one.
    if (script.substr(i, 5) == "Text:") {
      // Literal text runs to the end of the token; "Text:" alone is nothing.
      size_t end = script.find(' ', i);
      if (end == std::string_view::npos) end = script.size();
      for (size_t j = i + 5; j < end; ++j)
        keys.push_back(Chr(static_cast<unsigned char>(script[j])));
      i = end;
      continue;
    }
    size_t end = script.find(' ', i);
    if (end == std::string_view::npos) end = script.size();
    std::string tok(script.substr(i, end - i));
    i = end;
    // Any one-character token is taken literally, including "#" and "A", so the name and code
    // branches only ever see two or more characters.
    if (tok.size() == 1) {
      keys.push_back(tok);
      continue;
    }
    // Names are tried before the A- and C- patterns, so "A-F1" finds Alt-F1 while "A-F" falls
    // through to Alt-letter F.
    if (auto it = Names().find(tok); it != Names().end()) {
      keys.push_back(it->second);
      continue;
    }
    if (tok.size() == 3 && tok.rfind("A-", 0) == 0 &&
        std::isalpha(static_cast<unsigned char>(tok[2]))) {
      keys.push_back(Ext(AltLetterScan(tok[2])));
      continue;
    }
    if (tok.size() == 3 && tok.rfind("C-", 0) == 0 &&
        std::isalpha(static_cast<unsigned char>(tok[2]))) {
      // Ctrl-letter becomes its control character: "C-s" gives 'S' - 'A' + 1 = 19.
      keys.push_back(Chr(std::toupper(static_cast<unsigned char>(tok[2])) - 'A' + 1));
      continue;
    }
    if (tok.rfind("#", 0) == 0) {  // a raw character code, "#250"
      // std::stoi throws std::invalid_argument when no number follows the '#', so a bad code fails
      // the same way an unknown name does.
      keys.push_back(Chr(std::stoi(tok.substr(1))));
      continue;
    }
    throw std::invalid_argument("unknown key name: " + tok);
  }
  return keys;
}

std::string KeyName(const Key& k) {
  // Searched in map order, which is alphabetical. The first name whose key matches is returned.
  for (const auto& [name, key] : Names()) {
    if (key == k) return name;
  }
  // Any key not in the table, even a printable one, gets the numeric form: 'a' gives "#97" and
  // Ext(200) gives "NUL+200". Anything else, such as an empty key, gives "(none)".
  if (IsExt(k)) return "NUL+" + std::to_string(ScanOf(k));
  if (k.size() == 1) return "#" + std::to_string(static_cast<unsigned char>(k[0]));
  return "(none)";
}

}  // namespace sk
