// The nightly upkeep commands (allfiles, dupes, purge) on fixture trees with dated files,
// download counters, duplicates across areas and private lists; a purge killed mid-way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "batch/batch.h"
#include "core/listfile.h"
#include "core/textlines.h"
#include "platform/sys.h"
#include "tests/support/batch_runner.h"
#include "tests/support/fixture.h"
#include "tests/support/lock_holder.h"
#include "work/move.h"

namespace sk::test {
namespace {

// DOS paths of the three area lists; D:\LAST starts with no list file, so the first move into it
// has to create one.
constexpr const char* kUtils = "C:\\BBS\\UTILS\\FILES.BBS";
constexpr const char* kGames = "D:\\GAMES\\FILES.BBS";
constexpr const char* kLast = "D:\\LAST\\FILES.BBS";

// Steps back whole 86400-second days from now and breaks the result into local time, so day counts
// such as 40 days stay well clear of any 30-day threshold; the cast to time_t is applied before
// multiplying to keep the product out of int range.
Stamp DaysAgo(int days) {
  time_t t = time(nullptr) - static_cast<time_t>(days) * 86400;
  struct tm tm {};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The fixture f, Command, out, err and vars all come from BatchRunner; Upkeep itself adds only the
// tree.
class Upkeep : public ::testing::Test, protected BatchRunner {
 protected:
  // Builds the shared tree. OLD.ZIP and old.zip share a name in different case, NEW.ZIP and
  // COPY.ZIP share their ten bytes, GONE.ZIP is listed without a file, and SECRET.ZIP appears only
  // in the private list. The download counters are 01, 00, 25, 02 and 00.
  void SetUp() override {
    f.Config(
        {"BOARDNAME: The Sorrel Board", "PRVTFILES: Y", "C:\\BBS\\UTILS", "D:\\GAMES", "D:\\LAST"});
    f.Write("C:\\BBS\\UTILS\\OLD.ZIP", "old contents", Stamp{1993, 5, 7});
    f.Write("C:\\BBS\\UTILS\\NEW.ZIP", "same bytes", DaysAgo(1));
    f.Write("C:\\BBS\\UTILS\\POP.ZIP", "popular", DaysAgo(40));
    f.Write("C:\\BBS\\UTILS\\SECRET.ZIP", "private upload", DaysAgo(2));
    // The list opens with a comment line (leading blank), gives OLD.ZIP a continuation line, and
    // ends its description with a non-ASCII byte that --utf8 has to convert.
    f.List(kUtils, {" Utilities of all kinds", "OLD.ZIP      [01] An old tool \x82",
                    "                  with a second line", "GONE.ZIP     [00] went away",
                    "NEW.ZIP      [00] A new tool", "POP.ZIP      [25] Everybody wants it"});
    f.List("C:\\BBS\\UTILS\\PFILES.BBS", {"SECRET.ZIP   [00] not for callers"});
    f.Write("D:\\GAMES\\old.zip", "other contents", Stamp{2001, 12, 24});
    f.Write("D:\\GAMES\\COPY.ZIP", "same bytes", DaysAgo(3));
    f.List(kGames, {"old.zip      [02] A game of the same name", "COPY.ZIP     [00] A copy"});
    // The directory exists but holds no list, which makes it the empty last-chance target.
    f.Mkdir("D:\\LAST");
  }
};

// The header's date is today's: the golden file holds MM-DD-YYYY in its place.
std::string WithoutToday(std::string text) {
  // Only the first occurrence of today's ten-character date is masked, which is where the header
  // puts it.
  time_t t = time(nullptr);
  struct tm tm {};
  localtime_r(&t, &tm);
  char today[16];
  strftime(today, sizeof today, "%m-%d-%Y", &tm);
  size_t at = text.find(today);
  if (at != std::string::npos) text.replace(at, 10, "MM-DD-YYYY");
  return text;
}

// Reads in binary so CR LF and Ctrl-Z bytes survive; a file that cannot be opened yields an empty
// string.
std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// These fixed dates override SetUp's relative ones, so the golden text does not depend on the day
// the test runs.
TEST_F(Upkeep, AllFilesLayoutMatchesTheGoldenFile) {
  // Fixed dates only, so the golden file stays true.
  f.Write("C:\\BBS\\UTILS\\NEW.ZIP", "same bytes", Stamp{2024, 2, 29});
  f.Write("C:\\BBS\\UTILS\\POP.ZIP", std::string(12345678, 'p'), Stamp{2023, 10, 1});
  f.Write("D:\\GAMES\\COPY.ZIP", "same bytes", Stamp{2024, 3, 1});
  EXPECT_EQ(Command({"allfiles"}), 0) << err.str();
  const std::string golden =
      ReadHostFile(std::string(SK_SOURCE_DIR) + "/tests/golden/allfiles.txt");
  EXPECT_EQ(WithoutToday(out.str()), golden);
  EXPECT_EQ(out.str().find("SECRET"), std::string::npos);  // private lists never
  // --output writes the same text into a file (a DOS path or a host path) and says so.
  EXPECT_EQ(Command({"allfiles", "--output", "D:\\ALLFILES.TXT"}), 0) << err.str();
  // Five files: OLD, NEW and POP in UTILS plus old.zip and COPY.ZIP in GAMES; GONE.ZIP has no file
  // and SECRET.ZIP is private, so neither is counted.
  EXPECT_EQ(out.str(), "wrote D:\\ALLFILES.TXT  areas 3  files 5\n");
  EXPECT_EQ(WithoutToday(f.Read("D:\\ALLFILES.TXT")), golden);
  // A trailing area name narrows the output to that one area.
  EXPECT_EQ(Command({"allfiles", "--output", f.Host("D:\\ALL.TXT"), "--utf8", "games"}), 0);
  const std::string utf8 = f.Read("D:\\ALL.TXT");
  EXPECT_NE(utf8.find("A game of the same name"), std::string::npos);
  EXPECT_EQ(utf8.find("Utilities"), std::string::npos);
}

TEST_F(Upkeep, AllFilesNewKeepsRecentFilesAndConvertsToUtf8) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> present, absent;
  } cases[] = {
      {{"allfiles", "--new", "2"},
       {"New files of the last 2 days", "NEW.ZIP", "UTILS: 1 file,", "Total: 1 area, 1 file,"},
       {"OLD.ZIP", "POP.ZIP", "COPY.ZIP", "GAMES", "LAST", "SECRET"}},
      {{"allfiles", "--new", "5"}, {"NEW.ZIP", "COPY.ZIP", "Total: 2 areas, 2 files"}, {"POP.ZIP"}},
      {{"allfiles", "--utf8"}, {"An old tool \xC3\xA9"}, {"\x82"}},
      {{"allfiles"}, {"An old tool \x82", "The Sorrel Board"}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Command(c.args), 0) << c.args.back();
    for (const std::string& s : c.present)
      EXPECT_NE(out.str().find(s), std::string::npos) << s << "\n" << out.str();
    for (const std::string& s : c.absent)
      EXPECT_EQ(out.str().find(s), std::string::npos) << s << "\n" << out.str();
  }
  // A held list: the area is left out and said so on standard error, never in the list.
  LockHolder holder(f.Host(kGames), LockHolder::kOfd);
  // A list held by another process makes the exit status 1, while the remaining areas are still
  // written.
  EXPECT_EQ(Command({"allfiles"}), 1);
  EXPECT_EQ(err.str(), "locked D:\\GAMES\\FILES.BBS\n");
  EXPECT_EQ(out.str().find("GAMES"), std::string::npos);
}

TEST_F(Upkeep, DupesByNameAndContent) {
  // Exit status 1 means duplicates were found, 0 means none, and 2 means a bad argument. Names
  // compare in any case, and the games file is printed under its upper-case name.
  EXPECT_EQ(Command({"dupes"}), 1);
  EXPECT_EQ(out.str(),
            "C:\\BBS\\UTILS\\OLD.ZIP  12  1993-05-07  [01] An old tool \x82\n"
            "D:\\GAMES\\OLD.ZIP  14  2001-12-24  [02] A game of the same name\n");
  EXPECT_EQ(Command({"dupes", "--content"}), 1);
  // COPY.ZIP's date moves with the clock, so it is cut from the output. The prefix "COPY.ZIP  10
  // " is 14 characters, and the date is the next 10.
  const std::string copy_date = out.str().substr(out.str().rfind("COPY.ZIP  10  ") + 14, 10);
  // The content group follows the name group after a blank line.
  EXPECT_NE(out.str().find("\n\nC:\\BBS\\UTILS\\NEW.ZIP  10  "), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  [00] A new tool\nD:\\GAMES\\COPY.ZIP  10  " + copy_date +
                           "  [00] A copy\n"),
            std::string::npos)
      << out.str();
  // A minimum of 11 bytes drops the 10-byte content pair and leaves only the 12- and 14-byte name
  // pair. JSON carries the description in UTF-8.
  EXPECT_EQ(Command({"dupes", "--content", "--json", "--min-size", "11"}), 1);
  EXPECT_EQ(out.str(),
            "{\"group\":1,\"kind\":\"name\",\"path\":\"C:\\\\BBS\\\\UTILS\\\\OLD.ZIP\",\"size\":12,"
            "\"date\":\"1993-05-07\",\"description\":\"[01] An old tool \xC3\xA9\"}\n"
            "{\"group\":1,\"kind\":\"name\",\"path\":\"D:\\\\GAMES\\\\OLD.ZIP\",\"size\":14,"
            "\"date\":\"2001-12-24\",\"description\":\"[02] A game of the same name\"}\n");
  // One area alone has no duplicates; the lists themselves never count.
  EXPECT_EQ(Command({"dupes", "--content", "utils", "last"}), 0) << out.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(Command({"dupes", "--min-size", "x"}), 2);
}

TEST_F(Upkeep, CheckJsonCarriesTheSameFacts) {
  // Six entries match the list's six lines, against three files present. GONE.ZIP is missing, and
  // SECRET.ZIP counts as unlisted here even though the private list names it.
  EXPECT_EQ(Command({"check", "--json", "utils"}), 1);
  EXPECT_EQ(out.str(),
            "{\"type\":\"area\",\"path\":\"C:\\\\BBS\\\\UTILS\",\"entries\":6,\"files\":3,"
            "\"missing\":1,\"unlisted\":1}\n"
            "{\"type\":\"missing\",\"path\":\"C:\\\\BBS\\\\UTILS\\\\GONE.ZIP\"}\n"
            "{\"type\":\"unlisted\",\"path\":\"C:\\\\BBS\\\\UTILS\\\\SECRET.ZIP\"}\n");
  LockHolder holder(f.Host(kGames), LockHolder::kOfd);
  EXPECT_EQ(Command({"check", "games", "--json"}), 1);
  // A held list yields a single locked record and no area record.
  EXPECT_EQ(out.str(), "{\"type\":\"locked\",\"path\":\"D:\\\\GAMES\\\\FILES.BBS\"}\n");
}

// Every condition must hold. At 30 days, OLD, POP and old.zip qualify. Adding downloads below 2
// leaves only OLD (01), since POP has 25 and old.zip has 02. --keep 1 spares the newest file per
// area (NEW, COPY). Adding downloads below 20 then spares POP as well.
TEST_F(Upkeep, PurgeDeletesWhatMatchesEveryCondition) {
  const std::string utils = f.Read(kUtils);
  struct Case {
    std::vector<std::string> conditions;
    std::vector<std::string> gone;  // of OLD.ZIP, NEW.ZIP, POP.ZIP, old.zip, COPY.ZIP
  } cases[] = {
      {{"--older-than", "30"}, {"OLD.ZIP", "POP.ZIP", "old.zip"}},
      {{"--older-than", "30", "--downloads-below", "2"}, {"OLD.ZIP"}},
      {{"--downloads-below", "1"}, {"NEW.ZIP", "COPY.ZIP"}},
      {{"--keep", "1"}, {"OLD.ZIP", "POP.ZIP", "old.zip"}},
      // --keep counts in each area.
      {{"--keep", "1", "--downloads-below", "20"}, {"OLD.ZIP", "old.zip"}},
  };
  for (const Case& c : cases) {
    // Each case rebuilds the tree, because the previous case deleted files and rewrote lists.
    SetUp();
    std::vector<std::string> args = {"purge", "utils", "games"};
    args.insert(args.end(), c.conditions.begin(), c.conditions.end());
    // A dry run tells the same and changes nothing.
    std::vector<std::string> dry = args;
    dry.push_back("--dry-run");
    EXPECT_EQ(Command(dry), 0) << err.str();
    const std::string told = out.str();
    EXPECT_EQ(f.Read(kUtils), utils);
    EXPECT_EQ(Command(args), 0) << err.str();
    std::string done = out.str();
    // One output line per deleted file.
    EXPECT_EQ(std::count(done.begin(), done.end(), '\n'), static_cast<long>(c.gone.size())) << done;
    // Turning each "deleted" into "would delete" must reproduce the dry run's report word for
    // word.
    for (size_t at; (at = done.find("deleted")) != std::string::npos;)
      done.replace(at, 7, "would delete");
    EXPECT_EQ(done, told);
    for (const char* name : {"OLD.ZIP", "NEW.ZIP", "POP.ZIP", "old.zip", "COPY.ZIP"}) {
      const bool gone = std::find(c.gone.begin(), c.gone.end(), name) != c.gone.end();
      const std::string dir = std::string(name) == "old.zip" || std::string(name) == "COPY.ZIP"
                                  ? "D:\\GAMES\\"
                                  : "C:\\BBS\\UTILS\\";
      const std::string list = f.Read(dir == "D:\\GAMES\\" ? kGames : kUtils);
      EXPECT_EQ(f.Exists(dir + name), !gone) << name << " " << c.conditions[0];
      // A kept name's first "NAME " match must be its first match at all. The search is
      // case-sensitive, so OLD.ZIP and old.zip never collide.
      EXPECT_EQ(list.find(std::string(name) + " "), gone ? std::string::npos : list.find(name))
          << name;
    }
    // A block leaves whole; lines without a file, comments and the private list stay.
    EXPECT_EQ(f.Read(kUtils).find("with a second line") == std::string::npos,
              std::find(c.gone.begin(), c.gone.end(), "OLD.ZIP") != c.gone.end());
    // A line whose file is missing is not a purge candidate, so it survives every case.
    EXPECT_NE(f.Read(kUtils).find("GONE.ZIP     [00] went away\r\n"), std::string::npos);
    EXPECT_NE(f.Read(kUtils).find(" Utilities of all kinds\r\n"), std::string::npos);
    EXPECT_TRUE(f.Exists("C:\\BBS\\UTILS\\SECRET.ZIP"));
  }
}

TEST_F(Upkeep, PurgeToALastChanceAreaMovesFilesWithTheirLines) {
  // The clash in the target makes POP.ZIP stay put. retro.zip adds a lower-case name that must
  // keep its case when moved.
  f.Write("D:\\LAST\\POP.ZIP", "already here");
  f.Write("D:\\GAMES\\retro.zip", "retro", Stamp{1995, 1, 2});
  f.List(kGames, {"old.zip      [02] A game of the same name", "retro.zip    [07] Retro",
                  "COPY.ZIP     [00] A copy"});
  EXPECT_EQ(
      Command({"purge", "--older-than", "30", "--to", "LAST", "--dry-run", "--json", "utils"}), 0);
  EXPECT_EQ(out.str().substr(0, out.str().find('\n') + 1),
            "{\"type\":\"move\",\"dry_run\":true,\"path\":\"C:\\\\BBS\\\\UTILS\\\\OLD.ZIP\","
            "\"to\":\"D:\\\\LAST\",\"size\":12,\"date\":\"1993-05-07\",\"downloads\":1}\n");
  // A dry run does not create the target list.
  EXPECT_FALSE(f.Exists(kLast));
  // Areas go in order, UTILS first. Once OLD.ZIP has moved, old.zip clashes with it, so two files
  // stay behind and the status is 1.
  EXPECT_EQ(Command({"purge", "--older-than", "30", "--to", "last"}), 1);
  EXPECT_EQ(out.str(),
            "moved C:\\BBS\\UTILS\\OLD.ZIP to D:\\LAST  12  1993-05-07  downloads 1\n"
            "moved D:\\GAMES\\RETRO.ZIP to D:\\LAST  5  1995-01-02  downloads 7\n");
  // A name already in the target, in any case, stays where it is, with its line.
  EXPECT_EQ(err.str(),
            "sk100: C:\\BBS\\UTILS\\POP.ZIP: not moved: a file of that name is in the target "
            "area\n"
            "sk100: D:\\GAMES\\OLD.ZIP: not moved: a file of that name is in the target area\n");
  // Moved blocks arrive in move order with their lines untouched, continuation and original case
  // included.
  EXPECT_EQ(f.Read(kLast),
            "OLD.ZIP      [01] An old tool \x82\r\n                  with a second line\r\n"
            "retro.zip    [07] Retro\r\n");
  EXPECT_EQ(f.Read("D:\\LAST\\retro.zip"), "retro");  // its own name, case kept
  EXPECT_EQ(f.Read("D:\\LAST\\OLD.ZIP"), "old contents");
  EXPECT_EQ(f.Read("D:\\GAMES\\old.zip"), "other contents");
  EXPECT_TRUE(f.Exists("C:\\BBS\\UTILS\\POP.ZIP"));
  EXPECT_EQ(f.Read(kUtils),
            " Utilities of all kinds\r\nGONE.ZIP     [00] went away\r\n"
            "NEW.ZIP      [00] A new tool\r\nPOP.ZIP      [25] Everybody wants it\r\n");
  EXPECT_EQ(f.Read(kGames),
            "old.zip      [02] A game of the same name\r\nCOPY.ZIP     [00] A copy\r\n");
}

TEST_F(Upkeep, PurgeRefusesWithoutAConditionAndSkipsAHeldList) {
  // Usage errors exit with 2 and print nothing: no condition, --dry-run alone, a missing value, a
  // negative count, or an unknown option.
  for (std::vector<std::string> args : {std::vector<std::string>{"purge"},
                                        {"purge", "--dry-run", "utils"},
                                        {"purge", "--keep"},
                                        {"purge", "--older-than", "-1"},
                                        {"purge", "--bogus"}}) {
    EXPECT_EQ(Command(args), 2) << args.back();
    EXPECT_EQ(out.str(), "");
  }
  const std::string utils = f.Read(kUtils);
  // A flock is honoured just like the OFD locks used above. The held area is reported and skipped,
  // and the purge carries on with GAMES.
  LockHolder holder(f.Host(kUtils), LockHolder::kFlock);
  EXPECT_EQ(Command({"purge", "--older-than", "30"}), 1);
  EXPECT_EQ(out.str(),
            "locked C:\\BBS\\UTILS\\FILES.BBS\n"
            "deleted D:\\GAMES\\OLD.ZIP  14  2001-12-24  downloads 2\n");
  EXPECT_EQ(f.Read(kUtils), utils);
  EXPECT_TRUE(f.Exists("C:\\BBS\\UTILS\\OLD.ZIP"));
}

// A purge killed at any instant: every list is whole (the next open puts back an unfinished
// save), every file that was to go is either in its area with its line, or in the last-chance
// area with its line there; only the one file in flight may have its line in both, and the next
// open of its area finishes or undoes it.
TEST_F(Upkeep, AKilledPurgeLosesNoFileAndNoLine) {
  // Forty files give the purge enough work that the kill lands mid-run for most delays.
  constexpr int kFiles = 40;
  std::vector<std::string> source_lines;
  int doubled_after_open = 0;
  // Each delay kills the purge at a different point: before it starts, between moves, or after it
  // has finished.
  for (int delay_ms : {3, 30, 90, 250, 600}) {
    for (const char* dir : {"C:\\BBS\\UTILS", "D:\\LAST"}) {
      // Both trees are rebuilt from scratch, since the previous round moved files and left partial
      // lists.
      std::string cmd = "rm -rf '" + f.Host(dir) + "'";
      ASSERT_EQ(system(cmd.c_str()), 0);
      f.Mkdir(dir);
    }
    source_lines.clear();
    for (int i = 0; i < kFiles; ++i) {
      char name[16];
      snprintf(name, sizeof name, "F%04d.ZIP", i);
      f.Write(std::string("C:\\BBS\\UTILS\\") + name, name, Stamp{1999, 1, 1});
      // The names are nine characters, so four blanks pad each name to the 13-column field. Each
      // file gets a two-line block whose lines are unique in both lists.
      source_lines.push_back(std::string(name) + std::string(13 - strlen(name), ' ') +
                             "[00] file " + name);
      source_lines.push_back("      more about " + std::string(name));
    }
    f.List(kUtils, source_lines);
    // The child runs the real binary with the fixture's drive map and discards its output. _exit
    // keeps the child from running the test framework's teardown.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string drives = "SKDRIVES=" + vars["SKDRIVES"];
      putenv(drives.data());
      if (chdir(f.Host("C:\\BBS").c_str()) != 0) _exit(3);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      execl(SK_BINARY, SK_BINARY, "purge", "utils", "--older-than", "30", "--to", "last",
            static_cast<char*>(nullptr));
      _exit(3);
    }
    // SIGKILL gives the purge no chance to clean up; waitpid reaps the child before the lists are
    // read.
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Counts blocks whose first line (the even indexes) is in both lists, so each block is counted
    // once.
    auto Doubled = [&] {
      const std::vector<std::string> src = SplitLines(f.Read(kUtils));
      const std::vector<std::string> dst = SplitLines(f.Read(kLast));
      int n = 0;
      for (size_t i = 0; i < source_lines.size(); ++i) {
        n += std::count(src.begin(), src.end(), source_lines[i]) > 0 &&
             std::count(dst.begin(), dst.end(), source_lines[i]) > 0 && i % 2 == 0;
      }
      return n;
    };
    // Before the next open: at most the file in flight has its line in both lists.
    EXPECT_LE(Doubled(), 1) << "after " << delay_ms << " ms";
    // The next open of each area finishes or undoes what was in flight.
    RealSys real;
    FinishMoves(real, f.Host("C:\\BBS\\UTILS"));
    FinishMoves(real, f.Host("D:\\LAST"));
    ListFile::Open(real, f.Host(kUtils), true)->Close();
    ListFile::Open(real, f.Host(kLast), true)->Close();
    const std::vector<std::string> in_source = SplitLines(f.Read(kUtils));
    const std::vector<std::string> in_target = SplitLines(f.Read(kLast));
    int both = 0, moved = 0;
    for (size_t i = 0; i < source_lines.size(); i += 2) {
      // The file name is the first nine characters of the block's first line.
      const std::string name = source_lines[i].substr(0, 9);
      // std::search needs the two lines to be adjacent, so a block split apart counts as absent.
      const std::vector<std::string> block = {source_lines[i], source_lines[i + 1]};
      auto has = [&](const std::vector<std::string>& lines) {
        auto at = std::search(lines.begin(), lines.end(), block.begin(), block.end());
        return at != lines.end();
      };
      const bool src_line = has(in_source), dst_line = has(in_target);
      const bool src_file = f.Exists("C:\\BBS\\UTILS\\" + name);
      const bool dst_file = f.Exists("D:\\LAST\\" + name);
      // Exactly one copy of each file exists, and its list holds the whole block.
      EXPECT_NE(src_file, dst_file) << name << " after " << delay_ms << " ms";
      EXPECT_TRUE(src_file ? src_line : dst_line) << name << " after " << delay_ms << " ms";
      if (src_line && dst_line) ++both;
      if (dst_file) ++moved;
    }
    EXPECT_EQ(both, 0) << "after " << delay_ms << " ms";
    doubled_after_open += both;
    // Every list holds whole blocks in order: old ones minus some, new ones plus some.
    EXPECT_EQ(in_source.size() + in_target.size(), source_lines.size() + 2u * both);
    // The number of moves per delay is recorded in the test report for inspection.
    RecordProperty("moved_after_" + std::to_string(delay_ms) + "ms", moved);
  }
  // Totals the doubled blocks left after repair over all delays; the assertion at each delay
  // requires this to be zero.
  std::printf("[ lines in both lists after a killed purge and the next open: %d ]\n",
              doubled_after_open);
}

}  // namespace
}  // namespace sk::test
