/*
 * Builds a scratch directory tree under TMPDIR (or /tmp) through RealSys, and deletes it
 * recursively in the destructor. Each node's parent directories are made first, and then the node
 * becomes a directory, a symlink or a file. Every helper takes paths relative to the root, and a
 * failed build step throws runtime_error carrying errno's text.
 */
#include "tests/support/temp_tree.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace sk::test {
namespace {

// Reads errno when it throws, so it must be called right after the call that failed.
[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::runtime_error("TempTree: " + what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

TempTree::TempTree(std::initializer_list<TreeNode> nodes) {
  const char* tmp = std::getenv("TMPDIR");
  root_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/sk100-XXXXXX";
  if (sys_.MkdTemp(&root_) != 0) Fail("mkdtemp", root_);
  for (const TreeNode& n : nodes) Add(n);
}

TempTree::~TempTree() {
  RemoveAll(root_);
}

std::string TempTree::Path(std::string_view rel) const {
  return rel.empty() ? root_ : root_ + "/" + std::string(rel);
}

void TempTree::MakeParents(const std::string& rel) {
  // Makes each prefix that ends at a '/': for "A/B/C.TXT" it makes A, then A/B. A trailing slash,
  // as in "FILES/OLD/", makes the last directory too. EEXIST is accepted because nodes share
  // parents.
  for (size_t slash = rel.find('/'); slash != std::string::npos; slash = rel.find('/', slash + 1)) {
    std::string dir = Path(rel.substr(0, slash));
    if (sys_.Mkdir(dir, 0777) != 0 && errno != EEXIST) Fail("mkdir", dir);
  }
}

void TempTree::Add(const TreeNode& node) {
  MakeParents(node.path);
  std::string path = Path(node.path);
  // A directory node is finished here, since MakeParents already made it.
  if (!node.path.empty() && node.path.back() == '/') return;
  if (!node.link_to.empty()) {
    if (sys_.Symlink(node.link_to, path) != 0) Fail("symlink", path);
    return;
  }
  int fd = sys_.Open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Fail("open", path);
  bool ok = sys_.Write(fd, node.contents.data(), node.contents.size()) ==
            static_cast<ssize_t>(node.contents.size());
  if (ok && node.mtime >= 0) {
    const struct timespec times[2] = {{node.mtime, 0}, {node.mtime, 0}};
    ok = sys_.Futimens(fd, times) == 0;
  }
  if (ok && node.read_only) ok = sys_.Fchmod(fd, 0444) == 0;
  // Close runs even after a failed step, and every failure is reported as "write".
  if (sys_.Close(fd) != 0 || !ok) Fail("write", path);
}

void TempTree::HardLink(std::string_view existing, std::string_view rel) {
  if (sys_.Link(Path(existing), Path(rel)) != 0) Fail("link", Path(rel));
}

std::optional<std::string> TempTree::Read(std::string_view rel) const {
  int fd = sys_.Open(Path(rel), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[65536];
  ssize_t n;
  while ((n = sys_.Read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  sys_.Close(fd);
  // A read error after some data has been read gives nullopt, not a short string.
  if (n < 0) return std::nullopt;
  return out;
}

bool TempTree::Exists(std::string_view rel) const {
  struct stat st;
  // Uses lstat, so a dangling symlink still counts as existing.
  return sys_.Lstat(Path(rel), &st) == 0;
}

std::vector<std::string> TempTree::Names(std::string_view rel_dir) const {
  std::vector<std::string> names;
  if (sys_.ReadDir(Path(rel_dir), &names) != 0) Fail("readdir", Path(rel_dir));
  std::sort(names.begin(), names.end());
  return names;
}

void TempTree::RemoveAll(const std::string& path) {
  struct stat st;
  // Uses lstat, so a symlink to a directory is unlinked and never descended into.
  if (sys_.Lstat(path, &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    sys_.Unlink(path);
    return;
  }
  std::vector<std::string> names;
  sys_.ReadDir(path, &names);
  for (const std::string& n : names) RemoveAll(path + "/" + n);
  sys_.Rmdir(path);
}

}  // namespace sk::test
