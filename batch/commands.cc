/*
 * Holds the single table of batch commands and the functions that read it. IsBatchCommand and
 * RunBatch find a command by its exact name, and BatchUsage and BatchHelp print its text. Each
 * entry's run takes a BatchRun. The upkeep commands work on a BatchContext, so they are reached
 * through Upkeep, which builds the context and the argument list they expect. A command's exit
 * status passes through unchanged, and a name missing from the table gives 2.
 */
#include "batch/commands.h"

#include "batch/batch.h"
#include "batch/context.h"
#include "core/text.h"

namespace sk {

namespace {

using UpkeepRun = int (*)(BatchContext&, const std::vector<std::string>&,
                          const std::map<std::string, std::string>&, const std::string&);

// Upkeep commands read args[0] as their name and parse options from args[1], so the name is put
// back before the words, and each run gets a fresh context.
int Upkeep(const BatchRun& r, const char* name, UpkeepRun run) {
  BatchContext c(r.sys, r.out, r.err);
  std::vector<std::string> args = {name};
  args.insert(args.end(), r.words.begin(), r.words.end());
  return run(c, args, r.vars, r.cwd);
}

}  // namespace

const std::vector<BatchCommand>& BatchCommands() {
  // A new command is a line here and a file of its own in batch/.
  static const std::vector<BatchCommand> table = {
      {"check", "check [--json] [--fix [--dry-run]] [AREA...]",
       "report per area its entries and the files missing or unlisted\n"
       "(exit 1 when something is missing, unlisted or locked); --fix then\n"
       "removes the lines of the missing files, --dry-run only says which;\n"
       "--json: one JSON object per line",
       RunCheck},
      {"add-unlisted", "add-unlisted [AREA...]",
       "append a line for every unlisted file and print it", RunAddUnlisted},
      {"sort", "sort [--by name|date|downloads] [AREA...]",
       "sort each list as the browser's sort does (by name when not said)", RunSort},
      {"move", "move FILE... --to AREA",
       "move files with their lines (FILE: a DOS path, or a name in the\n"
       "current directory's area)",
       RunMove},
      {"allfiles", "allfiles [AREA...] [--new DAYS] [--output FILE] [--utf8]",
       "write the list of all (or --new) files for callers",
       [](const BatchRun& r) { return Upkeep(r, "allfiles", RunAllFiles); }},
      {"dupes", "dupes [AREA...] [--content] [--min-size BYTES] [--json]",
       "report files sharing a name (or --content) across areas",
       [](const BatchRun& r) { return Upkeep(r, "dupes", RunDupes); }},
      {"purge",
       "purge [AREA...] --older-than DAYS | --keep NEWEST | --downloads-below N ...\n"
       "                   [--to AREA] [--dry-run] [--json]",
       "delete (or move --to) the files matching every condition",
       [](const BatchRun& r) { return Upkeep(r, "purge", RunPurge); }},
  };
  // The table is built once, on the first call, and its order is the order in which help and usage
  // list the commands.
  return table;
}

int UnknownOption(const BatchRun& r, const std::string& command, const std::string& word) {
  r.err << "sk100: " << command << ": unknown option '" << Escaped(word)
        << "'\nTry 'sk100 --help' for more information.\n";
  return 2;
}

bool IsBatchCommand(const std::vector<std::string>& args) {
  // Matching is exact and case-sensitive, and only against the table's names.
  if (args.empty()) return false;
  for (const BatchCommand& c : BatchCommands()) {
    if (args[0] == c.name) return true;
  }
  return false;
}

int RunBatch(const std::vector<std::string>& args, const std::map<std::string, std::string>& vars,
             Sys& sys, const std::string& cwd, std::ostream& out, std::ostream& err) {
  for (const BatchCommand& c : BatchCommands()) {
    if (args[0] != c.name) continue;
    // words leaves out the command's name; the other fields refer to the caller's own values.
    BatchRun run{{args.begin() + 1, args.end()}, vars, sys, cwd, out, err};
    int status = c.run(run);
    out.flush();
    return status;
  }
  // Reached only for a name that is not in the table.
  return 2;
}

std::string BatchHelp() {
  std::string text;
  for (const BatchCommand& c : BatchCommands()) {
    std::string name = c.name;
    std::string help = c.help;
    std::string indent(16, ' ');
    // A name shorter than 14 is padded so its help starts at column 16 ("check" takes 2 + 5 + 9
    // spaces); a longer name gets a single space.
    std::string first = "  " + name + std::string(name.size() < 14 ? 14 - name.size() : 1, ' ');
    size_t at = 0;
    bool head = true;
    // Using <= means an empty help, or one that ends in a newline, still gives its last empty
    // line; every line after the first gets the 16-space indent.
    while (at <= help.size()) {
      size_t end = help.find('\n', at);
      if (end == std::string::npos) end = help.size();
      text += (head ? first : indent) + help.substr(at, end - at) + "\n";
      head = false;
      at = end + 1;
    }
  }
  return text;
}

std::string BatchUsage() {
  std::string text;
  for (const BatchCommand& c : BatchCommands())
    text += std::string("       sk100 ") + c.usage + "\n";
  return text;
}

}  // namespace sk
