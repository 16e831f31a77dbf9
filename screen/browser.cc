/*
 * Draws the file-list browser: a header box with the directory, counts and drive space, a 20-row
 * window onto the list's records, and a key bar. It also moves the window and cursor over the
 * records. FirstShown counts the records scrolled off the top and CursorRow is the highlighted
 * window row, so the highlighted record is FirstShown + CursorRow. Tagging changes the record's
 * flag together with TaggedCount and TaggedBytes, then redraws the status so the projected free
 * space follows.
 */
#include "screen/browser.h"

#include <cmath>

#include "screen/doscalls.h"
#include "screen/program.h"
#include "screen/utils.h"

namespace sk {

namespace {

void FrameColors(ScreenState& p) {
  SetColor(p, 15, 3, 15, 0);
}
void ValueColors(ScreenState& p) {
  SetColor(p, 0, 3, 15, 0);
}

// Bytes as megabytes with one decimal and int_digits places before the point.
std::string Mb(int64_t bytes, int int_digits) {
  return FmtFixed(ToMB(bytes), int_digits, 1) + " MB";
}

// Places of the record number in the bottom border: a fourth, in front, when the line limit
// allows numbers past 999.
int RecordPlaces(const Settings& cfg) {
  return cfg.MaxRecords > 999 ? 4 : 3;
}

}  // namespace

// The record-number slot in the bottom border starts as "[  0]" and is widened to four places when
// RecordPlaces asks for four.
void DrawHeader(ScreenState& p, const Settings& cfg, const ListStore& store) {
  FrameColors(p);
  p.scr.AtU(1, 1,
            "╔═══════[File Area]═════════╤════[Record Count]════╤═══════[Track Drive]═══════╗");
  for (int r = 2; r <= 3; ++r) {
    p.scr.AtU(r, 1,
              "║                           │                      │                           ║");
  }
  p.scr.AtU(4, 1,
            "╚═══════════════════════════╧══════════════════════╧═════════════════════[  0]═╝");
  if (RecordPlaces(cfg) == 4) p.scr.AtU(4, 73, "[   0]");
  ValueColors(p);
  p.scr.At(2, 3, ShortPath(RTrim(store.CurrentDir)));
  p.scr.At(2, 31, "Total     ");
  p.scr.At(3, 31, "Tagged    ");
  p.scr.At(2, 54, "Drive " + cfg.TrackDrive + " Free");
  p.scr.At(3, 54, "Projected Free  ");
  if (store.ListKind == 2) {
    p.scr.Color(14, 4);
    p.scr.At(4, 7, "[Private Uploads]");
  }
  ClearListArea(p);
}

void DrawStatus(ScreenState& p, const ListStore& s, const OutputState& out, double free_mb) {
  ValueColors(p);
  // Counts take four places, the first in the blank after "Total" and "Tagged".
  p.scr.At(2, 38, FmtInt(s.RecordCount(), 4) + "/" + Mb(s.TotalBytes, 3));
  p.scr.At(3, 38, FmtInt(s.TaggedCount, 4) + "/" + Mb(s.TaggedBytes, 3));
  // Projected free space is the current free space plus the tagged bytes.
  p.scr.At(2, 70, FmtFixed(free_mb, 4, 1) + " MB");
  p.scr.At(3, 70, FmtFixed(free_mb + ToMB(s.TaggedBytes), 4, 1) + " MB");
  DrawKeyBar(p, out);
}

void DrawKeyBar(ScreenState& p, const OutputState& out) {
  struct Piece {
    const char* text;
    int fg, mono_fg;
  };
  // label must outlive pieces, which keep only its c_str pointer.
  std::string label = out.OutputLabel();
  const Piece pieces[] = {{" U", 4, 15}, {"n/", 0, 0},   {"T", 14, 14},          {"agAll│", 0, 0},
                          {"M", 4, 15},  {"ov│", 0, 0},  {"R", 4, 15},           {"en│", 0, 0},
                          {"D", 14, 14}, {"el│", 0, 0},  {"I", 4, 15},           {"ns│", 0, 0},
                          {"E", 4, 15},  {"dit│", 0, 0}, {"L", 4, 15},           {"ocate│", 0, 0},
                          {"S", 11, 11}, {"ort│", 0, 0}, {"Z", 4, 15},           {"ipView│", 0, 0},
                          {"P", 14, 14}, {"rn[", 0, 0},  {label.c_str(), 5, 15}, {"]│User", 0, 0},
                          {"O", 4, 15},  {"pts", 0, 0}};
  p.scr.Locate(25, 1);
  for (const auto& piece : pieces) {
    // Mono swaps in its own foreground for each piece; the background stays 3.
    p.scr.Color(p.Mono ? piece.mono_fg : piece.fg, 3);
    p.scr.PrintU(piece.text);
  }
  int col = p.scr.col();
  if (col <= 80) p.scr.Print(std::string(static_cast<size_t>(81 - col), ' '));
}

void DrawRows(ScreenState& p, const Settings& cfg, ListStore& s, const ViewState& v,
              const OutputState& out, double free_mb) {
  FrameColors(p);
  const int places = RecordPlaces(cfg);
  p.scr.At(4, 78 - places, FmtInt(v.Current(), places));
  for (int r = 1; r <= 20; ++r) {
    // Window row r (1-20, screen rows 5-24) shows record FirstShown + r; rows past the end are
    // blanked in plain colours.
    int e = v.FirstShown + r;
    if (e > s.RecordCount()) {
      SetColor(p, 7, 1, 7, 0);
      p.scr.At(r + 4, 1, std::string(80, ' '));
      continue;
    }
    const Entry& entry = s.At(e);
    bool tagged = entry.Rec.Tagged;
    if (r == v.CursorRow) {
      if (tagged) {
        SetColor(p, 4, 7, 15, 7);
      } else {
        SetColor(p, 15, 5, 15, 7);
      }
    } else if (tagged) {
      SetColor(p, 15, 4, 7, 0);
    } else {
      SetColor(p, 7, 1, 7, 0);
    }
    // In mono the tagged colours cannot be told apart, so tagged rows also get a mark at each end.
    bool marks = p.Mono && tagged;
    std::string left = marks ? "\xAF" : " ";   // »
    std::string right = marks ? "\xAE" : " ";  // «
    std::string row;
    const std::string& line = entry.Line;
    // Both layouts fill 80 columns. Comments take 1 + 78 + 1. Files take 1 + 12 for the name + 18
    // (size 8, two blanks, date 8, or the 18-place not-found mark) + 48 for the rest of the line +
    // 1.
    if (entry.Rec.IsComment()) {
      row = left + Pad(line, 78) + right;
    } else {
      row = left + Pad(line.substr(0, 12), 12);
      if (entry.Rec.IsMissing()) {
        row += std::string("  \x10") + "File Not Found" + "\x11";
      } else {
        row += FmtInt(entry.Rec.Size, 8) + "  " + Pad(entry.Rec.DateText, 8);
      }
      row += Pad(line.size() > 12 ? std::string_view(line).substr(12) : std::string_view(), 48);
      row += right;
    }
    p.scr.At(r + 4, 1, row);
  }
  // An empty list resets the totals and tags, zeroes the record number and overwrites the window
  // with a notice.
  if (s.RecordCount() == 0) {
    // The list stays held: the save that follows deletes or rewrites it under the same lock.
    s.TotalBytes = 0;
    s.MissingCount = 0;
    UntagAll(s);
    DrawStatus(p, s, out, free_mb);
    p.scr.Color(15, 3);
    p.scr.At(4, 78 - places, FmtInt(0, places));
    p.scr.Color(14, 4);
    p.scr.At(6, 6,
             " No Records Listed in " + s.CurrentDir + "\\" +
                 cfg.ListNames[static_cast<size_t>(s.ListKind)] + " ");
  }
}

void CursorDown(ViewState& v, const ListStore& store) {
  int n = store.RecordCount();
  ++v.CursorRow;
  // With fewer than 20 records the cursor stops on the last one. At row 20 the window scrolls
  // until the last record is at the bottom, where FirstShown is n - 20.
  if (v.CursorRow > n) v.CursorRow = n;
  if (v.CursorRow > 20) {
    v.CursorRow = 20;
    if (v.FirstShown < n - 20) ++v.FirstShown;
  }
}

void CursorUp(ViewState& v) {
  --v.CursorRow;
  if (v.CursorRow < 1) {
    v.CursorRow = 1;
    if (v.FirstShown > 0) --v.FirstShown;
  }
}

void MoveView(ViewState& v, const ListStore& store, const std::string& k) {
  int n = store.RecordCount();
  // Tab jumps to the middle window row once there are more than 10 records.
  if (k == Chr(9)) {
    if (n > 10) v.CursorRow = 10;
    return;
  }
  if (!IsExt(k)) return;
  switch (ScanOf(k)) {
    case scan::kShiftTab:
      if (n > 40) {
        // Shift-Tab jumps to the middle of a long list: 101 records give FirstShown 50, since 50.5
        // rounds to even.
        v.FirstShown = RoundHalfEven(n / 2.0);
        v.CursorRow = 1;
      }
      break;
    case scan::kUp:
      CursorUp(v);
      break;
    case scan::kDown:
      CursorDown(v, store);
      break;
    case scan::kPgUp:
      // PgUp at the top moves the cursor to the first row; otherwise only the window moves up by
      // 20, clamped at 0.
      if (v.FirstShown == 0) v.CursorRow = 1;
      v.FirstShown -= 20;
      if (v.FirstShown < 0) v.FirstShown = 0;
      break;
    case scan::kPgDn:
      // PgDn at the end moves the cursor to row 20, or to the last record when there are fewer
      // than 20. The window moves 20, clamped to n - 20 and then to 0, so with 45 records
      // FirstShown 20 becomes 25.
      if (v.FirstShown == n - 20) v.CursorRow = 20;
      if (n < 20) v.CursorRow = n;
      v.FirstShown += 20;
      if (v.FirstShown > n - 20) v.FirstShown = n - 20;
      if (v.FirstShown < 0) v.FirstShown = 0;
      break;
    case scan::kHome:
      v.CursorRow = 1;
      break;
    case scan::kEnd:
      v.CursorRow = n >= 20 ? 20 : n;
      break;
    case scan::kCtrlHome:
      v.FirstShown = 0, v.CursorRow = 1;
      break;
    case scan::kCtrlEnd:
      if (n >= 20) {
        v.CursorRow = 20;
        v.FirstShown = n - 20;
      } else {
        v.CursorRow = n;
      }
      break;
    default:
      break;
  }
}

void ToggleTag(Program& p, bool advance) {
  auto& s = p.store;
  int e = p.view.Current();
  // Does nothing when no record is current, as in an empty list.
  if (e < 1 || e > s.RecordCount()) return;
  auto& rec = s.At(e).Rec;
  if (rec.Tagged) {
    rec.Tagged = false;
    s.TaggedBytes -= rec.Size;
    --s.TaggedCount;
  } else {
    rec.Tagged = true;
    s.TaggedBytes += rec.Size;
    ++s.TaggedCount;
  }
  if (advance) CursorDown(p.view, p.store);
  DrawStatus(p, p.store, p.out, p.FreeMBValue);
}

void TagAll(Program& p) {
  UntagAll(p.store);
  // Alt-T tags every entry, comments included; any other key tags only file records. Clearing
  // first keeps the counts from doubling.
  bool every = p.LastKey == Ext(scan::kAltT);
  auto& s = p.store;
  for (auto& e : s.Entries) {
    if (every || e.Rec.IsFile()) {
      e.Rec.Tagged = true;
      s.TaggedBytes += e.Rec.Size;
      ++s.TaggedCount;
    }
  }
  DrawStatus(p, p.store, p.out, p.FreeMBValue);
}

void UntagAll(ListStore& store) {
  for (auto& e : store.Entries) e.Rec.Tagged = false;
  store.TaggedBytes = 0;
  store.TaggedCount = 0;
}

}  // namespace sk
