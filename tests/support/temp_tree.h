// A throw-away host directory tree for tests, built from a short description and removed with
// the object.
//
//   TempTree tree({{"FILES/FILES.BBS", "A.ZIP  one\r\n"},
//                  {.path = "FILES/A.ZIP", .contents = "zip", .mtime = 315532800},
//                  {"FILES/OLD/"},
//                  {.path = "FILES/L.ZIP", .link_to = "A.ZIP"}});
//   dos = Dos::Create(sys, {{'C', tree.root()}}, tree.Path("FILES"), &error);
#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys.h"

namespace sk::test {

struct TreeNode {
  std::string path;        // relative, '/'-separated; a trailing '/' makes a directory
  std::string contents;    // of a file
  int64_t mtime = -1;      // seconds since the epoch; -1 keeps the time of creation
  bool read_only = false;  // a file without write bits
  std::string link_to;     // when set, a symbolic link to this target instead of a file
};

class TempTree {
 public:
  explicit TempTree(std::initializer_list<TreeNode> nodes = {});
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  // Host path of a relative path ("" for the root).
  std::string Path(std::string_view rel) const;
  // Creates a node; missing parent directories are made.
  void Add(const TreeNode& node);
  // A second name for an existing file (a hard link).
  void HardLink(std::string_view existing, std::string_view rel);
  // Contents of a file, nullopt when it cannot be read.
  std::optional<std::string> Read(std::string_view rel) const;
  bool Exists(std::string_view rel) const;
  // Names in a directory, sorted.
  std::vector<std::string> Names(std::string_view rel_dir = "") const;

 private:
  void MakeParents(const std::string& rel);
  void RemoveAll(const std::string& path);

  mutable RealSys sys_;
  std::string root_;
};

}  // namespace sk::test
