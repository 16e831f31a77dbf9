#include "screen/utils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/settings.h"
#include "screen/screenstate.h"
#include "work/liststore.h"

namespace sk {

std::string PollKey(ScreenState& p) {
  return p.con.Poll(p.scr);
}

void ShowScreen(ScreenState& p) {
  p.con.Show(p.scr);
}

void ReadKey(ScreenState& p, bool store, bool upcase) {
  while (!p.con.Poll(p.scr).empty()) {
  }
  std::string k = p.con.Wait(p.scr);
  if (!store) return;
  if (upcase) {
    for (char& c : k) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  p.LastKey = k;
}

void ClearRect(ScreenState& p, int top, int left, int bottom, int right) {
  p.scr.Color(0, 0);
  std::string blanks(static_cast<size_t>(right - left + 1), ' ');
  for (int r = top; r <= bottom; ++r) p.scr.At(r, left, blanks);
}

void SetColor(ScreenState& p, int fg, int bg, int mono_fg, int mono_bg) {
  if (p.Mono) {
    p.scr.Color(mono_fg, mono_bg);
  } else {
    p.scr.Color(fg, bg);
  }
}

void ClearListArea(ScreenState& p) {
  SetColor(p, 7, 1, 7, 0);
  std::string blanks(80, ' ');
  for (int r = 5; r <= 24; ++r) p.scr.At(r, 1, blanks);
}

void DrawBox(ScreenState& p, int row, int col, std::initializer_list<std::string_view> lines) {
  for (auto line : lines) p.scr.AtU(row++, col, line);
}

void ShadowBox(ScreenState& p, int row, int col, int fg, int bg,
               std::initializer_list<std::string_view> lines) {
  int width = 0;
  for (char c : *lines.begin()) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  ClearRect(p, row + 1, col + 2, row + static_cast<int>(lines.size()), col + width + 1);
  p.scr.Color(fg, bg);
  DrawBox(p, row, col, lines);
}

long TextStorageBudget(const Settings& cfg) {
  // Each line with its CR LF, the 2,000 bytes the load keeps free, and a full clipboard.
  long full = static_cast<long>(cfg.MaxRecords) * (cfg.RecordLen + 2) + 2000 + cfg.RecordLen;
  return std::max(kTextStorageBudget, full);
}

long FreeTextStorage(const Settings& cfg, const ListStore& store, const EditorState& ed) {
  long used = static_cast<long>(ed.Clipboard.size());
  for (const auto& e : store.Entries) used += static_cast<long>(e.Line.size());
  return TextStorageBudget(cfg) - used;
}

namespace {

// The stack allowance whose unused part the memory report shows.
constexpr long kStackAllowance = 524288;
// The stack address where the run began; 0 outside a run.
uintptr_t g_stack_base = 0;

uintptr_t StackHere() {
  char here;
  return reinterpret_cast<uintptr_t>(&here);
}

long UnusedStack() {
  if (g_stack_base == 0) return kStackAllowance;
  uintptr_t now = StackHere();
  long used = static_cast<long>(g_stack_base > now ? g_stack_base - now : now - g_stack_base);
  return used > kStackAllowance ? 0 : kStackAllowance - used;
}

// Room for data tables: an allowance less the record and area tables. Records beyond the
// default limit get their own room, so a larger MAXRECORDS: leaves the same room over.
constexpr long kTablePool = 655360;
long FreeTableSpace(const Settings& cfg, const ListStore& store) {
  long pool = kTablePool +
              static_cast<long>(sizeof(Entry)) * std::max(0, cfg.MaxRecords - kDefaultMaxRecords);
  long used = static_cast<long>(store.Entries.capacity() * sizeof(Entry) + sizeof(Settings));
  return used > pool ? 0 : pool - used;
}

}  // namespace

StackBaseMark::StackBaseMark() : previous_(g_stack_base) {
  // A run inside a marked one keeps the outer base.
  if (g_stack_base == 0) g_stack_base = StackHere();
}
StackBaseMark::~StackBaseMark() {
  g_stack_base = previous_;
}

void ShowMemory(ScreenState& p, const Settings& cfg, const ListStore& store) {
  p.scr.Color(3, 0);
  p.scr.At(8, 14, std::string(54, ' '));
  DrawBox(p, 9, 14,
          {"             Available  Memory                        ",
           "        ─────────────────────────                     ",
           "  Largest Available NonString Array (Far).....        ",
           "  Space Available for String Storage (Near)...        ",
           "  Unused Stack Space Available................        "});
  p.scr.At(14, 14, std::string(54, ' '));
  // Seven places, the first in the blank before them: a large MAXRECORDS: needs them.
  p.scr.At(11, 60, FmtInt(FreeTableSpace(cfg, store), 7));
  p.scr.At(12, 60, FmtInt(FreeTextStorage(cfg, store, p.ed), 7));
  p.scr.At(13, 60, FmtInt(UnusedStack(), 7));
  ReadKey(p, false, false);
}

int RoundHalfEven(double v) {
  return static_cast<int>(std::nearbyint(v));
}

std::string ShortPath(std::string_view path) {
  if (path.size() <= 24) return std::string(path);
  return std::string(path.substr(0, 3)) + "..." + std::string(path.substr(path.size() - 18));
}

}  // namespace sk
