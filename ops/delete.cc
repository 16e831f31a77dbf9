#include "ops/delete.h"

#include "ops/failpanel.h"
#include "screen/browser.h"
#include "screen/loadlist.h"
#include "screen/program.h"
#include "screen/utils.h"

namespace sk {

namespace {

constexpr int kPanelNames = 17;

bool IsYes(const std::string& k) {
  return k == "Y" || k == "y" || k == Chr(13);
}

void AskFiles(Program& p) {
  ShadowBox(p, 11, 21, 15, 3,
            {" ╔══════════════════════════════════╗ ", " ║ Preparing to  DELETE     file(s) ║ ",
             " ║        Are You Sure? [Y/n]       ║ ", " ╚══════════════════════════════════╝ "});
  p.scr.At(12, 44, FmtInt(p.store.TaggedCount, 4));
  p.scr.Color(0, 3);
  p.scr.At(12, 38, "DELETE");
}

void AskDescriptions(Program& p) {
  ShadowBox(p, 10, 25, 15, 2,
            {" ╔════════════════════════════╗ ", " ║ Preparing to  DELETE       ║ ",
             " ║     File Description(s).   ║ ", " ║(File(s) will remain intact)║ ",
             " ║                            ║ ", " ║    Are You Sure? [Y/n]     ║ ",
             " ╚════════════════════════════╝ "});
  p.scr.At(11, 49, FmtInt(p.store.TaggedCount, 4));
  p.scr.Color(0, 2);
  p.scr.At(11, 42, "DELETE");
}

void ProgressBox(Program& p, bool files, const std::string& dir) {
  ClearListArea(p);
  ShadowBox(p, 11, 21, 0, 7,
            {" ╔══════════════════════════════════╗ ", " ║    Deleting file:                ║ ",
             " ║                                  ║ ", " ╚══════════════════════════════════╝ "});
  if (!files) p.scr.At(12, 41, " descriptions");
  int col = RoundHalfEven((23.0 - static_cast<double>(dir.size())) / 2.0 + 27.0);
  p.scr.At(13, col, "From " + dir);
}

void ListNotDeleted(Program& p, int count, const std::string& line) {
  ListFailure(p, count, line, 6, kPanelNames);
}

void NotDeletedReport(Program& p, int count) {
  ShadowBox(p, 9, 21, 14, 4,
            {" ╔══════════════════════════════════╗ ", " ║           File(s) not Deleted!   ║ ",
             " ║ The files do  not  exist  in the ║ ", " ║ Current DIR,  or the  files  are ║ ",
             " ║ protected by DOS as  READ  ONLY  ║ ", " ║ or  LOCKED  files.               ║ ",
             " ╚══════════════════════════════════╝ "});
  // A fourth place, in front, for lists past 999 lines.
  p.scr.At(10, 29, FmtInt(count, 4));
  if (count > kPanelNames) {
    ShadowBox(p, 15, 21, 14, 4,
              {" ║  The first seventeen files not   ║ ", " ║   deleted are listed at right.   ║ ",
               " ╚══════════════════════════════════╝ "});
  }
  ReadKey(p, false, false);
}

}  // namespace

std::unordered_set<std::string> ReadOnlyNames(Program& p, std::string_view dir) {
  std::unordered_set<std::string> names;
  for (const DosEntry& e : p.dos.ListDir(dir)) {
    if (e.attr & 0x01) names.insert(e.name);
  }
  return names;
}

std::string PlainFilePath(std::string_view dir, std::string_view name,
                          const std::unordered_set<std::string>& read_only) {
  if (!IsValid83(name)) throw DosError(64, std::string(name) + ": not a file name");
  if (read_only.count(Upper(name))) throw DosError(70, std::string(name) + ": read-only");
  return JoinPath(dir, name);
}

void DeleteTagged(Program& p) {
  auto& s = p.store;
  const bool files = p.DeleteMode == -1;
  const int cursor_entry = p.view.Current();
  while (!PollKey(p).empty()) {
  }
  if (files) {
    AskFiles(p);
  } else {
    AskDescriptions(p);
  }
  p.scr.Color(7, 1);
  ReadKey(p, true, false);
  if (!IsYes(p.LastKey)) {
    if (p.SingleTag) UntagAll(p);
    p.DeleteMode = 0;
    return;
  }
  const std::string dir = RTrim(s.CurrentDir);
  ProgressBox(p, files, dir);
  ShowScreen(p);
  std::unordered_set<std::string> read_only;
  if (files) read_only = ReadOnlyNames(p, dir);
  int not_deleted = 0;
  // A tagged entry takes its continuation lines with it, or keeps them when it stays.
  const std::vector<int> spans = BlockSpans(s, p.cfg.MultiLine);
  {
    TrapScope soft(p, TrapKind::kSoft);
    for (int u = 1; u <= s.RecordCount(); ++u) {
      Entry& e = s.At(u);
      if (e.Rec.Tagged) {
        const int span = spans[static_cast<size_t>(u - 1)];
        if (files && !e.Rec.IsComment() && !e.Rec.IsMissing()) {
          std::string field = Pad(e.Line, 12);
          p.scr.Color(0, 7);
          p.scr.At(12, 42, field);
          ShowScreen(p);
          Step(p, [&] { p.dos.Delete(PlainFilePath(dir, ListedName(e.Line), read_only)); });
        }
        if (p.traps.FailFlag) {
          ++not_deleted;
          p.traps.FailFlag = false;
          ListNotDeleted(p, not_deleted, e.Line);
        } else {
          for (int k = u; k < u + span; ++k) {
            s.At(k).Line = kDeletedLine;
            // Keeps the cursor on its entry once the marked entries are compacted away.
            if (k < cursor_entry) CursorUp(p);
          }
        }
        u += span - 1;
      }
      p.LastKey = PollKey(p);
      if (p.LastKey == Chr(27)) break;
    }
  }
  if (not_deleted > 0) NotDeletedReport(p, not_deleted);
}

}  // namespace sk
