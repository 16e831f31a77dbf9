/*
 * Runs the full-screen program. StartUp prepares the screen, the starting drive and directory, the
 * colour mode and the configuration. AreaMenuLoop then reads keys, matches each against a table of
 * commands, and enters FileListLoop when an area opens; FileListLoop matches keys against its own
 * table and redraws according to the After value each command returns. Both loops share the
 * Program state, above all LastKey, which a command may rewrite so that the menu acts on it as if
 * it were pressed. AreaMenuLoop never returns, so Main ends only through the exceptions it
 * catches: ProgramEnd becomes the exit status, known errors go to FatalError, and a stop request
 * saves the open list.
 */
#include "control/sk100.h"

#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "ops/delete.h"
#include "ops/mkdir.h"
#include "ops/move.h"
#include "ops/unlisted.h"
#include "outside/shell.h"
#include "outside/useroptions.h"
#include "screen/areamenu.h"
#include "screen/browser.h"
#include "screen/config.h"
#include "screen/descedit.h"
#include "screen/doscalls.h"
#include "screen/program.h"
#include "screen/savelist.h"
#include "screen/utils.h"
#include "tools/locate.h"
#include "tools/print.h"
#include "tools/sort.h"

namespace sk {

namespace {

// Upper-cases each argument and looks for "/M" anywhere inside it, so "/m" and "X/MONO" both
// select monochrome.
bool HasSwitchM(const std::vector<std::string>& args) {
  for (const auto& a : args) {
    if (Upper(a).find("/M") != std::string::npos) return true;
  }
  return false;
}

// The start drive and directory are read before LoadConfig, and the menu and output state are
// reset before it, so the configuration is loaded onto a fresh menu; free space is measured last.
void StartUp(Program& p) {
  p.cfg.ConfigName = "SK100.CNF";
  p.scr.Color(7, 0);
  p.scr.Cls();
  p.traps = Traps{};
  p.StartDrive = GetCurrentDrive(p);
  p.StartDir = GetCurrentDir(p, p.StartDrive);
  if (HasSwitchM(p.env.args)) p.Mono = true;
  // The common convention: any non-empty NO_COLOR asks for no colours.
  if (const char* no_color = p.env.Var("NO_COLOR"); no_color && *no_color) p.Mono = true;
  p.out = OutputState{};
  p.menu = MenuState{};
  LoadConfig(p);
  RefreshFreeSpace(p);
}

}  // namespace

// Keeps the 20-row window inside the list. With 25 records, FirstShown 10 and CursorRow 18, 28
// exceeds 25, so the cursor goes to row 20 and FirstShown to 5. With 30 records, FirstShown 15 and
// CursorRow 3, only the second rule applies and FirstShown becomes 10. An empty list gets
// CursorRow 1 and FirstShown 0.
void ClampWindow(Program& p) {
  int n = p.store.RecordCount();
  auto& v = p.view;
  if (v.FirstShown + v.CursorRow > n) {
    if (n >= 20) {
      v.CursorRow = 20;
      v.FirstShown = n - 20;
    } else {
      v.CursorRow = n == 0 ? 1 : n;
      v.FirstShown = 0;
    }
  }
  if (n - v.FirstShown < 20) v.FirstShown = n >= 20 ? n - 20 : 0;
}

// Called after each redraw, so both flags describe only what the next command does.
void ClearReloadFlags(Program& p) {
  p.view.HeaderStale = false;
  p.loc.LocateHit = false;
}

// --- area menu ---

namespace {

// What the menu does after a command: nothing more, enter itself afresh (the command ran the
// browser), or take the key the command left in LastKey as if pressed.
enum class MenuNext { kStay, kEntered, kReplay };

// matches takes the whole Program, not just the key, because some entries also depend on the
// locate state or on the current area's private list.
struct MenuCommand {
  std::function<bool(Program&)> matches;
  std::function<MenuNext(Program&)> run;
};

bool KeyIs(const Program& p, const std::string& k) {
  return p.LastKey == k;
}

// Built once. The first matching entry wins, so L also runs whenever a locate continues, whatever
// the key. The last entry takes tab and any two-byte key that no earlier entry claimed.
const std::vector<MenuCommand>& MenuTable() {
  static const std::vector<MenuCommand> table = {
      {[](Program& p) { return KeyIs(p, Ext(scan::kAltM)); },
       [](Program& p) {
         p.Mono = !p.Mono;
         PaintMainScreen(p, 1);
         return MenuNext::kStay;
       }},
      {[](Program& p) { return KeyIs(p, Ext(scan::kAltC)); },
       [](Program& p) {
         ShowMemory(p, p.cfg, p.store);
         PaintMainScreen(p, 2);
         return MenuNext::kStay;
       }},
      {[](Program& p) { return KeyIs(p, Chr(27)); }, [](Program& p) -> MenuNext { ExitScreen(p); }},
      {[](Program& p) { return KeyIs(p, "D"); },
       [](Program& p) {
         DosShell(p);
         return MenuNext::kStay;
       }},
      {[](Program& p) { return KeyIs(p, "E"); },
       [](Program& p) {
         EditConfig(p);
         return MenuNext::kStay;
       }},
      {[](Program& p) { return KeyIs(p, "M"); },
       [](Program& p) {
         CreateAreaDirectory(p);
         return MenuNext::kStay;
       }},
      {[](Program& p) { return KeyIs(p, "O"); },
       [](Program& p) {
         SearchUnlisted(p);
         // The menu acts next on whatever key the unlisted search left in LastKey, without reading
         // a new one.
         return MenuNext::kReplay;
       }},
      {[](Program& p) { return KeyIs(p, "L") || p.loc.ContinueLocate; },
       [](Program& p) {
         LocateString(p);
         // A found string becomes Enter, which the check after the table turns into opening the
         // area in the same pass.
         if (p.loc.LocateFound) p.LastKey = Chr(13);
         return MenuNext::kStay;
       }},
      {[](Program& p) { return KeyIs(p, "P") && p.cfg.Areas[p.menu.CurrentArea].HasPrivate; },
       [](Program& p) {
         // A private list that fails to open leaves the menu as it is; once the browser has run on
         // it, the menu is entered afresh.
         if (!OpenPrivateList(p)) return MenuNext::kStay;
         FileListLoop(p);
         return MenuNext::kEntered;
       }},
      {[](Program& p) { return KeyIs(p, Chr(9)) || p.LastKey.size() == 2; },
       [](Program& p) {
         MoveAreaCursor(p.menu, p.cfg.AreaCount, p.LastKey);
         RecomputeCurrentArea(p.menu);
         // Cleared so that the Enter check after the table cannot fire on this key.
         p.LastKey.clear();
         return MenuNext::kStay;
       }},
  };
  return table;
}

// Runs at the start and after each return from the browser: every open file is closed and the view
// reset before the menu is painted.
void EnterAreaMenu(Program& p) {
  CloseAllFiles(p.store);
  p.view = ViewState{};
  p.store.ListKind = 1;
  PaintMainScreen(p, 1);
}

}  // namespace

void AreaMenuLoop(Program& p) {
  EnterAreaMenu(p);
  bool replay = false;
  for (;;) {
    PaintMainScreen(p, 3);
    DrawAreaBar(p, p.cfg, p.menu);
    if (p.loc.ContinueLocate || replay) {
      // A kept key other than tab or a two-byte key becomes a blank, which no entry matches by
      // key. During a continued locate the L entry then runs on its flag, and on a replay only
      // cursor movement is acted on.
      if (!(p.LastKey.size() == 2 || p.LastKey == Chr(9))) p.LastKey = " ";
      replay = false;
    } else {
      ReadKey(p, true, true);
    }
    MenuNext next = MenuNext::kStay;
    for (const auto& cmd : MenuTable()) {
      if (cmd.matches(p)) {
        next = cmd.run(p);
        break;
      }
    }
    // Enter is handled after the table, so a command that leaves Enter in LastKey opens the area
    // in the same pass. An area that fails to open replays whatever key OpenArea left.
    if (next == MenuNext::kStay && p.LastKey == Chr(13)) {
      if (OpenArea(p)) {
        FileListLoop(p);
        next = MenuNext::kEntered;
      } else {
        next = MenuNext::kReplay;
      }
    }
    replay = next == MenuNext::kReplay;
    if (next == MenuNext::kEntered) EnterAreaMenu(p);
  }
}

// --- file list ---

namespace {

// What the browser redraws after a command: nothing, the header with the status, nothing because
// it leaves for the menu, the key bar, or the status line.
enum class After { kPass, kHeader, kMenu, kKeyBar, kStatus };

struct ListCommand {
  std::function<bool(const std::string&)> matches;
  std::function<After(Program&)> run;
};

// Commands that may have reloaded the list ask for the header only when they have marked it stale.
After ReloadOr(Program& p) {
  return p.view.HeaderStale ? After::kHeader : After::kPass;
}

// With nothing tagged the command works on the current entry, tagged for it alone.
After OnTagged(Program& p, bool move, bool files) {
  // With no tags and a non-empty list, the current entry is tagged alone and single_tag tells the
  // operation so. A refused or failed operation skips the free-space refresh, compaction and
  // status redraw.
  bool single_tag = false;
  if (p.store.TaggedCount == 0) {
    if (p.store.RecordCount() == 0) return After::kPass;
    single_tag = true;
    ToggleTag(p, false);
  }
  // D passes files as true and Alt-D passes false; the move ignores that flag.
  if (!(move ? MoveTagged(p, single_tag) : DeleteTagged(p, files, single_tag))) return After::kPass;
  RefreshFreeSpace(p);
  CompactList(p);
  DrawStatus(p, p.store, p.out, p.FreeMBValue);
  return After::kPass;
}

bool Is(const std::string& k, const std::string& want) {
  return k == want;
}

// The first match wins. Space and Enter both toggle the tag. The last entry sends any two-byte key
// not claimed above to the user options; by then MoveView has already acted on it.
const std::vector<ListCommand>& ListTable() {
  static const std::vector<ListCommand> table = {
      {[](const std::string& k) { return Is(k, Chr(27)); },
       [](Program& p) {
         // The list is saved only when it was changed or emptied, but it is discarded either way
         // before the menu returns.
         if (p.store.ListModified || p.store.RecordCount() == 0) SaveList(p);
         DiscardList(p.store);
         return After::kMenu;
       }},
      {[](const std::string& k) { return Is(k, "O"); },
       [](Program& p) {
         UserOptions(p);
         return ReloadOr(p);
       }},
      {[](const std::string& k) { return Is(k, "L"); },
       [](Program& p) {
         LocateAgain(p);
         // A continued locate goes on through the menu, so changes must be saved before leaving. A
         // hit in this list redraws the header; otherwise only the key bar is redrawn.
         if (p.loc.ContinueLocate) {
           if (p.store.ListModified) SaveList(p);
           return After::kMenu;
         }
         if (p.loc.LocateHit) return After::kHeader;
         return After::kKeyBar;
       }},
      {[](const std::string& k) { return Is(k, "M"); },
       [](Program& p) { return OnTagged(p, true, false); }},
      {[](const std::string& k) { return Is(k, "D"); },
       [](Program& p) { return OnTagged(p, false, true); }},
      {[](const std::string& k) { return Is(k, Ext(scan::kAltD)); },
       [](Program& p) { return OnTagged(p, false, false); }},
      {[](const std::string& k) { return Is(k, " ") || Is(k, Chr(13)); },
       [](Program& p) {
         ToggleTag(p);
         return After::kPass;
       }},
      {[](const std::string& k) { return Is(k, "E"); },
       [](Program& p) {
         EditDescription(p);
         return After::kKeyBar;
       }},
      {[](const std::string& k) { return Is(k, "I"); },
       [](Program& p) {
         InsertComment(p);
         return After::kStatus;
       }},
      {[](const std::string& k) { return Is(k, "P"); },
       [](Program& p) {
         PrintList(p);
         return After::kPass;
       }},
      {[](const std::string& k) { return Is(k, "R"); },
       [](Program& p) {
         RenameFile(p);
         return After::kKeyBar;
       }},
      {[](const std::string& k) { return Is(k, "S"); },
       [](Program& p) {
         SortByName(p);
         return After::kPass;
       }},
      {[](const std::string& k) { return Is(k, "U"); },
       [](Program& p) {
         UntagAll(p.store);
         return After::kStatus;
       }},
      {[](const std::string& k) { return Is(k, "Z"); },
       [](Program& p) {
         ZipView(p);
         return ReloadOr(p);
       }},
      {[](const std::string& k) { return Is(k, "T") || Is(k, Ext(scan::kAltT)); },
       [](Program& p) {
         TagAll(p);
         return After::kPass;
       }},
      {[](const std::string& k) { return Is(k, Chr(19)); },
       [](Program& p) {
         SortByDownloads(p);
         return After::kPass;
       }},
      {[](const std::string& k) { return Is(k, Ext(scan::kAltC)); },
       [](Program& p) {
         ShowMemory(p, p.cfg, p.store);
         return After::kPass;
       }},
      {[](const std::string& k) { return Is(k, Ext(scan::kAltS)); },
       [](Program& p) {
         SortByDate(p);
         return After::kPass;
       }},
      {[](const std::string& k) { return Is(k, Ext(scan::kAltP)); },
       [](Program& p) {
         ToggleListOutput(p);
         return After::kKeyBar;
       }},
      {[](const std::string& k) { return k.size() == 2; },
       [](Program& p) {
         UserOptions(p);
         return ReloadOr(p);
       }},
  };
  return table;
}

}  // namespace

void FileListLoop(Program& p) {
  // Left set when a stop signal unwinds the loop, so the list is saved as Esc would save it.
  p.InBrowser = true;
  // True on the first pass, so the header and status line are drawn once before any rows.
  bool header = true;
  for (;;) {
    if (header) {
      DrawHeader(p, p.cfg, p.store);
      DrawStatus(p, p.store, p.out, p.FreeMBValue);
      header = false;
    }
    ClampWindow(p);
    DrawRows(p, p.cfg, p.store, p.view, p.out, p.FreeMBValue);
    ClearReloadFlags(p);
    // An emptied list waits for one key, is saved, and leaves for the menu.
    if (p.store.RecordCount() == 0) {
      ReadKey(p, false, false);
      SaveList(p);
      p.InBrowser = false;
      return;
    }
    ReadKey(p, true, false);
    // Single-byte keys are upper-cased so that letters match in either case; two-byte keys are
    // left as read.
    if (p.LastKey.size() == 1) p.LastKey = Upper(p.LastKey);
    // MoveView sees every key before the table, so navigation keys need no entry there.
    MoveView(p.view, p.store, p.LastKey);
    After next = After::kPass;
    try {
      for (const auto& cmd : ListTable()) {
        if (cmd.matches(p.LastKey)) {
          next = cmd.run(p);
          break;
        }
      }
    } catch (const PrintAbandoned&) {
      // An abandoned print counts as a command with nothing to redraw; the loop goes on.
      next = After::kPass;
    }
    switch (next) {
      case After::kMenu:
        p.InBrowser = false;
        return;
      case After::kHeader:
        header = true;
        break;
      case After::kKeyBar:
        DrawKeyBar(p, p.out);
        break;
      case After::kStatus:
        DrawStatus(p, p.store, p.out, p.FreeMBValue);
        break;
      case After::kPass:
        break;
    }
  }
}

void SaveOnStop(Program& p) {
  // A stop between two entries of a delete leaves the entries done marked, not yet compacted.
  bool marked = false;
  // A marked line counts as a change even when ListModified is still false.
  for (const Entry& e : p.store.Entries) marked = marked || e.Line == kDeletedLine;
  // The list is saved only when the stop came inside the browser, but it is discarded in every
  // case.
  if (p.InBrowser && (p.store.ListModified || p.store.RecordCount() == 0 || marked)) SaveList(p);
  DiscardList(p.store);
}

int Main(Program& p) {
  // The inner try turns startup and loop errors into FatalError codes and a stop request into a
  // save and the closing screen. A ProgramEnd thrown by the loops or by those handlers is caught
  // by the outer try and becomes the status.
  StackBaseMark stack_base;
  try {
    try {
      StartUp(p);
      AreaMenuLoop(p);
    } catch (const DosError& e) {
      FatalError(p, e.code);
    } catch (const std::bad_alloc&) {
      FatalError(p, 7);
    } catch (const std::length_error&) {
      FatalError(p, 14);
    } catch (const std::out_of_range&) {
      FatalError(p, 9);
    } catch (const StopRequested&) {
      try {
        // The save is guarded on its own: a DOS error while saving goes to FatalError with its
        // code.
        SaveOnStop(p);
      } catch (const DosError& e) {
        FatalError(p, e.code);
      }
      ExitScreen(p, 0);
    }
  } catch (const ProgramEnd& end) {
    CloseAllFiles(p.store);
    return end.status;
  } catch (const StopRequested&) {
    // A stop while a fatal box waited: the program ends as the box would have ended it.
    CloseAllFiles(p.store);
    return 1;
  }
  return 0;
}

}  // namespace sk
