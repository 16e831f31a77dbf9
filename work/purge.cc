/*
 * The nightly purge of a loaded area works in three steps. ChooseInArea passes each entry's line
 * and its first 12 columns, looked up as names in the current directory, to ChoosePurge.
 * DeleteChosen deletes each chosen file, then blanks its block and saves the list before taking
 * the next one. MoveChosen tags the items and hands them to MoveEntries. ItemProgress turns the
 * move's per-entry calls back into one report per item.
 */
#include "work/purge.h"

#include <optional>

#include "core/text.h"
#include "platform/errors.h"
#include "work/area.h"
#include "work/move.h"

namespace sk {

namespace {

// Feeds the move's per-entry progress to the purge's report: the move visits the tagged
// entries in list order, which is the items' order.
class ItemProgress : public EntryProgress {
 public:
  // Both are held by reference, so the items and the report must outlive this object; MoveChosen
  // keeps all three alive through the whole MoveEntries call.
  ItemProgress(const std::vector<PurgeItem>& items, const PurgeReport& report)
      : items_(items), report_(report) {}
  void Entry(std::string_view) override {
    // Each Entry call takes the next item in order; past the last item current_ is null, so no
    // further call reports anything.
    current_ = next_ < items_.size() ? &items_[next_++] : nullptr;
  }
  void Failed(const EntryFailure& f) override {
    if (!current_) return;
    // The item is reported failed and current_ cleared, so the GoOn that follows the same entry
    // does not also report it as done.
    std::string why = Reason(f);
    report_(*current_, &why);
    current_ = nullptr;
  }
  bool GoOn() override {
    // GoOn is asked after every entry, tagged or not; only an item still current (it did not fail)
    // is reported done, and clearing it keeps untagged entries silent. Returning true means the
    // purge never ends the move early.
    if (current_) report_(*current_, nullptr);
    current_ = nullptr;
    return true;
  }

 private:
  // The move's reasons name the file; the report names it already.
  static std::string Reason(const EntryFailure& f) {
    if (f.code == 58) return "a file of that name is in the target area";
    if (f.code == 61) return "not enough room";
    // For example, "ONE.ZIP: disk full" becomes "disk full"; a reason without ": " is passed on
    // whole.
    const size_t colon = f.reason.find(": ");
    return colon == std::string::npos ? f.reason : f.reason.substr(colon + 2);
  }

  const std::vector<PurgeItem>& items_;
  const PurgeReport& report_;
  size_t next_ = 0;
  const PurgeItem* current_ = nullptr;
};

}  // namespace

std::vector<PurgeItem> ChooseInArea(Session& ses, const ListStore& s, const PurgeRules& rules,
                                    int64_t now) {
  std::vector<std::string> lines;
  std::vector<std::string_view> fields;
  lines.reserve(s.Entries.size());
  fields.reserve(s.Entries.size());
  // All lines are copied before any view is taken, so the views in fields point into strings that
  // no longer move.
  for (const Entry& e : s.Entries) lines.push_back(e.Line);
  // The name field is the first 12 columns; a shorter line gives a shorter view.
  for (const std::string& l : lines) fields.push_back(std::string_view(l).substr(0, 12));
  return ChoosePurge(lines, ses.dos.LookupNames(s.CurrentDir, fields), rules, now, ses.cfg.DlChar,
                     ses.cfg.MultiLine);
}

void DeleteChosen(Session& ses, ListStore& s, const std::vector<PurgeItem>& items,
                  const PurgeReport& report) {
  const std::string dir = RTrim(s.CurrentDir);
  for (const PurgeItem& it : items) {
    try {
      // What the browser's delete refuses, refused here too.
      if (it.file.attr & 0x01) throw DosError(70, "read-only");
      ses.dos.Delete(JoinPath(dir, it.file.name));
    } catch (const DosError& e) {
      const std::string why = e.what();
      report(it, &why);
      // The item's lines stay in the list because its file is still there.
      continue;
    }
    // The blocks are marked and the list is saved after each file, so a kill leaves at most this
    // item's lines without a file. A failed save is outside the try and propagates.
    for (size_t k = it.block.first; k < it.block.first + it.block.count; ++k)
      s.Entries[k].Line = kDeletedLine;
    SaveArea(s, ses.cfg.MultiLine);
    report(it, nullptr);
  }
}

void MoveChosen(Session& ses, ListStore& s, const std::vector<PurgeItem>& items,
                const std::string& target, ListFile& target_list, const PurgeReport& report) {
  for (const PurgeItem& it : items) {
    Entry& e = s.Entries[it.block.first];
    // An entry already tagged is skipped, so TaggedCount and TaggedBytes never count it twice.
    if (e.Rec.Tagged) continue;
    e.Rec.Tagged = true;
    ++s.TaggedCount;
    s.TaggedBytes += e.Rec.Size;
  }
  const std::string source = RTrim(s.CurrentDir);
  // When room is short, every item is reported with the same reason, nothing moves, and the tags
  // set above stay set.
  if (NeedsRoomCheck(ses, source, target) && !TargetHasRoom(ses, s, target)) {
    const std::string why = "not enough room";
    for (const PurgeItem& it : items) report(it, &why);
    return;
  }
  ItemProgress progress(items, report);
  // The MoveResult is not used; each failure has already reached the report through
  // ItemProgress::Failed.
  MoveEntries(ses, s, source, target, target_list, progress);
}

}  // namespace sk
