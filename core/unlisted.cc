#include "core/unlisted.h"

#include <dirent.h>

#include <cerrno>

#include "core/textlines.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/host_io.h"

namespace sk {

namespace {

// A name up to and including its first dot; empty without one.
std::string_view UpToDot(std::string_view name) {
  size_t dot = name.find('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(0, dot + 1);
}

std::string Field(std::string_view name) {
  std::string f(name.substr(0, 12));
  f.resize(12, ' ');
  return f;
}

}  // namespace

ListedNames::ListedNames(std::string_view main_list, std::string_view private_list)
    : main_base_(UpToDot(main_list)), private_base_(UpToDot(private_list)) {}

void ListedNames::Add(std::string_view line) {
  // A line starting with a blank is a comment: no file name starts with one.
  if (line.empty() || line[0] == ' ') return;
  fields_.insert(Field(line));
}

void ListedNames::AddBytes(std::string_view bytes) {
  for (const std::string& line : SplitLines(std::string(bytes))) Add(line);
}

bool ListedNames::Listed(std::string_view name) const {
  std::string_view base = UpToDot(name);
  if (base == main_base_ || base == private_base_) return true;
  return fields_.count(Field(name)) > 0;
}

std::vector<UnlistedName> ScanUnlisted(Sys& sys, const std::string& host_dir,
                                       const ListedNames& listed, size_t limit) {
  std::vector<UnlistedName> found;
  // Only names with a lower-case letter can meet another spelling of themselves; a directory of
  // upper-case names never fills this.
  std::unordered_set<std::string> folded;
  bool any_folded = false;
  std::string upper;
  int rc = sys.ScanDir(host_dir, [&](std::string_view name, unsigned char type) {
    if (type == DT_DIR || !IsValid83(name)) return true;
    upper = host::Upper(name);
    if (listed.Listed(upper)) return true;
    if (type != DT_REG) {
      struct stat st;
      if (sys.Stat(host::Join(host_dir, name), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    }
    if (!any_folded && upper != name) {
      // The upper-case names met so far were not recorded: record them now.
      any_folded = true;
      for (const UnlistedName& u : found) folded.insert(u.name);
    }
    if (any_folded && !folded.insert(upper).second) return true;
    found.push_back({upper, std::string(name)});
    return limit == 0 || found.size() < limit;
  });
  if (rc != 0) host::Fail(sys, errno, host_dir);
  return found;
}

}  // namespace sk
