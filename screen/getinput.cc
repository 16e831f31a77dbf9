#include "screen/getinput.h"

#include <algorithm>
#include <optional>

#include "screen/screenstate.h"
#include "screen/utils.h"

namespace sk {

namespace {

constexpr int kCounterCol = 75;
constexpr int kCounterWidth = 6;
// How long the copy sign stays before the text comes back.
constexpr int kCopySignMs = 150;
constexpr char kCopySign = '\xF9';  // ∙

// One edit: the reply, where the cursor is in it and how far the field is scrolled.
// Always pos == scroll + cursor_col.
class Field {
 public:
  // The field starts unscrolled with the cursor on text position start.
  Field(ScreenState& p, int row, int col, int start, int width, int reply_len, std::string reply)
      : p_(p),
        row_(row),
        col_(col),
        width_(width),
        reply_len_(reply_len),
        reply_(std::move(reply)) {
    Show(start);
  }

  const std::string& reply() const { return reply_; }
  int cursor_col() const { return cursor_col_; }

  void Draw() {
    p_.scr.ShowCursor(false);
    std::string shown = static_cast<size_t>(scroll_) < reply_.size()
                            ? reply_.substr(static_cast<size_t>(scroll_))
                            : std::string();
    p_.scr.At(row_, col_, Pad(shown, static_cast<size_t>(width_)));
    if (p_.ed.CounterMode != 0) {
      int n = p_.ed.CounterMode == 2 ? pos_ + 13 : pos_;
      p_.scr.At(row_, kCounterCol, " [" + FmtInt(n, 3) + "]");
    }
    p_.scr.Locate(row_, col_ + cursor_col_ - 1);
    p_.scr.ShowCursor(true);
  }

  // Handles one key; the exit code when the key ends the edit.
  std::optional<int> Handle(const Key& k) {
    if (k == Chr(13)) return 0;
    if (k == Ext(scan::kUp)) return -1;
    if (k == Ext(scan::kDown)) return 1;
    if (k == Chr(27)) return 2;
    if (k == Chr(8)) {
      if (pos_ > 1) {
        reply_.erase(static_cast<size_t>(pos_ - 2), 1);
        Left();
        limit_ = false;
      }
      return std::nullopt;
    }
    if (k.size() == 1) {
      auto c = static_cast<unsigned char>(k[0]);
      if (c < 32 || c > 126) return std::nullopt;
      Type(static_cast<char>(c));
      if (reply_len_ == 1) {
        reply_ = Upper(reply_);
        p_.scr.At(row_, col_ + cursor_col_ - 1, reply_);
        return 0;
      }
      return std::nullopt;
    }
    if (IsExt(k)) Extended(ScanOf(k));
    return std::nullopt;
  }

 private:
  int Len() const { return static_cast<int>(reply_.size()); }
  // Past the end counts as a non-blank, as the word moves want it.
  bool BlankAt(int pos) const {
    return pos <= Len() && reply_[static_cast<size_t>(pos - 1)] == ' ';
  }

  void Right() {
    if (cursor_col_ < width_) {
      ++cursor_col_;
    } else {
      ++scroll_;
    }
    ++pos_;
  }

  void Left() {
    if (cursor_col_ > 1) {
      --cursor_col_;
    } else {
      --scroll_;
    }
    --pos_;
  }

  void Type(char c) {
    auto at = static_cast<size_t>(pos_ - 1);
    if (pos_ < reply_len_) {
      if (p_.ed.InsertMode) {
        reply_.insert(at, 1, c);
      } else if (pos_ <= Len()) {
        reply_[at] = c;
      } else {
        reply_ += c;
      }
      if (Len() > reply_len_) reply_.resize(static_cast<size_t>(reply_len_));
      Right();
      return;
    }
    // At the last position the character replaces the last one; the second such in a row beeps.
    reply_ = reply_.substr(0, static_cast<size_t>(reply_len_ - 1)) + c;
    if (limit_) {
      p_.con.Bell();
    } else {
      limit_ = true;
    }
  }

  void WordRight() {
    while (!BlankAt(pos_) && pos_ <= Len() && pos_ < reply_len_) Right();
    while (BlankAt(pos_) && pos_ != Len() && pos_ < reply_len_) Right();
  }

  void WordLeft() {
    while (pos_ > 1 && !BlankAt(pos_)) Left();
    while (pos_ > 1 && BlankAt(pos_)) Left();
    while (pos_ > 1 && !BlankAt(pos_)) Left();
    if (pos_ != 1) Right();
  }

  // Puts the cursor on a text position, scrolled only as far as the field needs.
  void Show(int target) {
    if (target <= width_) {
      scroll_ = 0;
      cursor_col_ = target;
    } else {
      cursor_col_ = width_;
      scroll_ = target - width_;
    }
    pos_ = target;
  }

  void Copy() {
    p_.ed.Clipboard = pos_ <= Len() ? reply_.substr(static_cast<size_t>(pos_ - 1)) : std::string();
    p_.scr.ShowCursor(false);
    p_.scr.At(row_, col_ + cursor_col_ - 1,
              std::string(static_cast<size_t>(width_ - cursor_col_ + 1), kCopySign));
    p_.con.Pause(p_.scr, kCopySignMs);
    // The next pass of the loop writes the text back over the sign.
  }

  void Extended(int code) {
    switch (code) {
      case scan::kRight:
        if (pos_ <= Len() && pos_ < reply_len_) Right();
        break;
      case scan::kLeft:
        if (pos_ > 1) Left();
        limit_ = false;
        break;
      case scan::kCtrlRight:
        WordRight();
        break;
      case scan::kCtrlLeft:
        WordLeft();
        limit_ = false;
        break;
      case scan::kIns:
        p_.ed.InsertMode = !p_.ed.InsertMode;
        p_.scr.SetCursorShape(p_.ed.InsertMode ? CursorShape::kBlock : CursorShape::kUnderline);
        break;
      case scan::kDel:
        if (pos_ <= Len()) reply_.erase(static_cast<size_t>(pos_ - 1), 1);
        break;
      case scan::kHome:
        pos_ = cursor_col_ = 1, scroll_ = 0;
        break;
      case scan::kEnd:
        Show(Len() < reply_len_ ? Len() + 1 : reply_len_);
        break;
      case scan::kAltC:
        Copy();
        break;
      case scan::kAltP:
        reply_ = reply_.substr(0, static_cast<size_t>(pos_ - 1)) + p_.ed.Clipboard;
        if (Len() > reply_len_) reply_.resize(static_cast<size_t>(reply_len_));
        break;
      case scan::kAltD:
        if (pos_ <= Len()) reply_.erase(static_cast<size_t>(pos_ - 1));
        break;
      default:
        break;
    }
  }

  ScreenState& p_;
  const int row_, col_, width_, reply_len_;
  std::string reply_;
  int cursor_col_ = 1;
  int pos_ = 1;
  int scroll_ = 0;
  bool limit_ = false;
};

[[noreturn]] void ParameterError(ScreenState& p) {
  p.scr.Cls();
  p.scr.At(1, 1, "  Parameter Error in LineEdit:  FieldLen% must not be greater than ReplyLen%");
  p.con.Pause(p.scr, 0);  // the message stays on the screen the terminal is handed back with
  throw ProgramEnd{1};
}

}  // namespace

void LineEdit(ScreenState& p, int row, int col, int& cursor_col, int field_len, int reply_len,
              std::string& reply, int& exit_code) {
  if (field_len > reply_len) ParameterError(p);
  const std::string saved = reply;
  int len = static_cast<int>(reply.size());
  if (cursor_col > len + 1) cursor_col = len + 1;
  if (len > reply_len) reply.resize(static_cast<size_t>(reply_len));
  int width = p.ed.CounterMode != 0 ? field_len - kCounterWidth : field_len;
  // A start beyond the cut reply or beyond the field's width would put the cursor where no
  // text is shown; no caller here asks for one, but the field must stay consistent if one does.
  int start = std::max(1, std::min(cursor_col, static_cast<int>(reply.size()) + 1));
  Field field(p, row, col, start, width, reply_len, reply);
  if (p.ed.InsertMode) p.scr.SetCursorShape(CursorShape::kBlock);

  std::optional<int> code;
  while (!code) {
    field.Draw();
    code = field.Handle(p.con.Wait(p.scr));
  }
  reply = *code == 2 ? saved : field.reply();
  for (char& c : reply) {
    if (c == '\0') c = ' ';
  }
  cursor_col = field.cursor_col();
  exit_code = *code;
  p.scr.ShowCursor(false);
  p.scr.SetCursorShape(CursorShape::kUnderline);
}

}  // namespace sk
