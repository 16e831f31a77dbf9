/*
 * Drives a real terminal through ncursesw as a mirror of a VScreen. Start checks the terminal,
 * sets the locale, modes, colour pairs and key bindings, and arms the fatal-signal and atexit
 * restores before anything is drawn. Poll, Wait, Show and Pause first copy the virtual screen into
 * a pad, and the terminal is updated only when the generation, cursor or size has changed. Keys
 * are read through KeyDecoder in short slices so stop flags and hangups are noticed. Suspend and
 * Resume hand the terminal to a child and take it back, while Restore and Finish give it up for
 * good.
 */
#include "platform/terminal_console.h"

#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/signals.h"

namespace sk {
namespace {

// Milliseconds curses waits after a lone Esc for the rest of a key sequence; used when SKESCDELAY
// is unset or unusable.
constexpr int kDefaultEscDelay = 25;
constexpr int kWaitSliceMs = 100;  // how long a blocking read goes without looking at the flag
constexpr char kMetaOn[] = "\x1b[?1036h";
constexpr char kMetaOff[] = "\x1b[?1036l";
constexpr char kShapeBlock[] = "\x1b[2 q";
constexpr char kShapeUnderline[] = "\x1b[4 q";
constexpr char kShapeDefault[] = "\x1b[0 q";
// Shown in place of the screen while the terminal is smaller than VScreen's 80 x 25.
constexpr char kNotice[] = "Please enlarge the terminal to 80 x 25";

// Curses colour numbers in DOS colour order.
constexpr short kBase[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// How Paint turns a cell's colours into curses attributes. SetupColours picks it from what the
// terminal offers, and kMono stays when colours cannot start.
enum class Palette { k16, k8, kMono };

// Accepts only a whole decimal number from 0 to 10000. "50" gives 50, while "50ms", "-1" or
// "20000" fall back to the default.
int EscDelayFromEnv() {
  const char* v = std::getenv("SKESCDELAY");
  if (!v || !*v) return kDefaultEscDelay;
  char* end = nullptr;
  long ms = std::strtol(v, &end, 10);
  if (*end || ms < 0 || ms > 10000) return kDefaultEscDelay;
  return static_cast<int>(ms);
}

// Takes the user's locale, then forces a UTF-8 character type when that locale is not UTF-8, since
// Paint writes wide characters. It must run before newterm.
void EnsureUtf8Locale() {
  setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
}

// True when terminfo has the Ss capability, or failing that when TERM starts with one of the
// listed prefixes; cursor-shape sequences are sent only then.
bool HasShapes() {
  const char* ss = tigetstr(const_cast<char*>("Ss"));
  if (ss && ss != reinterpret_cast<char*>(-1)) return true;
  const char* term = std::getenv("TERM");
  std::string t = term ? term : "";
  for (const char* prefix : {"xterm", "tmux", "screen", "rxvt"}) {
    if (t.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// A terminfo string without its padding marks, or the fallback when the terminal has none.
std::string Cap(const char* name, const char* fallback) {
  // tigetstr gives null for an absent capability and (char*)-1 for a name that is not a string
  // capability; both take the fallback.
  const char* s = tigetstr(const_cast<char*>(name));
  if (!s || s == reinterpret_cast<char*>(-1)) return fallback;
  std::string out;
  for (const char* p = s; *p; ++p) {
    // Skips a "$<...>" padding mark up to its '>'; an unclosed "$<" is copied as it stands.
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close) {
        p = close;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// Loops over partial writes until every byte is out; a failed or zero-byte write ends the loop and
// drops the rest.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Straight to the terminal: ncurses empties its own buffer at the end of every update, so
// this lands between updates, in order.
void Emit(std::string_view seq) {
  // Flushes stdio first so anything already buffered for stdout reaches the terminal before seq.
  std::fflush(stdout);
  WriteAll(STDOUT_FILENO, seq);
}

}  // namespace

// Everything one console owns: the curses screen, the pad the virtual screen is painted into, the
// key decoder, and the shown_ fields that record what the terminal last displayed so Mirror can
// skip updates that change nothing.
struct TerminalConsole::State {
  SCREEN* term = nullptr;
  WINDOW* pad = nullptr;
  KeyDecoder decoder;
  int esc_delay = kDefaultEscDelay;
  Palette palette = Palette::kMono;
  bool shapes = false;
  bool active = false;    // screen mode, not suspended
  bool restored = false;  // the terminal was given back for good
  bool dirty = true;      // everything must be drawn again
  bool too_small = false;
  uint64_t shown_generation = 0;
  int shown_visible = -1;  // -1: unknown, so the next mirror sets it
  int shown_shape = -1;
  int shown_row = -1, shown_col = -1;

  void Setup();
  void SetupColours();
  void SetupKeys();
  void Mirror(const VScreen& screen);
  void Paint(const VScreen& screen);
  TermInput Read(int timeout_ms);
  void Unread(TermInput in);
  Key NextKey(const VScreen& screen, bool block);
  void Restore();
};

// The State that now owns the terminal, or null. Start refuses a second one, and RestoreAtExit
// restores this one.
TerminalConsole::State* TerminalConsole::active_ = nullptr;

void TerminalConsole::RestoreAtExit() {
  if (active_) active_->Restore();
}

std::unique_ptr<TerminalConsole> TerminalConsole::Start() {
  if (active_) throw std::runtime_error("the terminal is already in use");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("standard input and output must be a terminal");
  }
  EnsureUtf8Locale();
  struct termios shell_modes;
  // The shell's terminal modes are read before newterm changes them, so the fatal-signal restore
  // can put them back.
  bool have_modes = tcgetattr(STDIN_FILENO, &shell_modes) == 0;

  const char* t = std::getenv("TERM");
  std::string term_name = t && *t ? t : "(unset)";
  auto s = std::make_unique<State>();
  // newterm returns null for a terminal type curses cannot use, which becomes an exception here
  // rather than ending the program as initscr would.
  s->term = newterm(nullptr, stdout, stdin);
  if (!s->term) throw std::runtime_error("cannot use the terminal type " + term_name);
  // A full screen needs cursor addressing; without it (dumb, a printing terminal) the screen
  // would be an unreadable stream, so refuse it before anything is drawn.
  const char* cup = tigetstr("cup");
  if (!cup || cup == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(s->term);
    throw std::runtime_error("the terminal type " + term_name +
                             " cannot place the cursor: set TERM to the terminal in use");
  }
  s->Setup();

  // What a fatal signal writes, fixed now because the handler may not ask terminfo.
  std::string reset = Cap("sgr0", "\x1b[m") + Cap("cnorm", "\x1b[?25h") + Cap("rmkx", "") +
                      Cap("rmcup", "") + kMetaOff;
  // The cursor shape is reset only when shapes were detected, the same condition Restore uses.
  if (s->shapes) reset += kShapeDefault;
  InstallStopHandlers();
  ArmFatalRestore(STDOUT_FILENO, reset, have_modes ? &shell_modes : nullptr);
  // atexit is registered at most once per process across Start calls; if registration fails,
  // hooked stays false and the next Start tries again.
  static bool hooked = false;
  if (!hooked) hooked = std::atexit(RestoreAtExit) == 0;

  // Set only after every step that can throw, so a failed Start leaves no active console.
  active_ = s.get();
  return std::unique_ptr<TerminalConsole>(new TerminalConsole(std::move(s)));
}

TerminalConsole::TerminalConsole(std::unique_ptr<State> state) : s_(std::move(state)) {}

// Restore does nothing when Finish already ran; active_ is cleared only if it still points at this
// console.
TerminalConsole::~TerminalConsole() {
  s_->Restore();
  if (active_ == s_.get()) active_ = nullptr;
}

void TerminalConsole::State::Setup() {
  // Raw mode passes Ctrl-C and other control keys in as input, and nonl keeps Enter as a carriage
  // return.
  raw();
  noecho();
  nonl();
  esc_delay = EscDelayFromEnv();
  set_escdelay(esc_delay);
  // Drawing goes into an offscreen pad the size of the virtual screen, which Mirror copies to the
  // top-left of the terminal. Keys are read through the pad too, so keypad is on for it as well as
  // for stdscr.
  pad = newpad(VScreen::kRows, VScreen::kCols);
  keypad(pad, TRUE);
  keypad(stdscr, TRUE);
  shapes = HasShapes();
  SetupColours();
  SetupKeys();
  Emit(kMetaOn);
  active = true;
}

void TerminalConsole::State::SetupColours() {
  if (!has_colors() || start_color() == ERR) return;
  // Sixteen foregrounds on eight backgrounds need 128 pairs after pair 0, numbered 1 + bg*16 + fg.
  // Fg 14 on bg 1 is pair 31, drawn as COLOR_YELLOW + 8 on COLOR_BLUE.
  if (COLORS >= 16 && COLOR_PAIRS >= 129) {
    palette = Palette::k16;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        init_pair(static_cast<short>(1 + bg * 16 + fg),
                  static_cast<short>(kBase[fg & 7] + (fg & 8)), kBase[bg]);
      }
    }
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    palette = Palette::k8;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 8; ++fg) {
        // XOR with 7 maps fg 7 on bg 0 to pair 0, curses' default pair, which is left alone. Every
        // other combination lands on one of pairs 1 to 63.
        int pair = (bg * 8 + fg) ^ 7;
        if (pair != 0) init_pair(static_cast<short>(pair), kBase[fg], kBase[bg]);
      }
    }
  }
}

void TerminalConsole::State::SetupKeys() {
  // Each terminfo key string that curses already maps to a key code is bound in the decoder to its
  // scan code. key_defined gives that code when the string is bound.
  for (const CapabilityKey& k : CapabilityKeys()) {
    const char* seq = tigetstr(const_cast<char*>(k.name));
    if (!seq || seq == reinterpret_cast<char*>(-1)) continue;
    int code = key_defined(seq);
    if (code > 0) decoder.Bind(code, k.scan);
  }
  // Sequences curses does not know are registered under private codes; any sequence key_defined
  // already matches is left as it is.
  for (const SequenceKey& k : FallbackSequences()) {
    std::string seq(k.bytes);
    if (key_defined(seq.c_str()) == 0) define_key(seq.c_str(), PrivateCode(k.scan));
  }
}

void TerminalConsole::State::Paint(const VScreen& screen) {
  // The screen is built one row at a time and written to the pad in one call per row; the pad is
  // 0-based while VScreen is 1-based.
  cchar_t row[VScreen::kCols];
  for (int r = 1; r <= VScreen::kRows; ++r) {
    for (int c = 1; c <= VScreen::kCols; ++c) {
      const Cell& cell = screen.cell(r, c);
      // Fg values 16-31 carry blink, so fg 30 is colour 14 blinking; the background has no bright
      // half.
      int fg = cell.fg & 15, bg = cell.bg & 7;
      attr_t attr = cell.fg >= 16 ? A_BLINK : A_NORMAL;
      short pair = 0;
      switch (palette) {
        case Palette::k16:
          pair = static_cast<short>(1 + bg * 16 + fg);
          break;
        case Palette::k8:
          pair = static_cast<short>((bg * 8 + (fg & 7)) ^ 7);
          // With eight colours, the bright half of the foreground becomes bold on the base colour.
          if (fg & 8) attr |= A_BOLD;
          break;
        case Palette::kMono:
          if (fg & 8) attr |= A_BOLD;
          // Without colour, any background other than 0 shows as reverse video.
          if (bg != 0) attr |= A_REVERSE;
          break;
      }
      wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
      setcchar(&row[c - 1], glyph, attr, pair, nullptr);
    }
    mvwadd_wchnstr(pad, r - 1, 0, row, VScreen::kCols);
  }
}

void TerminalConsole::State::Mirror(const VScreen& screen) {
  if (!active) return;
  // Below 80 x 25 only the notice is drawn, once on entry and again after each resize. When the
  // terminal grows back, too_small turns into dirty and forces a full repaint.
  if (LINES < VScreen::kRows || COLS < VScreen::kCols) {
    if (!too_small || dirty) {
      werase(stdscr);
      mvwaddnstr(stdscr, 0, 0, kNotice, COLS);
      curs_set(0);
      // The notice hides the cursor, so shown_visible records that and the next full mirror sets
      // the visibility again.
      shown_visible = 0;
      wnoutrefresh(stdscr);
      doupdate();
    }
    too_small = true;
    dirty = false;
    return;
  }
  if (too_small) {
    too_small = false;
    dirty = true;
  }
  // The text position can be column 81 right after column 80 is written, so it is clamped to a
  // cell the cursor can sit on.
  int row = std::clamp(screen.row(), 1, VScreen::kRows);
  int col = std::clamp(screen.col(), 1, VScreen::kCols);
  int visible = screen.cursor_visible() ? 1 : 0;
  int shape = static_cast<int>(screen.cursor_shape());
  // A hidden cursor's shape change is no reason to update; the shape is sent once the cursor
  // shows.
  bool changed = dirty || screen.generation() != shown_generation || visible != shown_visible ||
                 row != shown_row || col != shown_col || (visible && shape != shown_shape);
  if (!changed) return;
  if (dirty) {
    werase(stdscr);
    wnoutrefresh(stdscr);
    // clearok makes the next doupdate redraw the whole terminal rather than only what curses
    // believes changed.
    clearok(curscr, TRUE);
  }
  if (dirty || screen.generation() != shown_generation) Paint(screen);
  shown_generation = screen.generation();
  if (visible != shown_visible) curs_set(visible);
  if (visible && shapes && shape != shown_shape) {
    Emit(screen.cursor_shape() == CursorShape::kBlock ? kShapeBlock : kShapeUnderline);
    shown_shape = shape;
  }
  shown_visible = visible;
  shown_row = row;
  shown_col = col;
  // The cursor is placed in the pad, and pnoutrefresh copies pad rows 0-24 to terminal rows 0-24,
  // so doupdate leaves the cursor there.
  wmove(pad, row - 1, col - 1);
  pnoutrefresh(pad, 0, 0, 0, 0, VScreen::kRows - 1, VScreen::kCols - 1);
  doupdate();
  dirty = false;
}

TermInput TerminalConsole::State::Read(int timeout_ms) {
  // wget_wch returns KEY_CODE_YES for a function-key code, OK for a character and ERR on timeout.
  // A timeout of 0 does not wait, and ERR becomes the empty kNone input.
  wtimeout(pad, timeout_ms);
  wint_t wc = 0;
  switch (wget_wch(pad, &wc)) {
    case KEY_CODE_YES:
      return {TermInput::kCode, static_cast<int>(wc)};
    case OK:
      return {TermInput::kChar, static_cast<int>(wc)};
    default:
      return {};
  }
}

// Pushes input back so the next Read sees it again, with codes and characters going through their
// matching curses calls.
void TerminalConsole::State::Unread(TermInput in) {
  if (in.kind == TermInput::kCode) ungetch(in.value);
  if (in.kind == TermInput::kChar) unget_wch(static_cast<wchar_t>(in.value));
}

// A blocking read comes in 100 ms slices so a stop request raised by a signal is seen between
// them. A non-blocking call makes one attempt and returns an empty Key when nothing is there.
Key TerminalConsole::State::NextKey(const VScreen& screen, bool block) {
  for (;;) {
    if (StopPending()) throw StopRequested();
    TermInput in = Read(block ? kWaitSliceMs : 0);
    if (in.kind == TermInput::kNone) {
      if (!block) return {};
      // A terminal that went away without a SIGHUP would otherwise make this loop spin.
      struct pollfd p = {STDIN_FILENO, POLLIN, 0};
      if (poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        throw StopRequested();
      }
      continue;
    }
    // A resize repaints the screen at once, even during a blocking wait, and then reading goes on.
    if (in.kind == TermInput::kCode && in.value == KEY_RESIZE) {
      dirty = true;
      Mirror(screen);
      continue;
    }
    // The decoder may ask for more input. Inside an escape sequence it waits up to esc_delay for
    // each piece; otherwise it takes only what is already queued. Input it does not consume is
    // pushed back for the next round.
    Decoded d = decoder.Feed(in);
    while (d.need_next) {
      // The rest of a sequence is normally there already; over a slow link it may lag.
      TermInput next = Read(d.in_sequence ? esc_delay : 0);
      d = decoder.Feed(next);
      if (d.push_back) Unread(next);
    }
    // Input that completes no key keeps the loop reading.
    if (!d.key.empty()) return d.key;
  }
}

void TerminalConsole::State::Restore() {
  // Runs at most once, whether reached from the destructor, Finish or the atexit hook.
  if (restored) return;
  restored = true;
  DisarmFatalRestore();
  // endwin may already have run in Suspend. The raw sequences follow it so they come after curses'
  // own reset.
  if (!isendwin()) endwin();
  Emit(kMetaOff);
  if (shapes) Emit(kShapeDefault);
  if (pad) delwin(pad);
  pad = nullptr;
  delscreen(term);
  term = nullptr;
  active = false;
}

void TerminalConsole::Finish(const VScreen& screen) {
  s_->Restore();
  // Turns a DOS colour index into an ANSI offset. Fg 14 has bit 8 set, so it gives 90 + kAnsi[6] =
  // 93; bg 1 gives 40 + 4 = 44; a blinking fg adds ";5".
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::string out = "\x1b[H\x1b[2J";
  // Only rows above the text position are written, so the shell prompt follows them. With the
  // position on row 3, rows 1 and 2 are written; on row 1, none are.
  int last = std::clamp(screen.row() - 1, 0, VScreen::kRows);
  for (int r = 1; r <= last; ++r) {
    int fg = -1, bg = -1;
    for (int c = 1; c <= VScreen::kCols; ++c) {
      const Cell& cell = screen.cell(r, c);
      // A new colour sequence is sent only when the colours change; fg and bg start at -1, so each
      // row begins with one.
      if (cell.fg != fg || cell.bg != bg) {
        fg = cell.fg;
        bg = cell.bg;
        int f = fg & 15;
        out += "\x1b[0;" + std::to_string((f & 8 ? 90 : 30) + kAnsi[f & 7]) + ";" +
               std::to_string(40 + kAnsi[bg & 7]) + (fg & 16 ? ";5" : "") + "m";
      }
      AppendUtf8(out, Cp437ToUnicode(cell.ch));
    }
    out += "\x1b[0m\r\n";
  }
  WriteAll(STDOUT_FILENO, out);
}

Key TerminalConsole::Poll(const VScreen& screen) {
  if (StopPending()) throw StopRequested();
  s_->Mirror(screen);
  return s_->NextKey(screen, false);
}

// Like Poll, but the terminal keeps showing what it last showed.
Key TerminalConsole::PollUnshown(const VScreen& screen) {
  if (StopPending()) throw StopRequested();
  return s_->NextKey(screen, false);
}

Key TerminalConsole::Wait(const VScreen& screen) {
  if (StopPending()) throw StopRequested();
  s_->Mirror(screen);
  return s_->NextKey(screen, true);
}

void TerminalConsole::Show(const VScreen& screen) {
  s_->Mirror(screen);
}

void TerminalConsole::Bell() {
  beep();
}

void TerminalConsole::Pause(const VScreen& screen, int ms) {
  s_->Mirror(screen);
  // napms sleeps without reading, so keys typed during the pause stay queued.
  napms(ms);
}

// Leaves curses mode with its state saved by def_prog_mode. The cursor is shown, and meta and
// shape are reset for the child.
void TerminalConsole::Suspend() {
  if (!s_->active) return;
  curs_set(1);
  if (s_->shapes) Emit(kShapeDefault);
  Emit(kMetaOff);
  def_prog_mode();
  endwin();
  // The child starts on a clear screen in light grey on black, as the program left its own
  // screen, not below what the terminal showed before the program started.
  std::string clear = Cap("sgr0", "\x1b[m");
  // Colours are set only when a colour palette was chosen and the terminal has both setaf and
  // setab.
  if (s_->palette != Palette::kMono) {
    const char* fg = tigetstr(const_cast<char*>("setaf"));
    const char* bg = tigetstr(const_cast<char*>("setab"));
    if (fg && fg != reinterpret_cast<char*>(-1) && bg && bg != reinterpret_cast<char*>(-1)) {
      clear += tiparm(fg, COLOR_WHITE);
      clear += tiparm(bg, COLOR_BLACK);
    }
  }
  clear += Cap("clear", "\x1b[H\x1b[2J");
  Emit(clear);
  s_->active = false;
}

void TerminalConsole::Resume(const VScreen& screen) {
  // Acts only after Suspend; a running console or one already given back is left alone.
  if (s_->active || s_->restored) return;
  reset_prog_mode();
  Emit(kMetaOn);
  s_->active = true;
  s_->dirty = true;
  // Unknown shown values force curs_set and the cursor shape to be sent again, since the child may
  // have changed them.
  s_->shown_visible = s_->shown_shape = -1;
  s_->Mirror(screen);
}

}  // namespace sk
