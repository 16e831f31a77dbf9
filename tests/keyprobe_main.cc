// Shows each decoded key on a real terminal, so tests can drive the terminal console from tmux.
// Row 1 reads "K<count> <code>" or "K<count> 0 <scan>"; row 2 the process id.
// Commands: q ends, x calls exit(4), a aborts, s runs a child that scribbles on the screen,
// b sounds the tone, h toggles the cursor, i toggles its shape, e leaves the text position at
// column 81, p polls until a key comes. A stop signal ends with status 3.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/terminal_console.h"
#include "platform/vscreen.h"

namespace {

std::string Describe(const sk::Key& k) {
  if (sk::IsExt(k)) return "0 " + std::to_string(sk::ScanOf(k));
  return std::to_string(static_cast<unsigned char>(k[0]));
}

void Show(sk::VScreen& s, int row, std::string line) {
  line.resize(30, ' ');
  s.At(row, 1, line);
}

void Draw(sk::VScreen& s) {
  s.Color(7, 0);
  s.Cls();
  Show(s, 1, "K0");
  Show(s, 2, "PID " + std::to_string(getpid()));
  s.Color(14, 1);
  s.At(3, 1, "\x10\xC9\xF9");
  s.Color(16 + 4, 0);
  s.At(4, 1, "B");
  s.Color(15, 0);
  s.At(25, 80, "#");
  s.Color(7, 0);
  s.Locate(5, 10);
  s.ShowCursor(true);
}

// Polls without waiting until a key comes; reports it with the number of empty polls.
void PollForKey(sk::TerminalConsole& con, sk::VScreen& s) {
  int empty = 0;
  for (;;) {
    sk::Key k = con.Poll(s);
    if (!k.empty()) return Show(s, 6, "P " + Describe(k) + (empty > 0 ? " after empty" : ""));
    if (++empty == 1) Show(s, 6, "POLLING");
    con.Pause(s, 5);
  }
}

}  // namespace

int main() {
  std::unique_ptr<sk::TerminalConsole> con;
  try {
    con = sk::TerminalConsole::Start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "keyprobe: %s\n", e.what());
    return 2;
  }
  sk::VScreen s;
  Draw(s);
  int count = 0;
  try {
    for (;;) {
      sk::Key k = con->Wait(s);
      Show(s, 1, "K" + std::to_string(++count) + " " + Describe(k));
      s.Locate(5, 10);
      if (k == "q") return 0;
      if (k == "x") std::exit(4);
      if (k == "a") std::abort();
      if (k == "b") con->Bell();
      if (k == "h") s.ShowCursor(!s.cursor_visible());
      if (k == "i") {
        bool block = s.cursor_shape() == sk::CursorShape::kBlock;
        s.SetCursorShape(block ? sk::CursorShape::kUnderline : sk::CursorShape::kBlock);
      }
      if (k == "e") s.At(2, 71, "0123456789");
      if (k == "p") PollForKey(*con, s);
      if (k == "s") {
        con->Suspend();
        if (std::system("printf '\\033[?1049h\\033[2J\\033[HJUNKJUNK'") != 0) return 5;
        con->Resume(s);
      }
    }
  } catch (const sk::StopRequested&) {
    return 3;
  }
}
