// A board appending its upload lines with O_APPEND and no lock, as tic processors and board
// packages do, while we append (add-unlisted, the browser's Append All) and move: every line of
// either side must be there once and whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "batch/batch.h"
#include "batch/session.h"
#include "core/listfile.h"
#include "core/text.h"
#include "core/textlines.h"
#include "platform/sys.h"
#include "tests/support/batch_runner.h"
#include "tests/support/fixture.h"
#include "work/move.h"

namespace sk::test {
namespace {

// A forked child appending "BRDnnnnn.ZIP [00] board line n" to the lists in turn, with no
// lock, until told to stop; then it says how many it wrote.
class Board {
 public:
  // `pause_us` after every fourth line; no more than `limit` lines (a slower build must not
  // grow the lists past what the test's runs can read in time).
  explicit Board(std::vector<std::string> lists, int pause_us = 100, int limit = 1 << 30) {
    int stop[2], count[2];
    if (pipe(stop) != 0 || pipe(count) != 0) abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(stop[1]);
      close(count[0]);
      int n = 0;
      for (;; ++n) {
        struct pollfd p = {stop[0], POLLIN, 0};
        if (poll(&p, 1, n < limit ? 0 : -1) > 0) break;
        char line[64];
        int len =
            std::snprintf(line, sizeof line, "BRD%05d.ZIP [00] board line %d\r\n", n % 100000, n);
        int fd = open(lists[static_cast<size_t>(n) % lists.size()].c_str(),
                      O_WRONLY | O_APPEND | O_CREAT, 0644);
        if (fd < 0 || write(fd, line, static_cast<size_t>(len)) != len) _exit(4);
        close(fd);
        if (n % 4 == 0) usleep(static_cast<useconds_t>(pause_us));
      }
      std::string text = std::to_string(n);
      if (write(count[1], text.data(), text.size()) < 0) _exit(5);
      _exit(0);
    }
    close(stop[0]);
    close(count[1]);
    stop_ = stop[1];
    count_ = count[0];
  }
  // Stops the board; the number of lines it wrote.
  int Stop() {
    if (write(stop_, "x", 1) != 1) return -1;
    char buf[32] = {};
    ssize_t got = read(count_, buf, sizeof buf - 1);
    int status = 0;
    waitpid(pid_, &status, 0);
    close(stop_);
    close(count_);
    return got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::atoi(buf) : -1;
  }

 private:
  pid_t pid_;
  int stop_ = -1, count_ = -1;
};

void Figure(const std::string& what, long n) {
  std::printf("[ %s: %ld ]\n", what.c_str(), n);
}

// Each line of every list counted.
std::map<std::string, int> Count(const std::vector<std::string>& texts) {
  std::map<std::string, int> lines;
  for (const std::string& t : texts) {
    for (const std::string& l : SplitLines(t)) ++lines[l];
  }
  return lines;
}

struct Tally {
  long board = 0, lost = 0, doubled = 0, torn = 0;
  std::string examples;  // the first lines lost or torn, for the failure message
};

// The board's lines: each must be there once; a line naming the board that is none of them is
// torn.
Tally CountBoard(const std::map<std::string, int>& lines, int written) {
  Tally t;
  t.board = written;
  std::map<std::string, int> expected;
  for (int n = 0; n < written; ++n) {
    char line[64];
    std::snprintf(line, sizeof line, "BRD%05d.ZIP [00] board line %d", n % 100000, n);
    expected[line] = 0;
  }
  for (const auto& [line, count] : lines) {
    auto it = expected.find(line);
    if (it != expected.end()) {
      it->second = count;
    } else if (line.find("BRD") != std::string::npos || line.find("board") != std::string::npos) {
      t.torn += count;
      if (t.torn + t.lost < 6) t.examples += "torn: " + Escaped(line) + "\n";
    }
  }
  for (const auto& [line, count] : expected) {
    if (count == 0 && t.torn + t.lost < 6) t.examples += "lost: " + line + "\n";
    t.lost += count == 0;
    t.doubled += count > 1;
  }
  return t;
}

void Report(const char* during, const Tally& t, long at_least = 500) {
  Figure(std::string("board lines written during ") + during, t.board);
  Figure("lost", t.lost);
  Figure("doubled", t.doubled);
  Figure("torn", t.torn);
  EXPECT_GT(t.board, at_least) << during;
  EXPECT_EQ(t.lost, 0) << during << "\n" << t.examples;
  EXPECT_EQ(t.doubled, 0) << during;
  EXPECT_EQ(t.torn, 0) << during << "\n" << t.examples;
}

std::string Name(const char* prefix, int n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05d", n % 100000);
  return std::string(prefix) + digits + ".ZIP";
}

class BoardRace : public ::testing::Test, protected BatchRunner {
 protected:
  void SetUp() override {
    f.Config({"ORPHANCOMMENT: ours", "C:\\FILES", "D:\\TARGET"});
    f.List("C:\\FILES\\FILES.BBS", {"HEAD.ZIP     [00] first"});
    f.Mkdir("D:\\TARGET");
  }
};

TEST_F(BoardRace, AddUnlistedRuns) {
  const std::string list = f.Host("C:\\FILES\\FILES.BBS");
  Board board({list}, 100, 12000);
  int ours = 0;
  for (int run = 0; run < 150; ++run) {
    for (int k = 0; k < 2; ++k) f.Write("C:\\FILES\\" + Name("OUR", ours++), "x");
    ASSERT_EQ(Command({"add-unlisted"}), 0) << err.str();
  }
  const int written = board.Stop();
  ASSERT_GT(written, 0);
  // The board's uploads are files the next run would list: none were made, so its lines name
  // files that are not there, and add-unlisted's lines are only ours.
  auto lines = Count({f.Read("C:\\FILES\\FILES.BBS")});
  for (int i = 0; i < ours; ++i) EXPECT_EQ(lines[Name("OUR", i) + " [00] ours"], 1) << i;
  EXPECT_EQ(lines["HEAD.ZIP     [00] first"], 1);
  Report("150 add-unlisted runs", CountBoard(lines, written));
}

TEST_F(BoardRace, AppendAllOfTheUnlistedSearch) {
  f.Config({"ORPHANCOMMENT: ours", "C:\\FILES"});
  const std::string list = f.Host("C:\\FILES\\FILES.BBS");
  // Slower: the browser holds at most 800 lines.
  Board board({list}, 3000, 500);
  int ours = 0;
  for (int run = 0; run < 40; ++run) {
    for (int k = 0; k < 3; ++k) f.Write("C:\\FILES\\" + Name("OUR", ours++), "x");
    ASSERT_TRUE(f.Show("O Y Y")) << f.Dump();
    ASSERT_NE(f.Read("C:\\FILES\\FILES.BBS").find(Name("OUR", ours - 1)), std::string::npos)
        << f.Dump();
  }
  const int written = board.Stop();
  auto lines = Count({f.Read("C:\\FILES\\FILES.BBS")});
  for (int i = 0; i < ours; ++i) {
    EXPECT_EQ(lines[Name("OUR", i) + " [00] ours"], 1)
        << i << "\n"
        << Escaped(f.Read("C:\\FILES\\FILES.BBS")
                       .substr(f.Read("C:\\FILES\\FILES.BBS").find("OUR"), 300));
    if (HasFailure()) break;
  }
  Report("40 Append All runs", CountBoard(lines, written), 30);
}

// Moves of four files at a time; the board appends to both lists.
TEST_F(BoardRace, Moves) {
  const std::string source = f.Host("C:\\FILES\\FILES.BBS");
  const std::string target = f.Host("D:\\TARGET\\FILES.BBS");
  auto ses = BatchSession::Start(vars, sys, f.Host("C:\\BBS"), err);
  ASSERT_TRUE(ses) << err.str();
  // Uploads come in bursts. A shortening save carries what the board appends behind its own
  // text until the board pauses (each carry rewrites the journal): a board that never pauses
  // longer than a journal write would keep it carrying.
  Board board({source, target}, 20000);
  int ours = 0, moved = 0;
  for (int round = 0; round < 150; ++round) {
    std::vector<std::string> added;
    for (int k = 0; k < 4; ++k, ++ours) {
      f.Write("C:\\FILES\\" + Name("MOV", ours), "moved file");
      added.push_back(Name("MOV", ours) + " [00] moved with its line");
    }
    AppendLines(sys, source, added);
    ListStore s;
    ASSERT_EQ(LoadArea(*ses, s, "C:\\FILES", 1), LoadOutcome::kOk);
    for (Entry& e : s.Entries) {
      if (e.Line.rfind("MOV", 0) == 0) {
        e.Rec.Tagged = true;
        ++s.TaggedCount;
      }
    }
    auto target_list = OpenListForAppend(*ses, "D:\\TARGET\\FILES.BBS");
    EntryProgress quiet;
    MoveResult r = MoveEntries(*ses, s, "C:\\FILES", "D:\\TARGET", *target_list, quiet);
    EXPECT_TRUE(r.failed.empty());
    moved += r.moved;
  }
  const int written = board.Stop();
  const std::string in_source = f.Read("C:\\FILES\\FILES.BBS");
  const std::string in_target = f.Read("D:\\TARGET\\FILES.BBS");
  auto lines = Count({in_source, in_target});
  long away = 0;
  for (int i = 0; i < ours; ++i) {
    const std::string line = Name("MOV", i) + " [00] moved with its line";
    EXPECT_EQ(lines[line], 1) << line;
    away += in_target.find(line) == std::string::npos;
  }
  EXPECT_EQ(moved, ours);
  Figure("moved files whose line is not in the target list", away);
  EXPECT_EQ(away, 0);
  Report("150 moves of 4 files", CountBoard(lines, written), 100);
}

}  // namespace
}  // namespace sk::test
