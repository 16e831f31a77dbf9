// What a per-entry operation tells whoever drives it: the screens draw each entry and poll Esc,
// batch commands print.
#pragma once
#include <string>
#include <string_view>

namespace sk {

// The outcome of one entry that did not go as asked.
struct EntryFailure {
  int entry = 0;       // 1-based, in the list as it was
  std::string line;    // its line
  int code = 0;        // the DOS error code
  std::string reason;  // what failed, for a batch report
};

class EntryProgress {
 public:
  virtual ~EntryProgress() = default;
  // The entry with this name field is about to be worked on.
  virtual void Entry(std::string_view) {}
  // An entry failed; the run goes on.
  virtual void Failed(const EntryFailure&) {}
  // Asked after every entry of the list, tagged or not: false ends the run there.
  virtual bool GoOn() { return true; }
};

}  // namespace sk
