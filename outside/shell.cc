#include "outside/shell.h"

#include <vector>

#include "platform/process.h"
#include "screen/areamenu.h"
#include "screen/browser.h"
#include "screen/config.h"
#include "screen/doscalls.h"
#include "screen/loadlist.h"
#include "screen/program.h"
#include "screen/savelist.h"
#include "screen/utils.h"

namespace sk {

namespace {

constexpr const char* kPauseText = "Press Any Key To Return To SK100...";
constexpr const char* kSwapNotice = "SK100: no swapping on this system - the program runs directly";

std::string HostShell(const ProgramEnv& env) {
  const char* shell = env.Var("SHELL");
  return shell && *shell ? shell : "/bin/sh";
}

std::string HostEditor(const Settings& cfg, const ProgramEnv& env) {
  if (!cfg.ExEditor.empty()) return cfg.ExEditor;
  for (const char* name : {"VISUAL", "EDITOR"}) {
    const char* editor = env.Var(name);
    if (editor && *editor) return editor;
  }
  return "vi";
}

// The child's output belongs under what the program left above the cursor; a plain terminal
// does not show the program's screen, so those rows are shown there first.
std::vector<std::string> RowsAboveCursor(const ScreenState& p) {
  std::vector<std::string> rows;
  for (int r = 1; r < p.scr.row(); ++r) rows.push_back(RTrim(p.scr.RowText(r)));
  return rows;
}

// Runs the child with the console suspended; the console comes back however the run ends.
void RunChild(ScreenState& p, Session& session, ProcessRunner* runner, const std::string& shell,
              const std::string& command, bool pause) {
  ChildRequest request;
  request.command = command;
  request.shell = shell;
  request.host_dir = session.dos.HostCwd();
  request.notice = RowsAboveCursor(p);
  if (pause) request.pause_text = kPauseText;
  struct Resume {
    ScreenState& p;
    ~Resume() { p.con.Resume(p.scr); }
  };
  Step(p, [&] {
    if (!runner) throw DosError(5, "no child programs can run here");
    p.con.Suspend();
    Resume back{p};
    runner->Run(request);
  });
}

// The file as the host knows it: a list line FOO.ZIP may name the host file foo.zip, and a
// wildcard line names the first file it matches, as the loader took it.
std::string HostName(Session& session, const ListStore& store, const std::string& field) {
  std::vector<DosEntry> found = session.dos.Find(JoinPath(store.CurrentDir, field));
  return found.empty() ? field : found.front().host_name;
}

// What the command gets for the current entry: nothing for a comment, a missing file or 'N'.
std::string ArgumentFor(ScreenState& p, Session& session, const ListStore& s, int e,
                        char arg_mode) {
  if (arg_mode == 'N' || e < 1 || e > s.RecordCount()) return {};
  const Entry& entry = s.At(e);
  if (entry.Rec.IsComment() || entry.Rec.IsMissing()) return {};
  std::string field = ListedName(entry.Line);
  if (field.empty()) return {};
  std::string name = HostName(session, s, field);
  if (arg_mode == 'P') {
    std::string path;
    Step(p, [&] { path = session.dos.HostPath(JoinPath(s.CurrentDir, name)); });
    return ShellWord(path);
  }
  return ShellWord(name);
}

}  // namespace

std::string ShellWord(std::string_view name) {
  std::string word = "'";
  if (!name.empty() && name[0] == '-') word += "./";
  for (char c : name) {
    if (c == '\'') {
      word += "'\\''";
    } else {
      word += c;
    }
  }
  return word + "'";
}

void SwapRun(const ChildContext& c, const std::string& command, bool pause) {
  c.screen.scr.At(1, 1, kSwapNotice);
  c.screen.scr.Locate(3, 1);
  RunChild(c.screen, c.session, c.runner, c.shell, command, pause);
}

void RunCommand(const ChildContext& c, const std::string& command, bool pause) {
  if (c.session.cfg.SwapShell == 'Y') {
    SwapRun(c, command, pause);
  } else {
    RunChild(c.screen, c.session, c.runner, c.shell, command, pause);
  }
}

void RunOnCurrentFile(Program& p, const std::string& command, char arg_mode, char pause,
                      char reload) {
  std::string line =
      command + " " + ArgumentFor(p.screen(), p.session(), p.store, p.view.Current(), arg_mode);
  p.scr.Color(7, 0);
  p.scr.Cls();
  p.scr.At(2, 1, line);
  p.scr.Locate(3, 1);
  RunCommand({p.screen(), p.session(), p.runner, HostShell(p.env)}, line, pause == 'Y');
  if (pause == 'Y') p.scr.At(25, 1, std::string(kPauseText) + std::string(45, ' '));
  DrawHeader(p, p.cfg, p.store);
  DrawStatus(p, p.store, p.out, p.FreeMBValue);
  if (reload != 'Y') return;
  // An unedited list is not written back: that would undo what the child did to the list.
  if (p.store.ListModified) SaveList(p);
  ReloadList(p);
  // A list locked meanwhile was reported by the reload; the browser shows what it got.
  p.traps.FailFlag = false;
  RefreshFreeSpace(p);
}

void ZipView(Program& p) {
  const auto& c = p.cfg;
  RunOnCurrentFile(p, c.ZipViewer.empty() ? "unzip -v" : c.ZipViewer, c.ZipOptions[0],
                   c.ZipOptions[1], c.ZipOptions[2]);
}

void DosShell(Program& p) {
  DiscardList(p.store);
  std::string dir = RTrim(p.cfg.Areas[static_cast<size_t>(p.menu.CurrentArea)].Path);
  if (CheckDir(p, p.traps, dir)) {
    SelectDrive(p, dir);
  } else {
    SelectDrive(p, p.StartDrive);
    CheckDir(p, p.traps, p.StartDir);
  }
  p.scr.Color(7, 0);
  p.scr.Cls();
  p.scr.At(2, 1, "Type  EXIT  to return to SK100");
  p.scr.Locate(3, 1);
  RunCommand({p.screen(), p.session(), p.runner, HostShell(p.env)}, "");
  RefreshFreeSpace(p);
  p.view = ViewState{};
  PaintMainScreen(p, 1);
}

void EditConfig(Program& p) {
  SelectDrive(p, p.StartDrive);
  p.scr.Color(7, 0);
  p.scr.Cls();
  std::string config;
  Step(p, [&] { config = p.dos.HostPath(p.cfg.ConfigPath); });
  // The editor always runs directly, whatever SwapShell says.
  RunChild(p.screen(), p.session(), p.runner, HostShell(p.env),
           HostEditor(p.cfg, p.env) + " " + ShellWord(config), false);
  LoadConfig(p);
  auto& m = p.menu;
  m.CurrentArea = 1;
  m.MenuRow = 7;
  m.MenuCol = 4;
  m.PageFirst = 1;
  m.PrevArea = 0;
  p.view = ViewState{};
  RefreshFreeSpace(p);
  PaintMainScreen(p, 1);
}

}  // namespace sk
