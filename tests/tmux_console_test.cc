// The terminal console through a real terminal: tmux runs the key probe, the test types and reads.
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <memory>
#include <string>

#include "tests/support/tmux_session.h"

namespace sk::testing {
namespace {

using Options = TmuxSession::Options;

Options ForTerm(const std::string& term) {
  Options o;
  o.term = term;
  // The probe is ended every way there is, and the tmux server goes right after it: the leak
  // check of a sanitizer build, caught by the hangup mid-way, can spin on long after the test.
  o.env = "LANG=C.UTF-8 SKESCDELAY=10 ASAN_OPTIONS=detect_leaks=0";
  return o;
}

// The probe under a shell that reports its exit status and keeps the pane alive, so the
// terminal state it left behind can be read.
std::string ProbeCommand() {
  return std::string("sh -c '\"$0\"; echo \"EXIT $?\"; exec sleep 60' ") + SK_KEYPROBE;
}

#define SKIP_WITHOUT_TMUX() \
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed"

class ProbeTest : public ::testing::Test {
 protected:
  void StartProbe(const std::string& term = "tmux-256color", const std::string& locale = "") {
    Options o = ForTerm(term);
    if (!locale.empty()) o.env += " " + locale;
    tmux_ = std::make_unique<TmuxSession>(ProbeCommand(), o);
    ASSERT_TRUE(tmux_->WaitFor("PID ")) << tmux_->Screen();
  }
  int ProbePid() { return std::stoi(tmux_->Row(2).substr(4)); }
  // Types one key (tmux name, or hex bytes when hex) and checks the code the probe saw.
  void ExpectKey(const std::string& send, bool hex, const std::string& want) {
    if (hex) {
      tmux_->Hex(send);
    } else if (send.rfind("text:", 0) == 0) {
      tmux_->Text(send.substr(5));
    } else {
      tmux_->Keys(send);
    }
    std::string label = "K" + std::to_string(++typed_) + " ";
    ASSERT_TRUE(tmux_->WaitFor(label)) << send << "\n" << tmux_->Screen();
    EXPECT_EQ(tmux_->Row(1), label + want) << send;
  }
  std::unique_ptr<TmuxSession> tmux_;
  int typed_ = 0;
};

class ProbeKeys : public ProbeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ProbeKeys, DecodeToDosCodes) {
  SKIP_WITHOUT_TMUX();
  StartProbe(GetParam());
  struct Case {
    const char* send;
    bool hex;
    const char* want;
  } cases[] = {
      {"Up", false, "0 72"},
      {"Down", false, "0 80"},
      {"Left", false, "0 75"},
      {"Right", false, "0 77"},
      {"Home", false, "0 71"},
      {"End", false, "0 79"},
      {"PPage", false, "0 73"},
      {"NPage", false, "0 81"},
      {"IC", false, "0 82"},
      {"DC", false, "0 83"},
      {"C-Left", false, "0 115"},
      {"C-Right", false, "0 116"},
      {"C-End", false, "0 117"},
      {"C-NPage", false, "0 118"},
      {"C-Home", false, "0 119"},
      {"C-PPage", false, "0 132"},
      {"F1", false, "0 59"},
      {"F10", false, "0 68"},
      {"F11", false, "0 133"},
      {"F12", false, "0 134"},
      {"M-F1", false, "0 104"},
      {"M-F2", false, "0 105"},
      {"M-F5", false, "0 108"},
      {"M-F10", false, "0 113"},
      {"M-F11", false, "0 139"},
      {"M-F12", false, "0 140"},
      {"M-c", false, "0 46"},
      {"M-M", false, "0 50"},
      {"BTab", false, "0 15"},
      {"Escape", false, "27"},
      {"C-s", false, "19"},
      {"C-q", false, "17"},
      {"C-c", false, "3"},
      {"BSpace", false, "8"},
      {"Enter", false, "13"},
      {"Tab", false, "9"},
      {"text:Z", false, "90"},
      {"text:é", false, "130"},
      {"text:░", false, "176"},
      // What other terminals send for the same keys.
      {"1b 5b 31 7e", true, "0 71"},
      {"1b 5b 34 7e", true, "0 79"},
      {"1b 5b 37 7e", true, "0 71"},
      {"1b 5b 38 7e", true, "0 79"},
      {"1b 4f 48", true, "0 71"},
      {"1b 4f 46", true, "0 79"},
      {"1b 5b 48", true, "0 71"},
      {"1b 5b 46", true, "0 79"},
      {"1b 5b 31 3b 35 44", true, "0 115"},
      {"1b 5b 35 3b 35 7e", true, "0 132"},
      {"1b 5b 31 3b 33 50", true, "0 104"},
      {"1b 5b 31 35 3b 33 7e", true, "0 108"},
      {"1b 5b 41", true, "0 72"},
      {"7f", true, "8"},
      {"08", true, "8"},
      // Modified function and cursor keys, which some terminal descriptions lack.
      {"S-F1", false, "0 84"},
      {"C-F1", false, "0 94"},
      {"S-F3", false, "0 86"},
      {"S-F10", false, "0 93"},
      {"C-F12", false, "0 138"},
      {"1b 5b 31 3b 32 50", true, "0 84"},
      {"1b 5b 31 3b 35 50", true, "0 94"},
      {"1b 5b 31 3b 32 52", true, "0 86"},
      {"1b 5b 32 34 3b 32 7e", true, "0 136"},
      {"1b 5b 31 3b 35 41", true, "0 141"},
      {"1b 5b 31 3b 33 42", true, "0 160"},
      {"1b 5b 31 3b 32 44", true, "0 75"},
      {"1b 5b 33 3b 35 7e", true, "0 147"},
      {"1b 5b 36 3b 32 7e", true, "0 81"},
      {"1b 4f 50", true, "0 59"},
      {"1b 5b 31 35 7e", true, "0 63"},
  };
  for (const Case& c : cases) ExpectKey(c.send, c.hex, c.want);
  // A sequence nobody knows is dropped whole: the next key is the next thing the program sees.
  tmux_->Hex("1b 5b 39 39 3b 35 7a");
  ExpectKey("text:Z", false, "90");
}

INSTANTIATE_TEST_SUITE_P(Terms, ProbeKeys,
                         ::testing::Values("tmux-256color", "screen-256color", "xterm-256color",
                                           "screen", "linux"),
                         [](const auto& term) {
                           std::string n = term.param;
                           for (char& ch : n)
                             ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

TEST_F(ProbeTest, GlyphsColoursAndCursor) {
  SKIP_WITHOUT_TMUX();
  struct Case {
    const char* term;
    const char* locale;
    const char* glyph_row;  // row 3 with colours: fg 14 on bg 1
  } cases[] = {
      {"tmux-256color", "", "\x1b[93m\x1b[44m►╔∙"},
      // Eight colours, and a locale that is not UTF-8.
      {"screen", "LC_ALL=C", "\x1b[1m\x1b[33m\x1b[44m►╔∙"},
  };
  for (const Case& c : cases) {
    StartProbe(c.term, c.locale);
    std::string screen = tmux_->Screen(true);
    EXPECT_NE(screen.find(c.glyph_row), std::string::npos) << c.term << "\n" << screen;
    EXPECT_NE(screen.find("\x1b[5m\x1b[31mB"), std::string::npos) << c.term << "\n" << screen;
    EXPECT_EQ(tmux_->Screen().substr(tmux_->Screen().size() - 2), "#\n") << c.term;
    TmuxSession::Cursor cur = tmux_->GetCursor();
    EXPECT_EQ(cur.x, 9);
    EXPECT_EQ(cur.y, 4);
    EXPECT_TRUE(cur.visible);
  }
}

TEST_F(ProbeTest, CursorAndTone) {
  SKIP_WITHOUT_TMUX();
  StartProbe();
  ExpectKey("e", false, "101");
  EXPECT_TRUE(tmux_->WaitFor("0123456789"));
  TmuxSession::Cursor cur = tmux_->GetCursor();
  EXPECT_EQ(cur.x, 79) << "column 81 shows at column 80";
  EXPECT_EQ(cur.y, 1);

  tmux_->Record();
  ExpectKey("i", false, "105");
  EXPECT_TRUE(tmux_->WaitForOutput("\x1b[2 q")) << "block cursor";
  ExpectKey("i", false, "105");
  EXPECT_TRUE(tmux_->WaitForOutput("\x1b[4 q")) << "underline cursor";

  ExpectKey("b", false, "98");
  EXPECT_TRUE(tmux_->WaitForOutput("\a")) << "the tone";

  ExpectKey("h", false, "104");
  EXPECT_FALSE(tmux_->GetCursor().visible);
  ExpectKey("h", false, "104");
  EXPECT_TRUE(tmux_->GetCursor().visible);
}

TEST_F(ProbeTest, SmallTerminalShowsANoticeThenRepaints) {
  SKIP_WITHOUT_TMUX();
  StartProbe();
  tmux_->Resize(70, 20);
  ASSERT_TRUE(tmux_->WaitFor("Please enlarge the terminal to 80 x 25")) << tmux_->Screen();
  EXPECT_EQ(tmux_->Screen().find("PID"), std::string::npos);
  tmux_->Resize(100, 30);
  ASSERT_TRUE(tmux_->WaitFor("PID ")) << tmux_->Screen();
  EXPECT_EQ(tmux_->Screen().find("enlarge"), std::string::npos);
  EXPECT_EQ(tmux_->Row(3), "►╔∙");
  EXPECT_EQ(tmux_->GetCursor().x, 9);
  // The resize itself never arrives as a key.
  ExpectKey("Up", false, "0 72");
}

TEST_F(ProbeTest, ResumeAfterAChildRepaintsEverything) {
  SKIP_WITHOUT_TMUX();
  StartProbe();
  ExpectKey("s", false, "115");
  ASSERT_TRUE(tmux_->WaitGone("JUNKJUNK")) << tmux_->Screen();
  EXPECT_EQ(tmux_->Row(3), "►╔∙");
  EXPECT_EQ(tmux_->Row(25), std::string(79, ' ') + "#");
  ExpectKey("Up", false, "0 72");
}

TEST_F(ProbeTest, PollReturnsAtOnceWhenNothingWaits) {
  SKIP_WITHOUT_TMUX();
  StartProbe();
  ExpectKey("p", false, "112");
  ASSERT_TRUE(tmux_->WaitFor("POLLING"));
  tmux_->Keys("F1");
  EXPECT_TRUE(tmux_->WaitFor("P 0 59 after empty")) << tmux_->Screen();
}

// The exit status comes from a shell around the probe: under load tmux sometimes never reaps
// a pane's process, and then never learns its status.
TEST_F(ProbeTest, PaneReportsTheExitStatus) {
  SKIP_WITHOUT_TMUX();
  TmuxSession tmux("sh -c '" SK_KEYPROBE "; echo \"EXIT $?\"; exec sleep 60'",
                   ForTerm("tmux-256color"));
  ASSERT_TRUE(tmux.WaitFor("PID ")) << tmux.Screen();
  tmux.Keys("x");
  ASSERT_TRUE(tmux.WaitFor("EXIT 4")) << tmux.Screen();
}

// Every way out leaves the terminal as the shell needs it.
TEST_F(ProbeTest, EveryWayOutRestoresTheTerminal) {
  SKIP_WITHOUT_TMUX();
  struct Case {
    const char* name;
    const char* key;  // typed, or nullptr to send the signal
    int signal;
    const char* exit;
  } cases[] = {
      {"normal end", "q", 0, "EXIT 0"},        {"exit()", "x", 0, "EXIT 4"},
      {"abort", "a", 0, "EXIT 134"},           {"SIGTERM", nullptr, SIGTERM, "EXIT 3"},
      {"SIGHUP", nullptr, SIGHUP, "EXIT 3"},   {"SIGSEGV", nullptr, SIGSEGV, "EXIT 139"},
      {"SIGINT", nullptr, SIGINT, "EXIT 3"},   {"SIGQUIT", nullptr, SIGQUIT, "EXIT 3"},
      {"SIGUSR1", nullptr, SIGUSR1, "EXIT 3"}, {"SIGUSR2", nullptr, SIGUSR2, "EXIT 3"},
      {"SIGALRM", nullptr, SIGALRM, "EXIT 3"}, {"SIGXFSZ", nullptr, SIGXFSZ, "EXIT 3"},
  };
  for (const Case& c : cases) {
    StartProbe();
    tmux_->Record();
    if (c.key) {
      tmux_->Keys(c.key);
    } else {
      ASSERT_EQ(kill(ProbePid(), c.signal), 0) << c.name;
    }
    ASSERT_TRUE(tmux_->WaitFor(c.exit)) << c.name << "\n" << tmux_->Screen();
    EXPECT_EQ(tmux_->Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0")
        << c.name;
    // The recording trails the screen a little on a busy machine.
    EXPECT_TRUE(tmux_->WaitForOutput("\x1b[?1036l")) << c.name;
    EXPECT_TRUE(tmux_->WaitForOutput("\x1b[0 q")) << c.name;
    std::string out = tmux_->Output();
    size_t meta_off = out.rfind("\x1b[?1036l"), meta_on = out.rfind("\x1b[?1036h");
    EXPECT_NE(meta_off, std::string::npos) << c.name;
    EXPECT_TRUE(meta_on == std::string::npos || meta_on < meta_off) << c.name;
    EXPECT_NE(out.find("\x1b[0 q"), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace sk::testing
