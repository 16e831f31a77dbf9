/*
 * Routes the DosError of a risky step by the one trap in force. Step runs a callable and, when it
 * fails, acts on the trap. The soft trap only sets FailFlag. The locked-list trap passes code 53
 * silently, reports 70 and 75, and treats any other code as fatal. The print-output trap shows its
 * box and throws PrintAbandoned. The default trap goes to FatalError, which ends the run through
 * EndRun. TrapScope always sets kDefault back at its end, not the trap that was in force before
 * it, so a nested scope leaves the default trap for the rest of the outer one.
 */
#include "screen/traps.h"

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/printer.h"
#include "screen/screenstate.h"
#include "screen/utils.h"

namespace sk {

TrapScope::TrapScope(ScreenState& s, TrapKind kind) : traps_(s.traps) {
  // The previous trap is not saved: the destructor puts kDefault back whatever was in force
  // before.
  traps_.InForce = kind;
}
TrapScope::~TrapScope() {
  traps_.InForce = TrapKind::kDefault;
}

void LockedListMessage(ScreenState& p) {
  if (p.PickingTarget) {
    p.scr.Color(12, 0);
    p.scr.At(5, 2, "Locked Filelist or write protected floppy disk" + std::string(33, ' '));
  } else {
    p.scr.Color(30, 4);
    p.scr.At(4, 52, "    Locked  Filelist    ");
  }
  ReadKey(p, false, false);
}

namespace {

[[noreturn]] void PrintOutputError(ScreenState& p, const DosError& e) {
  ClearListArea(p);
  ClearRect(p, 11, 33, 14, 51);
  p.scr.Color(14, 4);
  DrawBox(
      p, 10, 31,
      {" ╔═══════════════╗ ", " ║  Print List   ║ ", " ║ Output Error! ║ ", " ╚═══════════════╝ "});
  // The host printer says why, so the operator knows what to set.
  if (dynamic_cast<const PrinterFailure*>(&e)) {
    // At most 78 characters plus two blanks fit 80 columns; a 10-character message gives 12
    // columns, starting at column (80-12)/2+1 = 35.
    std::string why = " " + Utf8ToCp437(e.what()).substr(0, 78) + " ";
    p.scr.At(15, static_cast<int>(80 - why.size()) / 2 + 1, why);
  }
  ReadKey(p, false, false);
  // The trap is reset before the throw, so failures while the print command unwinds fall to the
  // default trap.
  p.traps.InForce = TrapKind::kDefault;
  // The print command owns its output channel and closes it while unwinding.
  throw PrintAbandoned{};
}

}  // namespace

bool Step(ScreenState& p, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const DosError& e) {
    switch (p.traps.InForce) {
      case TrapKind::kSoft:
        p.traps.FailFlag = true;
        return false;
      case TrapKind::kLockedList:
        // Code 53 fails the step without FailFlag or a message; the caller just sees false.
        if (e.code == 53) return false;
        if (e.code == 70 || e.code == 75) {
          p.traps.FailFlag = true;
          LockedListMessage(p);
          return false;
        }
        // FatalError never returns, so no case falls through into the next.
        FatalError(p, e.code);
      case TrapKind::kPrintOutput:
        PrintOutputError(p, e);
      case TrapKind::kDefault:
        break;
    }
    FatalError(p, e.code);
  }
}

void FatalError(ScreenState& p, int code) {
  // The trap is reset first, so any failure while the box shows or the program closes is handled
  // by the default trap.
  p.traps.InForce = TrapKind::kDefault;
  ClearRect(p, 11, 22, 16, 62);
  p.scr.Color(14, 4);
  DrawBox(
      p, 10, 20,
      {" ╔═════════════════════════════════════╗ ", " ║   AN UNDEFINED ERROR HAS OCCURED!   ║ ",
       " ║  Write down the Error Code below.   ║ ", " ║           Error Code:               ║ ",
       " ║     ∙Contact  the   Programmer∙     ║ ", " ╚═════════════════════════════════════╝ "});
  // The code fills three places after "Error Code:" on the box's fourth line.
  p.scr.At(13, 45, FmtInt(code, 3));
  ReadKey(p, false, false);
  p.EndRun(1);
}

}  // namespace sk
