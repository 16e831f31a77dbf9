#include "tools/locate.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include "core/textlines.h"
#include "platform/host_io.h"
#include "screen/areamenu.h"
#include "screen/doscalls.h"
#include "screen/getinput.h"
#include "screen/loadlist.h"
#include "screen/program.h"
#include "screen/utils.h"
#include "work/locate.h"

namespace sk {

namespace {

constexpr const char* kPrompt = "Enter String to Locate: [                    ]";

double Seconds(const ProgramEnv& env) {
  if (env.seconds) return env.seconds();
  using Secs = std::chrono::duration<double>;
  return std::chrono::duration_cast<Secs>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void ClearBar(ScreenState& p, int fg, int bg) {
  p.scr.Color(fg, bg);
  p.scr.At(25, 1, std::string(80, ' '));
}

// Writes ■text■ and what follows at row 25, column 2.
void Quoted(ScreenState& p, const std::string& text, std::string_view tail_utf8) {
  p.scr.Locate(25, 2);
  p.scr.PrintU("■");
  p.scr.Print(text);
  p.scr.PrintU("■");
  p.scr.PrintU(tail_utf8);
}

// The prompt shared by both entry points; false when the operator cancelled.
bool AskSearchText(ScreenState& p, LocateState& loc, int fg, int bg) {
  ClearBar(p, fg, bg);
  p.scr.At(25, 2, kPrompt);
  std::string reply = loc.SearchText;
  int cursor = 1, code = 0;
  LineEdit(p, 25, 27, cursor, 20, 20, reply, code);
  if (code == 2 || reply.empty()) return false;
  loc.SearchText = Upper(RTrim(reply));
  return true;
}

// The match on entry n lands on the last row of the window when it lies below the first page.
void ViewOn(ViewState& view, int n) {
  if (n <= 20) {
    view.FirstShown = 0;
    view.CursorRow = n;
  } else {
    view.FirstShown = n - 20;
    view.CursorRow = 20;
  }
}

bool Contains(const std::string& line, const std::string& needle) {
  if (needle.empty()) return !line.empty();
  return Upper(line).find(needle) != std::string::npos;
}

// Searches the main list of one area, the current directory; false when the area had to be
// passed over (a locked list says so first).
bool SearchArea(ScreenState& p, Session& session, const std::string& dir, const std::string& needle,
                ListMatch& match) {
  AreaSearch r;
  Step(p, [&] { r = SearchAreaList(session, dir, needle); });
  if (r.outcome == AreaSearch::kLocked) LockedListMessage(p);
  if (r.outcome != AreaSearch::kSearched) return false;
  match = std::move(r.match);
  return true;
}

}  // namespace

int NextAreaCursor(MenuState& m) {
  m.PrevArea = m.CurrentArea;
  m.PrevRow = m.MenuRow;
  m.PrevCol = m.MenuCol;
  ++m.CurrentArea;
  if (m.CurrentArea == 120) {
    m.MenuRow = 7;
    m.MenuCol = 4;
    m.PrevArea = 0;
    m.PageFirst = 120;
    m.RedrawGrid = true;
    return 2;
  }
  if (++m.MenuRow > 23) {
    m.MenuRow = 7;
    m.MenuCol += 11;
  }
  return 3;
}

void LocateString(Program& p) {
  auto& loc = p.loc;
  loc.LocateFound = false;
  if (!loc.ContinueLocate) {
    if (!AskSearchText(p, p.loc, 11, 0)) return;
    loc.ContinueLocate = true;
  }
  ClearBar(p, 11, 0);
  p.scr.AtU(25, 2, "Locating   ■");
  p.scr.Print(loc.SearchText);
  p.scr.PrintU("■");
  ShowScreen(p);
  double started = Seconds(p.env);

  ListMatch match;
  using Clock = std::chrono::steady_clock;
  Clock::time_point shown{};
  for (int area = p.menu.CurrentArea; area >= 1 && area <= p.cfg.AreaCount;
       area = p.menu.CurrentArea) {
    // The keyboard is looked at once per area: Esc takes effect between lists. The moving
    // cursor is shown at most every 50 ms: painting every area costs more than searching it.
    Clock::time_point now = Clock::now();
    bool show = now - shown >= std::chrono::milliseconds(50);
    if (show) shown = now;
    if ((show ? p.con.Poll(p.scr) : p.con.PollUnshown(p.scr)) == Chr(27)) break;
    std::string dir = RTrim(p.cfg.Areas[static_cast<size_t>(area)].Path);
    if (CheckDir(p, p.traps, dir)) {
      SelectDrive(p, dir);
      if (SearchArea(p.screen(), p.session(), dir, loc.SearchText, match) && match.line > 0) break;
    }
    if (area == p.cfg.AreaCount) break;
    PaintMainScreen(p, NextAreaCursor(p.menu));
  }

  p.scr.Color(11, 0);
  p.scr.At(4, 52, " Elapsed time " + FmtFixed(Seconds(p.env) - started, 2, 2) + " sec ");
  if (match.line == 0) {
    ClearBar(p, 11, 0);
    Quoted(p, loc.SearchText, "  not found....Press Any Key");
    ReadKey(p, false, false);
    DrawAreaBar(p, p.cfg, p.menu);
  } else if (match.line_count > p.cfg.MaxRecords) {
    // The view is set only for a list that is opened: left on a refused match, it would put
    // the cursor of the next list the operator opens on that line.
    p.scr.Color(28, 0);
    p.scr.At(4, 52, "  More Than " + std::to_string(p.cfg.MaxRecords) + " files  ");
    ClearBar(p, 11, 0);
    p.scr.At(25, 2, std::string_view(match.text).substr(0, 78));
    ReadKey(p, false, false);
  } else {
    ViewOn(p.view, match.line);
    loc.LocateFound = true;
    Quoted(p, loc.SearchText, "  found....loading the FileList");
  }
  loc.ContinueLocate = false;
}

void LocateAgain(Program& p) {
  auto& loc = p.loc;
  loc.LocateHit = false;
  loc.LocateFound = false;
  if (!AskSearchText(p, p.loc, 0, 3)) return;
  const auto& s = p.store;
  for (int e = p.view.Current() + 1; e <= s.RecordCount(); ++e) {
    if (Contains(s.At(e).Line, loc.SearchText)) {
      ViewOn(p.view, e);
      loc.LocateFound = true;
      loc.LocateHit = true;
      return;
    }
  }
  ClearBar(p, 0, 3);
  Quoted(p, loc.SearchText, "  not found...Continue in next Directory? [Y/n]");
  ReadKey(p, true, true);
  if (p.LastKey != "Y" && p.LastKey != Chr(13)) return;
  if (p.menu.CurrentArea < p.cfg.AreaCount) {
    NextAreaCursor(p.menu);
    loc.ContinueLocate = true;
    return;
  }
  p.scr.At(25, 2, "This is the last Directory in the list...Press Any Key" + std::string(20, ' '));
  ReadKey(p, false, false);
}

}  // namespace sk
