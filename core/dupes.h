// Duplicates across areas: files that share a name (without regard to case), and files whose
// contents are the same (grouped by size first, then by a SHA-256 of each candidate, which is
// read once). Reports only; nothing here changes a file.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys.h"

namespace sk {

struct AreaFile {
  int area = 0;      // the area's number in the area table
  std::string name;  // upper case, as the program sees it
  std::string path;  // DOS path
  std::string host;  // host path
  int64_t size = 0;
  uint16_t date = 0;        // DOS date word
  std::string description;  // the first line of its description in the main list; may be empty
};

enum class DupeKind { kName, kContent };

struct DupeGroup {
  DupeKind kind = DupeKind::kName;
  std::vector<size_t> files;  // indexes into the files given, in their order
};

// Files of at least `min_size` bytes in two or more areas under one name; groups by name.
std::vector<DupeGroup> NameDupes(const std::vector<AreaFile>& files, int64_t min_size);

// The hash of a file's contents; nothing when it could not be read (the caller says why).
using FileHasher = std::function<std::optional<std::string>(const AreaFile&)>;

// Files of at least `min_size` bytes (never empty ones) with equal contents: only files that
// share their size with another are handed to `hash`, each once. Groups ordered by their first
// file.
std::vector<DupeGroup> ContentDupes(const std::vector<AreaFile>& files, int64_t min_size,
                                    const FileHasher& hash);

// The SHA-256 digest (32 bytes) of a host file, read once from start to end. DosError when it
// cannot be opened or read.
std::string Sha256File(Sys& sys, const std::string& host_path);

}  // namespace sk
