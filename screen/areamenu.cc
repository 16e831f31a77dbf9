/*
 * Draws the area menu, a grid of area names in columns of 17, moves its cursor and opens the
 * selected area's list. MenuState ties these together. MoveAreaCursor changes the cursor cell and
 * remembers the previous one, RecomputeCurrentArea derives the area number from the cell and the
 * page, and PaintMainScreen repaints the old cell plain and the new one highlighted. With 120 or
 * more areas the grid gets a second page starting at area 120. OpenArea and OpenPrivateList load
 * the current area's main or private list into the store and return false when nothing usable was
 * loaded.
 */
#include "screen/areamenu.h"

#include <cmath>
#include <ctime>

#include "screen/doscalls.h"
#include "screen/fileinfo.h"
#include "screen/loadlist.h"
#include "screen/program.h"
#include "screen/utils.h"

namespace sk {

namespace {

// Uses the environment's date source when one is set, otherwise the local clock.
Date Today(const ProgramEnv& env) {
  if (env.today) return env.today();
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// Keeps the last two digits, zero-padded: 123 gives "23" and 5 gives "05".
std::string Two(int v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

const AreaRecord& Area(const Settings& cfg, int a) {
  return cfg.Areas[static_cast<size_t>(a)];
}

// The cursor cell is highlighted, and an area with a private list has its own colours in both
// states. Names are padded to eight places so a shorter name clears the cell.
void WriteAreaName(ScreenState& p, const Settings& cfg, int area, int row, int col, bool cursor) {
  const auto& a = Area(cfg, area);
  if (cursor) {
    if (a.HasPrivate) {
      SetColor(p, 11, 5, 15, 7);
    } else {
      SetColor(p, 15, 5, 0, 7);
    }
  } else if (a.HasPrivate) {
    SetColor(p, 11, 1, 15, 0);
  } else {
    SetColor(p, 7, 1, 7, 0);
  }
  p.scr.ShowCursor(false);
  p.scr.At(row, col, Pad(a.Name, 8));
}

void PaintTop(ScreenState& p, const Settings& cfg, double free_mb, Date d) {
  p.scr.Color(11, 0);
  p.scr.Locate(1, 1);
  p.scr.PrintU("  ╔════════════════════════════════════════╗     ", true);
  for (int i = 0; i < 3; ++i)
    p.scr.PrintU("  ║                                        ║     ", true);
  p.scr.PrintU("  ╚════════════════════════════════════════╝     ", true);
  SetColor(p, 14, 6, 7, 0);
  p.scr.AtU(2, 5, " ┌────────[ Sorrelwick.BBS ]────────┐ ");
  p.scr.AtU(3, 5, " │        ──────────────────        │ ");
  p.scr.AtU(4, 5, " └─── ");
  p.scr.PrintU("Version 1.00 ");
  p.scr.PrintU("────          ───┘ ");
  p.scr.At(4, 29, Two(d.month) + "/" + Two(d.day) + "/" + Two(d.year));
  SetColor(p, 8, 0, 15, 0);
  DrawBox(p, 1, 50,
          {"┌──────────────────────────┐   ", "│                          │   ",
           "├──────────────────────────┤   ", "│                          │   ",
           "└──────────────────────────┘   "});
  SetColor(p, 4, 7, 7, 0);
  p.scr.At(2, 52, " Drive " + cfg.TrackDrive);
  p.scr.Fg(0);
  p.scr.PrintU("▌");
  p.scr.Fg(4);
  double mb = free_mb;
  p.scr.Locate(2, 62);
  // Under 1000 MB one decimal place is shown; from 1000 up, the rounded whole number.
  if (mb < 1000) {
    p.scr.Print("Free " + FmtFixed(mb, 3, 1) + " MB ", true);
  } else {
    // "Free  ####": the blank before the figure gives room for a fifth digit.
    p.scr.Print("Free " + FmtInt(std::llround(mb), 5) + " MB ", true);
  }
}

void PaintGrid(ScreenState& p, const Settings& cfg, const MenuState& menu) {
  SetColor(p, 7, 1, 15, 0);
  p.scr.Locate(6, 1);
  p.scr.PrintU(" ┌──────────┬──────────┬──────────┬──────────┬──────────┬──────────┬──────────┐ ",
               true);
  // Rows 7 to 23 give the 17 name rows of each column.
  for (int r = 7; r <= 23; ++r) {
    p.scr.PrintU(" │          │          │          │          │          │          │          │ ",
                 true);
  }
  p.scr.PrintU(" └──────────┴──────────┴──────────┴──────────┴──────────┴──────────┴──────────┘ ");
  if (cfg.AreaCount > 118) p.scr.At(24, 76, menu.PageFirst == 1 ? "[1]" : "[2]");
  // Areas fill columns from top to bottom. With k = a - PageFirst, the row is 7 + k % 17 and the
  // column is 4 + 11 * (k / 17), so k 17 sits at row 7, column 15. From k 119 the column would be
  // 81, which ends the loop.
  for (int a = menu.PageFirst; a <= cfg.AreaCount; ++a) {
    int k = a - menu.PageFirst;
    int col = 4 + 11 * (k / 17);
    if (col > 70) break;
    WriteAreaName(p, cfg, a, 7 + k % 17, col, false);
  }
}

}  // namespace

void PaintMainScreen(Program& p, int level) {
  auto& m = p.menu;
  if (level == 1) PaintTop(p, p.cfg, p.FreeMBValue, Today(p.env));
  // Levels 1 and 2 always repaint the grid; level 3 repaints it only when a page change set
  // RedrawGrid.
  bool grid = level <= 2 || m.RedrawGrid;
  if (grid) PaintGrid(p, p.cfg, m);
  // When the grid was not redrawn, the previously highlighted cell still shows the cursor colours,
  // so it is repainted plain first.
  if (m.PrevArea > 0 && !grid && m.PrevArea <= p.cfg.AreaCount) {
    WriteAreaName(p, p.cfg, m.PrevArea, m.PrevRow, m.PrevCol, false);
  }
  // With no areas the cursor cell still shows, empty.
  if (m.CurrentArea >= 0 && m.CurrentArea <= kMaxAreas) {
    WriteAreaName(p, p.cfg, m.CurrentArea, m.MenuRow, m.MenuCol, true);
  }
  // Paths longer than the 24-place field go through ShortPath; shorter ones are padded so they
  // overwrite a longer earlier path.
  std::string path = RTrim(Area(p.cfg, m.CurrentArea).Path);
  path = path.size() <= 24 ? Pad(path, 24) : ShortPath(path);
  SetColor(p, 11, 0, 7, 0);
  // While a target is being picked, the path goes to the bottom line instead of the top box.
  if (p.PickingTarget) {
    p.scr.At(25, 43, "Target DIR is " + path);
  } else {
    p.scr.Locate(4, 52);
    p.scr.Print(path, true);
  }
  m.RedrawGrid = false;
}

void DrawAreaBar(ScreenState& p, const Settings& cfg, const MenuState& menu) {
  SetColor(p, 0, 3, 0, 7);
  p.scr.Locate(25, 1);
  p.scr.Print(std::string("  \x1B\x1A \x12", 6));
  p.scr.PrintU("│Home/End│TAB│Enter│");
  int hot = p.Mono ? 15 : 4;
  const char* items[][2] = {{"M", "kDir│"},
                            {"O", "rphanSearch│"},
                            {"L", "ocateString│"},
                            {"E", "dit Config│"},
                            {"D", "OS"}};
  for (auto& it : items) {
    p.scr.Fg(hot);
    p.scr.Print(it[0]);
    p.scr.Fg(0);
    p.scr.PrintU(it[1]);
  }
  if (Area(cfg, menu.CurrentArea).HasPrivate) {
    p.scr.Fg(0);
    p.scr.PrintU("│");
    p.scr.Fg(hot);
    p.scr.Print("P");
    p.scr.Fg(0);
    p.scr.Print("rvt");
  }
  // The bar is padded with blanks through column 80. If the text ends at column 70, col is 71 and
  // 10 blanks are written.
  int col = p.scr.col();
  if (col <= 80) p.scr.Print(std::string(static_cast<size_t>(81 - col), ' '));
}

void RecomputeCurrentArea(MenuState& m) {
  // Inverts PaintGrid's layout: (MenuCol - 4) / 11 columns of 17 plus the row offset from 6. Row
  // 7, column 15 gives 17 + 1 = 18. Page two adds 119, so its top-left cell is area 120.
  m.CurrentArea = static_cast<int>(std::lround((m.MenuCol - 4) * 17.0 / 11.0 + (m.MenuRow - 6)));
  if (m.PageFirst != 1) m.CurrentArea += 119;
}

void MoveAreaCursor(MenuState& m, int n, const std::string& key) {
  // With no areas the cursor does not move and the previous cell is not recorded.
  if (n == 0) return;
  m.PrevRow = m.MenuRow;
  m.PrevCol = m.MenuCol;
  m.PrevArea = m.CurrentArea;
  // Only the last byte of the key is looked at; 9 moves eight rows down and 15 moves eight rows
  // up.
  char last = key.empty() ? '\0' : key.back();
  switch (last) {
    case 9:
      m.MenuRow += 8;
      break;
    case 15:
      m.MenuRow -= 8;
      break;
    case 'M':
      m.MenuCol += 11;
      break;
    case 'K':
      m.MenuCol -= 11;
      break;
    case 'H':
      m.MenuRow -= 1;
      break;
    case 'P':
      m.MenuRow += 1;
      break;
    case 'G':
      m.MenuRow = 7, m.MenuCol = 4;
      break;
    case 'O':
      m.MenuRow = 23, m.MenuCol = 70;
      break;
    case 'Q':
      if (m.PageFirst == 1 && n >= 120) m.PageFirst = 120, m.RedrawGrid = true;
      break;
    case 'I':
      if (m.PageFirst == 120) m.PageFirst = 1, m.RedrawGrid = true;
      break;
    default:
      break;
  }
  // Running off the bottom of a column continues at the top of the next, and off the top at the
  // bottom of the previous. Going left of the first column returns to the first cell.
  if (m.MenuRow > 23) {
    m.MenuRow = 7;
    m.MenuCol += 11;
  } else if (m.MenuRow < 7) {
    m.MenuRow = 23;
    m.MenuCol -= 11;
  }
  if (m.MenuCol < 4) m.MenuRow = 7, m.MenuCol = 4;
  // k is the cell's 1-based position on the page, computed as in RecomputeCurrentArea.
  int k = static_cast<int>(std::lround((m.MenuCol - 4) * 17.0 / 11.0 + (m.MenuRow - 6)));
  auto last_cell = [&](int count_on_page) {
    // Puts the cursor on the last area of a page holding count_on_page areas. With 20 areas that
    // is row 20 % 17 + 6 = 9 and column 19 / 17 * 11 + 4 = 15, which is k = 20. Because 119 is 7 *
    // 17, n % 17 gives page two the same row as its own count would.
    m.MenuRow = n % 17 == 0 ? 23 : n % 17 + 6;
    m.MenuCol = (count_on_page - 1) / 17 * 11 + 4;
  };
  // A single page clamps to its last area. Page one of two only keeps the cursor inside the seven
  // columns, and page two clamps to its n - 119 areas.
  if (n < 120) {
    if (k > n) last_cell(n);
  } else if (m.PageFirst == 1) {
    if (m.MenuCol > 70) m.MenuRow = 23, m.MenuCol = 70;
  } else if (k > n - 119) {
    last_cell(n - 119);
  }
}

void MissingNotice(ScreenState& p, const Settings& cfg, ListStore& store) {
  ShadowBox(p, 10, 23, 14, 5,
            {" ╔═════════════════════════════════╗ ", " ║ There are     file(s) listed in ║ ",
             " ║                                 ║ ", " ║  that are not in the Directory  ║ ",
             " ╚═════════════════════════════════╝ "});
  // A four-digit count keeps its blank before it and moves the rest of the row along.
  if (store.MissingCount > 999) {
    p.scr.At(11, 36, std::to_string(store.MissingCount) + " file(s) listed in");
  } else {
    p.scr.At(11, 36, FmtInt(store.MissingCount, 3));
  }
  const std::string& dir = store.CurrentDir;
  // Centres the directory name over a 23-place span offset by 25. A seven-character name gives (23
  // - 7) / 2 + 25 = 33.
  int c = RoundHalfEven((23.0 - static_cast<double>(dir.size())) / 2.0 + 25);
  p.scr.At(12, c, dir + "\\" + cfg.ListNames[static_cast<size_t>(store.ListKind)]);
  ReadKey(p, false, false);
  store.MissingCount = 0;
}

bool OpenArea(Program& p) {
  p.store.CurrentDir = RTrim(Area(p.cfg, p.menu.CurrentArea).Path);
  // A "P" that loaded nothing leaves the menu with the private list selected.
  p.store.ListKind = 1;
  // A bad directory is reported in the path field of the top box, and the call waits for a key.
  if (!CheckDir(p, p.traps, p.store.CurrentDir)) {
    p.scr.Color(14, 4);
    p.scr.At(4, 52, " Drive/Directory  Error ");
    ReadKey(p, true, true);
    return false;
  }
  LoadList(p);
  // A FailFlag set during loading is cleared here so the next operation starts with it off.
  if (p.traps.FailFlag) {
    p.traps.FailFlag = false;
    return false;
  }
  // An aborted load with no records returns false without the message.
  if (p.store.RecordCount() == 0 && !p.store.LoadAborted) {
    p.scr.Color(14, 4);
    p.scr.At(4, 52, "  No  Records  Listed   ");
    ReadKey(p, true, true);
    return false;
  }
  if (p.store.MissingCount > 0) MissingNotice(p, p.cfg, p.store);
  return p.store.RecordCount() > 0;
}

bool OpenPrivateList(Program& p) {
  auto& area = p.cfg.Areas[static_cast<size_t>(p.menu.CurrentArea)];
  p.store.CurrentDir = RTrim(area.Path);
  p.store.ListKind = 2;
  // A missing private list clears HasPrivate, so the area loses its private colours and the key
  // bar loses its P item.
  if (!FileExists(p, p.store.CurrentDir + "\\" + p.cfg.ListNames[2])) {
    area.HasPrivate = false;
    return false;
  }
  LoadList(p);
  if (p.traps.FailFlag) {
    p.traps.FailFlag = false;
    return false;
  }
  // After an aborted load the missing-file notice is skipped.
  if (!p.store.LoadAborted && p.store.MissingCount > 0) MissingNotice(p, p.cfg, p.store);
  return p.store.RecordCount() > 0;
}

}  // namespace sk
