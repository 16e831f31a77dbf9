// Moving tagged entries to another area: the picker, its checks, the room check, each file
// with its line, and what is reported when a file stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "tests/support/fixture.h"

namespace sk::test {
namespace {

namespace fs = std::filesystem;

// Pads the name with spaces to 13 characters so the text of each line starts in column 14;
// "F1.ZIP" (6 characters) gets 7 spaces. A name must be at most 13 characters long.
std::string Line(const std::string& name, const std::string& text = "[00] a file") {
  return name + std::string(13 - name.size(), ' ') + text;
}

// Ends every line with CR LF, the last one included, which is the form list files are compared
// against below; an empty vector gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// A test's own Sys under the program for a scope; the program built on it ends with the scope.
class UsingSys {
 public:
  // Installs the test's Sys on the fixture for as long as this object lives; declare it after that
  // Sys so C++ destroys this object first.
  UsingSys(Fixture& f, Sys& sys) : f_(f) { f_.UseSys(&sys); }
  // The Sys is cleared before Start, so the program that Start builds afresh is not built on the
  // test's Sys, which may be destroyed right after this.
  ~UsingSys() {
    f_.UseSys(nullptr);
    f_.Start();
  }

 private:
  Fixture& f_;
};

// Ends the run at the first rename, so that the screen shows what the operator sees meanwhile.
class StopAtRename : public FaultySys {
 public:
  using FaultySys::FaultySys;
  // Throwing, rather than returning an error code, stops the scripted run in the middle of the
  // move; Show still returns true, and the screen keeps whatever was drawn up to the rename.
  int RenameNoReplace(const std::string&, const std::string&) override {
    throw ScriptExhausted("stopped at the first rename");
  }
};

// Areas 1 to 3 are C:\FILES, C:\OTHER and D:\FILES; the loaded list is C:\FILES's.
class Move : public testing::Test {
 protected:
  // Only the two target directories are made here; C:\FILES and its list come from Files() or from
  // a test's own writes, and tests that need other areas call Config again.
  void SetUp() override {
    f.Config({"C:\\FILES", "C:\\OTHER", "D:\\FILES"});
    f.Mkdir("C:\\OTHER");
    f.Mkdir("D:\\FILES");
  }
  // Files F1.ZIP .. Fn.ZIP of `size` bytes in C:\FILES, each listed.
  std::vector<std::string> Files(int n, size_t size = 100) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) {
      std::string name = "F" + std::to_string(i) + ".ZIP";
      // Each file repeats one letter chosen by its number, 'a' + i % 26, so F1 holds 'b' and F2
      // 'c'; that is why F1's 100 bytes are checked as all 'b' further down.
      f.Write("C:\\FILES\\" + name, std::string(size, static_cast<char>('a' + i % 26)));
      lines.push_back(Line(name));
    }
    // The list is written whole each time, so calling Files again in a loop starts each round from
    // the same n lines.
    f.List("C:\\FILES\\FILES.BBS", lines);
    return lines;
  }
  // Host names in a directory, sorted.
  std::set<std::string> Names(const std::string& dos_dir) {
    std::set<std::string> out;
    // Names come as the host spells them, with no case folding, so a wrongly cased copy or any
    // extra file shows up in the set.
    for (const auto& e : fs::directory_iterator(f.Host(dos_dir))) out.insert(e.path().filename());
    return out;
  }
  // One fixture per test; cases that need a different starting disk build their own Fixture g
  // instead.
  Fixture f;
};

TEST_F(Move, QuestionBoxAndDeclining) {
  Files(3);
  // Enter opens area 1 and T tags all three files before M asks, so the box counts 3.
  ASSERT_TRUE(f.Show("Enter T M")) << f.Dump();
  EXPECT_EQ(f.Text(11, 22, 38), " ╔══════════════════════════════════╗ ");
  EXPECT_EQ(f.Text(12, 22, 38), " ║  Preparing  to  MOVE   3 file(s) ║ ");
  EXPECT_EQ(f.Text(13, 22, 38), " ║        Are You Sure? [Y/n]       ║ ");
  EXPECT_EQ(f.Text(14, 22, 38), " ╚══════════════════════════════════╝ ");
  EXPECT_EQ(f.Color(12, 24), std::make_pair(15, 3));
  EXPECT_EQ(f.Color(12, 41), std::make_pair(0, 3));
  // The cell one row below and one column past the 38 columns checked must come out (0, 0).
  EXPECT_EQ(f.Color(15, 61), std::make_pair(0, 0));

  // Each Show replays its whole key string, so these are three separate ways back out: N at the
  // question, Esc in the picker after Y, and Esc after Enter, the default answer, and one Down.
  // None may leave tags, change the area or move a file.
  for (const char* keys : {"Enter M N", "Enter M Y Esc", "Enter M Enter Down Esc"}) {
    ASSERT_TRUE(f.Show(keys)) << keys;
    EXPECT_FALSE(f.program().PickingTarget) << keys;
    EXPECT_EQ(f.program().store.TaggedCount, 0) << keys;
    EXPECT_EQ(f.program().menu.CurrentArea, 1) << keys;
    EXPECT_TRUE(f.Exists("C:\\FILES\\F1.ZIP")) << keys;
    EXPECT_EQ(f.Text(1, 1, 9), "╔═══════[") << keys;  // the browser is back
  }
  // Backing out writes nothing to the target, not even an empty list.
  EXPECT_FALSE(f.Exists("C:\\OTHER\\FILES.BBS"));
}

TEST_F(Move, PickerRowsAndShortenedPaths) {
  // 24 characters: shortened, not padded.
  f.Config({"C:\\ABCDEFGH\\IJKLMNOP\\QRS", "C:\\OTHER", "F1DIR: c:\\hold\\"});
  f.Write("C:\\ABCDEFGH\\IJKLMNOP\\QRS\\A.ZIP", "a");
  f.List("C:\\ABCDEFGH\\IJKLMNOP\\QRS\\FILES.BBS", {Line("A.ZIP")});
  // With only two areas configured, one Down puts the picker cursor on area 2, C:\OTHER; the F1DIR
  // value is shown in capitals and without its trailing backslash.
  ASSERT_TRUE(f.Show("Enter M Y Down")) << f.Dump();
  EXPECT_EQ(f.Text(5, 1, 80), "  Select TARGET Directory or Press F1 to move files to C:\\HOLD" +
                                  std::string(18, ' '));
  EXPECT_EQ(f.Color(5, 3), std::make_pair(14, 0));
  EXPECT_EQ(f.Color(5, 10), std::make_pair(30, 0));
  EXPECT_EQ(f.Color(5, 17), std::make_pair(14, 0));
  // The 24-character source keeps its length: the three characters after "C:\" become "...", and
  // 15 + 24 + 3 blanks fill the 42 columns checked.
  EXPECT_EQ(f.Text(25, 1, 42), " Source DIR is C:\\...DEFGH\\IJKLMNOP\\QRS   ");
  EXPECT_EQ(f.Color(25, 2), std::make_pair(10, 0));
  EXPECT_EQ(f.Text(25, 43, 38), "Target DIR is C:\\OTHER" + std::string(16, ' '));
  EXPECT_EQ(f.Color(25, 43), std::make_pair(11, 0));
  EXPECT_EQ(f.Text(6, 1, 3), " ┌─");  // the area grid with its cursor on area 2
  // Area 2 sits on row 8 of the grid; area 1 would be row 7.
  EXPECT_EQ(f.Color(8, 4), std::make_pair(15, 5));

  // F1 takes the F1DIR directory as the target at once, so row 25 already names it while row 5
  // reports it missing.
  ASSERT_TRUE(f.Show("Enter M Y Down F1")) << f.Dump();
  EXPECT_EQ(f.Text(25, 43, 38), "Target DIR is C:\\HOLD" + std::string(17, ' '));
  // The name is followed by five blanks, so C:\HOLD's 7 characters after two leading blanks put
  // "does" at column 15.
  EXPECT_EQ(f.Text(5, 1, 40), "  C:\\HOLD     does not exist! " + std::string(10, ' '));
  EXPECT_EQ(f.Color(5, 3), std::make_pair(12, 0));
}

TEST_F(Move, RefusedTargetsKeepThePickerGoing) {
  Files(2);
  // The area of the loaded main list.
  ASSERT_TRUE(f.Show("Enter M Y Enter")) << f.Dump();
  const std::string same = "  The Target Directory cannot be the same as the Source Directory!";
  // The refusal is padded with blanks to all 80 columns of row 5.
  EXPECT_EQ(f.Text(5, 1, 80), same + std::string(80 - same.size(), ' '));
  EXPECT_EQ(f.Color(5, 3), std::make_pair(12, 0));
  // F1 without F1DIR: the empty target does not exist.
  ASSERT_TRUE(f.Show("Enter M Y F1")) << f.Dump();
  // With no F1DIR the name is empty, so only the two leading blanks and the five after the name
  // come before the message: seven in all.
  EXPECT_EQ(f.Text(5, 1, 30), "       does not exist!        ");
  // After a refusal the prompt is back, and a good target is taken.
  ASSERT_TRUE(f.Show("Enter M Y F1 x Enter x Down Enter Esc")) << f.Dump();
  EXPECT_FALSE(f.Exists("C:\\FILES\\F1.ZIP"));
  EXPECT_TRUE(f.Exists("C:\\OTHER\\F1.ZIP"));
}

TEST_F(Move, ADriveLetterAloneAsTargetIsTheRootOfThatDrive) {
  // The directory test takes "C" as C:\; the file and its line must go to that same place, not
  // to a directory named C below wherever the test left the current directory.
  for (const char* drive : {"C", "D"}) {
    // A fresh fixture per drive, because the areas here differ from SetUp's.
    Fixture g;
    g.Config({"C:\\FILES", std::string("F1DIR: ") + drive});
    g.Write("C:\\FILES\\F1.ZIP", "one");
    g.Write("C:\\FILES\\F2.ZIP", "two");
    g.List("C:\\FILES\\FILES.BBS", {Line("F1.ZIP"), Line("F2.ZIP")});
    // With F1DIR set to just a letter, F1 moves at once; the file lands in that drive's root and
    // the root's list then holds just its line.
    ASSERT_TRUE(g.Show("Enter M Y F1")) << drive << g.Dump();
    const std::string root = std::string(drive) + ":\\";
    EXPECT_EQ(g.Read(root + "F1.ZIP"), "one") << drive;
    EXPECT_EQ(g.Read(root + "FILES.BBS"), Lines({Line("F1.ZIP")})) << drive;
    EXPECT_FALSE(g.Exists("C:\\FILES\\F1.ZIP")) << drive;
    // The moved line leaves the loaded list, so only F2's record remains in memory.
    ASSERT_EQ(g.program().store.RecordCount(), 1) << drive;
    EXPECT_EQ(g.program().store.At(1).Line, Line("F2.ZIP")) << drive;
  }
}

TEST_F(Move, ProgressBoxNamesTheFile) {
  Files(2);
  // StopAtRename passes every call but renames on to the fixture's fault layer; using_stop is
  // declared second so it ends before stop.
  StopAtRename stop(f.faults());
  UsingSys using_stop(f, stop);
  // Down puts the cursor on F2 and nothing is tagged, so the box names F2.ZIP; row 5, where the
  // picker prompt was, is blank once the target is taken.
  ASSERT_TRUE(f.Show("Enter Down M Y Down Enter")) << f.Dump();
  EXPECT_EQ(f.Text(5, 1, 80), std::string(80, ' '));
  EXPECT_EQ(f.Color(5, 1), std::make_pair(11, 0));
  EXPECT_EQ(f.Text(12, 25, 32), " ╔════════════════════════════╗ ");
  EXPECT_EQ(f.Text(13, 25, 32), " ║ Moving File:  F2.ZIP       ║ ");
  EXPECT_EQ(f.Text(14, 25, 32), " ╚════════════════════════════╝ ");
  EXPECT_EQ(f.Color(13, 42), std::make_pair(0, 7));
  // One row below and one column past the 32 columns checked, the cell must come out (0, 0).
  EXPECT_EQ(f.Color(15, 58), std::make_pair(0, 0));
}

TEST_F(Move, SameDriveRenamesAndAppendsTheLines) {
  // The same layout is built on f and on a fresh g so both runs start alike.
  auto set_up = [](Fixture& x) {
    x.Config({"C:\\FILES", "C:\\OTHER"});
    std::vector<std::string> lines;
    for (int i = 1; i <= 8; ++i) {
      std::string name = "F" + std::to_string(i) + ".ZIP";
      x.Write("C:\\FILES\\" + name, name);
      lines.push_back(Line(name));
    }
    // The comment goes in second place, giving nine lines: F1, the comment, then F2 to F8.
    lines.insert(lines.begin() + 1, " a comment between");
    x.List("C:\\FILES\\FILES.BBS", lines);
    x.List("C:\\OTHER\\FILES.BBS", {Line("OLD.ZIP")});
    x.Write("C:\\OTHER\\OLD.ZIP", "o");
  };
  // Tags F1, the comment and F2; the cursor rests on F3, row 4.
  const char* keys = "Enter Enter Enter Enter M Y Down Enter";
  set_up(f);
  // The three Enters after the first one tag F1, the comment and F2 in turn; with only two areas,
  // one Down reaches C:\OTHER.
  ASSERT_TRUE(f.Show(keys)) << f.Dump();
  const auto& p = f.program();
  // Nine lines less the three moved leave six records.
  EXPECT_EQ(p.store.RecordCount(), 6);
  EXPECT_EQ(p.store.TaggedCount, 0);
  // The cursor keeps its row, so it now stands on a later entry.
  EXPECT_EQ(p.view.CursorRow, 4);
  // Rows count from 1, so row 4 of the remaining F3 to F8 is F6.
  EXPECT_EQ(p.store.At(p.view.Current()).Line, Line("F6.ZIP"));
  EXPECT_EQ(p.menu.CurrentArea, 1);
  // Moving does not change drive C's current directory away from the source area.
  EXPECT_EQ(p.dos.CurrentDir('C'), "C:\\FILES");
  // Moved lines are appended after the target's existing ones in list order, the comment line with
  // them.
  EXPECT_EQ(f.Read("C:\\OTHER\\FILES.BBS"),
            Lines({Line("OLD.ZIP"), Line("F1.ZIP"), " a comment between", Line("F2.ZIP")}));
  // set_up writes each file's name as its content, so the renamed file still holds "F2.ZIP".
  EXPECT_EQ(f.Read("C:\\OTHER\\F2.ZIP"), "F2.ZIP");
  EXPECT_FALSE(f.Exists("C:\\FILES\\F1.ZIP"));
  EXPECT_FALSE(f.Exists("C:\\FILES\\F2.ZIP"));

  // Leaving the browser saves the list without the moved lines.
  Fixture g;
  set_up(g);
  ASSERT_TRUE(g.Show(std::string(keys) + " Esc"));
  EXPECT_EQ(g.Read("C:\\FILES\\FILES.BBS"),
            Lines({Line("F3.ZIP"), Line("F4.ZIP"), Line("F5.ZIP"), Line("F6.ZIP"), Line("F7.ZIP"),
                   Line("F8.ZIP")}));
}

TEST_F(Move, AcrossDrivesCopiesVerifiesAndDeletesTheSource) {
  f.Write("C:\\FILES\\F1.ZIP", std::string(70000, 'q'), Stamp{1993, 2, 3});
  f.Write("C:\\FILES\\A'B&(C).$", "shell characters are plain name characters");
  f.Write("C:\\FILES\\EMPTY.TXT", "");
  f.List("C:\\FILES\\FILES.BBS", {Line("F1.ZIP"), Line("A'B&(C).$"), Line("EMPTY.TXT")});
  // A-T tags every entry and two Downs pick area 3, D:\FILES, so the files have to be copied
  // across drives rather than renamed.
  ASSERT_TRUE(f.Show("Enter A-T M Y Down Down Enter")) << f.Dump();
  EXPECT_EQ(f.Read("D:\\FILES\\F1.ZIP"), std::string(70000, 'q'));
  EXPECT_EQ(f.Read("D:\\FILES\\A'B&(C).$"), "shell characters are plain name characters");
  EXPECT_FALSE(f.Exists("C:\\FILES\\F1.ZIP"));
  EXPECT_FALSE(f.Exists("C:\\FILES\\A'B&(C).$"));
  // A zero-byte file does not go across drives.
  EXPECT_TRUE(f.Exists("C:\\FILES\\EMPTY.TXT"));
  // The count of files not moved stands on row 10, and their names start at row 7, column 63.
  EXPECT_EQ(f.Text(10, 30, 3), "  1");
  EXPECT_EQ(f.Text(7, 63, 14), " EMPTY.TXT    ");
  // The target holds just the two copies and the list: the copy leaves no other file behind.
  EXPECT_EQ(Names("D:\\FILES"), (std::set<std::string>{"A'B&(C).$", "F1.ZIP", "FILES.BBS"}));
  // EMPTY.TXT stayed, so its line is not appended.
  EXPECT_EQ(f.Read("D:\\FILES\\FILES.BBS"), Lines({Line("F1.ZIP"), Line("A'B&(C).$")}));
}

TEST_F(Move, AnExistingTargetIsNeverReplaced) {
  // Same drive and across, the same name in another letter case, and a directory of that name.
  struct Case {
    const char* keys;
    const char* existing;
    bool dir;
  };
  // A lower-case twin in C:\OTHER, a mixed-case twin in D:\FILES, and a directory named F1.ZIP in
  // each.
  for (const Case& c : {Case{"Down Enter", "C:\\OTHER\\f1.zip", false},
                        Case{"Down Down Enter", "D:\\FILES\\F1.Zip", false},
                        Case{"Down Enter", "C:\\OTHER\\F1.ZIP", true},
                        Case{"Down Down Enter", "D:\\FILES\\F1.ZIP", true}}) {
    // A fresh fixture per case, so nothing from an earlier case is left on disk.
    Fixture g;
    g.Config({"C:\\FILES", "C:\\OTHER", "D:\\FILES"});
    g.Write("C:\\FILES\\F1.ZIP", "mine");
    g.List("C:\\FILES\\FILES.BBS", {Line("F1.ZIP")});
    if (c.dir) {
      g.Mkdir(c.existing);
    } else {
      g.Write(c.existing, "theirs");
    }
    ASSERT_TRUE(g.Show(std::string("Enter M Y ") + c.keys)) << c.existing << g.Dump();
    EXPECT_EQ(g.Text(10, 30, 3), "  1") << c.existing;
    EXPECT_EQ(g.Read("C:\\FILES\\F1.ZIP"), "mine") << c.existing;
    if (c.dir) {
      // The directory stays empty: the file was not moved into it either.
      EXPECT_TRUE(fs::is_empty(g.Host(c.existing))) << c.existing;
    } else {
      EXPECT_EQ(g.Read(c.existing), "theirs") << c.existing;
    }
    // After the notice (x) and leaving the browser (Esc), the saved source list still holds F1's
    // line.
    ASSERT_TRUE(g.Show(std::string("Enter M Y ") + c.keys + " x Esc")) << c.existing;
    EXPECT_EQ(g.Read("C:\\FILES\\FILES.BBS"), Lines({Line("F1.ZIP")})) << c.existing;
  }
}

TEST_F(Move, SeventeenFailuresListSixteenAndSaySo) {
  Files(17);
  // Every name already exists in C:\OTHER, so each of the 17 moves is refused.
  for (int i = 1; i <= 17; ++i) f.Write("C:\\OTHER\\F" + std::to_string(i) + ".ZIP", "dup");
  ASSERT_TRUE(f.Show("Enter T M Y Down Enter")) << f.Dump();
  EXPECT_EQ(f.Text(9, 22, 38), " ╔══════════════════════════════════╗ ");
  // The count says 17 although only 16 names can be listed.
  EXPECT_EQ(f.Text(10, 30, 3), " 17");
  EXPECT_EQ(f.Text(10, 35, 18), "File(s) not moved!");
  EXPECT_EQ(f.Text(15, 22, 38), " ║ size, READ-ONLY or LOCKED files. ║ ");
  EXPECT_EQ(f.Text(16, 22, 38), " ║    The first sixteen files not   ║ ");
  EXPECT_EQ(f.Text(17, 22, 38), " ║    moved  are listed  at right.  ║ ");
  EXPECT_EQ(f.Text(18, 22, 38), " ╚══════════════════════════════════╝ ");
  EXPECT_EQ(f.Color(10, 30), std::make_pair(14, 4));
  EXPECT_EQ(f.Text(7, 63, 14), " F1.ZIP       ");
  // Sixteen names fill rows 7 to 22, F1 to F16; F17 is not shown, and row 23 below the column
  // stays (0, 0).
  EXPECT_EQ(f.Text(22, 63, 14), " F16.ZIP      ");
  EXPECT_EQ(f.Color(7, 63), std::make_pair(0, 7));
  EXPECT_EQ(f.Color(23, 65), std::make_pair(0, 0));

  ASSERT_TRUE(f.Show("Enter T M Y Down Enter x"));
  // Entries that failed stay in the list and stay tagged.
  EXPECT_EQ(f.program().store.RecordCount(), 17);
  EXPECT_EQ(f.program().store.TaggedCount, 17);
  // The target list was created but no line reached it.
  EXPECT_EQ(f.Read("C:\\OTHER\\FILES.BBS"), "");
}

TEST_F(Move, ReadOnlyOrVanishedFilesStayListed) {
  Files(3);
  // F2 keeps only the owner's read bit, so it has no write permission.
  fs::permissions(f.Host("C:\\FILES\\F2.ZIP"), fs::perms::owner_read);
  // F3 is gone by the time its rename comes (F1's is the first).
  f.faults().CountOnly({SysOp::kRenameNoReplace});
  f.faults().FailAt(2, ENOENT);
  ASSERT_TRUE(f.Show("Enter T M Y Down Enter")) << f.Dump();
  // Two files stay: F2 and F3, listed in that order.
  EXPECT_EQ(f.Text(10, 30, 3), "  2");
  EXPECT_EQ(f.Text(7, 63, 14), " F2.ZIP       ");
  EXPECT_EQ(f.Text(8, 63, 14), " F3.ZIP       ");
  f.faults().FailAt(0, 0);
  // Second round: the sources and their list are written again, and the lines below remove what
  // the first round moved, so this run repeats the first with the same failure.
  Files(3);
  fs::remove(f.Host("C:\\OTHER\\F1.ZIP"));
  fs::remove(f.Host("C:\\OTHER\\FILES.BBS"));
  f.faults().FailAt(2, ENOENT);
  // This time the notice is dismissed and Esc saves the source list.
  ASSERT_TRUE(f.Show("Enter T M Y Down Enter x Esc")) << f.Dump();
  EXPECT_TRUE(f.Exists("C:\\FILES\\F2.ZIP"));
  EXPECT_TRUE(f.Exists("C:\\FILES\\F3.ZIP"));
  EXPECT_TRUE(f.Exists("C:\\OTHER\\F1.ZIP"));
  EXPECT_EQ(f.Read("C:\\FILES\\FILES.BBS"), Lines({Line("F2.ZIP"), Line("F3.ZIP")}));
  // Only F1's line reached the target.
  EXPECT_EQ(f.Read("C:\\OTHER\\FILES.BBS"), Lines({Line("F1.ZIP")}));
}

TEST_F(Move, PrivateUploadsPassToTheMainListOfTheirArea) {
  // PRVTFILES turns the private lists on; C:\UP is the only area.
  f.Config({"PRVTFILES: YES", "C:\\UP"});
  f.Write("C:\\UP\\NEW1.ZIP", "1");
  f.Write("C:\\UP\\NEW2.ZIP", "2");
  f.Write("C:\\UP\\OLD.ZIP", "o");
  f.List("C:\\UP\\FILES.BBS", {Line("OLD.ZIP")});
  f.List("C:\\UP\\PFILES.BBS",
         {Line("NEW1.ZIP", "[00] first upload"), Line("NEW2.ZIP", "[00] second")});
  // Every line leaves the private list, whose emptied file then goes.
  ASSERT_TRUE(f.Show("P A-T M Y Enter x")) << f.Dump();
  EXPECT_EQ(f.Read("C:\\UP\\FILES.BBS"),
            Lines({Line("OLD.ZIP"), Line("NEW1.ZIP", "[00] first upload"),
                   Line("NEW2.ZIP", "[00] second")}));
  EXPECT_FALSE(f.Exists("C:\\UP\\PFILES.BBS"));
  EXPECT_TRUE(f.Exists("C:\\UP\\NEW1.ZIP"));
  EXPECT_TRUE(f.Exists("C:\\UP\\NEW2.ZIP"));
  // Areas is indexed by area number; once its private list is emptied, the area has none.
  EXPECT_FALSE(f.program().cfg.Areas[1].HasPrivate);
}

// Holds a lock on a file the way other programs do, from another open of it.
class LockHolder {
 public:
  // The file is opened a second time, so the lock belongs to this descriptor and not to any the
  // program opens.
  LockHolder(const std::string& host, bool use_flock) : fd_(open(host.c_str(), O_RDWR)) {
    if (use_flock) {
      // LOCK_NB makes the call fail at once if the file is already locked, instead of waiting.
      ok_ = flock(fd_, LOCK_EX | LOCK_NB) == 0;
    } else {
      // With l_start and l_len left at zero the lock covers the whole file. F_OFD_SETLK ties it to
      // this open file description, so it conflicts with locks taken through other opens even in
      // this same process, where a classic F_SETLK lock would not.
      struct flock fl = {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      ok_ = fcntl(fd_, F_OFD_SETLK, &fl) == 0;
    }
  }
  // Closing the descriptor releases either kind of lock.
  ~LockHolder() { close(fd_); }
  bool ok() const { return ok_; }

 private:
  int fd_;
  // Stays false when the lock call fails, which includes open having failed and left fd_ at -1.
  bool ok_ = false;
};

TEST_F(Move, ALockedOrReadOnlyTargetListIsRefusedOnRowFive) {
  for (const char* kind : {"ofd", "flock", "read-only"}) {
    // Files(1) rewrites the source each round, and the end of the loop removes what the round
    // moved.
    Files(1);
    f.List("D:\\FILES\\FILES.BBS", {Line("THEIRS.ZIP")});
    // Only the two lock kinds create a holder; reset() further down releases the lock before the
    // next round.
    std::unique_ptr<LockHolder> lock;
    if (std::string(kind) == "read-only") {
      fs::permissions(f.Host("D:\\FILES\\FILES.BBS"), fs::perms::owner_read);
    } else {
      lock = std::make_unique<LockHolder>(f.Host("D:\\FILES\\FILES.BBS"),
                                          std::string(kind) == "flock");
      ASSERT_TRUE(lock->ok()) << kind;
    }
    // Two Downs pick D:\FILES, whose list is locked or read-only.
    ASSERT_TRUE(f.Show("Enter M Y Down Down Enter")) << kind;
    EXPECT_EQ(f.Text(5, 1, 80),
              " Locked Filelist or write protected floppy disk                                 ")
        << kind;
    EXPECT_EQ(f.Color(5, 2), std::make_pair(12, 0)) << kind;
    // The picker goes on; another target is taken.
    ASSERT_TRUE(f.Show("Enter M Y Down Down Enter x Up Enter Esc")) << kind;
    EXPECT_TRUE(f.Exists("C:\\OTHER\\F1.ZIP")) << kind;
    // The refused target list keeps its one line.
    EXPECT_EQ(f.Read("D:\\FILES\\FILES.BBS"), Lines({Line("THEIRS.ZIP")})) << kind;
    lock.reset();
    // Write permission is given back after every kind, so the next round can write the list again.
    fs::permissions(f.Host("D:\\FILES\\FILES.BBS"), fs::perms::owner_all);
    fs::remove(f.Host("C:\\OTHER\\F1.ZIP"));
    fs::remove(f.Host("C:\\OTHER\\FILES.BBS"));
  }
}

// Fakes the free space of one drive root: a cluster size and a number of free clusters.
class FakeRoom : public FaultySys {
 public:
  // Only StatVfs is overridden; every other call goes on to the inner Sys.
  FakeRoom(Sys& inner, std::string root) : FaultySys(inner), root_(std::move(root)) {}
  int StatVfs(const std::string& path, struct statvfs* st) override {
    int r = FaultySys::StatVfs(path, st);
    // Only a successful call on exactly root_ is changed. Free bytes come to f_bavail × f_frsize,
    // here 4096 × free_clusters; other paths and other fields keep the real values.
    if (r == 0 && path == root_) {
      st->f_frsize = 4096;
      st->f_bavail = free_clusters;
    }
    return r;
  }
  // Public so that a test can change it between runs.
  uint64_t free_clusters = 0;

 private:
  std::string root_;
};

TEST_F(Move, RoomAcrossDrivesIsCountedInClustersToTheLast) {
  // F1.ZIP: 5000 bytes, 2 clusters; its line and CR LF, 1; the comment's, 1; plus one: 5.
  f.Write("C:\\FILES\\F1.ZIP", std::string(5000, 'x'));
  // F1's line is 13 + 11 = 24 characters, 26 bytes with CR LF, and the comment's is 10 + 2 bytes;
  // each is under 4096 bytes, so each takes one cluster.
  f.List("C:\\FILES\\FILES.BBS", {Line("F1.ZIP"), " a comment"});
  FakeRoom room(f.faults(), f.Host("D:\\"));
  UsingSys using_room(f, room);

  // Four free clusters, one short of the five needed, so the move is refused.
  room.free_clusters = 4;
  ASSERT_TRUE(f.Show("Enter A-T M Y Down Down Enter")) << f.Dump();
  EXPECT_EQ(f.Text(10, 24, 34), " ╔══════════════════════════════╗ ");
  EXPECT_EQ(f.Text(11, 24, 34), " ║ There is not  enough room on ║ ");
  EXPECT_EQ(f.Text(12, 24, 34), " ║ the Target Drive to move the ║ ");
  EXPECT_EQ(f.Text(13, 24, 34), " ║ selected file(s).            ║ ");
  EXPECT_EQ(f.Text(14, 24, 34), " ╚══════════════════════════════╝ ");
  EXPECT_EQ(f.Color(11, 26), std::make_pair(14, 4));
  // After the notice the picker is closed, not reopened.
  ASSERT_TRUE(f.Show("Enter A-T M Y Down Down Enter x"));
  EXPECT_FALSE(f.program().PickingTarget);
  EXPECT_TRUE(f.Exists("C:\\FILES\\F1.ZIP"));
  EXPECT_EQ(f.Read("D:\\FILES\\FILES.BBS"), "");  // created when the target was accepted
  EXPECT_EQ(f.program().store.TaggedCount, 2);    // tags the operator set stay

  // Exactly five is enough: what is needed may equal what is free.
  room.free_clusters = 5;
  ASSERT_TRUE(f.Show("Enter A-T M Y Down Down Enter")) << f.Dump();
  EXPECT_FALSE(f.Exists("C:\\FILES\\F1.ZIP"));
  EXPECT_EQ(f.Read("D:\\FILES\\FILES.BBS"), Lines({Line("F1.ZIP"), " a comment"}));
}

TEST_F(Move, ADiskThatFillsDuringTheCopyLeavesNothingBehind) {
  Files(2);
  // Only writes are counted.
  f.faults().CountOnly({SysOp::kWrite});
  f.faults().LimitWrites(10);
  f.faults().FailAt(3, ENOSPC);  // the third write of the first copy
  // T tags both files and D:\FILES forces a copy.
  ASSERT_TRUE(f.Show("Enter T M Y Down Down Enter")) << f.Dump();
  f.faults().LimitWrites(0);
  // fired() confirms the failure was reached, so the run really got into the copy.
  EXPECT_TRUE(f.faults().fired());
  EXPECT_EQ(f.Text(10, 30, 3), "  1");
  EXPECT_EQ(f.Text(7, 63, 14), " F1.ZIP       ");
  // F1 is intact in place, 100 bytes of 'b'.
  EXPECT_EQ(f.Read("C:\\FILES\\F1.ZIP"), std::string(100, 'b'));
  // F2 was still moved after F1 failed: one failure does not stop the rest.
  EXPECT_FALSE(f.Exists("C:\\FILES\\F2.ZIP"));
  // No part of F1 is left on D:.
  EXPECT_EQ(Names("D:\\FILES"), (std::set<std::string>{"F2.ZIP", "FILES.BBS"}));
  EXPECT_EQ(f.Read("D:\\FILES\\FILES.BBS"), Lines({Line("F2.ZIP")}));
}

// Fails every write to one list.
class FailListWrites : public FaultySys {
 public:
  // The list is compared as a host path string, exactly.
  FailListWrites(Sys& inner, std::string list) : FaultySys(inner), list_(std::move(list)) {}
  int Open(const std::string& path, int flags, mode_t mode) override {
    int fd = FaultySys::Open(path, flags, mode);
    // Descriptors opened on the list are remembered so that writes through them can fail.
    if (fd >= 0 && path == list_) fds_.insert(fd);
    return fd;
  }
  ssize_t Pwrite(int fd, const void* buf, size_t n, off_t at) override {
    // Returns -1 with ENOSPC, as a full disk would.
    if (fds_.count(fd)) {
      errno = ENOSPC;
      return -1;
    }
    return FaultySys::Pwrite(fd, buf, n, at);
  }
  ssize_t Write(int fd, const void* buf, size_t n) override {
    if (fds_.count(fd)) {
      errno = ENOSPC;
      return -1;
    }
    return FaultySys::Write(fd, buf, n);
  }
  int Close(int fd) override {
    // Forgetting the descriptor on close keeps a later file that reuses the same number from
    // failing.
    fds_.erase(fd);
    return FaultySys::Close(fd);
  }

 private:
  std::string list_;
  std::set<int> fds_;
};

TEST_F(Move, ALineThatCannotBeWrittenBringsItsFileBack) {
  // One same-drive target and one across drives.
  for (const char* target : {"C:\\OTHER", "D:\\FILES"}) {
    Files(1);
    // Built inside the loop, so each round has its own layer, destroyed after using_fail.
    FailListWrites fail(f.faults(), f.Host(std::string(target) + "\\FILES.BBS"));
    UsingSys using_fail(f, fail);
    std::string keys =
        std::string("Enter M Y ") + (target[0] == 'C' ? "Down" : "Down Down") + " Enter";
    ASSERT_TRUE(f.Show(keys)) << target << f.Dump();
    EXPECT_EQ(f.Text(10, 30, 3), "  1") << target;
    // The file is back in place, unchanged, and no copy stays at the target.
    EXPECT_EQ(f.Read("C:\\FILES\\F1.ZIP"), std::string(100, 'b')) << target;
    EXPECT_FALSE(f.Exists(std::string(target) + "\\F1.ZIP")) << target;
    // Dismissing the notice and leaving saves the list with F1's line still in it.
    ASSERT_TRUE(f.Show(keys + " x Esc")) << target;
    EXPECT_EQ(f.Read("C:\\FILES\\FILES.BBS"), Lines({Line("F1.ZIP")})) << target;
  }
}

TEST_F(Move, EscBetweenEntriesStopsAfterTheCurrentOne) {
  Files(3);
  // Start queues the script and TypeAhead adds Esc after it, so the key is already pending while
  // the move runs.
  f.Start("Enter T M Y Down Enter");
  f.console().TypeAhead("Esc");
  ASSERT_TRUE(f.RunUntilWait()) << f.Dump();
  // F1's move completes; F2 and F3 stay, both listed and tagged.
  EXPECT_TRUE(f.Exists("C:\\OTHER\\F1.ZIP"));
  EXPECT_TRUE(f.Exists("C:\\FILES\\F2.ZIP"));
  EXPECT_EQ(f.program().store.RecordCount(), 2);
  EXPECT_EQ(f.program().store.TaggedCount, 2);
  EXPECT_EQ(f.Read("C:\\OTHER\\FILES.BBS"), Lines({Line("F1.ZIP")}));
}

}  // namespace
}  // namespace sk::test
