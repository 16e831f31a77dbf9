// Locating a text across the areas' lists and again in the loaded list.
#include "tools/locate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "screen/areamenu.h"
#include "screen/config.h"
#include "screen/utils.h"
#include "tests/support/fixture.h"

namespace sk::test {
namespace {

TEST(SearchListBytes, FindsTheFirstMatchingLineAsTheListReaderCutsLines) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string needle;
    int line;
    std::string text;
    int count;
  };
  std::string mega(1 << 20, 'x');
  const Case cases[] = {
      {"CrLf", "ONE\r\nTWO zip\r\nTHREE ZIP\r\n", "ZIP", 2, "TWO zip", 3},
      {"LoneLfAndCr", "a\nb\rc zip\n", "ZIP", 3, "c zip", 3},
      {"EmptyLinesCount", "\r\n\r\nzip", "ZIP", 3, "zip", 3},
      {"CtrlZEndsTheText", "a\r\n\x1A zip\r\n", "ZIP", 0, "", 0},
      {"NoMatch", "abc\r\n", "ZIP", 0, "", 0},
      // A blank reply searches for nothing, which every non-empty line contains.
      {"EmptyNeedleTakesTheFirstNonEmptyLine", "\r\n\r\n  \r\nx\r\n", "", 3, "  ", 4},
      {"EmptyNeedleInAnEmptyList", "\r\n\r\n", "", 0, "", 0},
      {"LeadingBlankMustBePresent", "A.ZIP x\r\nB.TXT zipped\r\n", " ZIP", 2, "B.TXT zipped", 2},
      {"LeadingBlankAbsent", "ZIP.ZIP x\r\n", " ZIP", 0, "", 0},
      // Only a-z fold; CP437 letters compare as they are.
      {"CP437AsIs", std::string("\x90T\x90\r\n\x82t\x82\r\n"), std::string("\x82T\x82"), 2,
       std::string("\x82t\x82"), 2},
      {"NulBytes", std::string("a\0b\r\nc\0zip\r\n", 11), "ZIP", 2, std::string("c\0zip", 5), 2},
      {"MegabyteLine", "a\r\n" + mega + "zip\r\nb", "ZIP", 2, mega + "zip", 3},
      {"NoLineEndAtTheEnd", "a\r\nb zip", "ZIP", 2, "b zip", 2},
      {"OneCharacter", "ab\r\nz", "Z", 2, "z", 2},
      {"AtTheVeryEnd", "xx\r\nabczip", "ZIP", 2, "abczip", 2},
      {"LongerThanTheText", "ab", "ABC", 0, "", 0},
      {"OverlappingStart", "zizizip\r\n", "ZIZIP", 1, "zizizip", 1},
      // A needle holding a line end can never lie within one line.
      {"NeedleWithLineEnd", "a\r\nb\r\n", "A\r\nB", 0, "", 0},
  };
  for (const auto& c : cases) {
    ListMatch m = SearchListBytes(c.bytes, c.needle);
    EXPECT_EQ(m.line, c.line) << c.name;
    EXPECT_EQ(m.text, c.text) << c.name;
    EXPECT_EQ(m.line_count, c.count) << c.name;
  }
}

// Every short needle over a small alphabet, in generated texts, against a plain line-by-line
// search.
TEST(SearchListBytes, AgreesWithAPlainSearch) {
  const std::string alphabet = "aAbB\x82 \n\r";
  unsigned seed = 7;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 1000; ++round) {
    std::string text;
    // Long enough for the search's sixteen-at-a-time sifting as well as its tail.
    for (unsigned k = next() % 80; k > 0; --k) text += alphabet[next() % alphabet.size()];
    std::string needle;
    for (unsigned k = 1 + next() % 3; k > 0; --k) needle += alphabet[next() % 6];
    needle = Upper(needle);
    int want = 0, n = 0;
    size_t start = 0;
    while (start < text.size()) {
      size_t eol = text.find_first_of("\r\n", start);
      std::string line =
          text.substr(start, eol == std::string::npos ? std::string::npos : eol - start);
      ++n;
      if (want == 0 && Upper(line).find(needle) != std::string::npos) want = n;
      if (eol == std::string::npos) break;
      start = eol + 1 + (text[eol] == '\r' && eol + 1 < text.size() && text[eol + 1] == '\n');
    }
    EXPECT_EQ(SearchListBytes(text, needle).line, want)
        << testing::PrintToString(text) << " / " << needle;
  }
}

std::string AreaDir(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "C:\\A%03d", i);
  return buf;
}

std::string ListOf(int i) {
  return AreaDir(i) + "\\FILES.BBS";
}

class Locate : public testing::Test {
 protected:
  // n areas C:\A001...; lists are written by each test.
  void Areas(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back(AreaDir(i));
    f.Config(lines);
  }
  // Writes a list and the files it names, so that opening it shows no missing-file notice.
  void ListWithFiles(int area, const std::vector<std::string>& lines) {
    f.List(ListOf(area), lines);
    for (const auto& l : lines) {
      std::string name = l.substr(0, l.find(' '));
      if (!name.empty()) f.Write(AreaDir(area) + "\\" + name, "data");
    }
  }
  // A program at its area menu, for calling the search directly; the clock advances 1.25 s
  // per reading.
  Program& Ready(std::string_view keys = "") {
    Program& p = f.Start(keys);
    p.StartDrive = "C:";
    p.StartDir = "C:\\BBS";
    LoadConfig(p);
    PaintMainScreen(p, 1);
    ticks = 0;
    p.env.seconds = [this] { return 100.0 + 1.25 * ticks++; };
    return p;
  }
  // Runs the loops with the search already asked for, as after a continue from the browser.
  bool Continue(std::string_view search, std::string_view keys = "") {
    f.Start(keys);
    f.program().loc.ContinueLocate = true;
    f.program().loc.SearchText = std::string(search);
    return f.RunUntilWait();
  }
  // Comment lines 1..n: " line k", with the given text on line `at`.
  static std::vector<std::string> Lines(int n, int at = 0, const std::string& text = "") {
    std::vector<std::string> out;
    for (int k = 1; k <= n; ++k)
      out.push_back(" line " + std::to_string(k) + (k == at ? " " + text : ""));
    return out;
  }

  Fixture f;
  int ticks = 0;
};

TEST_F(Locate, StartsAtTheCursorAreaAndReportsTheMatch) {
  Areas(4);
  f.List(ListOf(1), {"TARGET.ZIP   [00] before the cursor"});
  f.List(ListOf(2), {"A.ZIP        [00] nothing here"});
  f.List(ListOf(3),
         {"B.ZIP        [00] x", " comment", "C.ZIP        [00] the Target in small letters"});
  Program& p = Ready();
  p.menu.CurrentArea = 2;
  p.menu.MenuRow = 8;
  p.loc.SearchText = "TARGET";
  p.loc.ContinueLocate = true;
  LocateString(p);
  EXPECT_TRUE(p.loc.LocateFound);
  EXPECT_FALSE(p.loc.ContinueLocate);
  EXPECT_EQ(p.menu.CurrentArea, 3);
  EXPECT_EQ(p.menu.MenuRow, 9);
  EXPECT_EQ(p.view.FirstShown, 0);
  EXPECT_EQ(p.view.CursorRow, 3);
  EXPECT_EQ(f.Text(25, 1, 42), " ■TARGET■  found....loading the FileList  ");
  EXPECT_EQ(f.Text(4, 52, 24), " Elapsed time  1.25 sec ");
  EXPECT_EQ(f.Color(4, 52), std::make_pair(11, 0));
  EXPECT_EQ(f.Color(9, 4), std::make_pair(15, 5));  // the cursor walked to area 3
  EXPECT_EQ(f.Color(8, 4), std::make_pair(7, 1));
  // The list is not held after the search.
  EXPECT_FALSE(p.store.Held);
}

TEST_F(Locate, PassesOverMissingDirectoriesMissingListsAndLockedLists) {
  Areas(4);
  f.Mkdir(ListOf(2));  // a directory of the list's name is no list
  f.List(ListOf(3), {"NEEDLE.ZIP   [00] locked away"});
  chmod(f.Host(ListOf(3)).c_str(), 0444);
  f.List(ListOf(4), {"HAY.ZIP      [00] hay"});
  Program& p = Ready();
  p.loc.SearchText = "NEEDLE";
  p.loc.ContinueLocate = true;
  EXPECT_THROW(LocateString(p), ScriptExhausted);
  EXPECT_EQ(f.Text(4, 52, 24), "    Locked  Filelist    ");
  EXPECT_EQ(f.Color(4, 52), std::make_pair(30, 4));
  EXPECT_EQ(p.menu.CurrentArea, 3);
  // The bar tells what is being searched for while the areas go by.
  EXPECT_EQ(f.Row(25), " Locating   ■NEEDLE■" + std::string(60, ' '));
  EXPECT_EQ(f.Color(25, 2), std::make_pair(11, 0));

  Program& q = Ready("x");
  q.loc.SearchText = "NEEDLE";
  q.loc.ContinueLocate = true;
  EXPECT_THROW(LocateString(q), ScriptExhausted);  // at the not-found message
  EXPECT_FALSE(q.loc.LocateFound);
  EXPECT_FALSE(q.traps.FailFlag);
  EXPECT_EQ(q.menu.CurrentArea, 4);
  EXPECT_EQ(f.Text(25, 1, 40), " ■NEEDLE■  not found....Press Any Key   ");
  EXPECT_EQ(f.Text(4, 52, 24), " Elapsed time  1.25 sec ");
}

TEST_F(Locate, FindsAListWhoseNameIsSpelledInSmallLetters) {
  Areas(2);
  f.Mkdir(AreaDir(1));
  std::ofstream(f.Host(AreaDir(1)) + "/files.bbs") << "SMALL.ZIP    [00] the needle\r\n";
  Program& p = Ready();
  p.loc.SearchText = "NEEDLE";
  p.loc.ContinueLocate = true;
  LocateString(p);
  EXPECT_TRUE(p.loc.LocateFound);
  EXPECT_EQ(p.menu.CurrentArea, 1);
  EXPECT_EQ(p.view.CursorRow, 1);
}

TEST_F(Locate, EscBetweenAreasEndsWithoutAMatch) {
  Areas(3);
  f.List(ListOf(1), {"A.ZIP        [00] a"});
  f.List(ListOf(2), {"WANTED.ZIP   [00] b"});
  Program& p = Ready();
  f.console().TypeAhead("Esc");
  p.loc.SearchText = "WANTED";
  p.loc.ContinueLocate = true;
  EXPECT_THROW(LocateString(p), ScriptExhausted);
  EXPECT_EQ(p.menu.CurrentArea, 1);
  EXPECT_FALSE(p.loc.LocateFound);

  Program& q = Ready();
  f.console().TypeAhead("a Esc");  // a key that is not Esc is dropped and the search goes on
  q.loc.SearchText = "WANTED";
  q.loc.ContinueLocate = true;
  EXPECT_THROW(LocateString(q), ScriptExhausted);
  EXPECT_EQ(q.menu.CurrentArea, 2);
  EXPECT_FALSE(q.loc.LocateFound);
  EXPECT_NE(f.Row(25).find("not found"), std::string::npos);
}

TEST_F(Locate, AMatchOnLine25OpensTheBrowserOnIt) {
  Areas(2);
  f.List(ListOf(1), Lines(3));
  f.List(ListOf(2), Lines(30, 25, "wanted"));
  ASSERT_TRUE(Continue("WANTED")) << f.Dump();
  const Program& p = f.program();
  EXPECT_EQ(p.store.CurrentDir, AreaDir(2));
  EXPECT_EQ(p.store.RecordCount(), 30);
  EXPECT_EQ(p.view.FirstShown, 5);
  EXPECT_EQ(p.view.CursorRow, 20);
  EXPECT_NE(f.Row(24).find("line 25 wanted"), std::string::npos) << f.Dump();
  EXPECT_EQ(f.Color(24, 2), std::make_pair(15, 5));
}

TEST_F(Locate, ListsOfMoreThan800LinesAreShownButNotOpened) {
  Areas(1);
  std::vector<std::string> big = Lines(801, 5, "wanted " + std::string(100, '-'));
  f.List(ListOf(1), big);
  Program& p = Ready();
  p.loc.SearchText = "WANTED";
  p.loc.ContinueLocate = true;
  EXPECT_THROW(LocateString(p), ScriptExhausted);
  EXPECT_FALSE(p.loc.LocateFound);
  // The note names the real limit.
  EXPECT_EQ(f.Text(4, 52, 23), "  More Than 800 files  ");
  EXPECT_EQ(f.Color(4, 52), std::make_pair(28, 0));
  EXPECT_EQ(f.Text(25, 1, 80), " " + big[4].substr(0, 78) + " ");
  // The view stays on the top: a later Enter opens a list at its start.
  EXPECT_EQ(p.view.FirstShown, 0);
  EXPECT_EQ(p.view.CursorRow, 1);

  big.pop_back();
  f.List(ListOf(1), big);
  ASSERT_TRUE(Continue("WANTED"));
  EXPECT_EQ(f.program().store.RecordCount(), 800);
  EXPECT_EQ(f.program().view.CursorRow, 5);
}

TEST_F(Locate, TurnsToTheSecondPageAtArea120) {
  Areas(125);
  f.List(ListOf(121), {"PAGE2.ZIP    [00] found on page two"});
  Program& p = Ready();
  p.menu.CurrentArea = 119;
  p.menu.MenuRow = 23;
  p.menu.MenuCol = 70;
  p.loc.SearchText = "PAGE TWO";
  p.loc.ContinueLocate = true;
  LocateString(p);
  EXPECT_TRUE(p.loc.LocateFound);
  EXPECT_EQ(p.menu.CurrentArea, 121);
  EXPECT_EQ(p.menu.PageFirst, 120);
  EXPECT_EQ(p.menu.MenuRow, 8);
  EXPECT_EQ(p.menu.MenuCol, 4);
  EXPECT_EQ(f.Text(24, 76, 3), "[2]");
  EXPECT_EQ(f.Text(7, 4, 8), "A120    ");
  EXPECT_EQ(f.Color(8, 4), std::make_pair(15, 5));
}

TEST_F(Locate, PromptRepliesFromTheAreaMenu) {
  Areas(2);
  f.List(ListOf(1), {"", " ", "FIRST.ZIP    [00] first", "B.ZIP        [00] a zipped file"});
  f.List(ListOf(2), {"WORD.ZIP     [00] x"});
  // The prompt and its field.
  ASSERT_TRUE(f.Show("L"));
  EXPECT_EQ(f.Text(25, 1, 47), " Enter String to Locate: [                    ]");
  EXPECT_EQ(f.Color(25, 2), std::make_pair(11, 0));
  // An empty reply does nothing.
  ASSERT_TRUE(f.Show("L Enter"));
  EXPECT_FALSE(f.program().loc.ContinueLocate);
  EXPECT_EQ(f.program().loc.SearchText, "");
  EXPECT_NE(f.Row(25).find("LocateString"), std::string::npos);
  // Blanks only: an empty text, which the first non-empty line (two: one blank) contains.
  ASSERT_TRUE(f.Show("L Space Space Enter"));
  EXPECT_EQ(f.program().loc.SearchText, "");
  EXPECT_EQ(f.program().view.CursorRow, 2);
  // A leading blank is kept and must be present; small letters are stored in capitals.
  ASSERT_TRUE(f.Show("L Space Text:zip Enter"));
  EXPECT_EQ(f.program().loc.SearchText, " ZIP");
  EXPECT_EQ(f.program().view.CursorRow, 4);
  ASSERT_TRUE(f.Show("L Text:word Enter"));
  EXPECT_EQ(f.program().store.CurrentDir, AreaDir(2));
  // Esc at the prompt.
  ASSERT_TRUE(f.Show("L Text:word Esc"));
  EXPECT_FALSE(f.program().loc.ContinueLocate);
  EXPECT_EQ(f.program().store.RecordCount(), 0);
}

TEST_F(Locate, CP437SearchTextMatchesOnlyTheSameBytes) {
  Areas(1);
  f.List(ListOf(1), {"A.ZIP        [00] \x90T\x90 capital", "B.ZIP        [00] \x82t\x82 small"});
  ASSERT_TRUE(Continue("\x82T\x82"));
  EXPECT_EQ(f.program().view.CursorRow, 2);
}

// --- again, from the browser ---

TEST_F(Locate, AgainFindsTheNextMatchAfterTheCursor) {
  Areas(1);
  ListWithFiles(1, Lines(40, 30, "wanted"));
  f.Start("Enter L Enter");
  f.program().loc.SearchText = "LINE 3";  // line 3, then lines 30..39 contain it
  ASSERT_TRUE(f.RunUntilWait());
  EXPECT_EQ(f.program().view.Current(), 3);
  f.Start("Enter Down Down L Enter");
  f.program().loc.SearchText = "LINE 3";
  ASSERT_TRUE(f.RunUntilWait());
  EXPECT_EQ(f.program().view.FirstShown, 10);
  EXPECT_EQ(f.program().view.CursorRow, 20);
  EXPECT_NE(f.Row(24).find("line 30 wanted"), std::string::npos);
  // The header was drawn again.
  EXPECT_EQ(f.Text(4, 75, 3), " 30");
}

TEST_F(Locate, AgainOnTheLastEntryAsksAtOnceAndContinuesInTheNextArea) {
  Areas(3);
  ListWithFiles(1, {"NEEDLE.ZIP   [00] one", "ZETA.ZIP     [00] two"});
  ListWithFiles(2, {"HAY.ZIP      [00] hay"});
  ListWithFiles(3, {"B.ZIP        [00] b", "C.ZIP        [00] the needle"});
  // The browser's prompt offers the last text, on the key bar's colours.
  f.Start("Enter C-End L");
  f.program().loc.SearchText = "NEEDLE";
  ASSERT_TRUE(f.RunUntilWait());
  EXPECT_EQ(f.Row(25), " Enter String to Locate: [NEEDLE              ]" + std::string(33, ' '));
  EXPECT_EQ(f.Color(25, 2), std::make_pair(0, 3));
  EXPECT_EQ(f.Color(25, 80), std::make_pair(0, 3));

  f.Start("Enter C-End L Enter");
  f.program().loc.SearchText = "NEEDLE";
  ASSERT_TRUE(f.RunUntilWait());
  EXPECT_EQ(f.Text(25, 1, 56), " ■NEEDLE■  not found...Continue in next Directory? [Y/n]");
  EXPECT_EQ(f.Color(25, 2), std::make_pair(0, 3));

  // N stays in the list; Y (or Enter) saves a modified list and searches on from area 2.
  f.Start("Enter C-End L Enter n");
  f.program().loc.SearchText = "NEEDLE";
  ASSERT_TRUE(f.RunUntilWait());
  EXPECT_EQ(f.program().store.CurrentDir, AreaDir(1));
  EXPECT_EQ(f.program().store.RecordCount(), 2);

  f.Start("Enter S Y C-End L Enter Y");
  f.program().loc.SearchText = "NEEDLE";
  ASSERT_TRUE(f.RunUntilWait()) << f.Dump();
  const Program& p = f.program();
  EXPECT_EQ(p.menu.CurrentArea, 3);
  EXPECT_EQ(p.store.CurrentDir, AreaDir(3));
  EXPECT_EQ(p.view.CursorRow, 2);
  EXPECT_FALSE(p.loc.ContinueLocate);
  EXPECT_EQ(f.Read(ListOf(1)), "NEEDLE.ZIP   [00] one\r\nZETA.ZIP     [00] two\r\n");
}

TEST_F(Locate, AgainInTheLastAreaSaysSo) {
  Areas(1);
  ListWithFiles(1, {"A.ZIP        [00] a"});
  f.Start("Enter L Enter Enter");
  f.program().loc.SearchText = "NEEDLE";
  ASSERT_TRUE(f.RunUntilWait());
  EXPECT_EQ(f.Text(25, 1, 76),
            " This is the last Directory in the list...Press Any Key" + std::string(21, ' '));
  EXPECT_FALSE(f.program().loc.ContinueLocate);
}

TEST_F(Locate, AgainFromArea119GoesOnOnPageTwo) {
  Areas(121);
  ListWithFiles(119, {"A.ZIP        [00] a"});
  ListWithFiles(121, {"NEEDLE.ZIP   [00] on page two"});
  f.Start("End Enter L Enter Y");
  f.program().loc.SearchText = "NEEDLE";
  ASSERT_TRUE(f.RunUntilWait()) << f.Dump();
  const Program& p = f.program();
  EXPECT_EQ(p.menu.PageFirst, 120);
  EXPECT_EQ(p.menu.CurrentArea, 121);
  EXPECT_EQ(p.store.CurrentDir, AreaDir(121));
}

}  // namespace
}  // namespace sk::test
