#include "screen/descedit.h"

#include "platform/dos.h"
#include "screen/browser.h"
#include "screen/getinput.h"
#include "screen/loadlist.h"
#include "screen/program.h"
#include "screen/utils.h"

namespace sk {

namespace {

constexpr int kNameField = 12;
constexpr int kDescriptionStart = 13;  // index of a line's column 14

bool HasCurrentEntry(const ListStore& store, const ViewState& view) {
  int e = view.Current();
  return e >= 1 && e <= store.RecordCount();
}

int EntryRow(const ViewState& view) {
  return view.CursorRow + 4;
}

// Up and Down end an edit and move the highlight, so a list can be walked entry by entry.
void FollowExit(ViewState& view, const ListStore& store, int exit_code) {
  if (exit_code == 1) CursorDown(view, store);
  if (exit_code == -1) CursorUp(view);
}

void EditKeyBar(ScreenState& p) {
  p.scr.Color(0, 3);
  p.scr.At(25, 1, std::string(80, ' '));
  p.scr.AtU(25, 1, " │←→ ↕│Ctrl ←→│Home/End│Backspc│Ins/Del│Alt-");
  struct Piece {
    const char* text;
    int fg;
  };
  for (const Piece& piece : {Piece{"C", 4}, Piece{"opy/", 0}, Piece{"P", 4}, Piece{"aste│Alt-", 0},
                             Piece{"D", 4}, Piece{"elete│Enter│ESC│", 0}}) {
    p.scr.Fg(piece.fg);
    p.scr.PrintU(piece.text);
  }
}

// LineEdit with a position counter for this one call.
int EditWithCounter(ScreenState& p, int counter_mode, int row, int col, int cursor_col,
                    int field_len, int reply_len, std::string& reply) {
  struct CounterScope {
    ScreenState& p;
    ~CounterScope() { p.ed.CounterMode = 0; }
  } scope{p};
  p.ed.CounterMode = counter_mode;
  int exit_code = 2;
  LineEdit(p, row, col, cursor_col, field_len, reply_len, reply, exit_code);
  return exit_code;
}

}  // namespace

void EditDescription(Program& p) {
  if (!HasCurrentEntry(p.store, p.view)) return;
  EditKeyBar(p);
  p.scr.Color(7, 0);
  Entry& entry = p.store.At(p.view.Current());
  std::string& line = entry.Line;
  const int record_len = p.cfg.RecordLen;
  int exit_code = 2;
  if (!entry.Rec.IsComment()) {
    std::string reply = line.size() > kDescriptionStart ? line.substr(kDescriptionStart) : "";
    // Lets the cursor start just after a bare counter such as "[00]".
    if (!reply.empty() && reply.back() == ']') reply += ' ';
    exit_code =
        EditWithCounter(p, 2, EntryRow(p.view), 33, 6, 48, record_len - kDescriptionStart, reply);
    if (exit_code == 2) return;
    line = Pad(line, kDescriptionStart) + reply;
  } else {
    std::string reply = line;
    exit_code = EditWithCounter(p, 1, EntryRow(p.view), 2, 2, 79, record_len, reply);
    if (exit_code == 2) return;
    // A line that begins with a blank is what keeps it a comment line.
    if (reply.empty() || reply[0] != ' ') reply.insert(0, 1, ' ');
    line = reply;
  }
  p.store.ListModified = true;
  FollowExit(p.view, p.store, exit_code);
}

void InsertComment(Program& p) {
  auto& s = p.store;
  if (s.RecordCount() >= p.cfg.MaxRecords) {
    p.con.Bell();
    return;
  }
  int at = p.view.Current();
  if (at < 1) at = 1;
  if (at > s.RecordCount() + 1) at = s.RecordCount() + 1;
  Entry blank;
  blank.Line = " ";
  blank.Rec.DateText = kCommentText;
  s.Entries.insert(s.Entries.begin() + (at - 1), std::move(blank));
  s.ListModified = true;
}

void RenameFile(Program& p) {
  if (!HasCurrentEntry(p.store, p.view)) return;
  Entry& entry = p.store.At(p.view.Current());
  if (!entry.Rec.IsFile()) return;
  p.scr.Color(0, 3);
  p.scr.At(25, 1, std::string(80, ' '));
  p.scr.At(25, 6, "Enter new Filename, then press Enter or Arrow Keys ...(ESC to Cancel)");
  p.scr.Color(7, 0);
  std::string old_name = ListedName(entry.Line);
  std::string reply = old_name;
  int cursor_col = 1, exit_code = 2;
  LineEdit(p, EntryRow(p.view), 2, cursor_col, kNameField, kNameField, reply, exit_code);
  if (exit_code == 2 || reply.find(' ') != std::string::npos) return;
  if (reply.size() > 8 && reply.substr(0, 9).find('.') == std::string::npos) return;
  std::string new_name = Upper(RTrim(reply));
  bool renamed;
  {
    TrapScope soft(p, TrapKind::kSoft);
    renamed = Step(p, [&] {
      // Only plain 8.3 names keep the file in its area: a path, a drive or ".." would move a
      // file, and a wildcard names none. Refused like any name the system will not take.
      if (!IsValid83(old_name) || !IsValid83(new_name)) {
        throw DosError(64, old_name + " to " + new_name + ": not a plain file name");
      }
      p.dos.Rename(JoinPath(p.store.CurrentDir, old_name), JoinPath(p.store.CurrentDir, new_name));
    });
  }
  if (renamed) {
    // A name followed inside its field by more than padding ("2all.zip  12/15/2010") keeps
    // all that follows it.
    const size_t after =
        entry.Line.compare(0, old_name.size(), old_name) == 0 ? old_name.size() : kNameField;
    const std::string_view rest = std::string_view(entry.Line).substr(after);
    if (RTrim(rest.substr(0, kNameField - after)).empty()) {
      entry.Line = Pad(new_name, kNameField) +
                   (entry.Line.size() > kNameField ? entry.Line.substr(kNameField) : "");
    } else {
      entry.Line = new_name + std::string(rest);
    }
    p.store.ListModified = true;
  }
  FollowExit(p.view, p.store, exit_code);
  p.traps.FailFlag = false;
}

}  // namespace sk
