#include "tools/locate.h"

#include <sys/stat.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

namespace sk {

namespace {

constexpr const char* kPrompt = "Enter String to Locate: [                    ]";

double Seconds(const Program& p) {
  if (p.env.seconds) return p.env.seconds();
  using Secs = std::chrono::duration<double>;
  return std::chrono::duration_cast<Secs>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void ClearBar(Program& p, int fg, int bg) {
  p.scr.Color(fg, bg);
  p.scr.At(25, 1, std::string(80, ' '));
}

// Writes ■text■ and what follows at row 25, column 2.
void Quoted(Program& p, const std::string& text, std::string_view tail_utf8) {
  p.scr.Locate(25, 2);
  p.scr.PrintU("■");
  p.scr.Print(text);
  p.scr.PrintU("■");
  p.scr.PrintU(tail_utf8);
}

// The prompt shared by both entry points; false when the operator cancelled.
bool AskSearchText(Program& p, int fg, int bg) {
  ClearBar(p, fg, bg);
  p.scr.At(25, 2, kPrompt);
  std::string reply = p.loc.SearchText;
  int cursor = 1, code = 0;
  LineEdit(p, 25, 27, cursor, 20, 20, reply, code);
  if (code == 2 || reply.empty()) return false;
  p.loc.SearchText = Upper(RTrim(reply));
  return true;
}

// The match on entry n lands on the last row of the window when it lies below the first page.
void ViewOn(Program& p, int n) {
  if (n <= 20) {
    p.view.FirstShown = 0;
    p.view.CursorRow = n;
  } else {
    p.view.FirstShown = n - 20;
    p.view.CursorRow = 20;
  }
}

bool Contains(const std::string& line, const std::string& needle) {
  if (needle.empty()) return !line.empty();
  return Upper(line).find(needle) != std::string::npos;
}

// Searches the main list of one area, the current directory; false when the area had to be
// passed over.
bool SearchArea(Program& p, const std::string& dir, ListMatch& match) {
  // The area's directory was resolved when it was made current. Only a plain file of the list's
  // name counts; the directory is read only when the list is not there under its exact name.
  Sys& sys = p.dos.HostSys();
  const std::string host_dir = p.dos.HostCwd();
  std::string host_path = host::Join(host_dir, p.cfg.ListNames[1]);
  struct stat st;
  if (sys.Stat(host_path, &st) != 0 || !S_ISREG(st.st_mode)) {
    std::optional<DosEntry> e = p.dos.FindFile(JoinPath(dir, p.cfg.ListNames[1]));
    if (!e) return false;
    host_path = host::Join(host_dir, e->host_name);
  }
  std::unique_ptr<ListFile> list;
  {
    TrapScope locked(p, TrapKind::kLockedList);
    // Opening finishes a save another copy left unfinished.
    bool opened = Step(p, [&] { list = ListFile::Open(sys, host_path, false); });
    if (p.traps.FailFlag) {
      p.traps.FailFlag = false;
      return false;
    }
    // A list that vanished since it was found is passed over like one that never was.
    if (!opened) return false;
  }
  std::string bytes = list->Read();
  list->Close();
  match = SearchListBytes(bytes, p.loc.SearchText);
  return true;
}

}  // namespace

namespace {

unsigned char Fold(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

// The first place of `needle` in `text` with a-z folded, neither copied nor folded as a whole.
// Sixteen places at a time are sifted by their first and last bytes (either case); only those
// are compared whole.
size_t FindFolded(std::string_view text, std::string_view needle) {
  size_t m = needle.size(), n = text.size();
  if (m == 0 || m > n) return std::string_view::npos;
  std::string want(needle.size(), ' ');
  for (size_t i = 0; i < m; ++i)
    want[i] = static_cast<char>(Fold(static_cast<unsigned char>(needle[i])));
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto* w = reinterpret_cast<const unsigned char*>(want.data());
  auto at = [&](size_t pos) {
    for (size_t i = 0; i < m; ++i) {
      if (Fold(t[pos + i]) != w[i]) return false;
    }
    return true;
  };
  size_t pos = 0;
#ifdef __SSE2__
  auto small = [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  const __m128i first = _mm_set1_epi8(static_cast<char>(w[0]));
  const __m128i first_small = _mm_set1_epi8(small(w[0]));
  const __m128i last = _mm_set1_epi8(static_cast<char>(w[m - 1]));
  const __m128i last_small = _mm_set1_epi8(small(w[m - 1]));
  for (; pos + m - 1 + 16 <= n; pos += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos + m - 1));
    __m128i hits =
        _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(a, first_small)),
                      _mm_or_si128(_mm_cmpeq_epi8(b, last), _mm_cmpeq_epi8(b, last_small)));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0;
         mask &= mask - 1) {
      size_t here = pos + static_cast<size_t>(__builtin_ctz(mask));
      if (at(here)) return here;
    }
  }
#endif
  for (; pos + m <= n; ++pos) {
    if (at(pos)) return pos;
  }
  return std::string_view::npos;
}

}  // namespace

ListMatch SearchListBytes(std::string_view bytes, std::string_view needle) {
  ListMatch m;
  size_t eot = bytes.find('\x1A');
  if (eot != std::string_view::npos) bytes = bytes.substr(0, eot);
  size_t hit = std::string_view::npos;
  if (needle.empty()) {
    hit = bytes.find_first_not_of("\r\n");
  } else if (needle.find_first_of("\r\n") == std::string_view::npos) {
    // No line holds a line end, so a needle without one can only match inside a line.
    hit = FindFolded(bytes, needle);
  }
  if (hit == std::string_view::npos) return m;
  int n = 0;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t eol = FindLineEnd(bytes, start);
    size_t end = eol == std::string_view::npos ? bytes.size() : eol;
    ++n;
    if (m.line == 0 && hit >= start && hit < end) {
      m.line = n;
      m.text = bytes.substr(start, end - start);
    }
    if (eol == std::string_view::npos) break;
    start = eol + 1;
    if (bytes[eol] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
  }
  m.line_count = n;
  return m;
}

void NextAreaCursor(Program& p, bool paint) {
  auto& m = p.menu;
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
    if (paint) PaintMainScreen(p, 2);
    return;
  }
  if (++m.MenuRow > 23) {
    m.MenuRow = 7;
    m.MenuCol += 11;
  }
  if (paint) PaintMainScreen(p, 3);
}

void LocateString(Program& p) {
  auto& loc = p.loc;
  loc.LocateFound = false;
  if (!loc.ContinueLocate) {
    if (!AskSearchText(p, 11, 0)) return;
    loc.ContinueLocate = true;
  }
  ClearBar(p, 11, 0);
  p.scr.AtU(25, 2, "Locating   ■");
  p.scr.Print(loc.SearchText);
  p.scr.PrintU("■");
  ShowScreen(p);
  double started = Seconds(p);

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
      if (SearchArea(p, dir, match) && match.line > 0) break;
    }
    if (area == p.cfg.AreaCount) break;
    NextAreaCursor(p, true);
  }

  p.scr.Color(11, 0);
  p.scr.At(4, 52, " Elapsed time " + FmtFixed(Seconds(p) - started, 2, 2) + " sec ");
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
    ViewOn(p, match.line);
    loc.LocateFound = true;
    Quoted(p, loc.SearchText, "  found....loading the FileList");
  }
  loc.ContinueLocate = false;
}

void LocateAgain(Program& p) {
  auto& loc = p.loc;
  loc.LocateHit = false;
  loc.LocateFound = false;
  if (!AskSearchText(p, 0, 3)) return;
  const auto& s = p.store;
  for (int e = p.view.Current() + 1; e <= s.RecordCount(); ++e) {
    if (Contains(s.At(e).Line, loc.SearchText)) {
      ViewOn(p, e);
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
    NextAreaCursor(p, false);
    loc.ContinueLocate = true;
    return;
  }
  p.scr.At(25, 2, "This is the last Directory in the list...Press Any Key" + std::string(20, ' '));
  ReadKey(p, false, false);
}

}  // namespace sk
