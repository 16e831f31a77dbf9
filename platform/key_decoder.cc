#include "platform/key_decoder.h"

#include <curses.h>

#include <unordered_map>

#include "platform/cp437.h"

namespace sk {
namespace {

// Far above the codes ncurses gives its own extended keys, and within its 16-bit key values.
constexpr int kPrivateBase = 0x3000;

constexpr CapabilityKey kCapabilityKeys[] = {
    {"kLFT5", scan::kCtrlLeft}, {"kRIT5", scan::kCtrlRight}, {"kEND5", scan::kCtrlEnd},
    {"kNXT5", scan::kCtrlPgDn}, {"kHOM5", scan::kCtrlHome},  {"kPRV5", scan::kCtrlPgUp},
};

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

}  // namespace

std::span<const CapabilityKey> CapabilityKeys() {
  return kCapabilityKeys;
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
  };
  // xterm numbers its function keys in rows of twelve: plain, Shift, Ctrl, Ctrl-Shift, Alt.
  for (int n = 0; n < 12; ++n) {
    codes_[KEY_F(1 + n)] = FunctionScan(scan::kF1, scan::kF11, n);
    codes_[KEY_F(13 + n)] = FunctionScan(84, 135, n);
    codes_[KEY_F(25 + n)] = FunctionScan(94, 137, n);
    codes_[KEY_F(49 + n)] = FunctionScan(scan::kAltF1, scan::kAltF11, n);
  }
}

Decoded KeyDecoder::Feed(TermInput in) {
  if (after_esc_) {
    after_esc_ = false;
    if (in.kind == TermInput::kNone) return {Chr(27)};
    if (in.kind == TermInput::kChar && in.value < 128 &&
        AltLetterScan(static_cast<char>(in.value))) {
      return {Ext(AltLetterScan(static_cast<char>(in.value)))};
    }
    return {Chr(27), false, true};
  }
  if (in.kind == TermInput::kChar && in.value == 27) {
    after_esc_ = true;
    return {{}, true};
  }
  return Plain(in);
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
