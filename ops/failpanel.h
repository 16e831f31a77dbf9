// The white panel at the right that names the entries a batch command could not handle.
#pragma once
#include <string>
#include <string_view>

#include "work/progress.h"

namespace sk {

struct ScreenState;

// Lists failure number `count` (from 1): the first one draws the panel (rows first_row to 22,
// with its shadow); names beyond `names` are counted but not listed.
void ListFailure(ScreenState& p, int count, const std::string& line, int first_row, int names);

// A batch command's progress on the screen: each entry's field at row `entry_row`, column 42,
// as it goes; the failures in the panel from `first_row`; Esc polled after every entry.
class PanelProgress : public EntryProgress {
 public:
  PanelProgress(ScreenState& p, int entry_row, int first_row, int names)
      : p_(p), entry_row_(entry_row), first_row_(first_row), names_(names) {}
  void Entry(std::string_view field) override;
  void Failed(const EntryFailure& f) override;
  bool GoOn() override;

 private:
  ScreenState& p_;
  int entry_row_, first_row_, names_;
  int count_ = 0;
};

}  // namespace sk
