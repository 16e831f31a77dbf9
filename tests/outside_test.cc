// Outside programs: the command lines built for the current file, the shell, the configuration
// editor, the reload after a child, and real children through /bin/sh.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "outside/shell.h"
#include "platform/process.h"
#include "screen/utils.h"
#include "tests/support/fixture.h"
#include "tests/support/tmux_session.h"

namespace sk::test {
namespace {

namespace fs = std::filesystem;

// Runs a fresh program with its children on `runner` until it waits for a key the script lacks.
bool ShowWith(Fixture& f, ProcessRunner& runner, std::string_view keys) {
  // The runner is set between Start and RunUntilWait, so every child of this run goes to it.
  f.Start(keys).runner = &runner;
  return f.RunUntilWait();
}

// An area whose list names files with awkward names, one with a small-letter host name, a
// comment and a missing file; F1 to F3 run `show` with the file name, the path and nothing.
void AwkwardArea(Fixture& f) {
  // The host name is in small letters while the list says FOO.ZIP.
  f.Write("C:\\FILES\\foo.zip", "zip");
  f.Write("C:\\FILES\\A$(B)&'.ZIP", "zip");
  f.Write("C:\\FILES\\-RF.ZIP", "zip");
  f.Write("C:\\FILES\\`{~}.ZIP", "zip");
  // pack.arc is named only by the *.ARC wildcard line.
  f.Write("C:\\FILES\\pack.arc", "arc");
  // In list order: FOO, a comment, GONE.ZIP (no file), shell characters, -RF, backticks, then the
  // wildcard.
  f.List(
      "C:\\FILES\\FILES.BBS",
      {"FOO.ZIP      [00] Small letters on disk", " A comment line", "GONE.ZIP     [00] Not there",
       "A$(B)&'.ZIP  [00] Shell characters", "-RF.ZIP      [00] Looks like an option",
       "`{~}.ZIP     [00] More shell characters", "*.ARC        [00] Wildcard"});
  f.Config({"C:\\FILES", "F1 KEY: Name, show, F, N, N", "F2 KEY: Path, show, P, N, N",
            "F3 KEY: Nothing, show, N, N, N"});
}

// One key sequence and the command line it must produce.
struct LineCase {
  const char* keys;  // after the area is open
  std::string expected;
};

TEST(OutsideCommandLine, FileAsTheHostKnowsItQuotedForTheShell) {
  Fixture f;
  AwkwardArea(f);
  std::string dir = f.Host("C:\\FILES");
  // One Down is the comment and two are GONE.ZIP; with no file behind either, F1 and F2 add
  // nothing after "show ". A quote inside a name closes the word, adds \' and reopens it; a
  // leading '-' gets "./", which a full path starting with '/' does not need; *.ARC resolves to
  // the host's pack.arc.
  const LineCase cases[] = {
      {"F1", "show 'foo.zip'"},
      {"F2", "show '" + dir + "/foo.zip'"},
      {"F3", "show "},
      {"Down F1", "show "},
      {"Down F2", "show "},
      {"Down Down F1", "show "},
      {"Down Down F2", "show "},
      {"Down Down Down F1", "show 'A$(B)&'\\''.ZIP'"},
      {"Down Down Down F2", "show '" + dir + "/A$(B)&'\\''.ZIP'"},
      {"Down Down Down Down F1", "show './-RF.ZIP'"},
      {"Down Down Down Down F2", "show '" + dir + "/-RF.ZIP'"},
      {"Down Down Down Down Down F1", "show '`{~}.ZIP'"},
      {"Down Down Down Down Down Down F1", "show 'pack.arc'"},
  };
  for (const auto& c : cases) {
    FakeProcessRunner runner;
    // The second Enter dismisses the missing-files notice.
    ASSERT_TRUE(ShowWith(f, runner, std::string("Enter Enter ") + c.keys)) << f.Dump();
    // Exactly one child per case.
    ASSERT_EQ(runner.calls.size(), 1u) << c.keys;
    const ChildRequest& run = runner.calls[0];
    EXPECT_EQ(run.command, c.expected) << c.keys;
    // Every child starts in the area's host directory, F3's too.
    EXPECT_EQ(run.host_dir, dir) << c.keys;
    // The screen the child starts under: row 2 echoes the command line as it is run.
    EXPECT_EQ(run.notice, (std::vector<std::string>{"", RTrim(c.expected)})) << c.keys;
    EXPECT_EQ(run.pause_text, "");
    // One console suspend for the one child; the count starts again with each Start.
    EXPECT_EQ(f.console().suspends(), 1);
  }
}

TEST(OutsideZipView, DefaultViewerPausesAndRedrawsTheBrowser) {
  Fixture f;
  f.Write("C:\\FILES\\FOO.ZIP", "zip");
  f.List("C:\\FILES\\FILES.BBS", {" Comment first", "FOO.ZIP      [00] Foo"});
  f.Config({"C:\\FILES"});
  FakeProcessRunner runner;
  std::string screen_at_run;
  // The hook records row 2 at the moment of the call, which is the screen left up for the child.
  runner.child = [&](const ChildRequest&) {
    screen_at_run = f.Row(2);
    return 0;
  };
  ASSERT_TRUE(ShowWith(f, runner, "Enter Z"));
  ASSERT_EQ(runner.calls.size(), 1u);
  // On a comment: the viewer, one blank, nothing else.
  EXPECT_EQ(runner.calls[0].command, "unzip -v ");
  EXPECT_EQ(RTrim(screen_at_run), "unzip -v");
  // The built-in viewer asks for a pause after the child.
  EXPECT_EQ(runner.calls[0].pause_text, "Press Any Key To Return To SK100...");
  // The browser is back: header, rows and key bar.
  EXPECT_EQ(f.Text(1, 1, 9), "╔═══════[");
  EXPECT_EQ(f.Text(5, 2, 14), " Comment first");
  EXPECT_EQ(f.Text(6, 2, 7), "FOO.ZIP");
  EXPECT_EQ(f.Text(25, 1, 8), " Un/TagA");
  EXPECT_FALSE(f.program().view.HeaderStale);

  // Down moves to FOO.ZIP; the runner is reused, so the newest call is the last one.
  ASSERT_TRUE(ShowWith(f, runner, "Enter Down Z"));
  EXPECT_EQ(runner.calls.back().command, "unzip -v 'FOO.ZIP'");
}

TEST(OutsideZipView, ViewerAndOptionsFromTheConfiguration) {
  Fixture f;
  f.Write("C:\\FILES\\FOO.ZIP", "zip");
  f.List("C:\\FILES\\FILES.BBS", {"FOO.ZIP      [00] Foo"});
  // As in the F-key lines, P gives the full host path; this viewer asks for no pause.
  f.Config({"C:\\FILES", "ZIPVIEWER: Unzip -l, P, N, N"});
  FakeProcessRunner runner;
  ASSERT_TRUE(ShowWith(f, runner, "Enter Z"));
  ASSERT_EQ(runner.calls.size(), 1u);
  // The command keeps its case.
  EXPECT_EQ(runner.calls[0].command, "Unzip -l '" + f.Host("C:\\FILES") + "/FOO.ZIP'");
  EXPECT_EQ(runner.calls[0].pause_text, "");
}

TEST(OutsideSwap, EditorRunsDirectlyEverythingElseWithTheNotice) {
  Fixture f;
  f.Write("C:\\FILES\\FOO.ZIP", "zip");
  f.List("C:\\FILES\\FILES.BBS", {"FOO.ZIP      [00] Foo"});
  f.Config({"C:\\FILES", "SWAPSK: YES", "F1 KEY: Show, show, N, N, N"});
  // The first notice row for every child but the editor when SWAPSK is on.
  const std::string notice = "SK100: no swapping on this system - the program runs directly";
  struct Case {
    const char* keys;
    std::vector<std::string> rows;
  };
  // D is the shell, Z the viewer, F1 a key command, E the configuration editor.
  const Case cases[] = {
      {"D", {notice, "Type  EXIT  to return to SK100"}},
      {"Enter Z", {notice, "unzip -v 'FOO.ZIP'"}},
      {"Enter F1", {notice, "show"}},
      {"E", {}},
  };
  for (const auto& c : cases) {
    FakeProcessRunner runner;
    ASSERT_TRUE(ShowWith(f, runner, c.keys)) << c.keys;
    ASSERT_EQ(runner.calls.size(), 1u) << c.keys;
    // E gets no notice rows at all.
    EXPECT_EQ(runner.calls[0].notice, c.rows) << c.keys;
  }
}

TEST(OutsideShell, StartsInTheAreaDirectoryAndRepaintsTheMenu) {
  Fixture f;
  f.Mkdir("D:\\UPLOADS");
  f.Write("C:\\FILES\\FOO.ZIP", "zip");
  f.List("C:\\FILES\\FILES.BBS", {"FOO.ZIP      [00] Foo"});
  // C:\GONE is configured but never made.
  f.Config({"C:\\FILES", "D:\\UPLOADS", "C:\\GONE"});
  // SHELL set here picks the shell the program runs.
  f.vars["SHELL"] = "/bin/bash";
  FakeProcessRunner runner;
  // Down then D opens a shell from area 2 on the main menu.
  ASSERT_TRUE(ShowWith(f, runner, "Down D"));
  ASSERT_EQ(runner.calls.size(), 1u);
  const ChildRequest& run = runner.calls[0];
  // A shell gets an empty command; the program goes in the shell field instead.
  EXPECT_EQ(run.command, "");
  EXPECT_EQ(run.shell, "/bin/bash");
  EXPECT_EQ(run.host_dir, f.Host("D:\\UPLOADS"));
  EXPECT_EQ(run.notice, (std::vector<std::string>{"", "Type  EXIT  to return to SK100"}));
  // Starting the shell in D:\UPLOADS leaves D as the current drive.
  EXPECT_EQ(f.program().dos.CurrentDrive(), 'D');
  EXPECT_EQ(f.program().menu.CurrentArea, 2);
  // The main screen again, cursor still on area 2.
  EXPECT_EQ(f.Text(2, 5, 38), " ┌────────[ Sorrelwick.BBS ]────────┐ ");
  EXPECT_EQ(f.Text(8, 4, 8), "UPLOADS ");
  EXPECT_EQ(f.Color(8, 4), std::make_pair(15, 5));
  EXPECT_EQ(f.Text(25, 1, 6), "  ←→ ↕");

  // An area whose directory is gone: the start directory, even after a list moved C: elsewhere.
  f.vars.clear();
  // With SHELL unset the shell is /bin/sh. Enter and Esc open and close area 1's list first; then
  // area 3's missing directory sends the shell to C:\BBS.
  ASSERT_TRUE(ShowWith(f, runner, "Enter Esc Down Down D"));
  // The runner is reused, so this is its second call.
  ASSERT_EQ(runner.calls.size(), 2u);
  EXPECT_EQ(runner.calls[1].shell, "/bin/sh");
  EXPECT_EQ(runner.calls[1].host_dir, f.Host("C:\\BBS"));
  EXPECT_EQ(f.program().menu.CurrentArea, 3);
}

TEST(OutsideEditConfig, EditorOnTheConfigurationThenAreaOne) {
  struct Case {
    std::map<std::string, std::string> vars;
    const char* exeditor_line;
    const char* editor;
  };
  // EXEDITOR wins over VISUAL, VISUAL over EDITOR, an empty VISUAL does not count, and vi is used
  // when none is set.
  const Case cases[] = {
      {{}, "", "vi"},
      {{{"EDITOR", "nano"}}, "", "nano"},
      {{{"EDITOR", "nano"}, {"VISUAL", "emacs -nw"}}, "", "emacs -nw"},
      {{{"VISUAL", ""}, {"EDITOR", "nano"}}, "", "nano"},
      {{{"VISUAL", "emacs"}}, "EXEDITOR: Mcedit -b", "Mcedit -b"},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.Mkdir("C:\\ONE");
    f.Mkdir("C:\\TWO");
    // An empty exeditor_line adds a blank configuration line.
    f.Config({"C:\\ONE", "C:\\TWO", c.exeditor_line});
    f.vars = c.vars;
    FakeProcessRunner runner;
    // What the operator does in the editor: a new area before the others.
    runner.child = [&](const ChildRequest&) {
      f.Mkdir("C:\\NEW");
      f.Config({"C:\\NEW", "C:\\ONE", "C:\\TWO", c.exeditor_line});
      return 0;
    };
    // E is pressed with the cursor on area 2.
    ASSERT_TRUE(ShowWith(f, runner, "Down E")) << c.editor;
    ASSERT_EQ(runner.calls.size(), 1u);
    // The editor gets the configuration file in C:\BBS, quoted as one word.
    EXPECT_EQ(runner.calls[0].command,
              std::string(c.editor) + " '" + f.Host("C:\\BBS") + "/SK100.CNF'");
    EXPECT_EQ(runner.calls[0].host_dir, f.Host("C:\\BBS"));
    const auto& p = f.program();
    // The configuration is read again after the editor: three areas now.
    EXPECT_EQ(p.cfg.AreaCount, 3);
    // Back on area 1, although area 2 (TWO before, ONE now) still exists.
    EXPECT_EQ(p.menu.CurrentArea, 1);
    // Row 7, column 4 is area 1's cell; NEW is drawn there highlighted, and area 2's row 8 in the
    // plain pair.
    EXPECT_EQ(p.menu.MenuRow, 7);
    EXPECT_EQ(p.menu.MenuCol, 4);
    EXPECT_EQ(f.Text(7, 4, 8), "NEW     ");
    EXPECT_EQ(f.Color(7, 4), std::make_pair(15, 5));
    EXPECT_EQ(f.Color(8, 4), std::make_pair(7, 1));
  }
}

TEST(OutsideEditConfig, StartsOnTheStartDrive) {
  Fixture f;
  f.Mkdir("D:\\UP");
  f.Config({"D:\\UP"});
  FakeProcessRunner runner;
  // D from area 1 opens a shell in D:\UP first, then E runs the editor.
  ASSERT_TRUE(ShowWith(f, runner, "D E"));
  ASSERT_EQ(runner.calls.size(), 2u);
  // The shell started in D:\UP, but the editor still starts in C:\BBS.
  EXPECT_EQ(runner.calls[0].host_dir, f.Host("D:\\UP"));
  EXPECT_EQ(runner.calls[1].host_dir, f.Host("C:\\BBS"));
}

TEST(OutsideFailure, ChildThatCannotStartEndsInTheFatalBox) {
  Fixture f;
  f.Write("C:\\FILES\\FOO.ZIP", "zip");
  f.List("C:\\FILES\\FILES.BBS", {"FOO.ZIP      [00] Foo"});
  f.Config({"C:\\FILES"});
  for (int code : {5, 7}) {
    FakeProcessRunner runner;
    // fail_code makes the fake runner report a child that could not start; the code appears
    // right-aligned in columns 45 to 47 of row 13.
    runner.fail_code = code;
    ASSERT_TRUE(ShowWith(f, runner, "Enter Z"));
    EXPECT_EQ(f.Text(11, 20, 41), " ║   AN UNDEFINED ERROR HAS OCCURED!   ║ ");
    EXPECT_EQ(f.Text(13, 45, 3), "  " + std::to_string(code));
  }
  // No runner at all is a child that cannot start.
  f.Start("D x");
  EXPECT_EQ(f.Run(), 1);
}

// --- the reload after a child ---

void ThreeFiles(Fixture& f, const char* f1_line) {
  // Sizes of 3, 6 and 1 bytes, so each row's size column shows which file it is.
  f.Write("C:\\FILES\\FOO.ZIP", "zip");
  f.Write("C:\\FILES\\BAR.ZIP", "zipzip");
  f.Write("C:\\FILES\\BAZ.ZIP", "z");
  f.List("C:\\FILES\\FILES.BBS",
         {"FOO.ZIP      [00] Foo", "BAR.ZIP      [00] Bar", "BAZ.ZIP      [00] Baz"});
  f.Config({"C:\\FILES", f1_line});
}

TEST(OutsideReload, ShowsWhatTheChildDidToTheDirectory) {
  Fixture f;
  // The last field, Y, reloads the list after the child.
  ThreeFiles(f, "F1 KEY: Tidy, tidy, N, N, Y");
  FakeProcessRunner runner;
  runner.child = [&](const ChildRequest&) {
    fs::remove(f.Host("C:\\FILES\\FOO.ZIP"));
    fs::rename(f.Host("C:\\FILES\\BAR.ZIP"), f.Host("C:\\FILES\\NEW.ZIP"));
    return 0;
  };
  std::string list_before = f.Read("C:\\FILES\\FILES.BBS");
  ASSERT_TRUE(ShowWith(f, runner, "Enter Down F1"));
  // Both entries whose files are gone are marked; NEW.ZIP has no line in the list, so it does not
  // appear.
  EXPECT_EQ(f.Text(5, 2, 30), "FOO.ZIP       ►File Not Found◄");
  EXPECT_EQ(f.Text(6, 2, 30), "BAR.ZIP       ►File Not Found◄");
  EXPECT_EQ(f.Text(7, 2, 22), "BAZ.ZIP            1  ");
  // Two missing: FOO.ZIP deleted and BAR.ZIP renamed away.
  EXPECT_EQ(f.program().store.MissingCount, 2);
  // The header was drawn afresh, the cursor stayed, and the unedited list was not rewritten.
  EXPECT_EQ(f.Text(2, 39, 3), "  3");
  EXPECT_EQ(f.program().view.CursorRow, 2);
  // An unedited list is read again but not written back.
  EXPECT_EQ(f.Read("C:\\FILES\\FILES.BBS"), list_before);
  EXPECT_TRUE(f.program().store.Held != nullptr);
}

TEST(OutsideReload, WithoutReloadTheListStaysAsItWas) {
  Fixture f;
  ThreeFiles(f, "F1 KEY: Tidy, tidy, N, N, N");
  FakeProcessRunner runner;
  runner.child = [&](const ChildRequest&) {
    fs::remove(f.Host("C:\\FILES\\FOO.ZIP"));
    return 0;
  };
  ASSERT_TRUE(ShowWith(f, runner, "Enter F1"));
  // Without the reload FOO.ZIP still shows its size, 3, though the file is gone.
  EXPECT_EQ(f.Text(5, 2, 22), "FOO.ZIP            3  ");
  EXPECT_EQ(f.program().store.MissingCount, 0);
}

TEST(OutsideReload, ChildsChangeToAnUneditedListIsKept) {
  Fixture f;
  ThreeFiles(f, "F1 KEY: Describe, describe, N, N, Y");
  FakeProcessRunner runner;
  const std::string theirs =
      "FOO.ZIP      [00] Described by the child\r\nBAR.ZIP      [00] Bar\r\n";
  runner.child = [&](const ChildRequest&) {
    // The child replaces the three lines with two.
    f.Write("C:\\FILES\\FILES.BBS", theirs);
    return 0;
  };
  ASSERT_TRUE(ShowWith(f, runner, "Enter F1"));
  // The program does not write over the child's list.
  EXPECT_EQ(f.Read("C:\\FILES\\FILES.BBS"), theirs);
  // The reloaded list holds the child's two records.
  EXPECT_EQ(f.program().store.RecordCount(), 2);
  EXPECT_EQ(f.Text(5, 33, 27), "[00] Described by the child");
}

TEST(OutsideReload, EditsAreSavedFirstAndLinesTheChildAddedStay) {
  Fixture f;
  ThreeFiles(f, "F1 KEY: Upload, upload, N, N, Y");
  FakeProcessRunner runner;
  runner.child = [&](const ChildRequest&) {
    // An edit the operator made in the browser before pressing the key...
    auto& s = f.program().store;
    s.At(2).Line = "BAR.ZIP      [00] Edited in the browser";
    s.ListModified = true;
    // ...and the line the child appends for its upload.
    f.Write("C:\\FILES\\QUX.ZIP", "q");
    std::string list = f.Read("C:\\FILES\\FILES.BBS");
    f.Write("C:\\FILES\\FILES.BBS", list + "QUX.ZIP      [00] Uploaded\r\n");
    return 0;
  };
  ASSERT_TRUE(ShowWith(f, runner, "Enter F1"));
  // The browser's edit stands in place of BAR's line, and QUX's line follows the other three.
  EXPECT_EQ(f.Read("C:\\FILES\\FILES.BBS"),
            "FOO.ZIP      [00] Foo\r\nBAR.ZIP      [00] Edited in the browser\r\n"
            "BAZ.ZIP      [00] Baz\r\nQUX.ZIP      [00] Uploaded\r\n");
  // Three lines plus QUX's make four, and the list no longer counts as edited.
  EXPECT_EQ(f.program().store.RecordCount(), 4);
  EXPECT_FALSE(f.program().store.ListModified);
  EXPECT_EQ(f.Text(8, 2, 22), "QUX.ZIP            1  ");
}

// --- real children through /bin/sh ---

TEST(OutsideRealChild, ShellRoundTrip) {
  Fixture f;
  f.Mkdir("C:\\FILES");
  f.Config({"C:\\FILES"});
  // "true" exits at once with status 0, so the shell returns straight away.
  f.vars["SHELL"] = "true";
  RealProcessRunner runner(false);
  ASSERT_TRUE(ShowWith(f, runner, "D"));
  EXPECT_EQ(f.console().suspends(), 1);
  EXPECT_EQ(f.Text(2, 5, 38), " ┌────────[ Sorrelwick.BBS ]────────┐ ");
  EXPECT_EQ(f.Text(7, 4, 8), "FILES   ");
}

TEST(OutsideRealChild, ShellThatCannotStartShowsCodeFive) {
  Fixture f;
  f.Mkdir("C:\\FILES");
  f.Config({"C:\\FILES"});
  // A shell path that does not exist, so the child cannot start.
  f.vars["SHELL"] = f.Host("C:\\NO\\SUCH\\SHELL");
  RealProcessRunner runner(false);
  ASSERT_TRUE(ShowWith(f, runner, "D"));
  EXPECT_EQ(f.Text(13, 45, 3), "  5");
  // With the real runner, x dismisses the box and Run returns 1; drive C's current directory stays
  // C:\BBS.
  f.Start("D x").runner = &runner;
  EXPECT_EQ(f.Run(), 1);
  EXPECT_EQ(f.program().dos.CurrentDir('C'), "C:\\BBS");
}

TEST(OutsideRealChild, ChildChangingDirectoryLeavesOursAlone) {
  Fixture f;
  f.Write("C:\\FILES\\FOO.ZIP", "zip");
  f.List("C:\\FILES\\FILES.BBS", {"FOO.ZIP      [00] Foo"});
  f.Config(
      {"C:\\FILES",
       "F1 KEY: Wander, pwd > HERE.TXT; mkdir ../ELSE && cd ../ELSE && pwd > THERE.TXT, N, N, N",
       "F2 KEY: Again, pwd > AGAIN.TXT, N, N, N"});
  RealProcessRunner runner(false);
  // F1's child changes directory and writes THERE.TXT in C:\ELSE; F2's child still starts in
  // C:\FILES.
  ASSERT_TRUE(ShowWith(f, runner, "Enter F1 F2"));
  std::string dir = f.Host("C:\\FILES");
  EXPECT_EQ(f.Read("C:\\FILES\\HERE.TXT"), dir + "\n");
  EXPECT_EQ(f.Read("C:\\ELSE\\THERE.TXT"), f.Host("C:\\ELSE") + "\n");
  EXPECT_EQ(f.Read("C:\\FILES\\AGAIN.TXT"), dir + "\n");
  // No child's cd touches the program's own current directory.
  EXPECT_EQ(f.program().dos.CurrentDir('C'), "C:\\FILES");
}

TEST(OutsideRealChild, ReloadAfterChildrenRenameAndDeleteAwkwardNames) {
  Fixture f;
  f.Write("C:\\FILES\\FOO.ZIP", "zip");
  f.Write("C:\\FILES\\A$(B)&'.ZIP", "zip");
  f.Write("C:\\FILES\\-RF.ZIP", "zip");
  f.Write("C:\\FILES\\bar.zip", "zip");
  f.List("C:\\FILES\\FILES.BBS",
         {"FOO.ZIP      [00] Foo", "A$(B)&'.ZIP  [00] Shell characters",
          "-RF.ZIP      [00] Looks like an option", "BAR.ZIP      [00] Bar"});
  // rm gets the quoted file name, mv renames the host's bar.zip, and exit 3 is a child that fails;
  // all three reload.
  f.Config({"C:\\FILES", "F1 KEY: Delete, rm, F, N, Y",
            "F2 KEY: Rename, mv bar.zip NEW.ZIP, N, N, Y", "F3 KEY: Fail, exit 3, N, N, Y"});
  RealProcessRunner runner(false);
  // Delete the second and third entries by name, rename the last file, then a failing child.
  ASSERT_TRUE(ShowWith(f, runner, "Enter Down F1 Down F1 F2 F3"));
  EXPECT_TRUE(f.Exists("C:\\FILES\\FOO.ZIP"));
  EXPECT_FALSE(f.Exists("C:\\FILES\\A$(B)&'.ZIP"));
  EXPECT_FALSE(f.Exists("C:\\FILES\\-RF.ZIP"));
  EXPECT_TRUE(f.Exists("C:\\FILES\\NEW.ZIP"));
  // FOO.ZIP is untouched and keeps its size of 3; BAR.ZIP is missing because bar.zip was renamed.
  EXPECT_EQ(f.Text(5, 2, 22), "FOO.ZIP            3  ");
  EXPECT_EQ(f.Text(6, 2, 30), "A$(B)&'.ZIP   ►File Not Found◄");
  EXPECT_EQ(f.Text(7, 2, 30), "-RF.ZIP       ►File Not Found◄");
  EXPECT_EQ(f.Text(8, 2, 30), "BAR.ZIP       ►File Not Found◄");
  EXPECT_EQ(f.program().store.MissingCount, 3);
  // After the failing child the browser is still up, with the cursor on row 3.
  EXPECT_EQ(f.program().view.CursorRow, 3);
}

// --- the real program on a real terminal ---

using sk::testing::TmuxSession;

std::string InTerminal(const Fixture& f) {
  // Runs the program from the host's C:\BBS with C and D mapped to fixture directories and a
  // marker prompt for the child shell. After the program ends, the shell prints its exit status,
  // the terminal's icanon and echo flags one per line, then DONE; sleep keeps the pane open so the
  // screen can be read. grep -x matches whole lines, so "icanon" and "-icanon" can be told apart.
  return "sh -c 'cd " + f.root() +
         "/c/BBS && SHELL=/bin/sh PS1=child-prompt: SKDRIVES=\"C=" + f.root() + "/c;D=" + f.root() +
         "/d\" SKESCDELAY=10 " SK_BINARY
         "; echo \"EXIT $?\"; stty -a | tr \" \" \"\\n\" | grep -x -e icanon -e -icanon -e echo "
         "-e -echo; echo DONE; exec sleep 60'";
}

TEST(OutsideTerminal, ShellGetsAPlainTerminalAndTheScreenComesBackWhateverItDid) {
  // Skipped where tmux is not installed.
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  Fixture f;
  f.Mkdir("C:\\FILES");
  f.Config({"C:\\FILES"});
  TmuxSession t(InTerminal(f));
  // The main menu's key bar shows that the program is up.
  ASSERT_TRUE(t.WaitFor("│Home/End│")) << t.Screen();
  t.Keys("D");
  ASSERT_TRUE(t.WaitFor("Type  EXIT  to return to SK100")) << t.Screen();
  ASSERT_TRUE(t.WaitFor("child-prompt:")) << t.Screen();
  // alternate_on is 0: the shell runs on the normal screen, not the alternate one.
  EXPECT_EQ(t.Format("#{alternate_on}"), "0");
  // The shell starts in the area's directory, then leaves the terminal in a mess.
  t.Text("pwd");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor(f.Host("C:\\FILES") + "\n")) << t.Screen();
  // The shell leaves raw mode without echo, hides the cursor and clears the screen before it
  // exits.
  t.Text("stty raw -echo; printf \"\\033[?25l\\033[2J\"; exit");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("│Home/End│")) << t.Screen();
  EXPECT_NE(t.Screen().find("Sorrelwick.BBS"), std::string::npos) << t.Screen();
  // Keys still arrive as they should: Esc ends the program, which hands back a sane terminal.
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("EXIT 0")) << t.Screen();
  ASSERT_TRUE(t.WaitFor("DONE")) << t.Screen();
  std::string screen = t.Screen();
  // A bare "icanon" and "echo" line, not "-icanon" or "-echo", means canonical mode with echo was
  // restored.
  EXPECT_NE(screen.find("\nicanon\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\necho\n"), std::string::npos) << screen;
}

TEST(OutsideTerminal, PauseKeepsTheChildsOutputUpUntilAKey) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  Fixture f;
  f.Write("C:\\FILES\\FOO.ZIP", "zip");
  f.List("C:\\FILES\\FILES.BBS", {"FOO.ZIP      [00] Foo"});
  // The fourth field, Y, pauses after the child.
  f.Config({"C:\\FILES", "F1 KEY: Say, echo CHILD-SAYS, F, Y, N"});
  TmuxSession t(InTerminal(f));
  ASSERT_TRUE(t.WaitFor("│Home/End│")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("[File Area]")) << t.Screen();
  t.Keys("F1");
  ASSERT_TRUE(t.WaitFor("Press Any Key To Return To SK100...")) << t.Screen();
  std::string screen = t.Screen();
  // The command line is echoed with the name quoted, then comes the child's output.
  EXPECT_NE(screen.find("echo CHILD-SAYS 'FOO.ZIP'\nCHILD-SAYS FOO.ZIP\n"), std::string::npos)
      << screen;
  // O is the key that ends the pause.
  t.Keys("O");
  ASSERT_TRUE(t.WaitFor("[File Area]")) << t.Screen();
  // The key that ended the pause was not taken for a command of the browser.
  EXPECT_EQ(t.Screen().find("User Options"), std::string::npos) << t.Screen();
  EXPECT_NE(t.Screen().find("FOO.ZIP"), std::string::npos) << t.Screen();
  // The first Esc leaves the list, the second ends the program with status 0.
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("│Home/End│")) << t.Screen();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("EXIT 0")) << t.Screen();
}

TEST(ShellWord, QuotesEveryNameAsOneWord) {
  // Each quote inside a name becomes '\' between two quoted parts: IT'S.ZIP gives 'IT', then \',
  // then 'S.ZIP'. A leading '-' gets "./", a path starting with '/' does not, and an empty name
  // still gives one word, ''.
  const std::pair<const char*, const char*> cases[] = {
      {"FOO.ZIP", "'FOO.ZIP'"}, {"IT'S.ZIP", "'IT'\\''S.ZIP'"},       {"''", "''\\'''\\'''"},
      {"-RF", "'./-RF'"},       {"/srv/-x/A.ZIP", "'/srv/-x/A.ZIP'"}, {"", "''"},
  };
  for (const auto& [name, word] : cases) EXPECT_EQ(ShellWord(name), word) << name;
}

}  // namespace
}  // namespace sk::test
