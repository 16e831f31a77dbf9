#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <set>

#include "platform/host_io.h"
#include "platform/name_table.h"
#include "platform/safe_write.h"
#include "platform/sys.h"

namespace sk {
namespace {

std::optional<DosEntry> EntryOf(std::string_view name, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  DosEntry e;
  e.name = host::Upper(name);
  e.host_name = name;
  DosStamp stamp = ToDosStamp(st.st_mtime);
  e.date = stamp.date;
  e.time = stamp.time;
  e.size = st.st_size;
  return e;
}

// HostEntry without the read-only attribute, for a file of the directory open as `dir_fd`.
std::optional<DosEntry> HostEntryAt(Sys& sys, int dir_fd, std::string_view name) {
  struct stat st;
  if (sys.StatAt(dir_fd, std::string(name), &st) != 0) return std::nullopt;
  return EntryOf(name, st);
}

bool IsSep(char c) {
  return c == '\\' || c == '/';
}

bool RootContains(const std::string& root, const std::string& path) {
  return root == "/" || path == root || (path.starts_with(root) && path[root.size()] == '/');
}

// A path's directory part (with its separator, or "C:") and its last component; blanks after
// the path do not count.
std::pair<std::string_view, std::string_view> SplitDosPath(std::string_view path) {
  while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string_view::npos && path.size() >= 2 && path[1] == ':') cut = 1;
  std::string_view dir = cut == std::string_view::npos ? "" : path.substr(0, cut + 1);
  return {dir, path.substr(dir.size())};
}

class DosImpl : public Dos {
 public:
  explicit DosImpl(Sys& sys) : sys_(sys) {}

  // Returns false when no drive contains cwd.
  bool Init(const std::vector<DriveRoot>& drives, const std::string& cwd) {
    size_t best = 0;
    std::vector<std::string> start;
    for (const DriveRoot& d : drives) {
      if (d.letter < 'A' || d.letter > 'Z') continue;
      Drive& drive = drives_[d.letter - 'A'].emplace();
      drive.root = d.root;
      // The working directory is canonical; a root reached through a link must match too.
      std::string real;
      for (const std::string& root : {d.root, sys_.RealPath(d.root, &real) == 0 ? real : d.root}) {
        if (!RootContains(root, cwd) || root.size() + 1 <= best) continue;
        best = root.size() + 1;
        current_ = d.letter;
        std::vector<std::string> parts;
        for (size_t i = root == "/" ? 1 : root.size() + 1; i < cwd.size();) {
          size_t slash = cwd.find('/', i);
          if (slash == std::string::npos) slash = cwd.size();
          if (slash > i) parts.push_back(cwd.substr(i, slash - i));
          i = slash + 1;
        }
        start = std::move(parts);
      }
    }
    if (best == 0) return false;
    drives_[current_ - 'A']->cwd = std::move(start);
    return true;
  }

  bool DriveExists(char letter) const override { return DriveOf(Up(letter)) != nullptr; }
  char CurrentDrive() const override { return current_; }
  void SelectDrive(char letter) override {
    letter = Up(letter);
    if (DriveExists(letter)) current_ = letter;
  }

  std::string CurrentDir(char letter) const override {
    const Drive* d = DriveOf(Up(letter));
    if (!d) return "";
    return DosForm(Up(letter), d->cwd);
  }

  void ChDir(std::string_view path) override {
    Parsed p = Parse(path);
    std::vector<std::string> names;
    mode_t mode = 0;
    std::string host = Resolve(p, &names, &mode);
    // A directory met under its exact name needs no second look; a link or another spelling
    // does.
    struct stat st;
    if (!S_ISDIR(mode) && (sys_.Stat(host, &st) != 0 || !S_ISDIR(st.st_mode))) {
      throw DosError(76, std::string(path) + ": no such directory");
    }
    drives_[p.drive - 'A']->cwd = std::move(names);
  }

  DiskSpace Free(char letter) const override {
    DiskSpace space;
    const Drive* d = DriveOf(Up(letter));
    struct statvfs vfs;
    if (!d || sys_.StatVfs(d->root, &vfs) != 0) return space;
    space.valid = true;
    space.bytes_per_cluster = vfs.f_frsize;
    space.free_clusters = vfs.f_bavail;
    space.total_clusters = vfs.f_blocks;
    return space;
  }

  Sys& HostSys() const override { return sys_; }

  std::string HostCwd() const override {
    const Drive& d = *DriveOf(current_);
    std::string host = d.root;
    for (const std::string& part : d.cwd) host = host::Join(host, part);
    return host;
  }

  std::string FullPath(std::string_view path) const override {
    Parsed p = Parse(path);
    return DosForm(p.drive, p.parts);
  }

  std::string HostPath(std::string_view path) const override { return Resolve(Parse(path)); }

  std::vector<DosEntry> ListDir(std::string_view dir) const override {
    std::string host;
    try {
      host = HostPath(dir);
    } catch (const DosError&) {
      return {};
    }
    return ListHost(host);
  }

  std::vector<DosEntry> Find(std::string_view pattern) const override {
    auto [dir, name] = SplitDosPath(pattern);
    if (name.empty()) return {};
    // One file asked for by name is looked at directly, not found by listing the directory.
    if (name.find_first_of("*?") == std::string_view::npos) {
      std::optional<DosEntry> e = FindFile(pattern);
      if (!e) return {};
      return {std::move(*e)};
    }
    std::vector<DosEntry> found;
    for (DosEntry& e : ListDir(dir)) {
      if (DosMatch(name, e.name)) found.push_back(std::move(e));
    }
    return found;
  }

  std::vector<std::optional<DosEntry>> LookupNames(
      std::string_view dir, const std::vector<std::string_view>& fields) const override {
    std::vector<std::optional<DosEntry>> out(fields.size());
    std::string host;
    try {
      host = HostPath(dir);
    } catch (const DosError&) {
      return out;
    }
    // The listed names are hashed, never the directory's: a list holds a few hundred names, a
    // directory may hold hundreds of thousands.
    NameTable plain(true, fields.size());
    // Each name's fields as a chain: the table keeps the last, `next` the one before.
    std::vector<uint32_t> next(fields.size(), NameTable::kNone);
    std::vector<std::pair<std::string_view, uint32_t>> patterns;
    size_t open = 0;
    for (uint32_t i = 0; i < fields.size(); ++i) {
      std::string_view f = fields[i];
      while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
      if (f.empty() || f.find_first_of("\\/:") != std::string_view::npos) continue;
      if (f.find_first_of("*?") != std::string_view::npos) {
        patterns.emplace_back(f, i);
        ++open;
        continue;
      }
      // Only a valid name can meet a file of the directory.
      if (!IsValid83(f)) continue;
      uint32_t& last = plain.At(f);
      if (last == NameTable::kNone) ++open;
      next[i] = last;
      last = i;
    }
    if (open == 0) return out;
    // The files found, by the last field of their name; given out in field order at the end,
    // not scattered over the result while the directory streams by.
    std::vector<std::pair<uint32_t, DosEntry>> hits;
    // Each wanted file is looked at relative to the directory, not walked to from the root.
    host::Fd dir_fd(sys_, sys_.Open(host, O_PATH | O_DIRECTORY | O_CLOEXEC));
    sys_.ScanDir(host, [&](std::string_view name, unsigned char type) {
      if (type == DT_DIR || !IsValid83(name)) return true;
      uint32_t* last = plain.Find(name);
      if (last && *last == NameTable::kNone) last = nullptr;  // taken by an earlier spelling
      bool wanted = last != nullptr;
      for (const auto& [pattern, field] : patterns) {
        if (!out[field] && DosMatch(pattern, name)) wanted = true;
      }
      if (!wanted) return true;
      // The read-only attribute is looked at where a file is deleted or moved, not here.
      std::optional<DosEntry> e =
          dir_fd.ok() ? HostEntryAt(sys_, dir_fd.get(), name) : HostEntry(sys_, host, name, false);
      if (!e) return true;
      for (const auto& [pattern, field] : patterns) {
        if (!out[field] && DosMatch(pattern, name)) {
          out[field] = e;
          --open;
        }
      }
      if (last) {
        hits.emplace_back(*last, std::move(*e));
        *last = NameTable::kNone;
        --open;
      }
      return open > 0;
    });
    std::sort(hits.begin(), hits.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [last_field, e] : hits) {
      for (uint32_t field = last_field; field != NameTable::kNone; field = next[field])
        out[field] = e;
    }
    return out;
  }

  std::optional<DosEntry> FindFile(std::string_view path) const override {
    auto [dir, name] = SplitDosPath(path);
    if (name.empty()) return std::nullopt;
    if (name.find_first_of("*?") == std::string_view::npos && IsValid83(name)) {
      std::string host;
      try {
        host = HostPath(dir);
      } catch (const DosError&) {
        return std::nullopt;
      }
      if (auto e = HostEntry(sys_, host, name)) return e;
    }
    return std::move(LookupNames(dir, {name})[0]);
  }

  bool IsDir(std::string_view path) const override {
    try {
      struct stat st;
      return sys_.Stat(HostPath(path), &st) == 0 && S_ISDIR(st.st_mode);
    } catch (const DosError&) {
      return false;
    }
  }

  std::string ReadFile(std::string_view path) override {
    std::string host = HostPath(path);
    host::Fd fd(sys_, sys_.Open(host, O_RDONLY | O_CLOEXEC));
    if (!fd.ok()) host::Fail(sys_, errno, host);
    return host::ReadAll(sys_, fd.get(), host);
  }

  void AppendFile(std::string_view path, std::string_view bytes) override {
    WriteHost(HostPath(path), O_APPEND, bytes);
  }

  void CreateFile(std::string_view path, std::string_view bytes) override {
    WriteHost(HostPath(path), O_TRUNC, bytes);
  }

  void Delete(std::string_view path) override {
    std::string host = HostPath(path);
    struct stat st;
    // DOS deletes files only; a directory of that name is not found.
    if (sys_.Lstat(host, &st) == 0 && S_ISDIR(st.st_mode)) {
      throw DosError(53, host + ": is a directory");
    }
    if (sys_.Unlink(host) != 0) host::Fail(sys_, errno, host);
  }

  void Rename(std::string_view from, std::string_view to) override {
    Parsed pf = Parse(from), pt = Parse(to);
    if (pf.drive != pt.drive) throw DosError(74, "rename across drives");
    std::string hf = Resolve(pf), ht = Resolve(pt);
    struct stat st;
    if (sys_.Lstat(hf, &st) != 0) host::Fail(sys_, errno, hf);
    // The target resolved without regard to case, so any existing spelling is found here.
    if (sys_.Lstat(ht, &st) == 0) throw DosError(58, ht + ": already exists");
    try {
      host::RenameNoReplace(sys_, hf, ht);
    } catch (const DosError& e) {
      // One drive letter can span host file systems (a mount point inside an area, or a link
      // to one): the file then moves as across drives, by a verified copy.
      if (e.code != 74) throw;
      MoveAcrossHost(sys_, hf, ht);
    }
  }

  void MoveAcrossDrives(std::string_view from, std::string_view to) override {
    std::string hf = HostPath(from);
    std::string ht = HostPath(to);
    struct stat st;
    if (sys_.Stat(ht, &st) == 0 && S_ISDIR(st.st_mode)) ht = host::Join(ht, host::BaseName(hf));
    MoveAcrossHost(sys_, hf, ht);
  }

  void MkDir(std::string_view path) override {
    std::string host = HostPath(path);
    if (sys_.Mkdir(host, 0777) != 0) host::Fail(sys_, errno, host);
  }

 private:
  struct Drive {
    std::string root;
    std::vector<std::string> cwd;  // host names of the components below the root
  };
  struct Parsed {
    char drive;
    std::vector<std::string> parts;  // below the root, "." and ".." applied
  };

  static char Up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

  const Drive* DriveOf(char letter) const {
    if (letter < 'A' || letter > 'Z' || !drives_[letter - 'A']) return nullptr;
    return &*drives_[letter - 'A'];
  }

  static std::string DosForm(char letter, const std::vector<std::string>& parts) {
    std::string out{letter, ':', '\\'};
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i) out += '\\';
      out += host::Upper(parts[i]);
    }
    return out;
  }

  // A drive that does not exist keeps its letter here; Resolve rejects it.
  Parsed Parse(std::string_view path) const {
    if (path.find('\0') != std::string_view::npos) throw DosError(64, "bad file name");
    Parsed p{current_, {}};
    if (path.size() >= 2 && path[1] == ':') {
      p.drive = Up(path[0]);
      path.remove_prefix(2);
    }
    const Drive* d = DriveOf(p.drive);
    if (d && (path.empty() || !IsSep(path[0]))) p.parts = d->cwd;
    while (!path.empty()) {
      size_t end = 0;
      while (end < path.size() && !IsSep(path[end])) ++end;
      std::string_view part = path.substr(0, end);
      path.remove_prefix(end < path.size() ? end + 1 : end);
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (!p.parts.empty()) p.parts.pop_back();
        continue;
      }
      p.parts.emplace_back(part);
    }
    return p;
  }

  // `last_mode`: the lstat mode of the last component when it was met under its exact name,
  // else 0.
  std::string Resolve(const Parsed& p, std::vector<std::string>* names = nullptr,
                      mode_t* last_mode = nullptr) const {
    const Drive* d = DriveOf(p.drive);
    if (!d) throw DosError(68, std::string(1, p.drive) + ": no such drive");
    std::string host = d->root;
    bool found = true;
    mode_t mode = 0;
    for (const std::string& part : p.parts) {
      std::optional<std::string> name;
      mode = 0;
      if (found) name = host::FindName(sys_, host, part, &mode);
      found = name.has_value();
      host = host::Join(host, found ? *name : part);
      if (names) names->push_back(found ? *name : part);
    }
    if (last_mode) *last_mode = mode;
    return host;
  }

  std::vector<DosEntry> ListHost(const std::string& dir) const {
    std::vector<std::string> names;
    if (sys_.ReadDir(dir, &names) != 0) return {};
    std::vector<DosEntry> out;
    std::set<std::string> seen;
    for (const std::string& name : names) {
      if (!IsValid83(name) || seen.count(host::Upper(name))) continue;
      if (auto e = HostEntry(sys_, dir, name)) {
        seen.insert(e->name);
        out.push_back(std::move(*e));
      }
    }
    return out;
  }

  void WriteHost(const std::string& host, int mode_flag, std::string_view bytes) {
    host::Fd fd(sys_, sys_.Open(host, O_WRONLY | O_CREAT | O_CLOEXEC | mode_flag, 0666));
    if (!fd.ok()) host::Fail(sys_, errno, host);
    host::WriteAll(sys_, fd.get(), bytes, host);
    fd.CloseChecked(host);
  }

  Sys& sys_;
  std::array<std::optional<Drive>, 26> drives_;
  char current_ = 'C';
};

}  // namespace

std::optional<DosEntry> HostEntry(Sys& sys, const std::string& dir, std::string_view name,
                                  bool read_only) {
  std::string path = host::Join(dir, name);
  struct stat st;
  if (sys.Stat(path, &st) != 0) return std::nullopt;
  std::optional<DosEntry> e = EntryOf(name, st);
  if (e && read_only && ((st.st_mode & 0222) == 0 || sys.Access(path, W_OK) != 0)) e->attr = 0x01;
  return e;
}

std::unique_ptr<Dos> Dos::Create(Sys& sys, std::vector<DriveRoot> drives,
                                 const std::string& cwd_host, std::string* error) {
  auto dos = std::make_unique<DosImpl>(sys);
  std::string cwd = cwd_host;
  while (cwd.size() > 1 && cwd.back() == '/') cwd.pop_back();
  if (cwd.empty() || cwd[0] != '/' || !dos->Init(drives, cwd)) {
    if (error) *error = "SKDRIVES: the working directory " + cwd_host + " is on no drive";
    return nullptr;
  }
  return dos;
}

}  // namespace sk
