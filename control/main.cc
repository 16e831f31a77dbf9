// sk100: maintains the file areas of a bulletin-board system.
#include <cstdio>
#include <cstring>
#include <memory>

#include "control/program.h"
#include "control/sk100.h"
#include "platform/dos.h"
#include "platform/hostenv.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/sys.h"
#include "platform/terminal_console.h"

namespace {

void Usage() {
  std::printf(
      "Usage: sk100 [/M]\n"
      "Maintains the file areas (FILES.BBS lists) of a bulletin-board system.\n\n"
      "  /M          monochrome screens (anywhere on the command line, either case)\n"
      "  --help      show this text and exit\n"
      "  --version   show the version and exit\n\n"
      "Environment: SKCNF (directory of SK100.CNF), SKDRIVES (drive map, e.g.\n"
      "C=/srv/bbs;D=/mnt/cdrom), SKPRINTER (printer command or file), SKESCDELAY (ms).\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      Usage();
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("Sorrelwick.BBS 1.00\n");
      return 0;
    }
    args.emplace_back(argv[i]);
  }
  sk::ProgramEnv env;
  env.args = args;
  env.vars = sk::HostVars();
  std::string error;
  auto drives = sk::ParseDriveMap(env.Var("SKDRIVES"), &error);
  if (!drives) {
    std::fprintf(stderr, "sk100: SKDRIVES: %s\n", error.c_str());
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
    console = sk::TerminalConsole::Start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sk100: %s\n", e.what());
    return 2;
  }
  sk::Program program(*console, *dos, env);
  auto printer = sk::MakeHostPrinter(program.env.Var("SKPRINTER"));
  program.printer = printer.get();
  sk::RealProcessRunner runner(true);
  program.runner = &runner;
  int status = sk::Main(program);
  console->Finish(program.scr);
  console.reset();
  return status;
}
