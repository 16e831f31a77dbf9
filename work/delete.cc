/*
 * Deletes tagged entries from the loaded list and, when asked, their files on disk. DeleteEntries
 * only overwrites the lines of each removed block with kDeletedLine, so indices and spans stay
 * valid during the walk; CompactEntries later drops those entries and corrects the totals. A file
 * that cannot be deleted keeps its whole block and is reported through the progress sink and
 * result.failed.
 */
#include "work/delete.h"

#include "core/text.h"
#include "platform/errors.h"

namespace sk {

std::unordered_set<std::string> ReadOnlyNames(Dos& dos, std::string_view dir) {
  std::unordered_set<std::string> names;
  for (const DosEntry& e : dos.ListDir(dir)) {
    // Attribute bit 0x01 is the read-only flag; the set is later looked up by the upper-cased
    // listed name.
    if (e.attr & 0x01) names.insert(e.name);
  }
  return names;
}

std::string PlainFilePath(std::string_view dir, std::string_view name,
                          const std::unordered_set<std::string>& read_only) {
  if (!IsValid83(name)) throw DosError(64, std::string(name) + ": not a file name");
  if (read_only.count(Upper(name))) throw DosError(70, std::string(name) + ": read-only");
  return JoinPath(dir, name);
}

DeleteResult DeleteEntries(Session& ses, ListStore& s, bool files, EntryProgress& progress,
                           int keep_entry) {
  DeleteResult result;
  const std::string dir = RTrim(s.CurrentDir);
  std::unordered_set<std::string> read_only;
  if (files) read_only = ReadOnlyNames(ses.dos, dir);
  // A tagged entry takes its continuation lines with it, or keeps them when it stays.
  const std::vector<int> spans = BlockSpans(s, ses.cfg.MultiLine);
  for (int u = 1; u <= s.RecordCount(); ++u) {
    Entry& e = s.At(u);
    if (e.Rec.Tagged) {
      const int span = spans[static_cast<size_t>(u - 1)];
      bool kept = false;
      // Comment lines and entries whose file is missing are removed from the list without any
      // delete attempt.
      if (files && !e.Rec.IsComment() && !e.Rec.IsMissing()) {
        progress.Entry(Pad(e.Line, 12));
        try {
          ses.dos.Delete(PlainFilePath(dir, ListedName(e.Line), read_only));
        } catch (const DosError& err) {
          kept = true;
          EntryFailure f{u, e.Line, err.code, err.what()};
          progress.Failed(f);
          result.failed.push_back(std::move(f));
        }
      }
      if (!kept) {
        for (int k = u; k < u + span; ++k) {
          s.At(k).Line = kDeletedLine;
          // Counts removed entries above keep_entry; for example, with keep_entry 10, a removed
          // two-line block at entries 4 and 5 adds 2.
          if (k < keep_entry) ++result.removed_before;
        }
      }
      // Skips the block's continuation lines, so they are never looked at as entries of their own.
      u += span - 1;
    }
    // Asked after every entry or block, so a stop leaves all later tagged entries in place.
    if (!progress.GoOn()) {
      result.stopped = true;
      break;
    }
  }
  return result;
}

void CompactEntries(ListStore& s) {
  std::vector<Entry> kept;
  kept.reserve(s.Entries.size());
  for (auto& e : s.Entries) {
    if (e.Line == kDeletedLine) {
      // Marked entries leave TotalBytes, and tagged ones also leave TaggedBytes and TaggedCount,
      // so the totals match the kept entries.
      s.TotalBytes -= e.Rec.Size;
      if (e.Rec.Tagged) {
        s.TaggedBytes -= e.Rec.Size;
        --s.TaggedCount;
      }
      continue;
    }
    kept.push_back(std::move(e));
  }
  s.Entries = std::move(kept);
  s.ListModified = true;
}

}  // namespace sk
