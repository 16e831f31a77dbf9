// The batch commands, one table: each a name, its usage and help lines, and what runs it. They
// start no terminal: plain lines on standard output, reasons on standard error, an exit status
// of 0 (nothing to report), 1 (something reported or skipped) or 2 (usage or configuration).
#pragma once
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace sk {

class Sys;

struct BatchRun {
  std::vector<std::string> words;  // the arguments after the command's name
  const std::map<std::string, std::string>& vars;
  Sys& sys;
  const std::string& cwd;
  std::ostream& out;
  std::ostream& err;
};

struct BatchCommand {
  const char* name;
  const char* usage;  // after "sk100 "
  const char* help;   // lines for --help, each indented by the table printer
  int (*run)(const BatchRun&);
};

const std::vector<BatchCommand>& BatchCommands();

// The commands' own files.
int RunCheck(const BatchRun& r);
int RunAddUnlisted(const BatchRun& r);
int RunSort(const BatchRun& r);
int RunMove(const BatchRun& r);

// Reports an unknown option of a command; 2.
int UnknownOption(const BatchRun& r, const std::string& command, const std::string& word);

}  // namespace sk
