#include "platform/headless_console.h"

namespace sk {

void HeadlessConsole::Type(std::string_view script) {
  for (auto& k : ParseKeys(script)) keys_.push_back({k, false});
}

void HeadlessConsole::TypeAhead(std::string_view script) {
  for (auto& k : ParseKeys(script)) keys_.push_back({k, true});
}

Key HeadlessConsole::Poll(const VScreen& screen) {
  shown_ = screen;
  if (keys_.empty() || !keys_.front().ahead) return {};
  Key k = keys_.front().key;
  keys_.pop_front();
  return k;
}

Key HeadlessConsole::Wait(const VScreen& screen) {
  shown_ = screen;
  if (keys_.empty()) {
    if (stop_when_empty_) throw StopRequested();
    throw ScriptExhausted("key script ran out; screen row 25: " + screen.RowText(25));
  }
  Key k = keys_.front().key;
  keys_.pop_front();
  return k;
}

}  // namespace sk
