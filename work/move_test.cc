// A move killed at every call that writes: each file keeps exactly one line, in the list of the
// area where it is, once either area is opened again; before that only the file in flight may
// have its line in both lists.
#include "work/move.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/text.h"
#include "platform/dos.h"
#include "platform/faulty_sys.h"
#include "tests/support/temp_tree.h"
#include "work/area.h"

namespace sk {
namespace {

// Dies at the nth call that changes something, as kill -9 would end the program there.
class DyingSys : public RealSys {
 public:
  // n is 1-based: with n = 1 the first counted call ends the process.
  explicit DyingSys(int n) : n_(n) {}
  int Open(const std::string& p, int f, mode_t m) override {
    // Tick runs before the real call, so the nth call never reaches the file system; calls not
    // overridden here pass through uncounted.
    return Tick(), RealSys::Open(p, f, m);
  }
  ssize_t Write(int fd, const void* b, size_t n) override {
    return Tick(), RealSys::Write(fd, b, n);
  }
  ssize_t Pwrite(int fd, const void* b, size_t n, off_t at) override {
    return Tick(), RealSys::Pwrite(fd, b, n, at);
  }
  int Fsync(int fd) override { return Tick(), RealSys::Fsync(fd); }
  int Rename(const std::string& a, const std::string& b) override {
    return Tick(), RealSys::Rename(a, b);
  }
  int RenameNoReplace(const std::string& a, const std::string& b) override {
    return Tick(), RealSys::RenameNoReplace(a, b);
  }
  int Unlink(const std::string& p) override { return Tick(), RealSys::Unlink(p); }
  int Ftruncate(int fd, off_t len) override { return Tick(), RealSys::Ftruncate(fd, len); }

 private:
  void Tick() {
    // _exit skips destructors, atexit handlers and stdio flushing, so nothing is closed tidily,
    // much as under kill -9; status 9 differs from the child's 0, 3 and 4.
    if (++count_ == n_) _exit(9);
  }
  int n_, count_ = 0;
};

std::string Line(const std::string& name) {
  // "ONE.ZIP" (7 characters) gets 6 blanks: "ONE.ZIP      [00] ONE.ZIP".
  return name + std::string(13 - name.size(), ' ') + "[00] " + name;
}

int Count(const std::string& text, const std::string& line) {
  int n = 0;
  // The search includes the CRLF, so a line that is only the start of a longer line is not
  // counted.
  for (size_t at = 0; (at = text.find(line + "\r\n", at)) != std::string::npos; ++at) ++n;
  return n;
}

struct Outcome {
  bool finished = false;
  // doubled: the line is in both lists; away: a file sits in a directory whose list lacks its
  // line; neither: the line is in no list.
  int doubled = 0, away = 0, neither = 0;  // before the next open
  int bad_after = 0;                       // after it
};

Outcome KillAt(int n, bool across) {
  const std::vector<std::string> names = {"ONE.ZIP", "two.zip", "THREE.ZIP"};
  test::TempTree t({{"c/A/ONE.ZIP", "1"},
                    {"c/A/two.zip", "22"},
                    {"c/A/THREE.ZIP", "333"},
                    {"c/A/FILES.BBS", Line("ONE.ZIP") + "\r\n" + Line("two.zip") + "\r\n" +
                                          Line("THREE.ZIP") + "\r\n"},
                    {across ? "d/B/" : "c/B/"}});
  const std::string target = across ? "D:\\B" : "C:\\B";
  std::vector<DriveRoot> drives = {{'C', t.Path("c")}, {'D', t.Path("d")}};
  // The kill must end only the child, so the parent can inspect the tree afterwards.
  pid_t pid = fork();
  if (pid == 0) {
    DyingSys sys(n);
    std::string error;
    auto dos = Dos::Create(sys, drives, t.Path("c"), &error);
    Session ses(*dos);
    ListStore s;
    if (LoadArea(ses, s, "C:\\A", 1) != LoadOutcome::kOk) _exit(3);
    for (Entry& e : s.Entries) e.Rec.Tagged = true;
    auto list = OpenListForAppend(ses, JoinPath(target, "FILES.BBS"));
    EntryProgress quiet;
    MoveResult r = MoveEntries(ses, s, "C:\\A", target, *list, quiet);
    // Exit status 0 only when no entry failed; the parent treats that as a run that finished.
    _exit(r.failed.empty() ? 0 : 4);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome o;
  // A killed child exits with 9, so it never counts as finished.
  o.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const std::string tdir = across ? "d/B/" : "c/B/";
  auto check = [&](bool after) {
    std::string a = t.Read("c/A/FILES.BBS").value_or(""),
                b = t.Read(tdir + "FILES.BBS").value_or("");
    for (const std::string& name : names) {
      bool here = t.Exists("c/A/" + name), there = t.Exists(tdir + name);
      int in_a = Count(a, Line(name)), in_b = Count(b, Line(name));
      if (after) {
        // here == there catches a file in both directories or in neither; the line must also be in
        // the list of the directory that holds the file.
        if (here == there || in_a + in_b != 1 || (here ? in_a : in_b) != 1) ++o.bad_after;
      } else if (in_a + in_b == 0) {
        ++o.neither;
      } else if (in_a && in_b) {
        ++o.doubled;
      } else if ((here && !in_a) || (there && !in_b)) {
        ++o.away;
      }
    }
  };
  check(false);
  RealSys sys;
  std::string error;
  auto dos = Dos::Create(sys, drives, t.Path("c"), &error);
  Session ses(*dos);
  ListStore s;
  LoadArea(ses, s, target, 1);  // the open of the target finishes or undoes the entry in flight
  s = ListStore{};
  check(true);
  // After the open, the record and .SKMOVE0.$$$ must not both be left in the target directory.
  EXPECT_FALSE(t.Exists(tdir + ".SKMOVE0.$$$") && t.Exists(tdir + "SKMOVE.$$$"));
  return o;
}

TEST(MoveKilled, AtEveryWriteEachFileKeepsOneLineWhereItIs) {
  for (bool across : {false, true}) {
    int runs = 0, doubled = 0, away = 0, neither = 0, bad = 0;
    // The loop stops at the first n past the last writing call, where the child ran to the end;
    // runs - 1 in the print leaves that run out.
    for (int n = 1; n < 400; ++n) {
      Outcome o = KillAt(n, across);
      ++runs;
      doubled += o.doubled, away += o.away, neither += o.neither, bad += o.bad_after;
      // Only the file in flight may have its line in both lists.
      EXPECT_LE(o.doubled, 1) << "kill at call " << n;
      EXPECT_EQ(o.away + o.neither, 0) << "kill at call " << n;
      EXPECT_EQ(o.bad_after, 0) << "kill at call " << n << (across ? " across drives" : "");
      if (o.finished) break;
    }
    std::printf("%s: %d kills, in flight doubled %d, away %d, neither %d, wrong after open %d\n",
                across ? "across drives" : "one drive", runs - 1, doubled, away, neither, bad);
  }
}

TEST(MoveKeepsTheNameOnDisk, LowerCaseStaysLowerCase) {
  test::TempTree t({{"c/A/two.zip", "22"}, {"c/A/FILES.BBS", Line("two.zip") + "\r\n"}, {"d/B/"}});
  RealSys sys;
  std::string error;
  auto dos = Dos::Create(sys, {{'C', t.Path("c")}, {'D', t.Path("d")}}, t.Path("c"), &error);
  Session ses(*dos);
  ListStore s;
  ASSERT_EQ(LoadArea(ses, s, "C:\\A", 1), LoadOutcome::kOk);
  // At is 1-based: this is the list's only entry.
  s.At(1).Rec.Tagged = true;
  auto list = OpenListForAppend(ses, "D:\\B\\FILES.BBS");
  EntryProgress quiet;
  EXPECT_TRUE(MoveEntries(ses, s, "C:\\A", "D:\\B", *list, quiet).failed.empty());
  EXPECT_EQ(t.Names("d/B"), (std::vector<std::string>{"FILES.BBS", "two.zip"}));
  EXPECT_EQ(t.Read("d/B/FILES.BBS"), Line("two.zip") + "\r\n");
  // Its only line went with the file, so the source list is empty.
  EXPECT_EQ(t.Read("c/A/FILES.BBS"), "") << "the source list loses the line as the file goes";
}

}  // namespace
}  // namespace sk
