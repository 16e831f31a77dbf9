#include "screen/savelist.h"

#include "screen/loadlist.h"
#include "screen/program.h"
#include "screen/utils.h"
#include "work/delete.h"

namespace sk {

void SaveList(Program& p) {
  auto& s = p.store;
  const std::string& name = p.cfg.ListNames[static_cast<size_t>(s.ListKind)];
  ListActivityBox(p, p.cfg.ListNames[static_cast<size_t>(p.store.ListKind)], "Updating");
  const std::string contents = ListText(s);
  auto clear_private = [&] {
    if (s.ListKind == 2) p.cfg.Areas[static_cast<size_t>(p.menu.CurrentArea)].HasPrivate = false;
  };
  // Not held (emptied and deleted at the load, or closed since): opened by its name, created
  // only when there is something to write.
  if (!s.Held) {
    const std::string host = p.dos.HostPath(JoinPath(s.CurrentDir, name));
    try {
      s.Held = ListFile::Open(p.dos.HostSys(), host, !contents.empty());
    } catch (const DosError& e) {
      if (!contents.empty() || e.code != 53) throw;
    }
  }
  if (!s.Held) {
    clear_private();
  } else if (contents.empty() && s.Held->DeleteIfUnchanged(s.LoadedBytes)) {
    // An emptied list goes, unless another program added lines to it meanwhile.
    clear_private();
  } else {
    // The lock stays held until the new contents are on disk and the journal gone.
    s.LoadedBytes = s.Held->Save(s.LoadedBytes, contents, p.cfg.MultiLine);
    if (s.Held->merged()) ListNotice(p, "List was changed by another program: merged");
  }
  CloseAllFiles(p.store);
  s.ListModified = false;
}

void CompactList(Program& p) {
  CompactEntries(p.store);
}

}  // namespace sk
