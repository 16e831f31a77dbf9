// The batch commands on fixture trees: what they print, what they append, their exit status.
#include "batch/batch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "platform/sys.h"
#include "tests/support/archives.h"
#include "tests/support/batch_runner.h"
#include "tests/support/fixture.h"
#include "tests/support/lock_holder.h"

namespace sk::test {
namespace {

// Paths in the DOS form the program uses; the fixture's Host call maps such a path to the real
// file on the host.
constexpr const char* kUtils = "C:\\BBS\\UTILS\\FILES.BBS";
constexpr const char* kGames = "D:\\GAMES\\FILES.BBS";

// Fixture for the batch tests. SetUp gives each test two areas. UTILS has a list with a header
// line, one present file and one missing file, plus a file the list leaves out. GAMES is clean.
// Command, out, err and vars come from BatchRunner.
class Batch : public ::testing::Test, protected BatchRunner {
 protected:
  void SetUp() override {
    // ORPHANCOMMENT gives the description that add-unlisted writes for a file it appends, as the
    // first add-unlisted test shows.
    f.Config({"ORPHANCOMMENT: New upload", "C:\\BBS\\UTILS", "D:\\GAMES"});
    f.Write("C:\\BBS\\UTILS\\A.ZIP", "aaa");
    f.Write("C:\\BBS\\UTILS\\B.ZIP", "bb");
    // The list's backup sits in the area, yet the check below reports only B.ZIP as unlisted, so
    // the check never counts it.
    f.Write("C:\\BBS\\UTILS\\FILES.BAK", "old list");
    // The header line counts as an entry but names no file. This gives UTILS the numbers entries
    // 3, files 1 (A.ZIP), missing 1 (GONE.ZIP) and unlisted 1 (B.ZIP).
    f.List(kUtils, {" Utilities", "A.ZIP        [00] first", "GONE.ZIP     [02] went away"});
    f.Write("D:\\GAMES\\DOOM.ZIP", "d");
    f.List(kGames, {"DOOM.ZIP     [10] shareware"});
  }
};

TEST_F(Batch, CheckReportsEachAreaAndWhatIsMissingOrUnlisted) {
  // Exit status 1 means at least one area has a missing or unlisted file. GAMES alone would exit
  // 0, as the loop below shows.
  EXPECT_EQ(Command({"check"}), 1);
  EXPECT_EQ(out.str(),
            "C:\\BBS\\UTILS  entries 3  files 1  missing 1  unlisted 1\n"
            "missing C:\\BBS\\UTILS\\GONE.ZIP\n"
            "unlisted C:\\BBS\\UTILS\\B.ZIP\n"
            "D:\\GAMES  entries 1  files 1  missing 0  unlisted 0\n");
  EXPECT_EQ(err.str(), "");
  // A clean area alone, named by its menu name or its path in either case.
  for (const char* name : {"games", "GAMES", "d:\\games", "D:\\GAMES\\"}) {
    // Each iteration expects exactly one report line, so every Command starts with an empty out.
    EXPECT_EQ(Command({"check", name}), 0) << name;
    EXPECT_EQ(out.str(), "D:\\GAMES  entries 1  files 1  missing 0  unlisted 0\n") << name;
  }
  // Nothing was written by a check.
  EXPECT_EQ(f.Read(kUtils),
            " Utilities\r\nA.ZIP        [00] first\r\nGONE.ZIP     [02] went away\r\n");
}

TEST_F(Batch, UsageAndConfigurationErrorsExitWithTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string env_drives;
    std::string message;
  } cases[] = {
      {{"check", "NOSUCH"}, "", "sk100: no area named NOSUCH in SK100.CNF\n"},
      {{"add-unlisted", "--all"}, "", "unknown option '--all'"},
      {{"check"}, "C=relative", "sk100: SKDRIVES: "},
  };
  for (const auto& c : cases) {
    // vars is the environment Command runs with. Only the last case sets SKDRIVES, and it is left
    // at that bad value after the loop.
    if (!c.env_drives.empty()) vars["SKDRIVES"] = c.env_drives;
    EXPECT_EQ(Command(c.args), 2) << c.message;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    // The message prefix must appear once, not repeated by each layer that passes the error on.
    EXPECT_EQ(err.str().find("SKDRIVES: SKDRIVES"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
  // This rebuilds the tree and the drive mapping, because the last case left SKDRIVES unusable.
  SetUp();
  MapDrives();
  std::remove(f.Host("C:\\BBS\\SK100.CNF").c_str());
  EXPECT_EQ(Command({"check"}), 2);
  EXPECT_NE(err.str().find("SK100.CNF not found"), std::string::npos) << err.str();
  // SKCNF points to where it is.
  f.Config({"C:\\BBS\\UTILS"});
  rename(f.Host("C:\\BBS\\SK100.CNF").c_str(), f.Host("D:\\SK100.CNF").c_str());
  vars["SKCNF"] = "D:\\";
  EXPECT_EQ(Command({"check"}), 1);
  // rfind with position 0 tests that out begins with this text.
  EXPECT_EQ(out.str().rfind("C:\\BBS\\UTILS  entries 3", 0), 0u) << out.str();
}

TEST_F(Batch, AddUnlistedAppendsAndPrintsEachLine) {
  EXPECT_EQ(Command({"add-unlisted"}), 0);
  // Each appended line is printed with a plain newline, while the list gets CRLF. A second run
  // finds nothing to add and prints nothing.
  EXPECT_EQ(out.str(), "B.ZIP        [00] New upload\n");
  EXPECT_EQ(f.Read(kUtils),
            " Utilities\r\nA.ZIP        [00] first\r\nGONE.ZIP     [02] went away\r\n"
            "B.ZIP        [00] New upload\r\n");
  EXPECT_EQ(Command({"add-unlisted"}), 0);
  EXPECT_EQ(out.str(), "");
  // The exit stays 1 because GONE.ZIP is still listed without its file; only the unlisted count
  // drops to 0.
  EXPECT_EQ(Command({"check", "UTILS"}), 1);  // GONE.ZIP is still missing
  EXPECT_NE(out.str().find("unlisted 0"), std::string::npos);
  // An area without a list gets one.
  f.Mkdir("D:\\NEW");
  f.Write("D:\\NEW\\X.ZIP", "x");
  f.Config({"D:\\NEW"});
  EXPECT_EQ(Command({"check"}), 1);
  EXPECT_EQ(out.str(),
            "D:\\NEW  entries 0  files 0  missing 0  unlisted 1\nunlisted D:\\NEW\\X.ZIP\n");
  // A check only reports, so the area still has no list afterwards.
  EXPECT_FALSE(f.Exists("D:\\NEW\\FILES.BBS"));
  EXPECT_EQ(Command({"add-unlisted"}), 0);
  // This config has no ORPHANCOMMENT, so the description after the 13-column name and the "[00] "
  // field is empty.
  EXPECT_EQ(f.Read("D:\\NEW\\FILES.BBS"), "X.ZIP        [00] \r\n");
  // With nothing to add, no list is left behind, and an existing one stays as it is.
  f.Mkdir("D:\\EMPTY");
  // NEW keeps an empty list, and its only file is removed below. EMPTY has neither a list nor
  // files, so add-unlisted has nothing to write in either area.
  f.Write("D:\\NEW\\FILES.BBS", "");
  f.Config({"D:\\EMPTY", "D:\\NEW"});
  std::remove(f.Host("D:\\NEW\\X.ZIP").c_str());
  EXPECT_EQ(Command({"add-unlisted"}), 0);
  EXPECT_FALSE(f.Exists("D:\\EMPTY\\FILES.BBS"));
  EXPECT_TRUE(f.Exists("D:\\NEW\\FILES.BBS"));
}

TEST_F(Batch, AnArchivesOwnDescriptionIsAppendedUnlessSwitchedOff) {
  f.Write("D:\\GAMES\\NEW.ZIP",
          Archive({{"FILE_ID.DIZ", "A new game \xB2\r\n  with two lines  \r\n\r\n"}}));
  EXPECT_EQ(Command({"add-unlisted", "games"}), 0);
  // Trailing blanks and the empty last line of FILE_ID.DIZ are dropped. The second line is
  // indented by 20 blanks. The high byte \xB2 is kept as it is; only control bytes get escaped.
  const std::string added =
      "NEW.ZIP      [00] A new game \xB2\n"
      "                    with two lines\n";
  EXPECT_EQ(out.str(), added);
  EXPECT_EQ(f.Read(kGames),
            "DOOM.ZIP     [10] shareware\r\nNEW.ZIP      [00] A new game \xB2\r\n"
            "                    with two lines\r\n");
  // With USEDIZ: NO the archive's description is ignored, and ORPHANCOMMENT is used instead.
  f.Config({"USEDIZ: NO", "ORPHANCOMMENT: New upload", "D:\\GAMES"});
  f.Write("D:\\GAMES\\TWO.ZIP", Archive({{"FILE_ID.DIZ", "Ignored"}}));
  EXPECT_EQ(Command({"add-unlisted"}), 0);
  EXPECT_EQ(out.str(), "TWO.ZIP      [00] New upload\n");
}

TEST_F(Batch, AListHeldElsewhereIsReportedAndNeverTouched) {
  std::string before = f.Read(kUtils);
  // The holder keeps an open-file-description lock on the list for the rest of the test.
  LockHolder holder(f.Host(kUtils), LockHolder::kOfd);
  EXPECT_EQ(Command({"check"}), 1);
  // The held list is named, and its area gets no counts. The run goes on to GAMES and exits 1.
  EXPECT_EQ(out.str(),
            "locked C:\\BBS\\UTILS\\FILES.BBS\n"
            "D:\\GAMES  entries 1  files 1  missing 0  unlisted 0\n");
  EXPECT_EQ(Command({"add-unlisted"}), 1);
  EXPECT_EQ(out.str(), "locked C:\\BBS\\UTILS\\FILES.BBS\n");
  EXPECT_EQ(f.Read(kUtils), before);
}

// A list's bytes and the names of files are anybody's: control bytes are shown escaped, and
// files no 8.3 list can hold are named so that the operator learns of them.
TEST_F(Batch, CheckEscapesControlBytesAndNamesFilesNoListCanHold) {
  // Two entries name files through terminal escape sequences. Neither file exists, so both count
  // as missing.
  f.List(kGames, {"DOOM.ZIP     [10] shareware",
                  "A\x1b]2;pwned\x07"
                  "B  [00] a title sequence",
                  "X\x1b[31mY.ZIP [00] red"});
  f.Write("D:\\GAMES\\Long name of an upload.zip", "l");
  f.Write("D:\\GAMES\\evil\x1b[2J.zip", "e");
  // The dot file and the directory must not be reported. The symlink points to a regular file with
  // a long name.
  f.Write("D:\\GAMES\\.hidden", "h");
  f.Mkdir("D:\\GAMES\\a directory");
  symlink("Long name of an upload.zip", f.Host("D:\\GAMES\\link to it.zip").c_str());
  EXPECT_EQ(Command({"check", "games"}), 1);
  std::string text = out.str();
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "D:\\GAMES  entries 3  files 1  missing 2  unlisted 0");
  // Each control byte is printed as \x and two hex digits.
  EXPECT_NE(text.find("missing D:\\GAMES\\A\\x1b]2;pwned\\x07B\n"), std::string::npos) << text;
  EXPECT_NE(text.find("missing D:\\GAMES\\X\\x1b[31mY.ZIP\n"), std::string::npos) << text;
  EXPECT_NE(text.find("not-8.3 D:\\GAMES\\Long name of an upload.zip\n"), std::string::npos);
  EXPECT_NE(text.find("not-8.3 D:\\GAMES\\link to it.zip\n"), std::string::npos);
  EXPECT_NE(text.find("not-8.3 D:\\GAMES\\evil\\x1b[2J.zip\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("hidden"), std::string::npos);
  EXPECT_EQ(text.find("directory"), std::string::npos);
  // A file no list can hold is enough to fail the check.
  f.List(kGames, {"DOOM.ZIP     [10] shareware"});
  EXPECT_EQ(Command({"check", "games"}), 1);
  std::remove(f.Host("D:\\GAMES\\Long name of an upload.zip").c_str());
  std::remove(f.Host("D:\\GAMES\\evil\x1b[2J.zip").c_str());
  // The link, now dangling, is no regular file.
  EXPECT_EQ(Command({"check", "games"}), 0) << out.str();
}

// The real binary, with no terminal at all: TERM unset and standard output a pipe.
TEST_F(Batch, TheProgramRunsWithoutATerminal) {
  // The shell drops TERM, reads stdin from /dev/null and folds stderr into the pipe. The trailing
  // echo records the exit status in the captured text.
  std::string cmd = "cd '" + f.Host("C:\\BBS") + "' && env -u TERM SKDRIVES='" + vars["SKDRIVES"] +
                    "' " + SK_BINARY + " check games </dev/null 2>&1; echo rc=$?";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
  pclose(pipe);
  EXPECT_EQ(text, "D:\\GAMES  entries 1  files 1  missing 0  unlisted 0\nrc=0\n");
}

}  // namespace
}  // namespace sk::test
