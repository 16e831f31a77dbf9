// sk100 check [--fix [--dry-run]] [AREA...]: the report, then the lines of missing files removed.
#include "batch/batch.h"
#include "batch/commands.h"
#include "batch/context.h"
#include "batch/session.h"
#include "core/text.h"
#include "platform/errors.h"
#include "work/area.h"

namespace sk {

int RunCheck(const BatchRun& r) {
  bool fix = false, dry = false;
  std::vector<std::string> args = {"check"}, areas_words;
  for (const std::string& w : r.words) {
    if (w == "--fix") {
      fix = true;
    } else if (w == "--dry-run") {
      dry = true;
    } else {
      args.push_back(w);
      // --json goes to the report run but not to Select, which would take it for an area name.
      if (w != "--json") areas_words.push_back(w);
    }
  }
  // --dry-run without --fix is refused as an unknown option, with exit 2.
  if (dry && !fix) return UnknownOption(r, "check", "--dry-run");
  BatchContext c(r.sys, r.out, r.err);
  // The report runs first in the same context, so the fix reuses its session; a usage or start
  // error (2) stops here.
  int status = RunAreaCommand(c, args, r.vars, r.cwd);
  if (!fix || status == 2) return status;
  BatchSession* ses = &c.session();
  std::vector<int> areas;
  if (!ses->Select(areas_words, areas, r.err)) return 2;
  for (int i : areas) {
    const AreaRecord& area = ses->cfg.Areas[static_cast<size_t>(i)];
    const std::string dir = ses->AreaDir(i);
    try {
      ListStore s;
      LoadOutcome got = ses->Load(s, dir, r.err);
      if (got == LoadOutcome::kLocked) {
        r.out << "locked " << Escaped(JoinPath(dir, ses->cfg.ListNames[1])) << "\n";
        status = 1;
      }
      // A list that is neither loaded nor locked is skipped without a word.
      if (got != LoadOutcome::kOk) continue;
      // The lines go as Delete Descriptions takes them: each with its block.
      const std::vector<int> spans = BlockSpans(s, ses->cfg.MultiLine);
      for (int u : MissingBlocks(*ses, s)) {
        r.out << (dry ? "would remove " : "removed ")
              << Escaped(JoinPath(dir, ListedName(s.At(u).Line))) << "\n";
        // spans[u - 1] is the line count of the block that starts at u, and every line of that
        // block becomes kDeletedLine.
        for (int k = u; k < u + spans[static_cast<size_t>(u - 1)]; ++k) s.At(k).Line = kDeletedLine;
        status = 1;
      }
      // The list is saved only when something real changes: never on a dry run, never for an empty
      // list, and never when the text matches the bytes loaded.
      if (!dry && s.Entries.size() != 0 && ListText(s) != s.LoadedBytes)
        SaveArea(s, ses->cfg.MultiLine);
    } catch (const DosError& e) {
      r.err << "sk100: " << Escaped(area.Path + ": " + e.what()) << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace sk
