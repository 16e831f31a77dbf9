// A console with no terminal behind it: keys come from a script, the screen is only the grid.
#pragma once
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"

namespace sk {

// Thrown when the program waits for a key and the script has none left: a test fails, never hangs.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class HeadlessConsole : public Console {
 public:
  // Keys delivered one per wait, in order.
  void Type(std::string_view script);
  void Type(const Key& k) { keys_.push_back({k, false}); }
  // Keys already waiting in the buffer: a poll sees them, and a key reader discards them.
  void TypeAhead(std::string_view script);
  size_t pending() const { return keys_.size(); }
  int bells() const { return bells_; }
  int suspends() const { return suspends_; }
  // The screen as a terminal would show it: as it was at the last show, poll, wait or pause.
  const VScreen& shown() const { return shown_; }
  // When set, the next wait (after the script ran out) reports a stop signal instead of failing.
  void StopWhenEmpty() { stop_when_empty_ = true; }
  // Every screen shown from now on (text, colours, cursor) goes to frames, one text per
  // frame; a frame equal to the one before is not repeated. Null stops the recording.
  // The text of one frame, as recorded.
  static std::string Frame(const VScreen& screen);
  void RecordInto(std::vector<std::string>* frames) { frames_ = frames; }

  Key Poll(const VScreen& screen) override;
  Key PollUnshown(const VScreen& screen) override { return Poll(screen); }
  Key Wait(const VScreen& screen) override;
  void Show(const VScreen& screen) override { Shown(screen); }
  void Bell() override { ++bells_; }
  void Pause(const VScreen& screen, int) override { Shown(screen); }
  void Suspend() override { ++suspends_; }
  void Resume(const VScreen&) override {}

 private:
  struct Pending {
    Key key;
    bool ahead;
  };
  void Shown(const VScreen& screen);
  std::deque<Pending> keys_;
  std::vector<std::string>* frames_ = nullptr;
  VScreen shown_;
  int bells_ = 0;
  int suspends_ = 0;
  bool stop_when_empty_ = false;
};

}  // namespace sk
