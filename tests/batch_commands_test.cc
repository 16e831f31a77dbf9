// sort, check --fix [--dry-run] and move as cron runs them: exit status, the lines printed, the
// lists and files on disk after, and a list another program holds skipped and said.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

#include "batch/batch.h"
#include "platform/sys.h"
#include "tests/support/batch_runner.h"
#include "tests/support/fixture.h"
#include "tests/support/lock_holder.h"

namespace sk::test {
namespace {

constexpr const char* kUtils = "C:\\BBS\\UTILS\\FILES.BBS";
constexpr const char* kGames = "D:\\GAMES\\FILES.BBS";
constexpr const char* kHold = "C:\\BBS\\HOLD\\FILES.BBS";

const char* const kC = "C.ZIP        [05] third by name";
const char* const kA = "A.ZIP        [20] first by name";
const char* const kB = "B.ZIP        [01] second by name";
const char* const kGone = "GONE.ZIP     [02] went away";
const char* const kMore = "              its second line";
const char* const kDoom = "DOOM.ZIP     [10] shareware";

std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// Areas UTILS (C, A, B listed; GONE listed without its file, with a continuation line), GAMES
// and HOLD (no list yet).
struct Tree : BatchRunner {
  Tree() {
    f.Config({"MULTILINE: YES", "C:\\BBS\\UTILS", "D:\\GAMES", "C:\\BBS\\HOLD"});
    f.Write("C:\\BBS\\UTILS\\C.ZIP", "ccc", Stamp{1990, 1, 2});
    f.Write("C:\\BBS\\UTILS\\a.zip", "aa", Stamp{2001, 3, 4});  // its name on disk in lower case
    f.Write("C:\\BBS\\UTILS\\B.ZIP", "b", Stamp{1995, 5, 6});
    f.List(kUtils, {kC, kA, kB, kGone, kMore});
    f.Write("D:\\GAMES\\DOOM.ZIP", "d");
    f.List(kGames, {kDoom});
    f.Mkdir("C:\\BBS\\HOLD");
  }
};

struct Case {
  std::vector<std::string> args;
  int status;
  std::string out;                           // exactly
  std::string err;                           // contained ("" for none at all)
  std::map<std::string, std::string> lists;  // lists after ("-" for none)
  std::vector<std::string> present, absent;  // files after
};

void RunCases(const std::vector<Case>& cases, const char* locked = nullptr) {
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.args) name += a + " ";
    SCOPED_TRACE(name);
    Tree t;
    std::unique_ptr<LockHolder> holder;
    if (locked) holder = std::make_unique<LockHolder>(t.f.Host(locked), LockHolder::kOfd);
    EXPECT_EQ(t.Command(c.args), c.status);
    EXPECT_EQ(t.out.str(), c.out);
    if (c.err.empty()) {
      EXPECT_EQ(t.err.str(), "");
    } else {
      EXPECT_NE(t.err.str().find(c.err), std::string::npos) << t.err.str();
    }
    holder.reset();
    for (const auto& [list, text] : c.lists) {
      if (text == "-") {
        EXPECT_FALSE(t.f.Exists(list)) << list;
      } else {
        EXPECT_EQ(t.f.Read(list), text) << list;
      }
    }
    for (const std::string& p : c.present) EXPECT_TRUE(t.f.Exists(p)) << p;
    for (const std::string& p : c.absent) EXPECT_FALSE(t.f.Exists(p)) << p;
  }
}

const std::string kUtilsAsIs = Crlf({kC, kA, kB, kGone, kMore});

TEST(BatchCommands, Sort) {
  RunCases({
      {{"sort"},
       0,
       "sorted C:\\BBS\\UTILS\\FILES.BBS\n",
       "",
       {{kUtils, Crlf({kA, kB, kC, kGone, kMore})}, {kGames, Crlf({kDoom})}, {kHold, "-"}}},
      // A block keeps its continuation line under it.
      {{"sort", "--by", "downloads", "utils"},
       0,
       "sorted C:\\BBS\\UTILS\\FILES.BBS\n",
       "",
       {{kUtils, Crlf({kB, kGone, kMore, kC, kA})}}},
      // Already in order: nothing written, nothing said.
      {{"sort", "games"}, 0, "", "", {{kGames, Crlf({kDoom})}}},
      {{"sort", "--by", "size"},
       2,
       "",
       "--by takes name, date or downloads, not 'size'",
       {{kUtils, kUtilsAsIs}}},
      {{"sort", "--bogus"}, 2, "", "unknown option '--bogus'", {{kUtils, kUtilsAsIs}}},
      {{"sort", "nosuch"}, 2, "", "no area named nosuch", {{kUtils, kUtilsAsIs}}},
  });
}

TEST(BatchCommands, CheckFix) {
  const std::string report =
      "C:\\BBS\\UTILS  entries 5  files 3  missing 1  unlisted 0\n"
      "missing C:\\BBS\\UTILS\\GONE.ZIP\n";
  RunCases({
      {{"check", "--fix", "--dry-run", "utils"},
       1,
       report + "would remove C:\\BBS\\UTILS\\GONE.ZIP\n",
       "",
       {{kUtils, kUtilsAsIs}}},
      // The missing file's whole block goes; the rest stays in its order.
      {{"check", "--fix", "utils"},
       1,
       report + "removed C:\\BBS\\UTILS\\GONE.ZIP\n",
       "",
       {{kUtils, Crlf({kC, kA, kB})}},
       {"C:\\BBS\\UTILS\\C.ZIP", "C:\\BBS\\UTILS\\a.zip", "C:\\BBS\\UTILS\\B.ZIP"}},
      {{"check", "--fix", "games"},
       0,
       "D:\\GAMES  entries 1  files 1  missing 0  unlisted 0\n",
       "",
       {{kGames, Crlf({kDoom})}}},
      {{"check", "--dry-run"}, 2, "", "unknown option '--dry-run'", {{kUtils, kUtilsAsIs}}},
  });
}

TEST(BatchCommands, Move) {
  RunCases({
      // A DOS path in either case; the file keeps its name on disk, its line goes with it.
      {{"move", "c:\\bbs\\utils\\A.ZIP", "--to", "games"},
       0,
       "moved C:\\BBS\\UTILS\\A.ZIP to D:\\GAMES\n",
       "",
       {{kUtils, Crlf({kC, kB, kGone, kMore})}, {kGames, Crlf({kDoom, kA})}},
       {"D:\\GAMES\\a.zip"},
       {"C:\\BBS\\UTILS\\a.zip", "C:\\BBS\\UTILS\\SKMOVE.$$$", "D:\\GAMES\\SKMOVE.$$$"}},
      // Two files, and a target without a list: it gets one.
      {{"move", "UTILS\\C.ZIP", "UTILS\\B.ZIP", "--to", "C:\\BBS\\HOLD"},
       0,
       "moved C:\\BBS\\UTILS\\C.ZIP to C:\\BBS\\HOLD\n"
       "moved C:\\BBS\\UTILS\\B.ZIP to C:\\BBS\\HOLD\n",
       "",
       {{kUtils, Crlf({kA, kGone, kMore})}, {kHold, Crlf({kC, kB})}},
       {"C:\\BBS\\HOLD\\C.ZIP", "C:\\BBS\\HOLD\\B.ZIP"},
       {"C:\\BBS\\UTILS\\C.ZIP", "C:\\BBS\\UTILS\\B.ZIP"}},
      {{"move", "UTILS\\NOPE.ZIP", "UTILS\\B.ZIP", "--to", "hold"},
       1,
       "not listed C:\\BBS\\UTILS\\NOPE.ZIP\nmoved C:\\BBS\\UTILS\\B.ZIP to C:\\BBS\\HOLD\n",
       "",
       {{kUtils, Crlf({kC, kA, kGone, kMore})}, {kHold, Crlf({kB})}}},
      {{"move", "D:\\GAMES\\DOOM.ZIP", "--to", "games"},
       1,
       "not moved: D:\\GAMES is the target directory\n",
       "",
       {{kGames, Crlf({kDoom})}},
       {"D:\\GAMES\\DOOM.ZIP"}},
      {{"move", "UTILS\\A.ZIP"},
       2,
       "",
       "usage: sk100 move FILE... --to AREA",
       {{kUtils, kUtilsAsIs}}},
      {{"move", "UTILS\\A.ZIP", "--to", "nosuch"},
       2,
       "",
       "no area named nosuch",
       {{kUtils, kUtilsAsIs}}},
      {{"move", "UTILS\\A.ZIP", "--to", "games", "--fast"},
       2,
       "",
       "unknown option '--fast'",
       {{kUtils, kUtilsAsIs}}},
  });
  // A file of that name in the target, in another case: the file and its line stay. The files
  // go in the list's order.
  Tree t;
  t.f.Write("D:\\GAMES\\b.zip", "other");
  EXPECT_EQ(t.Command({"move", "UTILS\\B.ZIP", "UTILS\\A.ZIP", "--to", "games"}), 1);
  EXPECT_EQ(t.out.str(),
            "moved C:\\BBS\\UTILS\\A.ZIP to D:\\GAMES\n"
            "not moved C:\\BBS\\UTILS\\B.ZIP: B.ZIP: already in the target directory\n");
  EXPECT_EQ(t.f.Read(kUtils), Crlf({kC, kB, kGone, kMore}));
  EXPECT_EQ(t.f.Read(kGames), Crlf({kDoom, kA}));
  EXPECT_EQ(t.f.Read("C:\\BBS\\UTILS\\B.ZIP"), "b");
  EXPECT_EQ(t.f.Read("D:\\GAMES\\b.zip"), "other");
}

// A list another program holds: the command says so, touches nothing of it, goes on with the
// others and exits 1.
TEST(BatchCommands, AHeldListIsSkippedAndSaid) {
  RunCases(
      {
          {{"sort"}, 1, "locked C:\\BBS\\UTILS\\FILES.BBS\n", "", {{kUtils, kUtilsAsIs}}},
          {{"check", "--fix"},
           1,
           "locked C:\\BBS\\UTILS\\FILES.BBS\n"
           "D:\\GAMES  entries 1  files 1  missing 0  unlisted 0\n"
           "C:\\BBS\\HOLD  entries 0  files 0  missing 0  unlisted 0\n"
           "locked C:\\BBS\\UTILS\\FILES.BBS\n",
           "",
           {{kUtils, kUtilsAsIs}}},
          {{"move", "UTILS\\A.ZIP", "--to", "games"},
           1,
           "locked C:\\BBS\\UTILS\\FILES.BBS\n",
           "",
           {{kUtils, kUtilsAsIs}, {kGames, Crlf({kDoom})}},
           {"C:\\BBS\\UTILS\\a.zip"}},
      },
      kUtils);
  // The target's list held: nothing moves, and the target's list is the one named.
  RunCases({{{"move", "UTILS\\A.ZIP", "--to", "games"},
             1,
             "locked D:\\GAMES\\FILES.BBS\n",
             "",
             {{kUtils, kUtilsAsIs}, {kGames, Crlf({kDoom})}},
             {"C:\\BBS\\UTILS\\a.zip"},
             {"D:\\GAMES\\a.zip"}}},
           kGames);
}

}  // namespace
}  // namespace sk::test
