#include "screen/browser.h"

#include <cmath>

#include "screen/doscalls.h"
#include "screen/program.h"
#include "screen/utils.h"

namespace sk {

namespace {

void FrameColors(Program& p) {
  SetColor(p, 15, 3, 15, 0);
}
void ValueColors(Program& p) {
  SetColor(p, 0, 3, 15, 0);
}

std::string Mb(int64_t bytes, int int_digits) {
  return FmtFixed(ToMB(bytes), int_digits, 1) + " MB";
}

// Places of the record number in the bottom border: a fourth, in front, when the line limit
// allows numbers past 999.
int RecordPlaces(const Program& p) {
  return p.cfg.MaxRecords > 999 ? 4 : 3;
}

}  // namespace

void DrawHeader(Program& p) {
  FrameColors(p);
  p.scr.AtU(1, 1,
            "╔═══════[File Area]═════════╤════[Record Count]════╤═══════[Track Drive]═══════╗");
  for (int r = 2; r <= 3; ++r) {
    p.scr.AtU(r, 1,
              "║                           │                      │                           ║");
  }
  p.scr.AtU(4, 1,
            "╚═══════════════════════════╧══════════════════════╧═════════════════════[  0]═╝");
  if (RecordPlaces(p) == 4) p.scr.AtU(4, 73, "[   0]");
  ValueColors(p);
  p.scr.At(2, 3, ShortPath(RTrim(p.store.CurrentDir)));
  p.scr.At(2, 31, "Total     ");
  p.scr.At(3, 31, "Tagged    ");
  p.scr.At(2, 54, "Drive " + p.cfg.TrackDrive + " Free");
  p.scr.At(3, 54, "Projected Free  ");
  if (p.store.ListKind == 2) {
    p.scr.Color(14, 4);
    p.scr.At(4, 7, "[Private Uploads]");
  }
  ClearListArea(p);
}

void DrawStatus(Program& p) {
  ValueColors(p);
  const auto& s = p.store;
  // Counts take four places, the first in the blank after "Total" and "Tagged".
  p.scr.At(2, 38, FmtInt(s.RecordCount(), 4) + "/" + Mb(s.TotalBytes, 3));
  p.scr.At(3, 38, FmtInt(s.TaggedCount, 4) + "/" + Mb(s.TaggedBytes, 3));
  p.scr.At(2, 70, FmtFixed(FreeMB(p), 4, 1) + " MB");
  p.scr.At(3, 70, FmtFixed(FreeMB(p) + ToMB(s.TaggedBytes), 4, 1) + " MB");
  DrawKeyBar(p);
}

void DrawKeyBar(Program& p) {
  struct Piece {
    const char* text;
    int fg, mono_fg;
  };
  std::string label = p.out.OutputLabel();
  const Piece pieces[] = {{" U", 4, 15}, {"n/", 0, 0},   {"T", 14, 14},          {"agAll│", 0, 0},
                          {"M", 4, 15},  {"ov│", 0, 0},  {"R", 4, 15},           {"en│", 0, 0},
                          {"D", 14, 14}, {"el│", 0, 0},  {"I", 4, 15},           {"ns│", 0, 0},
                          {"E", 4, 15},  {"dit│", 0, 0}, {"L", 4, 15},           {"ocate│", 0, 0},
                          {"S", 11, 11}, {"ort│", 0, 0}, {"Z", 4, 15},           {"ipView│", 0, 0},
                          {"P", 14, 14}, {"rn[", 0, 0},  {label.c_str(), 5, 15}, {"]│User", 0, 0},
                          {"O", 4, 15},  {"pts", 0, 0}};
  p.scr.Locate(25, 1);
  for (const auto& piece : pieces) {
    p.scr.Color(p.Mono ? piece.mono_fg : piece.fg, 3);
    p.scr.PrintU(piece.text);
  }
  int col = p.scr.col();
  if (col <= 80) p.scr.Print(std::string(static_cast<size_t>(81 - col), ' '));
}

void DrawRows(Program& p) {
  auto& v = p.view;
  const auto& s = p.store;
  FrameColors(p);
  const int places = RecordPlaces(p);
  p.scr.At(4, 78 - places, FmtInt(v.Current(), places));
  for (int r = 1; r <= 20; ++r) {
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
    bool marks = p.Mono && tagged;
    std::string left = marks ? "\xAF" : " ";   // »
    std::string right = marks ? "\xAE" : " ";  // «
    std::string row;
    const std::string& line = entry.Line;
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
  if (s.RecordCount() == 0) {
    // The list stays held: the save that follows deletes or rewrites it under the same lock.
    p.store.TotalBytes = 0;
    p.store.MissingCount = 0;
    UntagAll(p);
    DrawStatus(p);
    p.scr.Color(15, 3);
    p.scr.At(4, 78 - places, FmtInt(0, places));
    p.scr.Color(14, 4);
    p.scr.At(6, 6,
             " No Records Listed in " + p.store.CurrentDir + "\\" +
                 p.cfg.ListNames[static_cast<size_t>(p.store.ListKind)] + " ");
  }
}

void CursorDown(Program& p) {
  auto& v = p.view;
  int n = p.store.RecordCount();
  ++v.CursorRow;
  if (v.CursorRow > n) v.CursorRow = n;
  if (v.CursorRow > 20) {
    v.CursorRow = 20;
    if (v.FirstShown < n - 20) ++v.FirstShown;
  }
}

void CursorUp(Program& p) {
  auto& v = p.view;
  --v.CursorRow;
  if (v.CursorRow < 1) {
    v.CursorRow = 1;
    if (v.FirstShown > 0) --v.FirstShown;
  }
}

void MoveView(Program& p) {
  auto& v = p.view;
  int n = p.store.RecordCount();
  const std::string& k = p.LastKey;
  if (k == Chr(9)) {
    if (n > 10) v.CursorRow = 10;
    return;
  }
  if (!IsExt(k)) return;
  switch (ScanOf(k)) {
    case scan::kShiftTab:
      if (n > 40) {
        v.FirstShown = RoundHalfEven(n / 2.0);
        v.CursorRow = 1;
      }
      break;
    case scan::kUp:
      CursorUp(p);
      break;
    case scan::kDown:
      CursorDown(p);
      break;
    case scan::kPgUp:
      if (v.FirstShown == 0) v.CursorRow = 1;
      v.FirstShown -= 20;
      if (v.FirstShown < 0) v.FirstShown = 0;
      break;
    case scan::kPgDn:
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
  if (advance) CursorDown(p);
  DrawStatus(p);
}

void TagAll(Program& p) {
  UntagAll(p);
  bool every = p.LastKey == Ext(scan::kAltT);
  auto& s = p.store;
  for (auto& e : s.Entries) {
    if (every || e.Rec.IsFile()) {
      e.Rec.Tagged = true;
      s.TaggedBytes += e.Rec.Size;
      ++s.TaggedCount;
    }
  }
  DrawStatus(p);
}

void UntagAll(Program& p) {
  for (auto& e : p.store.Entries) e.Rec.Tagged = false;
  p.store.TaggedBytes = 0;
  p.store.TaggedCount = 0;
}

}  // namespace sk
