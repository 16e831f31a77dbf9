// The user options menu and the function-key commands of the browser.
#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/support/fixture.h"

namespace sk::test {
namespace {

// One file in C:\FILES; F3, F4 (no caption), F11, F12 and Alt-F3, Alt-F11, Alt-F12 defined;
// F5 has a caption but no command.
void KeyedArea(Fixture& f, std::vector<std::string> extra = {}) {
  f.Write("C:\\FILES\\FOO.ZIP", "zip");
  f.List("C:\\FILES\\FILES.BBS", {"FOO.ZIP      [00] Foo", "BAR.ZIP      [00] Bar"});
  f.Write("C:\\FILES\\BAR.ZIP", "zip");
  std::vector<std::string> lines = {"C:\\FILES",
                                    "F3 KEY: List the Archive, f3, N, N, N",
                                    "F4 KEY: , f4, N, N, N",
                                    "F5 KEY: Caption only",
                                    "F11KEY: Eleventh, f11, N, N, N",
                                    "F12KEY: Twelfth, f12, N, N, N",
                                    "@F3 KEY: Alt Third, a3, N, N, N",
                                    "@F11KEY: Alt Eleventh, a11, N, N, N",
                                    "@F12KEY: Alt Twelfth, a12, N, N, N"};
  lines.insert(lines.end(), extra.begin(), extra.end());
  f.Config(lines);
}

bool ShowWith(Fixture& f, ProcessRunner& runner, std::string_view keys) {
  f.Start(keys).runner = &runner;
  return f.RunUntilWait();
}

bool MenuShown(const Fixture& f) {
  return f.Text(7, 15, 50) == " ╔═══════════════[ User Options ]═══════════════╗ ";
}

TEST(UserOptionsMenu, PanelFrameCaptionsAndPages) {
  Fixture f;
  KeyedArea(f);
  FakeProcessRunner runner;
  ASSERT_TRUE(ShowWith(f, runner, "Enter O"));
  EXPECT_TRUE(MenuShown(f)) << f.Dump();
  EXPECT_EQ(f.Text(8, 15, 50), " ║ F1  ..                                       ║ ");
  EXPECT_EQ(f.Text(10, 15, 50), " ║ F3  List the Archive                         ║ ");
  // A command without a caption shows an empty caption; a caption without a command "..".
  EXPECT_EQ(f.Text(11, 15, 50), " ║ F4                                           ║ ");
  EXPECT_EQ(f.Text(12, 15, 50), " ║ F5  ..                                       ║ ");
  EXPECT_EQ(f.Text(17, 15, 50), " ║F10  ..                                       ║ ");
  EXPECT_EQ(f.Text(18, 15, 50), " ║F11  Eleventh                                 ║ ");
  EXPECT_EQ(f.Text(20, 15, 50), " ╚═[  Function   Keys  / PgDn-PgUp to Toggle ]══╝ ");
  EXPECT_EQ(f.Color(7, 20), std::make_pair(4, 7));
  EXPECT_EQ(f.Color(10, 18), std::make_pair(0, 7));
  EXPECT_EQ(f.Color(10, 22), std::make_pair(0, 7));
  // The shadow: one row down, two columns right.
  EXPECT_EQ(f.Color(21, 30), std::make_pair(0, 0));
  EXPECT_EQ(f.Color(12, 66), std::make_pair(0, 0));
  EXPECT_EQ(f.Text(21, 17, 50), std::string(50, ' '));
  EXPECT_TRUE(runner.calls.empty());

  ASSERT_TRUE(ShowWith(f, runner, "Enter O PgDn"));
  EXPECT_EQ(f.Text(10, 15, 50), " ║ F3  Alt Third                                ║ ");
  EXPECT_EQ(f.Text(11, 15, 50), " ║ F4  ..                                       ║ ");
  EXPECT_EQ(f.Text(19, 15, 50), " ║F12  Alt Twelfth                              ║ ");
  EXPECT_EQ(f.Text(20, 15, 50), " ╚═[ Alt-Function Keys / PgDn-PgUp to Toggle ]══╝ ");

  // Two page turns, either key, come back to the function keys.
  for (const char* keys : {"Enter O PgDn PgDn", "Enter O PgUp PgDn", "Enter O PgDn PgUp"}) {
    ASSERT_TRUE(ShowWith(f, runner, keys));
    EXPECT_EQ(f.Text(10, 15, 50), " ║ F3  List the Archive                         ║ ") << keys;
  }
  EXPECT_TRUE(runner.calls.empty());
}

TEST(UserOptionsMenu, MonochromeFrame) {
  Fixture f;
  KeyedArea(f);
  FakeProcessRunner runner;
  ASSERT_TRUE(ShowWith(f, runner, "A-M Enter O"));
  EXPECT_EQ(f.Color(7, 20), std::make_pair(15, 7));
  EXPECT_EQ(f.Color(10, 22), std::make_pair(0, 7));
}

struct KeyCase {
  const char* keys;  // after the area is open
  const char* ran;   // command line run, or null
  bool menu_after;   // the menu is still waiting for a key
};

class UserOptionsKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(UserOptionsKeys, RunAtMostTheCommandOfItsPage) {
  const KeyCase& c = GetParam();
  Fixture f;
  KeyedArea(f);
  FakeProcessRunner runner;
  ASSERT_TRUE(ShowWith(f, runner, std::string("Enter ") + c.keys));
  if (c.ran) {
    ASSERT_EQ(runner.calls.size(), 1u) << c.keys;
    EXPECT_EQ(runner.calls[0].command, c.ran) << c.keys;
  } else {
    EXPECT_TRUE(runner.calls.empty()) << c.keys << " ran " << runner.calls[0].command;
  }
  EXPECT_EQ(MenuShown(f), c.menu_after) << c.keys << "\n" << f.Dump();
  if (!c.menu_after) {
    // The browser's rows are back over the panel.
    EXPECT_EQ(f.Text(5, 2, 7), "FOO.ZIP") << c.keys;
    EXPECT_EQ(f.Text(10, 15, 5), "     ") << c.keys;
  }
}

INSTANTIATE_TEST_SUITE_P(
    UserOptions, UserOptionsKeys,
    testing::Values(
        // Menu, first page: function keys only.
        KeyCase{"O F3", "f3 ", false}, KeyCase{"O F4", "f4 ", false},
        KeyCase{"O F11", "f11 ", false}, KeyCase{"O F12", "f12 ", false},
        KeyCase{"O A-F3", nullptr, true}, KeyCase{"O F5", nullptr, true},
        KeyCase{"O F1", nullptr, true}, KeyCase{"O x", nullptr, true},
        KeyCase{"O A-F3 F3", "f3 ", false},
        // Second page: Alt-function keys only.
        KeyCase{"O PgDn A-F3", "a3 ", false}, KeyCase{"O PgDn A-F11", "a11 ", false},
        KeyCase{"O PgUp A-F12", "a12 ", false}, KeyCase{"O PgDn F3", nullptr, true},
        KeyCase{"O PgDn PgDn F3", "f3 ", false}, KeyCase{"O Esc", nullptr, false},
        KeyCase{"O PgDn Esc", nullptr, false},
        // Direct mode: both kinds at once; an undefined key does nothing and shows no menu.
        KeyCase{"F3", "f3 ", false}, KeyCase{"A-F3", "a3 ", false}, KeyCase{"F12", "f12 ", false},
        KeyCase{"A-F11", "a11 ", false}, KeyCase{"A-F12", "a12 ", false},
        KeyCase{"F5", nullptr, false}, KeyCase{"A-F4", nullptr, false},
        KeyCase{"PgDn A-F3", "a3 ", false}));

TEST(UserOptionsRun, CommandGetsItsOptions) {
  Fixture f;
  KeyedArea(f, {"F6 KEY: Pause and name, see, F, Y, N", "@F6 KEY: Path, see, P, N, N"});
  FakeProcessRunner runner;
  ASSERT_TRUE(ShowWith(f, runner, "Enter Down F6 O PgDn A-F6"));
  ASSERT_EQ(runner.calls.size(), 2u);
  EXPECT_EQ(runner.calls[0].command, "see 'BAR.ZIP'");
  EXPECT_EQ(runner.calls[0].pause_text, "Press Any Key To Return To SK100...");
  EXPECT_EQ(runner.calls[1].command, "see '" + f.Host("C:\\FILES") + "/BAR.ZIP'");
  EXPECT_EQ(runner.calls[1].pause_text, "");
  // Each run suspends the console once; the menu is not shown again afterwards.
  EXPECT_EQ(f.console().suspends(), 2);
  EXPECT_FALSE(MenuShown(f));
}

TEST(UserOptionsRun, RemovedAltKeyStillRunsAfterEditConfig) {
  Fixture f;
  KeyedArea(f);
  FakeProcessRunner runner;
  runner.child = [&](const ChildRequest& r) {
    if (r.command.find("SK100.CNF") != std::string::npos) f.Config({"C:\\FILES"});
    return 0;
  };
  ASSERT_TRUE(ShowWith(f, runner, "E Enter A-F3 F3"));
  ASSERT_EQ(runner.calls.size(), 2u);
  EXPECT_EQ(runner.calls[1].command, "a3 ");
}

}  // namespace
}  // namespace sk::test
