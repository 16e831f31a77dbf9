// The real program on a pseudo-terminal moving 40 tagged files, stopped by SIGTERM or SIGHUP
// (or killed) at many instants, across drives and on one drive: it ends, every file is in one
// directory with exactly one line, in the list of the area where it is; a stop leaves nothing
// doubled, a kill at most the file in flight, and the next open finishes that one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/textlines.h"
#include "tests/support/fixture.h"

namespace sk::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFiles = 40;

std::string FileName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "F%02d.ZIP", i);
  return name;
}

std::string FileLine(int i) {
  return FileName(i) + std::string(13 - FileName(i).size(), ' ') + "[00] file number " +
         std::to_string(i);
}

// The program on a pseudo-terminal in C:\BBS of the fixture.
class Terminal {
 public:
  explicit Terminal(const Fixture& f) {
    struct winsize ws = {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    const std::string cwd = f.Host("C:\\BBS");
    const std::string drives = "C=" + f.root() + "/c;D=" + f.root() + "/d";
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (chdir(cwd.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      setenv("SKDRIVES", drives.c_str(), 1);
      setenv("SKESCDELAY", "1", 1);
      unsetenv("SKCNF");
      execl(SK_BINARY, SK_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Terminal() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  // Reads what the program writes until it has been quiet for `quiet_ms` (or `max_ms` passed).
  void Drain(int quiet_ms, int max_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(max_ms);
    auto last = Clock::now();
    char buf[65536];
    while (Clock::now() < end && Clock::now() - last < std::chrono::milliseconds(quiet_ms)) {
      struct pollfd p = {master_, POLLIN, 0};
      if (poll(&p, 1, 5) > 0) {
        if (read(master_, buf, sizeof buf) <= 0) return;
        last = Clock::now();
      }
    }
  }
  // Each key once the program has been quiet a while: it drains keys typed ahead of a prompt.
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      Drain(150, 5000);
      if (write(master_, k.data(), k.size()) < 0) return;
    }
  }
  // Reads on for `ms` (the program must never wait on a full terminal).
  void For(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    char buf[65536];
    while (Clock::now() < end) {
      struct pollfd p = {master_, POLLIN, 0};
      if (poll(&p, 1, 1) > 0 && read(master_, buf, sizeof buf) <= 0) return;
    }
  }
  void Signal(int sig) { kill(pid_, sig); }
  // True when the program ended within `ms`.
  bool Ended(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      if (waitpid(pid_, &status_, WNOHANG) == pid_) return exited_ = true;
      For(5);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int status_ = 0;
  bool exited_ = false;
};

struct Outcome {
  int misplaced = 0;  // files in neither or both directories
  int doubled = 0;    // lines in both lists
  int away = 0;       // files without exactly one line in their own area's list
  int moved = 0;
};

Outcome Look(const Fixture& f, const std::string& source, const std::string& target) {
  Outcome o;
  const std::vector<std::string> src = SplitLines(f.Read(source + "\\FILES.BBS"));
  const std::vector<std::string> dst = f.Exists(target + "\\FILES.BBS")
                                           ? SplitLines(f.Read(target + "\\FILES.BBS"))
                                           : std::vector<std::string>{};
  for (int i = 0; i < kFiles; ++i) {
    const bool in_src = f.Exists(source + "\\" + FileName(i));
    const bool in_dst = f.Exists(target + "\\" + FileName(i));
    const auto n_src = std::count(src.begin(), src.end(), FileLine(i));
    const auto n_dst = std::count(dst.begin(), dst.end(), FileLine(i));
    o.misplaced += in_src == in_dst;
    o.doubled += n_src > 0 && n_dst > 0;
    o.away += in_src ? n_src != 1 : n_dst != 1;
    o.moved += in_dst;
  }
  return o;
}

struct Tally {
  int runs = 0, hung = 0, misplaced = 0, doubled = 0, away = 0, doubled_after_open = 0,
      away_after_open = 0, left_over = 0;
  std::vector<int> moved;
};

void Print(const std::string& what, const Tally& t) {
  std::string moved;
  for (int m : t.moved) moved += std::to_string(m) + " ";
  std::printf(
      "[ %s: runs %d, not ended %d, files misplaced %d, lines doubled %d, away %d; after "
      "the next open doubled %d, away %d, records or partial copies left %d; files moved "
      "per run: %s]\n",
      what.c_str(), t.runs, t.hung, t.misplaced, t.doubled, t.away, t.doubled_after_open,
      t.away_after_open, t.left_over, moved.c_str());
}

// Runs `sk100 check`, which opens every area as the next run would.
void NextOpen(const Fixture& f) {
  const std::string cmd = "cd '" + f.Host("C:\\BBS") + "' && SKDRIVES='C=" + f.root() +
                          "/c;D=" + f.root() + "/d' " + SK_BINARY + " check >/dev/null 2>&1";
  ASSERT_NE(system(cmd.c_str()), -1);
}

int LeftOver(const Fixture& f, const std::vector<std::string>& dirs) {
  int n = 0;
  for (const std::string& d : dirs) {
    n += f.Exists(d + "\\SKMOVE.$$$");
    for (int i = 0; i < 4; ++i) n += f.Exists(d + "\\.SKMOVE" + std::to_string(i) + ".$$$");
  }
  return n;
}

void Race(const char* what, const std::string& target, size_t file_size) {
  const std::string source = "C:\\FILES";
  const int kDelays[] = {0, 3, 8, 15, 25, 40, 60, 90, 130, 200, 300, 450};
  const struct {
    const char* name;
    int sig;
  } kSignals[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGKILL", SIGKILL}};
  for (const auto& s : kSignals) {
    Tally t;
    for (int delay : kDelays) {
      SCOPED_TRACE(std::string(what) + " " + s.name + " after " + std::to_string(delay) + " ms");
      Fixture f;
      f.Config({source, target});
      std::vector<std::string> lines;
      for (int i = 0; i < kFiles; ++i) {
        f.Write(source + "\\" + FileName(i), std::string(file_size, static_cast<char>('a' + i)));
        lines.push_back(FileLine(i));
      }
      f.List(source + "\\FILES.BBS", lines);
      f.Mkdir(target);
      {
        Terminal term(f);
        // Open the first area, tag all, move, yes, the second area in the picker; Enter
        // there starts the move, and the signal follows after the delay.
        term.Keys({"\r", "\x1bt", "M", "Y", "\x1bOB", "\r"});
        term.For(delay);
        term.Signal(s.sig);
        ++t.runs;
        if (!term.Ended(10000)) {
          ++t.hung;
          ADD_FAILURE() << "the program did not end";
        }
      }
      Outcome o = Look(f, source, target);
      t.misplaced += o.misplaced;
      t.doubled += o.doubled;
      t.away += o.away;
      t.moved.push_back(o.moved);
      // A stop finishes the entry at hand and saves both lists. A kill may leave the file in
      // flight in both directories or its line in both lists, and a save unfinished (put back
      // by the next open).
      if (s.sig != SIGKILL) {
        EXPECT_EQ(o.misplaced, 0);
        EXPECT_EQ(o.away, 0);
        EXPECT_EQ(o.doubled, 0);
      } else {
        EXPECT_LE(o.misplaced, 1);
        EXPECT_LE(o.doubled, 1);
      }
      NextOpen(f);
      Outcome after = Look(f, source, target);
      t.doubled_after_open += after.doubled;
      t.away_after_open += after.away + after.misplaced;
      t.left_over += LeftOver(f, {source, target});
      EXPECT_EQ(after.doubled, 0);
      EXPECT_EQ(after.away + after.misplaced, 0);
      EXPECT_EQ(LeftOver(f, {source, target}), 0);
    }
    Print(std::string(what) + ", " + s.name, t);
    // The delays must have reached into the move, not only before or after it.
    EXPECT_TRUE(
        std::any_of(t.moved.begin(), t.moved.end(), [](int m) { return m > 0 && m < kFiles; }))
        << what << " " << s.name;
  }
}

TEST(MoveSignals, AcrossDrives) {
  Race("40 files across drives", "D:\\FILES", 256 * 1024);
}

TEST(MoveSignals, OnOneDrive) {
  Race("40 files on one drive", "C:\\OTHER", 1024);
}

}  // namespace
}  // namespace sk::test
