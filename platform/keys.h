// DOS key codes: one character for an ordinary key, NUL plus the scan code for an extended key.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace sk {

using Key = std::string;

inline Key Ext(int scan) {
  return Key{'\0', static_cast<char>(scan)};
}
inline Key Chr(int c) {
  return Key(1, static_cast<char>(c));
}
inline bool IsExt(const Key& k) {
  return k.size() == 2 && k[0] == '\0';
}
inline int ScanOf(const Key& k) {
  return IsExt(k) ? static_cast<unsigned char>(k[1]) : -1;
}

namespace scan {
enum : int {
  kShiftTab = 15,
  kAltP = 25,
  kAltT = 20,
  kAltS = 31,
  kAltD = 32,
  kAltC = 46,
  kAltM = 50,
  kF1 = 59,
  kF10 = 68,
  kHome = 71,
  kUp = 72,
  kPgUp = 73,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kPgDn = 81,
  kIns = 82,
  kDel = 83,
  kAltF1 = 104,
  kAltF10 = 113,
  kCtrlLeft = 115,
  kCtrlRight = 116,
  kCtrlEnd = 117,
  kCtrlPgDn = 118,
  kCtrlHome = 119,
  kCtrlPgUp = 132,
  kF11 = 133,
  kF12 = 134,
  kAltF11 = 139,
  kAltF12 = 140,
};
}  // namespace scan

// PC scan code of a letter, as Alt-letter delivers it (0 for a non-letter).
int AltLetterScan(char letter);

// Parses a readable key script: "Down Down Enter", "Alt-M", "F1", "Ctrl-S", "Text:hello",
// single characters ("a", "Y"), "Space". Throws std::invalid_argument on an unknown name.
std::vector<Key> ParseKeys(std::string_view script);

// A readable name for a key, for messages.
std::string KeyName(const Key& k);

}  // namespace sk
