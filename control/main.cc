// sk100: maintains the file areas of a bulletin-board system.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "batch/batch.h"
#include "control/sk100.h"
#include "platform/dos.h"
#include "platform/hostenv.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/sys.h"
#include "platform/terminal_console.h"
#include "screen/program.h"

namespace {

// Prints the plain usage first, then the batch module's usage and help texts between fixed
// paragraphs, all on standard output so that Printed can check the whole text.
void Usage() {
  std::fputs(
      "Usage: sk100 [/M]\n"
      "       sk100 -h | --help | --version\n",
      stdout);
  std::fputs(sk::BatchUsage().c_str(), stdout);
  std::fputs(
      "Maintains the file areas (FILES.BBS lists) of a bulletin-board system, full screen.\n"
      "\n"
      "Commands (no terminal needed; AREA: an area's name or DOS path; none: every area):\n",
      stdout);
  std::fputs(sk::BatchHelp().c_str(), stdout);
  std::fputs(
      "\n"
      "  /M          monochrome screens (anywhere on the command line, either case)\n"
      "  -h, --help  show this text and exit\n"
      "  --version   show the version and exit\n"
      "\n"
      "Environment:\n"
      "  SKDRIVES    drive map, e.g. C=/srv/bbs;D=/mnt/cdrom (unset: C: is /)\n"
      "  SKCNF       DOS directory of SK100.CNF when it is not in the working directory\n"
      "  SKPRINTER   printer command (default lp), or absolute path of a file or device\n"
      "  SKESCDELAY  milliseconds before Esc counts as a lone Esc (default 25)\n"
      "  SHELL       shell for D; VISUAL, EDITOR: editor for E when EXEDITOR: is not set\n"
      "  NO_COLOR    when set and not empty, monochrome screens as with /M\n"
      "\n"
      "Exit status: 0 normal end, 1 fatal error box or no SK100.CNF, 2 bad option,\n"
      "bad SKDRIVES, working directory on no drive, or no usable terminal.\n"
      "Commands: 0 nothing to report, 1 something reported or skipped, 2 usage or\n"
      "configuration error.\n"
      "The keys and the configuration file are described in sk100(1).\n",
      stdout);
}

// What --help and --version print must have reached its destination (a full disk, a closed
// pipe): otherwise the status says so.
int Printed() {
  // Buffered output shows a write failure only when flushed; ferror also catches a failure an
  // earlier fputs already recorded. Either case gives status 1.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "sk100: cannot write to standard output\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The batch check sees the raw words before any option parsing, so a batch command never reaches
  // the terminal, drive-map or help handling below.
  std::vector<std::string> words(argv + 1, argv + argc);
  if (sk::IsBatchCommand(words)) {
    // A closed output pipe must not end the program between two appends.
    std::signal(SIGPIPE, SIG_IGN);
    sk::RealSys sys;
    // RunBatch's status is returned unchanged; the batch path reads the host variables and working
    // directory itself, not through ProgramEnv.
    return sk::RunBatch(words, sk::HostVars(), sys, sk::HostWorkingDir(), std::cout, std::cerr);
  }
  std::vector<std::string> args;
  // Options are taken in order and the first help or version option ends the program at once:
  // "--version -x" prints the version with status 0, while "-x --version" fails with status 2.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      Usage();
      return Printed();
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs("Sorrelwick.BBS 1.00\n", stdout);
      return Printed();
    }
    // Switches are DOS style (/M); a Unix-style option would otherwise be ignored silently.
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "sk100: unknown option '%s'\nTry 'sk100 --help' for more information.\n",
                   argv[i]);
      return 2;
    }
    // Every word not starting with '-' is kept for the program, /M included; StartUp looks for
    // that switch inside any of them.
    args.emplace_back(argv[i]);
  }
  sk::ProgramEnv env;
  env.args = args;
  env.vars = sk::HostVars();
  std::string error;
  // A failed parse leaves its reason in error. This check and the Dos creation both end with
  // status 2 before the terminal is started, so neither error needs the screen restored.
  auto drives = sk::ParseDriveMap(env.Var("SKDRIVES"), &error);
  if (!drives) {
    std::fprintf(stderr, "sk100: %s\n", error.c_str());
    return 2;
  }
  sk::RealSys sys;
  auto dos = sk::Dos::Create(sys, *drives, sk::HostWorkingDir(), &error);
  if (!dos) {
    std::fprintf(stderr, "sk100: %s\n", error.c_str());
    return 2;
  }
  std::unique_ptr<sk::TerminalConsole> console;
  try {
    // A console that cannot start throws; the message goes to standard error with status 2, as the
    // usage text promises for a missing terminal.
    console = sk::TerminalConsole::Start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sk100: %s\n", e.what());
    return 2;
  }
  sk::Program program(*console, *dos, env);
  // The printer and runner are locals of main handed to the program as raw pointers; they live
  // until main returns, after Main has finished with them.
  auto printer = sk::MakeHostPrinter(program.env.Var("SKPRINTER"));
  program.printer = printer.get();
  sk::RealProcessRunner runner(true);
  program.runner = &runner;
  int status = sk::Main(program);
  // Finish is given the last screen while the console still exists; reset destroys the console
  // only afterwards.
  console->Finish(program.scr);
  console.reset();
  return status;
}
