// sk100 sort [--by name|date|downloads] [AREA...]: each list sorted as the browser sorts it and
// saved as leaving the browser saves it.
#include "work/sort.h"

#include "batch/commands.h"
#include "batch/session.h"
#include "core/text.h"
#include "platform/errors.h"
#include "work/area.h"

namespace sk {

int RunSort(const BatchRun& r) {
  SortOrder order = SortOrder::kName;
  std::vector<std::string> words;
  // Options are parsed before the session starts, so a bad option returns 2 without reading any
  // configuration. A later --by overrides an earlier one.
  for (size_t i = 0; i < r.words.size(); ++i) {
    const std::string& w = r.words[i];
    // A "--by" with no word after it fails this test and is reported as an unknown option by the
    // next branch.
    if (w == "--by" && i + 1 < r.words.size()) {
      const std::string& by = r.words[++i];
      if (by == "name") {
        order = SortOrder::kName;
      } else if (by == "date") {
        order = SortOrder::kDate;
      } else if (by == "downloads") {
        order = SortOrder::kDownloads;
      } else {
        r.err << "sk100: sort: --by takes name, date or downloads, not '" << Escaped(by) << "'\n";
        return 2;
      }
    } else if (!w.empty() && w[0] == '-') {
      return UnknownOption(r, "sort", w);
    } else {
      words.push_back(w);
    }
  }
  auto ses = BatchSession::Start(r.vars, r.sys, r.cwd, r.err);
  std::vector<int> areas;
  if (!ses || !ses->Select(words, areas, r.err)) return 2;
  int status = 0;
  for (int i : areas) {
    const std::string dir = ses->AreaDir(i);
    const std::string list = ses->AreaList(i);
    try {
      ListStore s;
      // A locked list is reported on out and makes the status 1. A list that is too large or
      // absent is skipped silently.
      switch (ses->Load(s, dir, r.err)) {
        case LoadOutcome::kLocked:
          r.out << "locked " << Escaped(list) << "\n";
          status = 1;
          continue;
        case LoadOutcome::kTooLarge:
        case LoadOutcome::kAbsent:
          continue;
        case LoadOutcome::kOk:
          break;
      }
      SortList(*ses, s, order);
      // An unchanged text is not saved, so "sorted" is printed only for lists whose order changed.
      if (ListText(s) == s.LoadedBytes) continue;
      SaveArea(s, ses->cfg.MultiLine);
      r.out << "sorted " << Escaped(list) << "\n";
    } catch (const DosError& e) {
      r.err << "sk100: " << Escaped(list + ": " + e.what()) << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace sk
