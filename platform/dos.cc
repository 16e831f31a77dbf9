#include "platform/dos.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <set>
#include <unordered_map>

#include "platform/host_io.h"
#include "platform/safe_write.h"
#include "platform/sys.h"

namespace sk {
namespace {

bool IsSep(char c) {
  return c == '\\' || c == '/';
}

bool RootContains(const std::string& root, const std::string& path) {
  return root == "/" || path == root || (path.starts_with(root) && path[root.size()] == '/');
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
    std::string host = Resolve(p, &names);
    struct stat st;
    if (sys_.Stat(host, &st) != 0 || !S_ISDIR(st.st_mode)) {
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
    while (!pattern.empty() && pattern.back() == ' ') pattern.remove_suffix(1);
    size_t cut = pattern.find_last_of("\\/");
    if (cut == std::string_view::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
    std::string_view dir = cut == std::string_view::npos ? "" : pattern.substr(0, cut + 1);
    std::string_view name = pattern.substr(dir.size());
    if (name.empty()) return {};
    std::vector<DosEntry> found;
    for (DosEntry& e : ListDir(dir)) {
      if (DosMatch(name, e.name)) found.push_back(std::move(e));
    }
    return found;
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
    host::RenameNoReplace(sys_, hf, ht);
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

  Sys& HostSys() override { return sys_; }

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

  std::string Resolve(const Parsed& p, std::vector<std::string>* names = nullptr) const {
    const Drive* d = DriveOf(p.drive);
    if (!d) throw DosError(68, std::string(1, p.drive) + ": no such drive");
    std::string host = d->root;
    bool found = true;
    for (const std::string& part : p.parts) {
      std::optional<std::string> name;
      if (found) name = host::FindName(sys_, host, part);
      found = name.has_value();
      host = host::Join(host, found ? *name : part);
      if (names) names->push_back(found ? *name : part);
    }
    return host;
  }

  // A regular file's entry, or nothing.
  std::optional<DosEntry> EntryOf(const std::string& dir, const std::string& name) const {
    std::string path = host::Join(dir, name);
    struct stat st;
    if (sys_.Stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    DosEntry e;
    e.name = host::Upper(name);
    e.host_name = name;
    if ((st.st_mode & 0222) == 0 || sys_.Access(path, W_OK) != 0) e.attr = 0x01;
    DosStamp stamp = ToDosStamp(st.st_mtime);
    e.date = stamp.date;
    e.time = stamp.time;
    e.size = st.st_size;
    return e;
  }

  class Names : public DirNames {
   public:
    Names(const DosImpl& dos, std::string dir, std::vector<std::string> names)
        : dos_(dos), dir_(std::move(dir)), names_(std::move(names)) {
      uppers_.resize(names_.size());
      next_.assign(names_.size(), kNone);
      first_.reserve(names_.size());
      // Walk backwards so each chain runs in directory order.
      for (size_t i = names_.size(); i-- > 0;) {
        if (!IsValid83(names_[i])) continue;
        uppers_[i] = host::Upper(names_[i]);
        auto [it, fresh] = first_.try_emplace(uppers_[i], static_cast<uint32_t>(i));
        if (!fresh) {
          next_[i] = it->second;
          it->second = static_cast<uint32_t>(i);
        }
      }
    }
    std::optional<DosEntry> Lookup(std::string_view pattern) override {
      while (!pattern.empty() && pattern.back() == ' ') pattern.remove_suffix(1);
      if (pattern.empty() || pattern.find_first_of("\\/:") != std::string_view::npos)
        return std::nullopt;
      if (pattern.find_first_of("*?") == std::string_view::npos) {
        auto it = first_.find(host::Upper(pattern));
        return it == first_.end() ? std::nullopt : FirstOf(it->second);
      }
      for (size_t i = 0; i < names_.size(); ++i) {
        if (uppers_[i].empty() || !DosMatch(pattern, uppers_[i])) continue;
        // Of names equal but for case, the first regular file is the one seen.
        auto first = FirstOf(first_.find(uppers_[i])->second);
        if (first && first->host_name == names_[i]) return first;
      }
      return std::nullopt;
    }

   private:
    static constexpr uint32_t kNone = UINT32_MAX;
    std::optional<DosEntry> FirstOf(uint32_t i) {
      for (; i != kNone; i = next_[i]) {
        if (auto e = Entry(i)) return e;
      }
      return std::nullopt;
    }
    std::optional<DosEntry> Entry(size_t i) {
      auto it = cache_.find(i);
      if (it != cache_.end()) return it->second;
      return cache_[i] = dos_.EntryOf(dir_, names_[i]);
    }
    const DosImpl& dos_;
    std::string dir_;
    std::vector<std::string> names_;
    std::vector<std::string> uppers_;  // empty for names that are not 8.3
    std::vector<uint32_t> next_;       // the next name equal but for case
    std::unordered_map<std::string_view, uint32_t> first_;
    std::unordered_map<size_t, std::optional<DosEntry>> cache_;
  };

  std::unique_ptr<DirNames> ReadNames(std::string_view dir) const override {
    std::string host;
    std::vector<std::string> names;
    try {
      host = HostPath(dir);
    } catch (const DosError&) {
      return std::make_unique<Names>(*this, host, names);
    }
    if (sys_.ReadDir(host, &names) != 0) names.clear();
    return std::make_unique<Names>(*this, host, std::move(names));
  }

  std::vector<DosEntry> ListHost(const std::string& dir) const {
    std::vector<std::string> names;
    if (sys_.ReadDir(dir, &names) != 0) return {};
    std::vector<DosEntry> out;
    std::set<std::string> seen;
    for (const std::string& name : names) {
      if (!IsValid83(name) || seen.count(host::Upper(name))) continue;
      if (auto e = EntryOf(dir, name)) {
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
