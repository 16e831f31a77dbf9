#include "core/check.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "core/listentries.h"
#include "core/text.h"
#include "core/textlines.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/host_io.h"
#include "platform/name_table.h"
#include "platform/sys.h"

namespace sk {

AreaCheck CheckArea(Sys& sys, const std::string& host_dir, std::string_view list_bytes,
                    std::string_view main_list, std::string_view private_list, bool multiline) {
  AreaCheck out;
  const std::vector<std::string> lines = SplitLines(std::string(list_bytes));
  out.entries = lines.size();
  // The list files' own names; the names the list holds are the ones it looks up.
  const ListedNames list_files(main_list, private_list);
  // Each name the list looks up gets a number; the lines share it, as they share the file.
  NameTable wanted(true, lines.size());
  std::vector<std::string> names(lines.size());
  std::vector<uint32_t> key_of(lines.size(), NameTable::kNone);
  std::vector<std::pair<std::string_view, size_t>> patterns;  // wildcard names and their line
  std::vector<bool> pattern_found;
  uint32_t keys = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    names[i] = LookupName(lines[i], multiline);
    const std::string& name = names[i];
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos) continue;
    if (name.find_first_of("*?") != std::string::npos) {
      patterns.emplace_back(name, i);
      continue;
    }
    if (!IsValid83(name)) continue;
    uint32_t& key = wanted.At(name);
    if (key == NameTable::kNone) key = keys++;
    key_of[i] = key;
  }
  std::vector<bool> found(keys, false);
  pattern_found.assign(patterns.size(), false);
  size_t open_patterns = patterns.size();

  std::optional<host::Fd> dir_fd;
  // Two spellings of one name count once. They differ where one has a capital and the other a
  // small letter, so until unlisted names of both kinds have turned up (a directory of names in
  // one case never gets there) no name needs to be kept in a table.
  NameTable seen(true);
  bool any_capital = false, any_small = false, keeping = false;
  char upper[12];
  int rc = sys.ScanDir(host_dir, [&](std::string_view name, unsigned char type) {
    if (type == DT_DIR || name.empty() || name[0] == '.') return true;
    // Whether it is a regular file (or a link to one), asked of the file only when the
    // directory leaves it open, and at most once.
    int regular = type == DT_REG ? 1 : (type == DT_LNK || type == DT_UNKNOWN) ? -1 : 0;
    auto is_regular = [&] {
      if (regular < 0) {
        if (!dir_fd) dir_fd.emplace(sys, sys.Open(host_dir, O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat st;
        int r = dir_fd->ok() ? sys.StatAt(dir_fd->get(), std::string(name), &st)
                             : sys.Stat(host::Join(host_dir, name), &st);
        regular = r == 0 && S_ISREG(st.st_mode) ? 1 : 0;
      }
      return regular == 1;
    };
    if (!IsValid83(name)) {
      if (is_regular()) out.not_83.emplace_back(name);
      return true;
    }
    const uint32_t* key = wanted.Find(name);
    if (key && !found[*key] && is_regular()) found[*key] = true;
    if (open_patterns > 0) {
      for (size_t p = 0; p < patterns.size(); ++p) {
        if (!pattern_found[p] && DosMatch(patterns[p].first, name) && is_regular()) {
          pattern_found[p] = true;
          --open_patterns;
        }
      }
    }
    // A name the list looks up is listed; so are the list files, whatever the list holds.
    if (key) return true;
    bool capital = false, small = false;
    for (size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      capital |= c >= 'A' && c <= 'Z';
      small |= c >= 'a' && c <= 'z';
      upper[i] = UpperOf(c);
    }
    const std::string_view up(upper, name.size());
    if (list_files.IsListFile(up) || !is_regular()) return true;
    any_capital |= capital;
    any_small |= small;
    if (!keeping && any_capital && any_small) {
      keeping = true;
      for (const std::string& u : out.unlisted) seen.At(u) = 0;
    }
    if (keeping) {
      uint32_t& before = seen.At(up);
      if (before != NameTable::kNone) return true;
      before = 0;
    }
    out.unlisted.emplace_back(up);
    return true;
  });
  if (rc != 0) host::Fail(sys, errno, host_dir);

  std::vector<bool> line_found(lines.size(), false);
  for (size_t p = 0; p < patterns.size(); ++p) line_found[patterns[p].second] = pattern_found[p];
  for (size_t i = 0; i < lines.size(); ++i) {
    if (names[i].empty()) continue;
    if (line_found[i] || (key_of[i] != NameTable::kNone && found[key_of[i]])) {
      ++out.files;
    } else {
      out.missing.push_back(names[i]);
    }
  }
  return out;
}

}  // namespace sk
