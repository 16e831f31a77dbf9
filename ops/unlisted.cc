/*
 * Finds files in an area's directory that its main list does not name, and appends lines for them.
 * SearchUnlisted checks the directory and refuses an area with private uploads. It loads the main
 * list only for its names, discards it, and shows up to kBoxEntries found files in a box. On a Y
 * they are appended under the list's lock, with or without the default description. A full box
 * means more may remain, so the operator can rescan, which repeats the loop, or let
 * AppendAllUnlisted add the rest as they stream from the directory. OrphanSearchMode is set for
 * the search and cleared on every way out.
 */
#include "ops/unlisted.h"

#include <cstdio>

#include "core/diz.h"
#include "core/listfile.h"
#include "screen/areamenu.h"
#include "screen/doscalls.h"
#include "screen/fileinfo.h"
#include "screen/getinput.h"
#include "screen/loadlist.h"
#include "screen/program.h"
#include "screen/utils.h"
#include "work/move.h"
#include "work/unlisted.h"

namespace sk {

namespace {

// The most files one box shows; finding exactly this many is treated as a sign that more may
// remain.
constexpr size_t kBoxEntries = 15;

std::string Two(int v) {
  char buf[32];
  // Keeps two digits of the value: 1995 gives 95 and 2003 gives 03.
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

// Name, size and date of a found file in the box's 32 columns.
std::string FoundText(const DosEntry& e) {
  EntryInfo info;
  DecodeEntry(e, info);
  // 12 + 2 + 8 + 2 + 8 = 32 columns, with the date as month-day-year.
  return Pad(e.name, 12) + "  " + FmtInt(info.Size, 8) + "  " + Two(info.Month) + "-" +
         Two(info.Day) + "-" + Two(info.Year);
}

void PrivateNotice(Program& p) {
  ShadowBox(p, 10, 22, 14, 5,
            {" ╔══════════════════════════════════╗ ", " ║ Private files have been uploaded ║ ",
             " ║ to  this  directory.  They  must ║ ", " ║ be  processed  before  searching ║ ",
             " ║ for Orphan Files.                ║ ", " ╚══════════════════════════════════╝ "});
  ReadKey(p, false, false);
  PaintMainScreen(p, 2);
}

void FoundBox(ScreenState& p, const std::string& dir, const std::vector<DosEntry>& found) {
  const int f = static_cast<int>(found.size());
  // Centres the box over 15 rows: 15 files give 0 / 2 + 6.5 = 6.5, which rounds to even as 6; one
  // file gives 13.5, which rounds to 14.
  const int top = RoundHalfEven((15.0 - f) / 2.0 + 6.5);
  auto border = [&] { SetColor(p, 4, 7, 15, 0); };
  border();
  p.scr.AtU(top, 22, " ╔══════════════════════════════════╗ ");
  // The bracketed directory is centred in the top border: a 7-character dir starts at 20 / 2 + 25
  // = 35.
  p.scr.At(top, RoundHalfEven((27.0 - static_cast<double>(dir.size())) / 2.0 + 25.0),
           "[ " + dir + " ]");
  for (int i = 0; i < f; ++i) {
    border();
    p.scr.AtU(top + 1 + i, 22, " ║ ");
    SetColor(p, 0, 7, 7, 0);
    p.scr.Print(FoundText(found[static_cast<size_t>(i)]));
    border();
    p.scr.PrintU(" ║ ");
    p.scr.Color(0, 0);
    // Two black cells at the right of each row, and the blank row below the box, form its shadow.
    p.scr.Print("  ");
  }
  border();
  p.scr.AtU(top + f + 1, 22, " ╚═══════[ Unlisted   Files ]═══════╝ ");
  p.scr.Color(0, 0);
  p.scr.Print("  ");
  p.scr.At(top + f + 2, 24, std::string(38, ' '));
}

// A one-character answer edited on row 25; the answer upper-cased, empty after Esc.
struct Answer {
  std::string text;
  bool escaped = false;
};
Answer AskOne(ScreenState& p, int col, const char* offered) {
  Answer a{offered, false};
  int cursor_col = 1, exit_code = 0;
  LineEdit(p, 25, col, cursor_col, 1, 1, a.text, exit_code);
  a.escaped = exit_code == 2;
  a.text = Upper(a.text);
  return a;
}

// Appends to the list under its lock, so that board software that honours the lock never finds
// a half-written line nor rewrites the list over ours. False when the list is locked elsewhere
// or read-only (the locked-list trap has said so).
bool AppendToList(ScreenState& p, Session& session, const std::string& path,
                  std::string_view lines) {
  std::unique_ptr<ListFile> held;
  {
    TrapScope locked(p, TrapKind::kLockedList);
    // The open takes the lock inside the locked-list trap, so a list that is held elsewhere or
    // read-only sets FailFlag.
    Step(p, [&] { held = OpenListForAppend(session, path); });
  }
  if (p.traps.FailFlag) {
    p.traps.FailFlag = false;
    return false;
  }
  Step(p, [&] { held->Append(lines); });
  return true;
}

std::string MainListPath(const ListStore& store, const Settings& cfg) {
  return JoinPath(store.CurrentDir, cfg.ListNames[1]);
}

// Loads the area's main list for its names only; false when the loader refused it.
bool LoadNames(Program& p) {
  // ListKind 1 selects the main list; a failed or aborted load clears the flag and closes the
  // files.
  p.store.ListKind = 1;
  LoadList(p);
  if (p.traps.FailFlag || p.store.LoadAborted) {
    p.traps.FailFlag = false;
    CloseAllFiles(p.store);
    return false;
  }
  return true;
}

void SearchingSign(ScreenState& p) {
  p.scr.Color(30, 5);
  p.scr.At(4, 52, "  Searching  Directory  ");
}

void CompleteSign(ScreenState& p) {
  p.scr.Color(14, 5);
  p.scr.At(4, 52, "File Processing Complete");
}

void BlankRow25(ScreenState& p, int fg) {
  p.scr.Color(fg, 0);
  p.scr.At(25, 1, std::string(80, ' '));
}

}  // namespace

void SearchUnlisted(Program& p) {
  auto& s = p.store;
  const auto& area = p.cfg.Areas[static_cast<size_t>(p.menu.CurrentArea)];
  const std::string dir = RTrim(area.Path);
  if (!CheckDir(p, p.traps, dir)) {
    p.scr.Color(14, 4);
    p.scr.At(4, 52, " Drive/Directory  Error ");
    ReadKey(p, true, true);
    s.OrphanSearchMode = false;
    return;
  }
  if (area.HasPrivate) {
    PrivateNotice(p);
    s.OrphanSearchMode = false;
    return;
  }
  s.OrphanSearchMode = true;
  s.CurrentDir = dir;
  // The host form of the directory is taken once and used by both the search and the line maker.
  const std::string host_dir = p.dos.HostPath(dir);
  for (bool again = true; again;) {
    again = false;
    if (!LoadNames(p)) break;
    p.scr.Color(14, 0);
    p.scr.At(25, 1, std::string(80, ' '));
    p.scr.At(25, 3, "Searching " + dir + " for Unlisted Files... ");
    SearchingSign(p);
    // The names are taken before the loaded list is discarded; after that, the search needs only
    // the names.
    const ListedNames listed = NamesOfList(p.cfg, s);
    DiscardList(p.store);
    // At most kBoxEntries files come back, which is the number the box can show.
    const std::vector<DosEntry> found = FindUnlisted(p, host_dir, listed, kBoxEntries);
    CompleteSign(p);
    if (found.empty()) {
      p.scr.Color(11, 0);
      p.scr.At(25, 3, Pad("No Unlisted File(s) found in this Directory.", 72));
      ReadKey(p, true, true);
      break;
    }
    FoundBox(p, dir, found);
    p.scr.Color(10, 0);
    p.scr.At(25, 3,
             FmtInt(static_cast<long long>(found.size()), 3) + " Unlisted File(s) found. " +
                 "Append to " + p.cfg.ListNames[1] + "?     [ ]");
    Answer last = AskOne(p, 57, "Y");
    if (last.text == "Y" && !last.escaped) {
      p.scr.At(25, 3,
               "   Include default description with filename(s)?     [ ]                      ");
      last = AskOne(p, 57, "N");
      const bool with_description = last.text == "Y" && !last.escaped;
      std::string lines;
      for (const DosEntry& e : found)
        AddUnlistedLines(p, host_dir, e.name, e.host_name, with_description, lines);
      if (!AppendToList(p.screen(), p.session(), MainListPath(p.store, p.cfg), lines)) {
        // A refused append empties the answer, so the loop does not rescan.
        last = Answer{};
      } else if (found.size() == kBoxEntries) {
        p.scr.At(25, 3, "There may be more Unlisted Files. [R]eScan, [A]ppend All, [E]xit: [ ]");
        last = AskOne(p, 70, "R");
        if (last.text == "A" && !last.escaped) AppendAllUnlisted(p, with_description);
      }
    }
    PaintMainScreen(p, 2);
    // Only R, without Esc, repeats the search against the list as it now stands.
    again = last.text == "R" && !last.escaped;
  }
  s.OrphanSearchMode = false;
  CloseAllFiles(p.store);
}

void AppendAllUnlisted(Program& p, bool with_description) {
  auto& s = p.store;
  const std::string dir = RTrim(s.CurrentDir);
  BlankRow25(p, 14);
  p.scr.At(25, 3, " Searching " + dir + " for Unlisted Files... ");
  // Without the names of the list every file would look unlisted and be appended twice.
  if (!LoadNames(p)) return;
  const ListedNames listed = NamesOfList(p.cfg, s);
  SearchingSign(p);
  DiscardList(p.store);
  // Lines are made as the directory streams by: thousands of names need not be gathered first.
  const FoundLines found = AllUnlistedLines(p, p.dos.HostPath(dir), listed, with_description);
  const long long count = found.count;
  const std::string& lines = found.lines;
  // Nothing is appended when no file was found; a failed append returns before the completion sign
  // is shown.
  if (count > 0 && !AppendToList(p.screen(), p.session(), MainListPath(p.store, p.cfg), lines))
    return;
  CompleteSign(p);
  p.scr.Color(11, 0);
  p.scr.At(25, 3,
           " " + std::to_string(count) + " " +
               "additional Unlisted File(s) found and appended. Press Any Key...");
  ReadKey(p, true, true);
}

}  // namespace sk
