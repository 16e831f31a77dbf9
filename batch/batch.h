// Commands for cron and scripts: `sk100 check`, `add-unlisted`, `allfiles`, `dupes`, `purge`. They
// start no terminal: plain lines on standard output, reasons on standard error, an exit status.
#pragma once
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace sk {

class Sys;

// The usage lines and the help text of every command in the table, for --help.
std::string BatchUsage();
std::string BatchHelp();

// True when the first argument names a batch command.
bool IsBatchCommand(const std::vector<std::string>& args);

// Runs check or add-unlisted (args[0]) on the areas args[1..] name (all configured areas when
// none). vars: the environment (SKDRIVES, SKCNF); cwd: the host working directory. 0 nothing to
// report, 1 a missing, unlisted or locked file (check) or a list it could not append to
// (add-unlisted), 2 a usage or configuration error.
int RunAreaCommand(const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& vars, Sys& sys, const std::string& cwd,
                   std::ostream& out, std::ostream& err);

// The same in a context the caller keeps (check --fix goes on in its session).
class BatchContext;
int RunAreaCommand(BatchContext& batch, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& vars, const std::string& cwd);

// Runs the command args[0] names, from the table.
int RunBatch(const std::vector<std::string>& args, const std::map<std::string, std::string>& vars,
             Sys& sys, const std::string& cwd, std::ostream& out, std::ostream& err);

}  // namespace sk
