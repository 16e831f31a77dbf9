// Failure routing: one trap in force at a time; FailFlag reports caught failures to the caller.
#pragma once
#include <functional>

namespace sk {

struct ScreenState;

enum class TrapKind { kDefault, kSoft, kLockedList, kPrintOutput };

// Unwinds a print command that the print-output trap abandoned.
struct PrintAbandoned {};

struct Traps {
  TrapKind InForce = TrapKind::kDefault;
  bool FailFlag = false;
};

// Puts a narrower trap in force for a scope and the default trap back at its end.
class TrapScope {
 public:
  TrapScope(ScreenState& s, TrapKind kind);
  ~TrapScope();
  TrapScope(const TrapScope&) = delete;
  TrapScope& operator=(const TrapScope&) = delete;

 private:
  Traps& traps_;
};

// Runs one risky step under the trap in force. A failure caught by a narrower trap has no
// effect beyond what the trap does; returns false when the step failed. Under the default trap
// the fatal error box ends the program.
bool Step(ScreenState& s, const std::function<void()>& step);

// What the locked-list trap shows: on row 5 while a move's target is picked, else in the header;
// waits for a key.
void LockedListMessage(ScreenState& s);

// The fatal error box with its code; ends the program.
[[noreturn]] void FatalError(ScreenState& s, int code);

}  // namespace sk
