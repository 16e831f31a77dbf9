/*
 * Feeds scripted keys to the program and keeps what it would have displayed. Each show, poll, wait
 * and pause stores the screen and, while recording, appends its text unless it equals the last
 * frame. Polls return only type-ahead keys; waits take any key, or throw once the script is empty.
 */
#include "platform/headless_console.h"

namespace sk {

// A frame as text: the rows as the operator reads them, then each row's colours as runs
// (foreground.background x length) and the cursor.
std::string HeadlessConsole::Frame(const VScreen& s) {
  std::string out;
  for (int r = 1; r <= VScreen::kRows; ++r) out += s.RowText(r) + "\n";
  for (int r = 1; r <= VScreen::kRows; ++r) {
    int run = 0;
    for (int c = 1; c <= VScreen::kCols; ++c) {
      const Cell& cell = s.cell(r, c);
      ++run;
      // A run ends at the last column or where the next cell's colours differ: a row starting with
      // two 15.1 cells and then a 7.0 cell begins "15.1x2 ".
      if (c == VScreen::kCols ||
          !(s.cell(r, c + 1).fg == cell.fg && s.cell(r, c + 1).bg == cell.bg)) {
        out += std::to_string(cell.fg) + "." + std::to_string(cell.bg) + "x" + std::to_string(run) +
               " ";
        run = 0;
      }
    }
    out += "\n";
  }
  out += "cursor " + std::to_string(s.row()) + "," + std::to_string(s.col()) +
         (s.cursor_visible() ? " shown " : " hidden ") +
         (s.cursor_shape() == CursorShape::kBlock ? "block" : "underline") + "\n";
  return out;
}

void HeadlessConsole::Shown(const VScreen& screen) {
  shown_ = screen;
  if (!frames_) return;
  std::string frame = Frame(screen);
  if (frames_->empty() || frames_->back() != frame) frames_->push_back(std::move(frame));
}

void HeadlessConsole::Type(std::string_view script) {
  for (auto& k : ParseKeys(script)) keys_.push_back({k, false});
}

void HeadlessConsole::TypeAhead(std::string_view script) {
  for (auto& k : ParseKeys(script)) keys_.push_back({k, true});
}

Key HeadlessConsole::Poll(const VScreen& screen) {
  Shown(screen);
  // A key queued by Type at the front stands for one typed later, so the poll returns an empty key
  // and leaves it, and any type-ahead behind it, for a wait.
  if (keys_.empty() || !keys_.front().ahead) return {};
  Key k = keys_.front().key;
  keys_.pop_front();
  return k;
}

Key HeadlessConsole::Wait(const VScreen& screen) {
  Shown(screen);
  if (keys_.empty()) {
    if (stop_when_empty_) throw StopRequested();
    // Throwing ends the run instead of blocking, and row 25 in the message shows where the program
    // stood.
    throw ScriptExhausted("key script ran out; screen row 25: " + screen.RowText(25));
  }
  Key k = keys_.front().key;
  keys_.pop_front();
  return k;
}

}  // namespace sk
