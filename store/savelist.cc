/*
 * Writes the record table back to the list file and drops entries marked deleted. SaveList closes
 * the held file and builds CR LF text that skips kDeletedLine entries. It then leaves a missing
 * list alone, deletes an emptied one if the disk holds nothing new, or writes through
 * WriteListSafely and rereads the result as the new LoadedBytes. CompactList removes deleted
 * entries and takes their sizes off the totals.
 */
#include "store/savelist.h"

#include "control/program.h"
#include "control/sk100.h"
#include "screen/utils.h"
#include "store/loadlist.h"

namespace sk {

namespace {

// The list on disk holds nothing another program added since the load.
bool OnlyOursOnDisk(Program& p, const std::string& path) {
  std::string on_disk = p.dos.ReadFile(path);
  // An empty file, or one identical to what was loaded, holds nothing another program added.
  return on_disk.empty() || on_disk == p.store.LoadedBytes;
}

}  // namespace

void SaveList(Program& p) {
  auto& s = p.store;
  const std::string& name = p.cfg.ListNames[static_cast<size_t>(s.ListKind)];
  ListActivityBox(p, "Updating");
  // The lock is released before the file is rewritten or deleted.
  CloseAllFiles(p);
  std::string path = JoinPath(s.CurrentDir, name);
  std::string contents;
  for (const auto& e : s.Entries) {
    if (e.Line == kDeletedLine) continue;
    contents += e.Line;
    contents += "\r\n";
  }
  auto clear_private = [&] {
    if (s.ListKind == 2) p.cfg.Areas[static_cast<size_t>(p.menu.CurrentArea)].HasPrivate = false;
  };
  bool exists = !p.dos.Find(path).empty();
  // Nothing to write and no file: nothing is created; for ListKind 2 only the area's private mark
  // is cleared.
  if (contents.empty() && !exists) {
    clear_private();
  } else if (contents.empty() && OnlyOursOnDisk(p, path)) {
    // An emptied list goes, unless another program added lines to it meanwhile.
    p.dos.Delete(path);
    clear_private();
  } else {
    p.dos.WriteListSafely(path, s.LoadedBytes, contents);
    // Rereading makes the next save compare against what is now on disk, merged lines included.
    s.LoadedBytes = p.dos.ReadFile(path);
  }
  s.ListModified = false;
}

void CompactList(Program& p) {
  auto& s = p.store;
  std::vector<Entry> kept;
  kept.reserve(s.Entries.size());
  for (auto& e : s.Entries) {
    if (e.Line == kDeletedLine) {
      // A deleted entry's size leaves TotalBytes, and if tagged also TaggedBytes and TaggedCount,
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
  // ListModified is set even when nothing was removed, so the next leave saves.
  p.SingleTag = false;
}

}  // namespace sk
