#include "work/area.h"

#include "core/text.h"
#include "platform/errors.h"
#include "platform/host_io.h"
#include "work/move.h"

namespace sk {

LoadOutcome LoadArea(Session& ses, ListStore& s, const std::string& dir, int kind,
                     int max_records) {
  s = ListStore{};
  s.CurrentDir = dir;
  s.ListKind = kind;
  const std::string host =
      ses.dos.HostPath(JoinPath(dir, ses.cfg.ListNames[static_cast<size_t>(kind)]));
  Sys& sys = ses.dos.HostSys();
  FinishMoves(sys, host::Parent(host));
  try {
    s.Held = ListFile::Open(sys, host, false);
  } catch (const DosError& e) {
    if (e.code == 53 || e.code == 76) return LoadOutcome::kAbsent;
    if (e.code == 70 || e.code == 75) return LoadOutcome::kLocked;
    throw;
  }
  if (!s.Held) return LoadOutcome::kAbsent;
  if (kind == 1) RemovePartialCopies(sys, host::Parent(host));
  NoProgress quiet;
  ListReading r = ReadListFile(
      *s.Held, s.LoadedBytes,
      [&](const std::vector<std::string_view>& fields) { return ses.dos.LookupNames(dir, fields); },
      max_records, ses.cfg.MultiLine, quiet);
  if (r.over_limit) {
    s.Held.reset();
    return LoadOutcome::kTooLarge;
  }
  s.Entries = std::move(r.entries);
  s.TotalBytes = r.total_bytes;
  s.MissingCount = r.missing;
  return LoadOutcome::kOk;
}

bool SaveArea(ListStore& s, bool multiline) {
  std::string ours = ListText(s);
  s.Held->Save(s.LoadedBytes, ours, multiline);
  // What we wrote is the base of the next save, not what is on disk now: lines another program
  // added (appended, or merged in) are not in the entries, and must not count as removed by us.
  s.LoadedBytes = std::move(ours);
  s.ListModified = false;
  return s.Held->merged();
}

std::vector<int> MissingBlocks(const Session& ses, const ListStore& s) {
  std::vector<int> firsts;
  const std::vector<int> spans = BlockSpans(s, ses.cfg.MultiLine);
  for (int u = 1; u <= s.RecordCount(); ++u) {
    if (s.At(u).Rec.IsMissing()) firsts.push_back(u);
    u += spans[static_cast<size_t>(u - 1)] - 1;
  }
  return firsts;
}

}  // namespace sk
