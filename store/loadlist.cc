/*
 * Reads the current directory's list file into the record table and matches each line to the files
 * in that directory. LoadList locks the file under the locked-list trap and checks its size
 * against free text storage. It then splits the file into lines and fills in each line's date,
 * size or missing mark from one reading of the directory. A list that loads empty is deleted.
 * TooLarge abandons the load and repaints the main screen. ReloadList draws the activity box, then
 * loads with the header text suppressed through ReloadHeader.
 */
#include "store/loadlist.h"

#include <cstdio>

#include "control/program.h"
#include "control/sk100.h"
#include "core/textlines.h"
#include "screen/areamenu.h"
#include "screen/utils.h"
#include "store/doscalls.h"
#include "store/fileinfo.h"

namespace sk {

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string d(dir);
  // "C:\\FILES" gains a backslash and "C:\\" keeps its own; an empty dir gives "\\NAME".
  if (d.empty() || d.back() != '\\') d += '\\';
  return d + std::string(name);
}

// Turns "MM-DD-YY" text into a YYMMDD number for ordering: " 7-04-94" gets '0' for its leading
// blank, giving digits "94"+"07"+"04" = 940704; short text is padded with blanks, and any
// non-digit is skipped.
int32_t DateKeyOf(std::string_view t) {
  std::string d(t);
  d.resize(8, ' ');
  if (d[0] == ' ') d[0] = '0';
  std::string digits = d.substr(6, 2) + d.substr(0, 2) + d.substr(3, 2);
  int32_t key = 0;
  for (char c : digits) {
    if (c >= '0' && c <= '9') key = key * 10 + (c - '0');
  }
  return key;
}

namespace {

bool IsFloppy(std::string_view dir) {
  // Only drive letters A and B count; the test-file write below runs for these alone.
  return !dir.empty() && (dir[0] == 'A' || dir[0] == 'B' || dir[0] == 'a' || dir[0] == 'b');
}

std::string DateTextOf(const EntryInfo& info) {
  char buf[32];
  // Month is blank-padded and the rest zero-padded, all modulo 100: 4 July 1994 gives " 7-04-94",
  // the form DateKeyOf expects.
  std::snprintf(buf, sizeof buf, "%2d-%02d-%02d", info.Month % 100, info.Day % 100,
                info.Year % 100);
  return buf;
}

void TooLarge(Program& p, int count) {
  p.store.LoadAborted = true;
  p.scr.Color(14, 5);
  // The count takes four places and, past 9,999, one of the two blanks after it.
  std::string number = std::to_string(count);
  if (number.size() < 4) number.insert(0, 4 - number.size(), ' ');
  // Both forms come to six columns: 0 gives "   0" plus two blanks, 10000 gives "10000" plus one.
  p.scr.At(4, 52, number + std::string(number.size() < 5 ? 2 : 1, ' ') + "Records Retrieved ");
  ShadowBox(p, 10, 22, 14, 5,
            {" ╔══════════════════════════════════╗ ", " ║ The file list in this directory  ║ ",
             " ║ is too large to read into memory ║ ", " ╚══════════════════════════════════╝ "});
  ReadKey(p, true, true);
  // Discarding also closes the held file, so the lock taken by the load goes with the entries.
  DiscardList(p);
  PaintMainScreen(p, 2);
}

}  // namespace

void LoadList(Program& p) {
  auto& s = p.store;
  if (CheckDir(p, s.CurrentDir)) SelectDrive(p, s.CurrentDir);
  DiscardList(p);
  s.LoadedBytes.clear();
  const std::string& name = p.cfg.ListNames[static_cast<size_t>(s.ListKind)];
  std::string path = JoinPath(s.CurrentDir, name);
  {
    TrapScope locked(p, TrapKind::kLockedList);
    if (IsFloppy(s.CurrentDir)) {
      std::string test = JoinPath(s.CurrentDir, "TEST.FIL");
      // The create-and-delete on a floppy shows up a write-protected disk before the list is
      // locked; a failed create ends the load with nothing loaded.
      if (!Step(p, [&] { p.dos.CreateFile(test, "test\r\n"); })) return;
      Step(p, [&] { p.dos.Delete(test); });
      if (p.traps.FailFlag) return;
    }
    if (s.ListKind == 1 && !Step(p, [&] { p.dos.AppendFile(path, ""); })) return;
    // The file stays held after reading, keeping the list locked until SaveList or CloseAllFiles
    // lets it go.
    if (!Step(p, [&] { s.Held = p.dos.OpenHeld(path); })) return;
  }
  if (!s.Held) return;  // the list went away between the lookup and the open
  // The 2,000 bytes match the reserve in TextStorageBudget: with a 960,000-byte budget and nothing
  // used, a file of up to 958,000 bytes loads.
  if (s.Held->Size() > FreeTextStorage(p) - 2000) {
    TooLarge(p, 0);
    return;
  }
  // ReloadList sets ReloadHeader because its own box already announces the reading.
  if (!p.ReloadHeader) {
    p.scr.Color(30, 5);
    p.scr.At(4, 52, "  Reading: " + Pad(name, 13));
  }
  s.LoadedBytes = s.Held->ReadAll();
  std::vector<std::string> lines = SplitLines(s.LoadedBytes);
  // One reading of the directory for the whole list: never a search per line.
  std::unique_ptr<DirNames> names;
  // In orphan-search mode no directory is read, and entries get no date, size or missing mark.
  if (!s.OrphanSearchMode) names = p.dos.ReadNames(s.CurrentDir);
  const int max_records = p.cfg.MaxRecords;
  s.Entries.reserve(std::min<size_t>(lines.size(), static_cast<size_t>(max_records)));
  for (auto& line : lines) {
    // The check comes before adding: with MaxRecords 3, the fourth line calls TooLarge(p, 4), and
    // the entries read so far are discarded.
    if (s.RecordCount() + 1 > max_records) {
      TooLarge(p, max_records + 1);
      return;
    }
    if (!line.empty() && line[0] == ' ') {
      // kept exactly as read
    } else if (line.size() < 13) {
      // Lines beginning with a blank are kept as read; others are padded to 13 so the 12-character
      // name and the column after it exist: "A.ZIP" gains 8 blanks.
      line.resize(13, ' ');
    }
    Entry e;
    e.Line = std::move(line);
    if (!s.OrphanSearchMode) {
      std::optional<DosEntry> found = names->Lookup(std::string_view(e.Line).substr(0, 12));
      if (!found) {
        // A line whose first character is a blank or control code is a comment, not a missing
        // file, and does not count in MissingCount.
        if (static_cast<unsigned char>(e.Line[0]) < 33) {
          e.Rec.DateText = kCommentText;
        } else {
          e.Rec.DateText = kNoFileText;
          ++s.MissingCount;
        }
      } else {
        EntryInfo info;
        DecodeEntry(*found, info);
        e.Rec.DateText = DateTextOf(info);
        // The key is taken from the text just built: " 7-04-94" gives 940704.
        e.Rec.DateKey = DateKeyOf(e.Rec.DateText);
        e.Rec.Size = info.Size;
        s.TotalBytes += info.Size;
      }
    }
    s.Entries.push_back(std::move(e));
  }
  // Only a load that reached every line clears LoadAborted; TooLarge sets it.
  s.LoadAborted = false;
  int n = s.RecordCount();
  if (!p.ReloadHeader) {
    p.scr.Color(14, 5);
    p.scr.At(4, 52, std::string(24, ' '));
    p.scr.At(4, 52, FmtInt(n, 4) + " Record" + (n == 1 ? "" : "s") + " Retrieved");
  }
  if (n == 0) {
    // Only a list that is still empty goes: a line appended meanwhile must not be lost.
    bool still_empty = s.Held->Size() == 0;
    CloseAllFiles(p);
    if (still_empty) p.dos.Delete(path);
  }
}

// The box and the list name go first; the word is written last at column 30, in its own colour,
// ahead of the name at column 41.
void ListActivityBox(Program& p, const char* word) {
  ShadowBox(p, 12, 25, 0, 7,
            {" ╔════════════════════════════╗ ", " ║                            ║ ",
             " ╚════════════════════════════╝ "});
  p.scr.ShowCursor(false);
  p.scr.At(13, 41, p.cfg.ListNames[static_cast<size_t>(p.store.ListKind)]);
  p.scr.Color(16, 7);
  p.scr.At(13, 30, word);
}

void ReloadList(Program& p) {
  ListActivityBox(p, "Reloading ");
  // ReloadHeader is set before the load so that LoadList writes nothing on row 4; it is not
  // cleared here.
  p.ReloadHeader = true;
  LoadList(p);
}

}  // namespace sk
