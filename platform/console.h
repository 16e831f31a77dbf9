// The console device: mirrors the virtual screen and delivers DOS key codes.
#pragma once
#include <stdexcept>

#include "platform/keys.h"
#include "platform/vscreen.h"

namespace sk {

// Thrown out of a key wait when SIGHUP or SIGTERM asked the program to end.
struct StopRequested : std::runtime_error {
  StopRequested() : std::runtime_error("stop requested") {}
};

class Console {
 public:
  virtual ~Console() = default;
  // Shows the screen, then returns a key that is already waiting, or an empty key.
  virtual Key Poll(const VScreen& screen) = 0;
  // The same without showing the screen, for loops that show their progress on their own clock.
  virtual Key PollUnshown(const VScreen& screen) = 0;
  // Shows the screen, then waits for a key.
  virtual Key Wait(const VScreen& screen) = 0;
  // Shows the screen now, without looking at the keyboard (before slow work).
  virtual void Show(const VScreen& screen) = 0;
  // The tone.
  virtual void Bell() = 0;
  // A short pause with the screen shown (signs that flash briefly).
  virtual void Pause(const VScreen& screen, int ms) = 0;
  // Leaves screen mode so a child program owns the terminal, cleared in light grey on black;
  // Resume comes back and repaints.
  virtual void Suspend() = 0;
  virtual void Resume(const VScreen& screen) = 0;
};

}  // namespace sk
