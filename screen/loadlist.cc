/*
 * Reads the current area's list file into the store and reports how the read went. LoadList enters
 * the list's directory and clears the previous list. Under the locked-list trap it checks that a
 * floppy can be written, finishes interrupted moves, and opens the file; it then refuses lists too
 * large for memory. Lines are parsed in one pass with a single directory lookup for all names. An
 * empty result deletes the file when it is unchanged since loading. ListNotice and ListActivityBox
 * draw the boxes shown around loading, and ReloadList rereads quietly after showing one.
 */
#include "screen/loadlist.h"

#include <cstdio>

#include "core/textlines.h"
#include "platform/host_io.h"
#include "screen/areamenu.h"
#include "screen/doscalls.h"
#include "screen/fileinfo.h"
#include "screen/program.h"
#include "screen/utils.h"
#include "work/move.h"

namespace sk {

namespace {

bool IsFloppy(std::string_view dir) {
  return !dir.empty() && (dir[0] == 'A' || dir[0] == 'B' || dir[0] == 'a' || dir[0] == 'b');
}

// "Reading:" in the header, on the terminal before the list is read (not on a reload, whose
// box says so already).
class ReadingSign : public Progress {
 public:
  ReadingSign(ScreenState& p, const std::string& name, bool quiet)
      : p_(p), name_(name), quiet_(quiet) {}
  void Begin(std::string_view, std::string_view) override {
    // Quiet loads show nothing; Begin's arguments are not used.
    if (quiet_) return;
    p_.scr.Color(30, 5);
    p_.scr.At(4, 52, "  Reading: " + Pad(name_, 13));
    ShowScreen(p_);
  }

 private:
  ScreenState& p_;
  // Holds a reference to the name, so the sign must not outlive it.
  const std::string& name_;
  bool quiet_;
};

void TooLarge(Program& p, int count) {
  // The store is marked aborted before the list is discarded, so callers see the refusal.
  p.store.LoadAborted = true;
  p.scr.Color(14, 5);
  // The count takes four places and, past 9,999, one of the two blanks after it.
  std::string number = std::to_string(count);
  // For example, 123 becomes " 123" followed by two blanks, while 12345 is followed by one.
  if (number.size() < 4) number.insert(0, 4 - number.size(), ' ');
  p.scr.At(4, 52, number + std::string(number.size() < 5 ? 2 : 1, ' ') + "Records Retrieved ");
  ShadowBox(p, 10, 22, 14, 5,
            {" ╔══════════════════════════════════╗ ", " ║ The file list in this directory  ║ ",
             " ║ is too large to read into memory ║ ", " ╚══════════════════════════════════╝ "});
  ReadKey(p, true, true);
  DiscardList(p.store);
  PaintMainScreen(p, 2);
}

}  // namespace

void LoadList(Program& p, bool quiet) {
  auto& s = p.store;
  // The drive is selected only after the change into the directory succeeds, so the list's
  // directory becomes current on its own drive.
  if (CheckDir(p, p.traps, s.CurrentDir)) SelectDrive(p, s.CurrentDir);
  DiscardList(p.store);
  s.LoadedBytes.clear();
  const std::string& name = p.cfg.ListNames[static_cast<size_t>(s.ListKind)];
  std::string path = JoinPath(s.CurrentDir, name);
  {
    TrapScope locked(p, TrapKind::kLockedList);
    // A floppy gets a test file written and deleted first; either failing returns with no list
    // loaded.
    if (IsFloppy(s.CurrentDir)) {
      std::string test = JoinPath(s.CurrentDir, "TEST.FIL");
      if (!Step(p, [&] { p.dos.CreateFile(test, "test\r\n"); })) return;
      Step(p, [&] { p.dos.Delete(test); });
      if (p.traps.FailFlag) return;
    }
    if (!Step(p, [&] {
          const std::string host = p.dos.HostPath(path);
          // A move a killed run left in flight is finished before the list is read.
          FinishMoves(p.dos.HostSys(), host::Parent(host));
          s.Held = ListFile::Open(p.dos.HostSys(), host, s.ListKind == 1);
          if (s.Held && s.ListKind == 1) RemovePartialCopies(p.dos.HostSys(), host::Parent(host));
        }))
      return;
  }
  if (!s.Held) return;  // the list went away between the lookup and the open
  if (s.Held->recovered().put_back) ListNotice(p, s.Held->recovered().Line(name));
  // The file must leave 2000 bytes of the free text storage; otherwise it is refused with a count
  // of 0 before any line is read.
  if (s.Held->Size() > FreeTextStorage(p.cfg, s, p.ed) - 2000) {
    TooLarge(p, 0);
    return;
  }
  // One pass over the directory for the whole list: never a search per line.
  NameLookup lookup;
  // In orphan search mode the lookup stays unset, and no directory lookup is made.
  if (!s.OrphanSearchMode) {
    lookup = [&](const std::vector<std::string_view>& fields) {
      return p.dos.LookupNames(s.CurrentDir, fields);
    };
  }
  ReadingSign sign(p, name, quiet);
  ListReading r =
      ReadListFile(*s.Held, s.LoadedBytes, lookup, p.cfg.MaxRecords, p.cfg.MultiLine, sign);
  if (r.over_limit) {
    // over_limit holds the count reached, which the refusal shows in the header.
    TooLarge(p, r.over_limit);
    return;
  }
  s.Entries = std::move(r.entries);
  // Totals are added to rather than assigned.
  s.TotalBytes += r.total_bytes;
  s.MissingCount += r.missing;
  s.LoadAborted = false;
  int n = s.RecordCount();
  if (!quiet) {
    p.scr.Color(14, 5);
    // The field is blanked first because the count text is shorter than the "Reading:" sign it
    // replaces.
    p.scr.At(4, 52, std::string(24, ' '));
    p.scr.At(4, 52, FmtInt(n, 4) + " Record" + (n == 1 ? "" : "s") + " Retrieved");
  }
  if (n == 0) {
    // Only a list that is still as loaded goes: a line appended meanwhile must not be lost.
    s.Held->DeleteIfUnchanged(s.LoadedBytes);
    CloseAllFiles(p.store);
  }
}

void ListNotice(ScreenState& p, const std::string& text) {
  constexpr size_t kWidth = 66;
  std::vector<std::string> rows(1);
  size_t from = 0;
  // Wraps at blanks into rows of 66: a word that would pass the width starts a new row, and a
  // single word longer than 66 is cut.
  while (from < text.size()) {
    size_t end = text.find(' ', from);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(from, end - from);
    if (!rows.back().empty() && rows.back().size() + 1 + word.size() > kWidth) rows.emplace_back();
    if (!rows.back().empty()) rows.back() += ' ';
    rows.back() += word.substr(0, kWidth);
    from = end + 1;
  }
  // Only three rows are kept. Blank rows pad the box to exactly the five lines passed to
  // ShadowBox.
  if (rows.size() > 3) rows.resize(3);
  std::string rule;
  for (size_t i = 0; i < kWidth + 2; ++i) rule += "═";
  std::vector<std::string> box = {" ╔" + rule + "╗ "};
  for (const std::string& r : rows) box.push_back(" ║ " + Pad(r, kWidth) + " ║ ");
  box.push_back(" ╚" + rule + "╝ ");
  while (box.size() < 5) box.insert(box.end() - 1, " ║ " + std::string(kWidth, ' ') + " ║ ");
  ShadowBox(p, 10, 4, 14, 5, {box[0], box[1], box[2], box[3], box[4]});
  ShowScreen(p);
  ReadKey(p, false, false);
}

void ListActivityBox(ScreenState& p, const std::string& list_name, const char* word) {
  ShadowBox(p, 12, 25, 0, 7,
            {" ╔════════════════════════════╗ ", " ║                            ║ ",
             " ╚════════════════════════════╝ "});
  p.scr.ShowCursor(false);
  // The name is written in the box colours before the colour changes for the word.
  p.scr.At(13, 41, list_name);
  p.scr.Color(16, 7);
  p.scr.At(13, 30, word);
  ShowScreen(p);
}

void ReloadList(Program& p) {
  ListActivityBox(p, p.cfg.ListNames[static_cast<size_t>(p.store.ListKind)], "Reloading ");
  // Marks the header for redrawing, since the quiet load below writes none of its figures.
  p.view.HeaderStale = true;
  LoadList(p, true);
}

}  // namespace sk
