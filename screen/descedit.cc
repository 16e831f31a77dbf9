/*
 * Changes the loaded list in place from the browser: description and comment-line edits, comment
 * insertion, and file renames. Each edit runs LineEdit on the screen row of the highlighted entry.
 * It writes the reply back through the store only when the edit did not end with Esc (exit code
 * 2). When an edit ends with Up or Down, the highlight follows, so entries can be edited one after
 * another.
 */
#include "screen/descedit.h"

#include "platform/dos.h"
#include "screen/browser.h"
#include "screen/getinput.h"
#include "screen/loadlist.h"
#include "screen/program.h"
#include "screen/utils.h"
#include "work/lineedit.h"

namespace sk {

namespace {

bool HasCurrentEntry(const ListStore& store, const ViewState& view) {
  int e = view.Current();
  // Current() counts from 1; an empty list or a cursor past the last record leaves nothing to
  // edit.
  return e >= 1 && e <= store.RecordCount();
}

int EntryRow(const ViewState& view) {
  // The list rows sit four screen rows below the cursor row's number.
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
  // Only the initial letters of Copy, Paste and Delete get colour 4, marking the letters used with
  // Alt.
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
    // The destructor resets CounterMode even if LineEdit throws, so later prompts show no counter.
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
  const int record_len = p.cfg.RecordLen;
  int exit_code = 2;
  if (!entry.Rec.IsComment()) {
    std::string reply = DescriptionOf(entry);
    // The description field is 48 columns wide at column 33, holds up to RecordLen minus
    // kDescriptionStart characters, and its counter (mode 2) shows the position plus 13.
    exit_code =
        EditWithCounter(p, 2, EntryRow(p.view), 33, 6, 48, record_len - kDescriptionStart, reply);
    // Esc leaves the entry unchanged and the highlight where it is.
    if (exit_code == 2) return;
    SetDescription(p.store, entry, reply);
  } else {
    std::string reply = entry.Line;
    // A comment line is edited whole across 79 columns, up to the full record length, with a plain
    // position counter.
    exit_code = EditWithCounter(p, 1, EntryRow(p.view), 2, 2, 79, record_len, reply);
    if (exit_code == 2) return;
    SetCommentLine(p.store, entry, reply);
  }
  FollowExit(p.view, p.store, exit_code);
}

void InsertComment(Program& p) {
  // A refused insertion only sounds the bell; the list stays as it was.
  if (!InsertCommentLine(p.store, p.view.Current(), p.cfg.MaxRecords)) p.con.Bell();
}

void RenameFile(Program& p) {
  if (!HasCurrentEntry(p.store, p.view)) return;
  Entry& entry = p.store.At(p.view.Current());
  // Comment lines and other non-file records have no file to rename.
  if (!entry.Rec.IsFile()) return;
  p.scr.Color(0, 3);
  p.scr.At(25, 1, std::string(80, ' '));
  p.scr.At(25, 6, "Enter new Filename, then press Enter or Arrow Keys ...(ESC to Cancel)");
  p.scr.Color(7, 0);
  std::string reply = ListedName(entry.Line);
  int cursor_col = 1, exit_code = 2;
  LineEdit(p, EntryRow(p.view), 2, cursor_col, kNameField, kNameField, reply, exit_code);
  // A reply containing a blank is refused, as is Esc; neither the disk nor the list changes.
  if (exit_code == 2 || reply.find(' ') != std::string::npos) return;
  // A name longer than eight characters needs a dot among its first nine: "LONGNAME.TXT" passes,
  // "LONGNAMES" is refused.
  if (reply.size() > 8 && reply.substr(0, 9).find('.') == std::string::npos) return;
  {
    // Under the soft trap, a failing rename only raises FailFlag instead of ending the program.
    TrapScope soft(p, TrapKind::kSoft);
    Step(p, [&] { RenameEntryFile(p, p.store, p.view.Current(), reply); });
  }
  FollowExit(p.view, p.store, exit_code);
  // Lowers the flag so this failure does not carry into the next trapped step.
  p.traps.FailFlag = false;
}

}  // namespace sk
