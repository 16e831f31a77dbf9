// The real program on a real terminal sharing a list: with a second copy of itself, and with
// the signals that end it.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>

#include "tests/support/fixture.h"
#include "tests/support/tmux_session.h"

namespace sk::test {
namespace {

using sk::testing::TmuxSession;

const char* kList = "C:\\FILES\\FILES.BBS";

std::string Command(const Fixture& f) {
  return "sh -c 'cd " + f.root() + "/c/BBS && SKDRIVES=\"C=" + f.root() + "/c;D=" + f.root() +
         "/d\" SKESCDELAY=10 " SK_BINARY "; echo \"EXIT $?\"; exec sleep 60'";
}

class SharedArea : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    f.Mkdir("C:\\FILES");
    f.List(kList, {" first comment"});
    f.Config({"C:\\FILES"});
  }
  // Starts a copy, opens the area and inserts a line: the list is modified and held.
  void Edit(TmuxSession& t) {
    ASSERT_TRUE(t.WaitFor("│Home/End│")) << t.Screen();
    t.Keys("Enter");
    ASSERT_TRUE(t.WaitFor("first comment")) << t.Screen();
    t.Keys("I");
    ASSERT_TRUE(t.WaitFor("  2/")) << t.Screen();
  }
  Fixture f;
};

TEST_F(SharedArea, ASecondCopyIsToldTheListIsLockedAndTheFirstSavesItsEdit) {
  TmuxSession first(Command(f));
  TmuxSession second(Command(f));
  Edit(first);
  ASSERT_TRUE(second.WaitFor("│Home/End│")) << second.Screen();
  second.Keys("Enter");
  ASSERT_TRUE(second.WaitFor("Locked  Filelist")) << second.Screen();
  second.Keys("x");
  first.Keys("Escape");
  ASSERT_TRUE(first.WaitFor("│Home/End│")) << first.Screen();
  EXPECT_EQ(first.Screen().find("Error Code"), std::string::npos) << first.Screen();
  EXPECT_EQ(f.Read(kList), " \r\n first comment\r\n");
  // Saved and let go: now the second copy gets in and sees the edit.
  second.Keys("Enter");
  ASSERT_TRUE(second.WaitFor("Total     2/")) << second.Screen();
}

// Every signal that would end the program saves the edit first and gives the terminal back.
TEST_F(SharedArea, EveryStopSignalSavesTheEdit) {
  for (int sig : {SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
    SCOPED_TRACE(sig);
    f.List(kList, {" first comment"});
    TmuxSession t(Command(f));
    Edit(t);
    // The pane runs sh; the program is its child.
    ASSERT_EQ(system(("pkill -" + std::to_string(sig) + " -P " + std::to_string(t.Pid())).c_str()),
              0);
    ASSERT_TRUE(t.WaitFor("EXIT 0")) << t.Screen();
    EXPECT_EQ(f.Read(kList), " \r\n first comment\r\n");
  }
}

}  // namespace
}  // namespace sk::test
