#include "work/move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/text.h"
#include "platform/errors.h"
#include "platform/host_io.h"
#include "work/area.h"

namespace sk {

namespace {

char Letter(std::string_view path) {
  return path.empty() ? '\0' : Upper(path.substr(0, 1))[0];
}

uint64_t Clusters(uint64_t bytes, uint64_t cluster) {
  return bytes / cluster + (bytes % cluster ? 1 : 0);
}

std::string HostDir(Session& ses, std::string_view dir) {
  std::string d = RTrim(dir);
  if (d.size() < 4) d = d.substr(0, 1) + ":\\";
  return ses.dos.HostPath(d);
}

// The record of the entry in flight: both lists, the file's two host paths (empty when only
// lines move) and the block of lines, ended by a mark so that a torn record is known.
struct MoveRecord {
  std::string source_list, target_list, from, to;
  std::vector<std::string> block;
};

constexpr std::string_view kRecordHead = "SKMOVE 1";
constexpr std::string_view kRecordEnd = "END";

std::string RecordText(const MoveRecord& r) {
  std::string t;
  for (std::string_view part :
       {kRecordHead, std::string_view(r.source_list), std::string_view(r.target_list),
        std::string_view(r.from), std::string_view(r.to)}) {
    t.append(part).push_back('\n');
  }
  t += std::to_string(r.block.size()) + "\n";
  for (const std::string& line : r.block) t += line + "\n";
  t.append(kRecordEnd).push_back('\n');
  return t;
}

std::optional<MoveRecord> ParseRecord(std::string_view text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() < 7 || lines[0] != kRecordHead || lines.back() != kRecordEnd)
    return std::nullopt;
  MoveRecord r{lines[1], lines[2], lines[3], lines[4], {}};
  size_t n = 0;
  for (char ch : lines[5]) {
    if (ch < '0' || ch > '9') return std::nullopt;
    n = n * 10 + static_cast<size_t>(ch - '0');
  }
  if (lines.size() != 7 + n) return std::nullopt;
  r.block.assign(lines.begin() + 6, lines.begin() + 6 + static_cast<std::ptrdiff_t>(n));
  return r;
}

std::vector<std::string> RecordDirs(const MoveRecord& r) {
  std::vector<std::string> dirs = {host::Parent(r.source_list)};
  if (host::Parent(r.target_list) != dirs[0]) dirs.push_back(host::Parent(r.target_list));
  return dirs;
}

// Written and made durable in both directories before anything of the entry changes.
void WriteRecord(Sys& sys, const MoveRecord& r) {
  const std::string text = RecordText(r);
  for (const std::string& dir : RecordDirs(r)) {
    const std::string path = host::Join(dir, kMoveRecord);
    host::Fd fd(sys, sys.Open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd.ok()) host::Fail(sys, errno, path);
    host::WriteAll(sys, fd.get(), text, path);
    if (sys.Fsync(fd.get()) != 0) host::Fail(sys, errno, path);
    fd.CloseChecked(path);
    host::SyncDir(sys, dir);
  }
}

void DropRecord(Sys& sys, const MoveRecord& r) {
  for (const std::string& dir : RecordDirs(r)) sys.Unlink(host::Join(dir, kMoveRecord));
}

// Where the block stands in a list's text as whole lines: the first or the last place.
std::optional<size_t> FindBlock(std::string_view text, const std::vector<std::string>& block,
                                bool last) {
  const std::string_view eol = LineEndOf(text);
  std::string needle;
  for (const std::string& line : block) needle += line + std::string(eol);
  std::optional<size_t> found;
  for (size_t at = 0; (at = text.find(needle, at)) != std::string_view::npos; ++at) {
    if (at == 0 || text[at - 1] == '\n') {
      found = at;
      if (!last) break;
    }
  }
  return found;
}

// Takes the block out of a held list; false when it was not there.
bool RemoveBlock(ListFile& list, const std::vector<std::string>& block, bool last) {
  const std::string text = list.Read();
  std::optional<size_t> at = FindBlock(text, block, last);
  if (!at) return false;
  size_t length = 0;
  for (const std::string& line : block) length += line.size() + LineEndOf(text).size();
  std::string ours = text;
  ours.erase(*at, length);
  // A block of several lines was written by a list with continuation lines.
  list.Save(text, ours, block.size() > 1);
  return true;
}

bool Exists(Sys& sys, const std::string& path) {
  struct stat st;
  return !path.empty() && sys.Lstat(path, &st) == 0;
}

}  // namespace

void RemovePartialCopies(Sys& sys, const std::string& host_dir) {
  for (int i = 0; i < 100; ++i) {
    const std::string temp = host::Join(host_dir, ".SKMOVE" + std::to_string(i) + ".$$$");
    if (Exists(sys, temp)) sys.Unlink(temp);
  }
}

std::string DirKey(Session& ses, std::string_view dir) {
  std::string d = RTrim(dir);
  if (d.empty()) return d;
  // An area on a drive's root is kept as "C:", which names the drive's current directory.
  if (d.size() < 4) d = d.substr(0, 1) + ":\\";
  return ses.dos.FullPath(d);
}

std::unique_ptr<ListFile> OpenListForAppend(Session& ses, const std::string& path) {
  std::string host = ses.dos.HostPath(path);
  FinishMoves(ses.dos.HostSys(), host::Parent(host));
  auto list = ListFile::Open(ses.dos.HostSys(), host, true);
  // Held now: no copy of ours can be running into this directory.
  if (list) RemovePartialCopies(ses.dos.HostSys(), host::Parent(host));
  return list;
}

bool NeedsRoomCheck(Session& ses, std::string_view source, std::string_view target) {
  if (Letter(source) != Letter(target)) return true;
  struct stat a, b;
  Sys& sys = ses.dos.HostSys();
  return sys.Stat(HostDir(ses, source), &a) == 0 && sys.Stat(HostDir(ses, target), &b) == 0 &&
         a.st_dev != b.st_dev;
}

bool TargetHasRoom(Session& ses, const ListStore& s, std::string_view target) {
  DiskSpace space;
  if (Letter(target) != Letter(s.CurrentDir)) {
    space = ses.dos.Free(Letter(target));
  } else {
    // A file system mounted inside the drive has its own room.
    struct statvfs vfs;
    if (ses.dos.HostSys().StatVfs(HostDir(ses, target), &vfs) == 0) {
      space.valid = true;
      space.bytes_per_cluster = vfs.f_frsize;
      space.free_clusters = vfs.f_bavail;
    }
  }
  uint64_t cluster = space.valid ? space.bytes_per_cluster : 0;
  uint64_t free = space.valid ? space.free_clusters : 0;
  // A drive that reports no cluster size has no room that can be counted on.
  if (cluster == 0) cluster = 1, free = 0;
  uint64_t need = 1;
  const std::vector<int> spans = BlockSpans(s, ses.cfg.MultiLine);
  for (int u = 1; u <= s.RecordCount(); ++u) {
    const Entry& e = s.At(u);
    if (!e.Rec.Tagged) continue;
    const int span = spans[static_cast<size_t>(u - 1)];
    need += Clusters(static_cast<uint64_t>(e.Rec.Size), cluster);
    // The target list grows by the entry's whole block, each line counted as a tagged one is.
    for (int k = u; k < u + span; ++k) need += Clusters(s.At(k).Line.size() + 2, cluster);
    u += span - 1;
  }
  return need <= free;
}

MoveResult MoveEntries(Session& ses, ListStore& s, const std::string& source,
                       const std::string& target, ListFile& target_list, EntryProgress& progress) {
  Dos& dos = ses.dos;
  Sys& sys = dos.HostSys();
  MoveResult result;
  const bool same_dir = DirKey(ses, target) == DirKey(ses, source);
  const bool same_drive = Letter(source) == Letter(target);
  // One reading of each directory serves every entry's checks.
  std::unordered_map<std::string, DosEntry> source_files;
  std::unordered_set<std::string> target_names;
  if (!same_dir) {
    for (DosEntry& e : dos.ListDir(source)) source_files.emplace(e.name, std::move(e));
    for (const DosEntry& e : dos.ListDir(target)) target_names.insert(Upper(e.name));
  }
  // A tagged entry carries its continuation lines, in order, or keeps them when it stays.
  const std::vector<int> spans = BlockSpans(s, ses.cfg.MultiLine);
  for (int u = 1; u <= s.RecordCount(); ++u) {
    Entry& e = s.At(u);
    if (e.Rec.Tagged) {
      const int span = spans[static_cast<size_t>(u - 1)];
      const std::string field = Pad(e.Line, 12);
      progress.Entry(field);
      const std::string name = ListedName(e.Line);
      const bool has_file = !same_dir && !e.Rec.IsComment() && !e.Rec.IsMissing();
      MoveRecord record;
      record.source_list = s.Held ? s.Held->path() : std::string();
      record.target_list = target_list.path();
      for (int k = u; k < u + span; ++k) record.block.push_back(s.At(k).Line);
      std::string from, to;
      try {
        if (has_file) {
          // The checks DOS makes, before anything changes: a plain name, the file there and
          // writable, not empty across drives, and no file of that name in any case at the target.
          if (!IsValid83(name)) throw DosError(64, name + ": not a file name");
          auto it = source_files.find(Upper(name));
          if (it == source_files.end()) throw DosError(2, name + ": not found");
          const DosEntry& found = it->second;
          if (!same_drive && found.size == 0) throw DosError(53, name + ": empty file");
          if (found.attr & 0x01) throw DosError(70, name + ": read-only");
          if (target_names.count(Upper(name)) || dos.IsDir(JoinPath(target, name)))
            throw DosError(58, name + ": already in the target directory");
          from = JoinPath(source, found.host_name);
          to = JoinPath(target, found.host_name);
          record.from = dos.HostPath(from);
          record.to = host::Join(dos.HostPath(DirKey(ses, target)), found.host_name);
        }
        if (!record.source_list.empty()) WriteRecord(sys, record);
        // The line first: until the source list loses it, the file in flight has its line in
        // both lists, never in neither and never only away from it.
        target_list.Append(record.block);
        if (has_file) {
          try {
            if (same_drive) {
              dos.Rename(from, to);
            } else {
              dos.MoveAcrossDrives(from, to);
            }
          } catch (const DosError&) {
            // The file stayed: its line leaves the target list again. Should that fail too,
            // the record lets the next open take it out.
            try {
              RemoveBlock(target_list, record.block, true);
            } catch (const DosError&) {
              throw;
            }
            if (!record.source_list.empty()) DropRecord(sys, record);
            throw;
          }
          target_names.insert(Upper(name));
        }
        for (int k = u; k < u + span; ++k) s.At(k).Line = kDeletedLine;
        if (s.Held) SaveArea(s, ses.cfg.MultiLine);
        if (!record.source_list.empty()) DropRecord(sys, record);
        ++result.moved;
      } catch (const DosError& err) {
        EntryFailure failure{u, e.Line, err.code, err.what()};
        progress.Failed(failure);
        result.failed.push_back(std::move(failure));
      }
      u += span - 1;
    }
    if (!progress.GoOn()) break;
  }
  return result;
}

void FinishMoves(Sys& sys, const std::string& host_dir) {
  const std::string path = host::Join(host_dir, kMoveRecord);
  std::optional<MoveRecord> record;
  {
    host::Fd fd(sys, sys.Open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.ok()) return;
    try {
      record = ParseRecord(host::ReadAll(sys, fd.get(), path));
    } catch (const DosError&) {
      return;
    }
  }
  // A torn record was being written: nothing of its entry had changed yet.
  if (!record) {
    sys.Unlink(path);
    return;
  }
  try {
    std::unique_ptr<ListFile> source = ListFile::Open(sys, record->source_list, false);
    std::unique_ptr<ListFile> target = record->target_list == record->source_list
                                           ? nullptr
                                           : ListFile::Open(sys, record->target_list, false);
    if (!source || !target) return;
    const bool file = !record->from.empty();
    if (file && Exists(sys, record->to) && Exists(sys, record->from)) {
      // A verified copy was in place before the source was removed: the move finishes.
      sys.Unlink(record->from);
    }
    if (!file || Exists(sys, record->to)) {
      const bool in_target = FindBlock(target->Read(), record->block, true).has_value();
      if (file && !in_target) target->Append(record->block);
      if (in_target || file) RemoveBlock(*source, record->block, false);
    } else {
      RemoveBlock(*target, record->block, true);
    }
  } catch (const DosError&) {
    // A list held by another program or unreadable: the record waits for a later open.
    return;
  }
  DropRecord(sys, *record);
}

}  // namespace sk
