/*
 * Gathers the files of a host directory that the loaded list does not name, either as directory
 * entries or as the lines to append for them. NamesOfList builds the ListedNames that both scans
 * use to skip listed files. FindUnlisted takes a bounded scan and then looks up each name.
 * AllUnlistedLines passes each found file to AddUnlistedLines as it arrives.
 */
#include "work/unlisted.h"

#include "core/diz.h"
#include "platform/errors.h"

namespace sk {

ListedNames NamesOfList(const Settings& cfg, const ListStore& s) {
  ListedNames listed(cfg.ListNames[1], cfg.ListNames[2]);
  for (const Entry& e : s.Entries) listed.Add(e.Line);
  return listed;
}

void AddUnlistedLines(const Session& ses, const std::string& host_dir, std::string_view name,
                      std::string_view host_name, bool with_description, std::string& lines) {
  std::vector<std::string> description;
  if (with_description) {
    // The description is read only when wanted; otherwise UnlistedLines gets an empty vector.
    description = NewFileDescription(ses.dos.HostSys(), host_dir + "/" + std::string(host_name),
                                     ses.cfg.UseDiz, ses.cfg.OrphanComment, ses.cfg.RecordLen);
  }
  for (const std::string& line : UnlistedLines(name, description))
    lines.append(line).push_back('\n');
}

std::vector<DosEntry> FindUnlisted(Session& ses, const std::string& host_dir,
                                   const ListedNames& listed, size_t limit) {
  std::vector<UnlistedName> names;
  try {
    names = ScanUnlisted(ses.dos.HostSys(), host_dir, listed, limit);
  } catch (const DosError&) {
    return {};
  }
  // Only the files shown are looked at for their size and date.
  std::vector<DosEntry> shown;
  for (const UnlistedName& u : names) {
    // A name whose lookup yields nothing is skipped, so shown may be shorter than names.
    if (auto e = HostEntry(ses.dos.HostSys(), host_dir, u.host_name, false))
      shown.push_back(std::move(*e));
  }
  return shown;
}

FoundLines AllUnlistedLines(Session& ses, const std::string& host_dir, const ListedNames& listed,
                            bool with_description) {
  FoundLines out;
  try {
    ScanUnlisted(ses.dos.HostSys(), host_dir, listed, [&](UnlistedName&& u) {
      AddUnlistedLines(ses, host_dir, u.name, u.host_name, with_description, out.lines);
      ++out.count;
      return true;
    });
  } catch (const DosError&) {
    // A directory that cannot be read has nothing to append, as in the search before.
    return {};
  }
  return out;
}

}  // namespace sk
