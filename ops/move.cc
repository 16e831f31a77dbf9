/*
 * Runs the browser's move of tagged entries. MoveTagged asks for confirmation, then PickTarget
 * reads keys on the area grid until Enter takes the area under the cursor or F1 takes the
 * configured F1 directory. Accept tests that target and, when it passes, hands back the target's
 * main list opened for append. The menu position is then restored, the source directory is made
 * current again and the room check may refuse. MoveEntries moves each entry under the soft trap
 * while a PanelProgress lists failures. p.PickingTarget is set from the question until the command
 * ends or is called off.
 */
#include "ops/move.h"

#include <unordered_map>
#include <unordered_set>

#include "core/listfile.h"
#include "ops/delete.h"
#include "ops/failpanel.h"
#include "screen/areamenu.h"
#include "screen/browser.h"
#include "screen/doscalls.h"
#include "screen/loadlist.h"
#include "screen/program.h"
#include "screen/utils.h"
#include "work/move.h"

namespace sk {

namespace {

// How many failure names the panel lists; this matches the sixteen promised in NotMovedReport.
constexpr int kPanelNames = 16;

bool IsYes(const std::string& k) {
  return k == "Y" || k == "y" || k == Chr(13);
}

// The 24 columns a path gets on the move's rows: a path of 24 characters is already shortened.
std::string Short24(std::string_view path) {
  if (path.size() < 24) return Pad(path, 24);
  // Three leading characters, "..." and the last 18 make 24, so a 30-character path loses its
  // middle 9.
  return std::string(path.substr(0, 3)) + "..." + std::string(path.substr(path.size() - 18));
}

char Letter(std::string_view path) {
  // The upper-cased drive letter; '\0' for an empty path, which matches neither floppy drive.
  return path.empty() ? '\0' : Upper(path.substr(0, 1))[0];
}

void Ask(ScreenState& p, int tagged) {
  ShadowBox(p, 11, 22, 15, 3,
            {" ╔══════════════════════════════════╗ ", " ║  Preparing  to  MOVE     file(s) ║ ",
             " ║        Are You Sure? [Y/n]       ║ ", " ╚══════════════════════════════════╝ "});
  p.scr.At(12, 45, FmtInt(tagged, 4));
  p.scr.Color(0, 3);
  p.scr.At(12, 41, "MOVE");
}

void PickerPrompt(ScreenState& p, const std::string& f1_dir) {
  p.scr.Color(14, 0);
  p.scr.At(5, 1, std::string(80, ' '));
  p.scr.At(5, 3, "Select        Directory or Press F1 to move files to " + Short24(f1_dir));
  p.scr.Color(30, 0);
  p.scr.At(5, 10, "TARGET");
}

void RowFiveError(ScreenState& p, const std::string& text) {
  p.scr.Color(12, 0);
  p.scr.At(5, 1, std::string(80, ' '));
  p.scr.At(5, 3, text);
  ReadKey(p, false, false);
}

// The directory test and the target list (from a main list the target must be another
// directory); the list comes back held when the target is accepted, and the target then names
// the tested directory in full.
bool Accept(ScreenState& p, Session& s, bool main_list, const std::string& source,
            std::string& target, std::unique_ptr<ListFile>& list) {
  // Taken before the test changes into it: a bare drive letter or a relative path would name
  // another place afterwards.
  const std::string dir = DirKey(s, target);
  // Only the main list (ListKind 1) forbids its own directory; both sides are compared in DirKey
  // form.
  if (main_list && dir == DirKey(s, source)) {
    RowFiveError(p, "The Target Directory cannot be the same as the Source Directory!");
    return false;
  }
  if (!CheckDir(s, p.traps, target)) {
    RowFiveError(p, target + "     does not exist! ");
    return false;
  }
  {
    TrapScope locked(p, TrapKind::kLockedList);
    char drive = Letter(dir);
    // On A: and B: a test file is written and then removed, so a disk that cannot be written fails
    // here; the file is deleted only if it was created.
    if (drive == 'A' || drive == 'B') {
      std::string test = JoinPath(dir, "TEST.FIL");
      if (Step(p, [&] { s.dos.CreateFile(test, "test\r\n"); }))
        Step(p, [&] { s.dos.Delete(test); });
    }
    // The target list is opened, and locked, only when the disk test raised no failure; the caller
    // later releases it.
    if (!p.traps.FailFlag)
      Step(p, [&] { list = OpenListForAppend(s, JoinPath(dir, s.cfg.ListNames[1])); });
  }
  // Any failure inside the scope clears the flag and drops a list that may have been opened, and
  // the picker goes on.
  if (p.traps.FailFlag) {
    p.traps.FailFlag = false;
    list.reset();
    return false;
  }
  target = dir;
  return true;
}

// Runs the picker on the area grid; false when the operator left it with Esc.
bool PickTarget(Program& p, const std::string& source, std::string& target,
                std::unique_ptr<ListFile>& list) {
  for (;;) {
    p.LastKey = Upper(p.con.Wait(p.scr));
    const std::string& k = p.LastKey;
    if (k == Chr(27)) return false;
    bool chosen = false;
    // Enter takes the area under the cursor and F1 the configured directory. Tab and extended keys
    // move the cursor, and any other key is ignored.
    if (k == Chr(13)) {
      target = RTrim(p.cfg.Areas[static_cast<size_t>(p.menu.CurrentArea)].Path);
      chosen = true;
    } else if (k == Ext(scan::kF1)) {
      p.scr.Color(11, 0);
      p.scr.At(25, 43, "Target DIR is " + Short24(p.cfg.F1Dir));
      target = p.cfg.F1Dir;
      chosen = true;
    } else if (k == Chr(9) || IsExt(k)) {
      MoveAreaCursor(p.menu, p.cfg.AreaCount, p.LastKey);
      RecomputeCurrentArea(p.menu);
      PaintMainScreen(p, 3);
    }
    if (!chosen) continue;
    if (Accept(p.screen(), p.session(), p.store.ListKind == 1, source, target, list)) return true;
    // A refused target leaves the error on row 5, so the prompt and the grid are drawn again.
    PickerPrompt(p, p.cfg.F1Dir);
    PaintMainScreen(p, 3);
  }
}

void NotMovedReport(ScreenState& p, int count) {
  ClearRect(p, 10, 23, 17, 60);
  p.scr.Color(14, 4);
  DrawBox(p, 9, 22,
          {" ╔══════════════════════════════════╗ ", " ║           File(s) not moved!     ║ ",
           " ║ There are duplicate files in the ║ ", " ║ Target DIR,  the files  do  not  ║ ",
           " ║ exist in the Source DIR, or tried║ ", " ║ moving files  of zero  bytes  in ║ ",
           " ║ size, READ-ONLY or LOCKED files. ║ ", " ╚══════════════════════════════════╝ "});
  // A fourth place, in front, for lists past 999 lines.
  p.scr.At(10, 29, FmtInt(count, 4));
  if (count > kPanelNames) {
    ClearRect(p, 17, 23, 19, 60);
    p.scr.Color(14, 4);
    DrawBox(p, 16, 22,
            {" ║    The first sixteen files not   ║ ", " ║    moved  are listed  at right.  ║ ",
             " ╚══════════════════════════════════╝ "});
  }
  ReadKey(p, false, false);
}

}  // namespace

bool CheckTargetRoom(ScreenState& p, Session& session, const ListStore& store,
                     const std::string& target) {
  if (TargetHasRoom(session, store, target)) return true;
  p.PickingTarget = false;
  ShadowBox(p, 10, 24, 14, 4,
            {" ╔══════════════════════════════╗ ", " ║ There is not  enough room on ║ ",
             " ║ the Target Drive to move the ║ ", " ║ selected file(s).            ║ ",
             " ╚══════════════════════════════╝ "});
  ReadKey(p, false, false);
  return false;
}

bool MoveTagged(Program& p, bool single_tag) {
  auto& s = p.store;
  p.PickingTarget = true;
  while (!PollKey(p).empty()) {
  }
  Ask(p, p.store.TaggedCount);
  p.scr.Color(7, 1);
  p.LastKey = p.con.Wait(p.scr);
  if (!IsYes(p.LastKey)) {
    if (single_tag) UntagAll(p.store);
    p.PickingTarget = false;
    return false;
  }

  const std::string source = RTrim(s.CurrentDir);
  PickerPrompt(p, p.cfg.F1Dir);
  p.scr.Color(10, 0);
  p.scr.At(25, 1, std::string(80, ' '));
  p.scr.At(25, 2, "Source DIR is " + Short24(source));
  // The picker moves the menu cursor; the saved state puts it back whatever was picked.
  const MenuState saved = p.menu;
  PaintMainScreen(p, 2);
  std::string target;
  std::unique_ptr<ListFile> list;
  bool go = PickTarget(p, source, target, list);
  p.menu = saved;
  p.PickingTarget = go;
  // Accept may have changed into the target, so the source is made current again before the moves.
  CheckDir(p, p.traps, source);
  if (go && NeedsRoomCheck(p, source, target))
    go = CheckTargetRoom(p.screen(), p.session(), p.store, target);
  if (!go) {
    if (single_tag) UntagAll(p.store);
    DrawHeader(p, p.cfg, p.store);
    DrawStatus(p, p.store, p.out, p.FreeMBValue);
    return false;
  }

  p.scr.Color(11, 0);
  p.scr.At(5, 1, std::string(80, ' '));
  ShadowBox(p, 12, 25, 0, 7,
            {" ╔════════════════════════════╗ ", " ║ Moving File:               ║ ",
             " ╚════════════════════════════╝ "});
  ShowScreen(p);

  // list is held here because Accept returned true with it open.
  PanelProgress shown(p, 13, 7, kPanelNames);
  MoveResult result;
  {
    TrapScope soft(p, TrapKind::kSoft);
    result = MoveEntries(p, s, source, target, *list, shown);
  }
  // Releases the target list's lock before the report waits for a key.
  list.reset();
  if (!result.failed.empty()) NotMovedReport(p, static_cast<int>(result.failed.size()));
  p.PickingTarget = false;
  return true;
}

}  // namespace sk
