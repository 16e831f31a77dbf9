// The real program in a real terminal: keys as terminals send them, the screen as it shows.
#include <gtest/gtest.h>

#include "tests/support/fixture.h"
#include "tests/support/tmux_session.h"

namespace sk::test {
namespace {

using sk::testing::TmuxSession;

std::string Command(const Fixture& f, const std::string& after) {
  return "sh -c 'cd " + f.root() + "/c/BBS && SKDRIVES=\"C=" + f.root() + "/c;D=" + f.root() +
         "/d\" SKESCDELAY=10 " SK_BINARY
         "; echo \"EXIT $?\"; stty -a | tr \" \" \"\\n\" | grep -x -e icanon -e -icanon -e echo -e "
         "-echo; echo DONE; " +
         after + "exec sleep 60'";
}

class TerminalSmoke : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    f.Mkdir("C:\\FILES\\UPLOADS");
    f.Write("C:\\FILES\\UPLOADS\\HELLO.ZIP", "hello");
    f.List("C:\\FILES\\UPLOADS\\FILES.BBS", {"HELLO.ZIP    [00] greetings", " a comment"});
    std::vector<std::string> cfg;
    for (int i = 1; i <= 20; ++i) cfg.push_back("C:\\FILES\\AREA" + std::to_string(i));
    cfg[0] = "C:\\FILES\\UPLOADS";
    f.Config(cfg);
  }
  Fixture f;
};

TEST_P(TerminalSmoke, KeysMoveTheGridAndTheProgramHandsBackAUsableShell) {
  TmuxSession::Options options;
  options.term = GetParam();
  TmuxSession t(Command(f, ""), options);
  ASSERT_TRUE(t.WaitFor("C:\\FILES\\UPLOADS")) << t.Screen();
  EXPECT_NE(t.Row(25).find("│Home/End│TAB│Enter│MkDir│"), std::string::npos) << t.Row(25);
  t.Keys("Down");
  ASSERT_TRUE(t.WaitFor("C:\\FILES\\AREA2 ")) << t.Screen();
  t.Keys("Tab");
  ASSERT_TRUE(t.WaitFor("C:\\FILES\\AREA10")) << t.Screen();
  t.Keys("BTab");
  ASSERT_TRUE(t.WaitFor("C:\\FILES\\AREA2 ")) << t.Screen();
  t.Keys("End");
  ASSERT_TRUE(t.WaitFor("C:\\FILES\\AREA20")) << t.Screen();
  t.Keys("Home");
  ASSERT_TRUE(t.WaitFor("C:\\FILES\\UPLOADS")) << t.Screen();
  t.Keys("Right");
  ASSERT_TRUE(t.WaitFor("C:\\FILES\\AREA18")) << t.Screen();
  t.Keys("Left");
  ASSERT_TRUE(t.WaitFor("C:\\FILES\\UPLOADS")) << t.Screen();
  // Alt-C: the memory box; any key takes it away.
  t.Keys("M-c");
  ASSERT_TRUE(t.WaitFor("Available  Memory")) << t.Screen();
  t.Keys("x");
  ASSERT_TRUE(t.WaitGone("Available  Memory")) << t.Screen();
  // Alt-M: monochrome; the title loses its brown background.
  std::string colour = t.Screen(true);
  t.Keys("M-m");
  for (int i = 0; i < 100 && t.Screen(true) == colour; ++i) usleep(20000);
  EXPECT_NE(t.Screen(true), colour);
  // Enter opens the list; Esc leaves it; Esc ends the program.
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("HELLO.ZIP          5")) << t.Screen();
  EXPECT_NE(t.Screen().find("[File Area]"), std::string::npos);
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("│Home/End│")) << t.Screen();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("EXIT 0")) << t.Screen();
  ASSERT_TRUE(t.WaitFor("DONE")) << t.Screen();
  std::string screen = t.Screen();
  EXPECT_NE(screen.find("Sorrelwick.BBS   v1.00"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\nicanon\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\necho\n"), std::string::npos) << screen;
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalSmoke,
                         ::testing::Values("tmux-256color", "screen-256color", "xterm-256color"));

TEST(TerminalStop, SigtermEndsTheProgramWithTheTerminalRestored) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  Fixture f;
  f.Config({"C:\\BBS"});
  TmuxSession t(Command(f, ""));
  ASSERT_TRUE(t.WaitFor("│Home/End│")) << t.Screen();
  // The pane runs sh; the program is its child.
  ASSERT_EQ(system(("pkill -TERM -P " + std::to_string(t.Pid())).c_str()), 0);
  ASSERT_TRUE(t.WaitFor("EXIT 0")) << t.Screen();
  ASSERT_TRUE(t.WaitFor("DONE")) << t.Screen();
  EXPECT_NE(t.Screen().find("\nicanon\n"), std::string::npos) << t.Screen();
}

TEST(TerminalStop, SigtermSavesAModifiedListFirst) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  Fixture f;
  f.Mkdir("C:\\FILES");
  f.List("C:\\FILES\\FILES.BBS", {" first comment"});
  f.Config({"C:\\FILES"});
  TmuxSession t(Command(f, ""));
  ASSERT_TRUE(t.WaitFor("│Home/End│")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("first comment")) << t.Screen();
  t.Keys("I");
  ASSERT_TRUE(t.WaitFor("  2/")) << t.Screen();
  ASSERT_EQ(system(("pkill -HUP -P " + std::to_string(t.Pid())).c_str()), 0);
  ASSERT_TRUE(t.WaitFor("DONE")) << t.Screen();
  EXPECT_NE(t.Screen().find("EXIT 0"), std::string::npos) << t.Screen();
  EXPECT_EQ(f.Read("C:\\FILES\\FILES.BBS"), " \r\n first comment\r\n");
}

// With screen's terminal descriptions (twelve function keys only) the modified function keys
// arrive undecoded; they must not read as Esc, which leaves the list or ends the program.
TEST(TerminalKeys, ModifiedFunctionKeysAreNeverEscUnderScreen) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  for (const char* term : {"screen-256color", "screen"}) {
    Fixture f;
    f.Mkdir("C:\\FILES");
    f.Write("C:\\FILES\\HELLO.ZIP", "hello");
    f.List("C:\\FILES\\FILES.BBS", {"HELLO.ZIP    [00] greetings"});
    f.Config({"C:\\FILES"});
    TmuxSession::Options options;
    options.term = term;
    TmuxSession t(Command(f, ""), options);
    ASSERT_TRUE(t.WaitFor("│Home/End│")) << term << "\n" << t.Screen();
    t.Keys("S-F1 C-F1 S-F3");
    t.Hex("1b 5b 31 3b 35 50");
    t.Keys("Enter");
    ASSERT_TRUE(t.WaitFor("HELLO.ZIP          5")) << term << "\n" << t.Screen();
    t.Keys("S-F1 C-F1 S-F3 C-F2");
    // The browser is still there to take the next key: a tag.
    t.Keys("Space");
    ASSERT_TRUE(t.WaitFor("  1/")) << term << "\n" << t.Screen();
    EXPECT_EQ(t.Screen().find("EXIT"), std::string::npos) << term << "\n" << t.Screen();
  }
}

// A terminal that cannot place the cursor would draw a stream of text, not a screen.
TEST(TerminalStart, ATerminalWithoutCursorAddressingIsRefused) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession t("sh -c 'TERM=dumb SKDRIVES= " SK_BINARY "; echo \"EXIT $?\"; exec sleep 60'");
  ASSERT_TRUE(t.WaitFor("EXIT 2")) << t.Screen();
  EXPECT_NE(t.Screen().find("sk100: the terminal type dumb cannot place the cursor"),
            std::string::npos)
      << t.Screen();
}

// An outside program starts on a cleared screen with its command line on row 2, not below
// whatever the terminal showed before the program started.
TEST(TerminalChild, TheShellStartsOnAClearedScreen) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  Fixture f;
  f.Mkdir("C:\\FILES");
  f.Config({"C:\\FILES"});
  std::string command = Command(f, "");
  // Something on the terminal before the program starts.
  command.replace(command.find("sh -c '") + 7, 0, "echo LEFT-BEFORE-START; ");
  TmuxSession t("env SHELL=/bin/sh PS1=PROMPT\\$ " + command);
  ASSERT_TRUE(t.WaitFor("│Home/End│")) << t.Screen();
  t.Keys("d");
  ASSERT_TRUE(t.WaitFor("PROMPT$")) << t.Screen();
  EXPECT_EQ(t.Row(1), "");
  EXPECT_EQ(t.Row(2), "Type  EXIT  to return to SK100");
  EXPECT_EQ(t.Row(3).rfind("PROMPT$", 0), 0u) << t.Screen();
  EXPECT_EQ(t.Screen().find("LEFT-BEFORE-START"), std::string::npos) << t.Screen();
  t.Text("exit");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("│Home/End│")) << t.Screen();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("EXIT 0")) << t.Screen();
}

TEST(TerminalStart, BadDriveMapIsAClearErrorBeforeTheScreen) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession t("sh -c 'SKDRIVES=\"C=relative\" " SK_BINARY "; echo \"EXIT $?\"; exec sleep 60'");
  ASSERT_TRUE(t.WaitFor("EXIT 2")) << t.Screen();
  EXPECT_NE(t.Screen().find("sk100: SKDRIVES:"), std::string::npos) << t.Screen();
}

}  // namespace
}  // namespace sk::test
