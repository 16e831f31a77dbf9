#include "core/unlisted.h"

#include <dirent.h>

#include <cerrno>

#include "core/text.h"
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

}  // namespace

ListedNames::ListedNames(std::string_view main_list, std::string_view private_list)
    : main_base_(UpToDot(main_list)), private_base_(UpToDot(private_list)) {}

void ListedNames::Add(std::string_view line) {
  // A line starting with a blank is a comment: no file name starts with one.
  if (line.empty() || line[0] == ' ') return;
  // A name holding NUL lists nothing: no file's name holds one.
  if (std::string name = ListedName(line); NameTable::Fits(name)) names_.At(name) = 0;
}

void ListedNames::AddBytes(std::string_view bytes) {
  for (const std::string& line : SplitLines(std::string(bytes))) Add(line);
}

bool ListedNames::IsListFile(std::string_view name) const {
  std::string_view base = UpToDot(name);
  return SameName(base, main_base_) || SameName(base, private_base_);
}

bool ListedNames::Listed(std::string_view name) const {
  return IsListFile(name) || names_.Find(name) != nullptr;
}

void ScanUnlisted(Sys& sys, const std::string& host_dir, const ListedNames& listed,
                  const UnlistedVisitor& each) {
  // Only names with a lower-case letter can meet another spelling of themselves. Until one
  // turns up, the names handed out are only noted, 12 bytes each; a directory of upper-case
  // names never fills the table.
  NameTable seen(false);
  bool any_small = false;
  std::string noted;
  char upper[12];
  int rc = sys.ScanDir(host_dir, [&](std::string_view name, unsigned char type) {
    if (type == DT_DIR || !IsValid83(name)) return true;
    bool small = false;
    for (size_t i = 0; i < name.size(); ++i) {  // a valid name has at most 12
      bool lower = name[i] >= 'a' && name[i] <= 'z';
      small |= lower;
      upper[i] = lower ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
    }
    const std::string_view up(upper, name.size());
    if (listed.Listed(up)) return true;
    if (type != DT_REG) {
      struct stat st;
      if (sys.Stat(host::Join(host_dir, name), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    }
    if (small && !any_small) {
      any_small = true;
      for (size_t at = 0; at < noted.size(); at += 12) {
        std::string_view n(noted.data() + at, 12);
        seen.At(n.substr(0, n.find('\0'))) = 0;
      }
      noted.clear();
    }
    if (any_small) {
      uint32_t& before = seen.At(up);
      if (before != NameTable::kNone) return true;
      before = 0;
    } else {
      noted.append(up).append(12 - up.size(), '\0');
    }
    return each(UnlistedName{std::string(up), std::string(name)});
  });
  if (rc != 0) host::Fail(sys, errno, host_dir);
}

std::vector<UnlistedName> ScanUnlisted(Sys& sys, const std::string& host_dir,
                                       const ListedNames& listed, size_t limit) {
  std::vector<UnlistedName> found;
  ScanUnlisted(sys, host_dir, listed, [&](UnlistedName&& u) {
    found.push_back(std::move(u));
    return limit == 0 || found.size() < limit;
  });
  return found;
}

}  // namespace sk
