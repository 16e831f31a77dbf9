// Turns what ncurses reads into DOS key codes; no terminal needed, so it can be tested alone.
#pragma once
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace sk {

// One read from the terminal: nothing waiting, a character, or an ncurses key code.
struct TermInput {
  enum Kind { kNone, kChar, kCode } kind = kNone;
  int value = 0;
  bool operator==(const TermInput&) const = default;
};

// A terminfo capability whose ncurses code differs per terminal, and the scan it stands for.
struct CapabilityKey {
  const char* name;
  int scan;
};
// The extended keys found by capability name (kLFT5 and friends).
std::span<const CapabilityKey> CapabilityKeys();

// An escape sequence bound by hand when the terminal description lacks it.
struct SequenceKey {
  std::string_view bytes;
  int scan;
};
// The common xterm sequences, for Home/End variants, Ctrl-arrows and Alt-F keys.
std::span<const SequenceKey> FallbackSequences();

// The private ncurses code a fallback sequence is bound to.
int PrivateCode(int scan);

// What one read means. need_next: read once more and feed the result, without waiting, or,
// with in_sequence, waiting up to the Esc delay for the rest of an escape sequence.
// push_back: return the input that was just fed to the terminal's queue.
struct Decoded {
  Key key;
  bool need_next = false;
  bool push_back = false;
  bool in_sequence = false;
};

class KeyDecoder {
 public:
  // Knows the fixed ncurses codes (arrows, F1-F12, kf49-kf60, ...) and the private codes.
  KeyDecoder();
  // Teaches the code a terminal uses for an extended key.
  void Bind(int code, int scan) { codes_[code] = scan; }
  bool Knows(int code) const { return codes_.contains(code); }

  // Feeds one read. An empty key with neither flag set means: nothing for the program.
  // Escape sequences that reach it as characters (the terminal description lacks them) are
  // decoded here in their xterm forms, modifiers included; an unknown one is dropped whole,
  // never taken for Esc and text.
  Decoded Feed(TermInput in);

 private:
  enum class State { kIdle, kAfterEsc, kCsi, kSs3 };
  Decoded Plain(TermInput in) const;
  Decoded AfterEsc(TermInput in);
  Decoded InSequence(TermInput in);
  std::map<int, int> codes_;
  State state_ = State::kIdle;
  std::string params_;  // parameter bytes of the sequence under way
};

// The DOS key an xterm-style sequence stands for: final byte, its first number (0 when none)
// and the modifier number (1 none, 2 Shift, 3 Alt, 5 Ctrl, and their sums plus 1); an empty
// key when it stands for none.
Key XtermKey(char final_byte, int number, int modifier);
// The Alt form of an extended key (Alt-F1 for F1, Alt-Up for Up), or the key itself.
Key AltForm(const Key& key);

// The CP437 byte (128-255) a typed Unicode character stands for, or 0 when it has none.
unsigned char UnicodeToCp437High(char32_t c);

}  // namespace sk
