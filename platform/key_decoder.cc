#include "platform/key_decoder.h"

#include <curses.h>

#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/cp437.h"

namespace sk {
namespace {

// Far above the codes ncurses gives its own extended keys, and within its 16-bit key values.
constexpr int kPrivateBase = 0x3000;

constexpr SequenceKey kFallbackSequences[] = {
    {"\x1b[1~", scan::kHome},
    {"\x1b[7~", scan::kHome},
    {"\x1b[H", scan::kHome},
    {"\x1bOH", scan::kHome},
    {"\x1b[4~", scan::kEnd},
    {"\x1b[8~", scan::kEnd},
    {"\x1b[F", scan::kEnd},
    {"\x1bOF", scan::kEnd},
    {"\x1b[A", scan::kUp},
    {"\x1bOA", scan::kUp},
    {"\x1b[B", scan::kDown},
    {"\x1bOB", scan::kDown},
    {"\x1b[C", scan::kRight},
    {"\x1bOC", scan::kRight},
    {"\x1b[D", scan::kLeft},
    {"\x1bOD", scan::kLeft},
    {"\x1b[2~", scan::kIns},
    {"\x1b[3~", scan::kDel},
    {"\x1b[5~", scan::kPgUp},
    {"\x1b[6~", scan::kPgDn},
    {"\x1b[11~", scan::kF1},
    {"\x1b[12~", scan::kF1 + 1},
    {"\x1b[13~", scan::kF1 + 2},
    {"\x1b[14~", scan::kF1 + 3},
    {"\x1b[1;5D", scan::kCtrlLeft},
    {"\x1b[1;5C", scan::kCtrlRight},
    {"\x1b[1;5H", scan::kCtrlHome},
    {"\x1b[1;5F", scan::kCtrlEnd},
    {"\x1b[5;5~", scan::kCtrlPgUp},
    {"\x1b[6;5~", scan::kCtrlPgDn},
    {"\x1b[1;3P", scan::kAltF1},
    {"\x1b[1;3Q", scan::kAltF1 + 1},
    {"\x1b[1;3R", scan::kAltF1 + 2},
    {"\x1b[1;3S", scan::kAltF1 + 3},
    {"\x1b[15;3~", scan::kAltF1 + 4},
    {"\x1b[17;3~", scan::kAltF1 + 5},
    {"\x1b[18;3~", scan::kAltF1 + 6},
    {"\x1b[19;3~", scan::kAltF1 + 7},
    {"\x1b[20;3~", scan::kAltF1 + 8},
    {"\x1b[21;3~", scan::kAltF10},
    {"\x1b[23;3~", scan::kAltF11},
    {"\x1b[24;3~", scan::kAltF12},
};

// DOS scan of the n-th key (0-based) of a row of twelve function keys.
int FunctionScan(int first10, int first11, int n) {
  return n < 10 ? first10 + n : first11 + n - 10;
}

// The cursor-block keys with their plain, Ctrl and Alt scans (Shift adds nothing on a PC).
struct CursorKey {
  int plain, ctrl, alt;
};
constexpr CursorKey kCursorKeys[] = {
    {scan::kHome, scan::kCtrlHome, 151},
    {scan::kUp, 141, 152},
    {scan::kPgUp, scan::kCtrlPgUp, 153},
    {scan::kLeft, scan::kCtrlLeft, 155},
    {scan::kRight, scan::kCtrlRight, 157},
    {scan::kEnd, scan::kCtrlEnd, 159},
    {scan::kDown, 145, 160},
    {scan::kPgDn, scan::kCtrlPgDn, 161},
    {scan::kIns, 146, 162},
    {scan::kDel, 147, 163},
};

// xterm modifier bits, from the number in the sequence less one.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// As the PC keyboard ranks them: Alt before Ctrl before Shift.
Key FunctionKey(int n, int mods) {
  if (mods & (kAlt | kMeta)) return Ext(FunctionScan(scan::kAltF1, scan::kAltF11, n));
  if (mods & kCtrl) return Ext(FunctionScan(94, 137, n));
  if (mods & kShift) return Ext(FunctionScan(84, 135, n));
  return Ext(FunctionScan(scan::kF1, scan::kF11, n));
}

Key CursorBlockKey(int plain, int mods) {
  for (const CursorKey& k : kCursorKeys) {
    if (k.plain != plain) continue;
    if (mods & (kAlt | kMeta)) return Ext(k.alt);
    if (mods & kCtrl) return Ext(k.ctrl);
    return Ext(k.plain);
  }
  return {};
}

// Sequences longer than this are not keys: dropped.
constexpr size_t kMaxParams = 16;

// The terminfo names of the modified cursor-block keys: kUP5 is Ctrl-Up, the digit being the
// xterm modifier number (3 Alt, 4 Shift-Alt, 5 Ctrl, 6 Ctrl-Shift, 7 Ctrl-Alt); kUP and kDN
// alone are Shift-Up and Shift-Down.
std::vector<CapabilityKey> MakeCapabilityKeys() {
  static const std::pair<const char*, int> kBases[] = {
      {"UP", scan::kUp},    {"DN", scan::kDown}, {"LFT", scan::kLeft}, {"RIT", scan::kRight},
      {"HOM", scan::kHome}, {"END", scan::kEnd}, {"PRV", scan::kPgUp}, {"NXT", scan::kPgDn},
      {"IC", scan::kIns},   {"DC", scan::kDel},
  };
  static std::deque<std::string> names;  // keeps each name where it is while it grows
  std::vector<CapabilityKey> keys;
  for (const auto& [base, plain] : kBases) {
    for (int modifier = 2; modifier <= 7; ++modifier) {
      std::string name = std::string("k") + base;
      if (modifier > 2) {
        name += static_cast<char>('0' + modifier);
      } else if (plain != scan::kUp && plain != scan::kDown) {
        continue;  // the others' Shift forms are standard curses keys
      }
      names.push_back(name);
      keys.push_back({names.back().c_str(), ScanOf(CursorBlockKey(plain, modifier - 1))});
    }
  }
  // The linux console names Esc Tab as its back-tab and Esc [ Z only as a second one.
  keys.push_back({"kcbt2", scan::kShiftTab});
  return keys;
}

}  // namespace

std::span<const CapabilityKey> CapabilityKeys() {
  static const std::vector<CapabilityKey> keys = MakeCapabilityKeys();
  return keys;
}
std::span<const SequenceKey> FallbackSequences() {
  return kFallbackSequences;
}
int PrivateCode(int scan) {
  return kPrivateBase + scan;
}

KeyDecoder::KeyDecoder() {
  codes_ = {
      {KEY_UP, scan::kUp},
      {KEY_DOWN, scan::kDown},
      {KEY_LEFT, scan::kLeft},
      {KEY_RIGHT, scan::kRight},
      {KEY_HOME, scan::kHome},
      {KEY_END, scan::kEnd},
      {KEY_PPAGE, scan::kPgUp},
      {KEY_NPAGE, scan::kPgDn},
      {KEY_IC, scan::kIns},
      {KEY_DC, scan::kDel},
      {KEY_BTAB, scan::kShiftTab},
      // Keypad corners and the VT220 names some terminals give Home and End.
      {KEY_A1, scan::kHome},
      {KEY_C1, scan::kEnd},
      {KEY_A3, scan::kPgUp},
      {KEY_C3, scan::kPgDn},
      {KEY_FIND, scan::kHome},
      {KEY_SELECT, scan::kEnd},
      // Shift adds nothing to a cursor key on a PC.
      {KEY_SR, scan::kUp},
      {KEY_SF, scan::kDown},
      {KEY_SLEFT, scan::kLeft},
      {KEY_SRIGHT, scan::kRight},
      {KEY_SHOME, scan::kHome},
      {KEY_SEND, scan::kEnd},
      {KEY_SPREVIOUS, scan::kPgUp},
      {KEY_SNEXT, scan::kPgDn},
      {KEY_SIC, scan::kIns},
      {KEY_SDC, scan::kDel},
  };
  // xterm numbers its function keys in rows of twelve: plain, Shift, Ctrl, Ctrl-Shift, Alt,
  // Alt-Shift; as on a PC, Alt goes before Ctrl before Shift.
  for (int n = 0; n < 12; ++n) {
    codes_[KEY_F(1 + n)] = ScanOf(FunctionKey(n, 0));
    codes_[KEY_F(13 + n)] = ScanOf(FunctionKey(n, kShift));
    codes_[KEY_F(25 + n)] = ScanOf(FunctionKey(n, kCtrl));
    codes_[KEY_F(37 + n)] = ScanOf(FunctionKey(n, kCtrl | kShift));
    codes_[KEY_F(49 + n)] = ScanOf(FunctionKey(n, kAlt));
    // curses numbers only 63 function keys.
    if (61 + n <= 63) codes_[KEY_F(61 + n)] = ScanOf(FunctionKey(n, kAlt | kShift));
  }
}

Key XtermKey(char final_byte, int number, int modifier) {
  int mods = modifier > 1 ? modifier - 1 : 0;
  switch (final_byte) {
    case 'A':
      return CursorBlockKey(scan::kUp, mods);
    case 'B':
      return CursorBlockKey(scan::kDown, mods);
    case 'C':
      return CursorBlockKey(scan::kRight, mods);
    case 'D':
      return CursorBlockKey(scan::kLeft, mods);
    case 'H':
      return CursorBlockKey(scan::kHome, mods);
    case 'F':
      return CursorBlockKey(scan::kEnd, mods);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKey(final_byte - 'P', mods);
    case 'Z':
      return Ext(scan::kShiftTab);
    case 'M':
      return Chr(13);  // keypad Enter
    case '~':
      break;
    default:
      return {};
  }
  switch (number) {
    case 1:
    case 7:
      return CursorBlockKey(scan::kHome, mods);
    case 4:
    case 8:
      return CursorBlockKey(scan::kEnd, mods);
    case 2:
      return CursorBlockKey(scan::kIns, mods);
    case 3:
      return CursorBlockKey(scan::kDel, mods);
    case 5:
      return CursorBlockKey(scan::kPgUp, mods);
    case 6:
      return CursorBlockKey(scan::kPgDn, mods);
  }
  // F1-F12 as ESC [ 11 ~ .. ESC [ 24 ~, with the gaps xterm leaves at 16 and 22.
  static constexpr int kFunctionNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int n = 0; n < 12; ++n) {
    if (kFunctionNumbers[n] == number) return FunctionKey(n, mods);
  }
  return {};
}

Key AltForm(const Key& key) {
  int s = ScanOf(key);
  for (int n = 0; n < 12; ++n) {
    if (s == FunctionScan(scan::kF1, scan::kF11, n)) return FunctionKey(n, kAlt);
  }
  if (Key alt = CursorBlockKey(s, kAlt); !alt.empty()) return alt;
  return key;
}

Decoded KeyDecoder::Feed(TermInput in) {
  switch (state_) {
    case State::kIdle:
      break;
    case State::kAfterEsc:
      return AfterEsc(in);
    case State::kCsi:
    case State::kSs3:
      return InSequence(in);
  }
  if (in.kind == TermInput::kChar && in.value == 27) {
    state_ = State::kAfterEsc;
    return {{}, true};
  }
  return Plain(in);
}

Decoded KeyDecoder::AfterEsc(TermInput in) {
  state_ = State::kIdle;
  if (in.kind == TermInput::kNone) return {Chr(27)};
  if (in.kind == TermInput::kCode) {
    // Some terminals send Alt with a function or cursor key as Esc before the key.
    Decoded d = Plain(in);
    d.key = AltForm(d.key);
    return d;
  }
  if (in.kind == TermInput::kChar && (in.value == '[' || in.value == 'O')) {
    state_ = in.value == '[' ? State::kCsi : State::kSs3;
    params_.clear();
    return {{}, true, false, true};
  }
  if (in.kind == TermInput::kChar && in.value < 128 && AltLetterScan(static_cast<char>(in.value))) {
    return {Ext(AltLetterScan(static_cast<char>(in.value)))};
  }
  return {Chr(27), false, true};
}

Decoded KeyDecoder::InSequence(TermInput in) {
  const bool ss3 = state_ == State::kSs3;
  const bool plain_char = in.kind == TermInput::kChar && in.value >= 0x20 && in.value < 0x7F;
  if (plain_char && in.value < 0x40 && params_.size() < kMaxParams &&
      (!ss3 || (in.value >= '0' && in.value <= '9'))) {
    params_ += static_cast<char>(in.value);
    return {{}, true, false, true};
  }
  state_ = State::kIdle;
  if (!plain_char || in.value < 0x40) {
    // Cut short: Esc O alone is Alt-O; anything else that began is dropped, and what broke it
    // off is read again as a key of its own.
    Key alt_o = ss3 && params_.empty() ? Ext(AltLetterScan('O')) : Key{};
    return {alt_o, false, in.kind != TermInput::kNone};
  }
  // The numbers: "1;5" is key number 1 with modifier 5; Esc O 5 P gives the modifier alone.
  int number = 0, modifier = 1;
  std::string_view p = params_;
  size_t semi = p.find(';');
  auto to_int = [](std::string_view digits) {
    int v = 0;
    for (char ch : digits) {
      if (ch < '0' || ch > '9') return -1;
      v = v * 10 + (ch - '0');
    }
    return v;
  };
  if (ss3) {
    if (!p.empty()) modifier = to_int(p);
  } else {
    number = to_int(p.substr(0, semi));
    if (semi != std::string_view::npos) modifier = to_int(p.substr(semi + 1));
  }
  // Esc [ M is a mouse report, not the keypad's Enter.
  if (number < 0 || modifier < 0 || (!ss3 && in.value == 'M')) return {};
  return {XtermKey(static_cast<char>(in.value), number, modifier)};
}

Decoded KeyDecoder::Plain(TermInput in) const {
  if (in.kind == TermInput::kCode) {
    if (in.value == KEY_ENTER) return {Chr(13)};
    if (in.value == KEY_BACKSPACE) return {Chr(8)};
    if (auto it = codes_.find(in.value); it != codes_.end()) return {Ext(it->second)};
    if (in.value > kPrivateBase && in.value < kPrivateBase + 256) {
      return {Ext(in.value - kPrivateBase)};
    }
    return {};
  }
  if (in.kind != TermInput::kChar || in.value <= 0) return {};
  if (in.value == 127) return {Chr(8)};
  if (in.value < 127) return {Chr(in.value)};
  if (unsigned char b = UnicodeToCp437High(static_cast<char32_t>(in.value))) return {Chr(b)};
  return {};
}

unsigned char UnicodeToCp437High(char32_t c) {
  static const auto* map = [] {
    auto* m = new std::unordered_map<char32_t, unsigned char>;
    for (int b = 128; b < 256; ++b) m->emplace(Cp437ToUnicode(b), static_cast<unsigned char>(b));
    return m;
  }();
  auto it = map->find(c);
  return it == map->end() ? 0 : it->second;
}

}  // namespace sk
