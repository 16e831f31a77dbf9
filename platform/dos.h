// Drives, paths and files as the program sees them: drive letters, backslash paths, 8.3 names
// in upper case, numeric error codes. Translates to the host file system.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace sk {

class Sys;

struct DriveRoot {
  char letter;       // 'A'..'Z'
  std::string root;  // absolute host directory
};

// Parses SKDRIVES ("C=/srv/bbs;D=/mnt/cdrom"). Null or empty gives one drive, C: at "/".
// Malformed text returns nullopt and a one-line reason in *error.
std::optional<std::vector<DriveRoot>> ParseDriveMap(const char* env, std::string* error);

// A 1-8 character name, optionally a dot and 1-3 more, each from A-Z a-z 0-9 and
// ! # $ % & ' ( ) - @ ^ _ ` { } ~.
bool IsValid83(std::string_view name);

// DOS wildcard match (* and ?), name and extension separately, without regard to case;
// "*.*" also matches a name without extension.
bool DosMatch(std::string_view pattern, std::string_view name);

// DOS date and time words of a moment, in local time; years before 1980 give 1 January 1980
// 00:00:00, years after 2107 give 31 December 2107 23:59:58.
struct DosStamp {
  uint16_t date = 0;
  uint16_t time = 0;
};
DosStamp ToDosStamp(int64_t unix_seconds);

// One visible directory entry: a regular file (or a link to one) with a valid 8.3 name.
struct DosEntry {
  std::string name;       // upper case, as the program sees it
  std::string host_name;  // as it stands on disk
  uint8_t attr = 0;       // 0x01 read-only (not writable by us), 0x20 archive
  uint16_t time = 0;      // DOS time word (local time)
  uint16_t date = 0;      // DOS date word (1980-2107, clamped)
  int64_t size = 0;
};

struct DiskSpace {
  bool valid = false;
  uint64_t bytes_per_cluster = 0;  // fragment size
  uint64_t free_clusters = 0;      // blocks available to the user
  uint64_t total_clusters = 0;
};

// The entry of one file in a host directory, from its metadata: nothing when it is not a regular
// file (or a link to one). `name` is taken as the 8.3 name it is listed under. Without
// `read_only` the attribute is not looked at (one call less, for files only shown).
std::optional<DosEntry> HostEntry(Sys& sys, const std::string& dir, std::string_view name,
                                  bool read_only = true);

class Dos {
 public:
  // cwd_host: the process's working directory at start. Fails (nullopt-like nullptr, *error set)
  // when no drive contains it.
  static std::unique_ptr<Dos> Create(Sys& sys, std::vector<DriveRoot> drives,
                                     const std::string& cwd_host, std::string* error);
  virtual ~Dos() = default;

  // --- drives and current directories ---
  virtual bool DriveExists(char letter) const = 0;
  virtual char CurrentDrive() const = 0;
  // Makes a drive current; an unknown letter changes nothing (as DOS).
  virtual void SelectDrive(char letter) = 0;
  // "C:\" for a root, "C:\BBS\FILES" below it, upper case; empty for a drive that does not exist.
  virtual std::string CurrentDir(char letter) const = 0;
  // Changes the current directory of the path's drive (not the current drive). Throws DosError:
  // 76 when the directory does not exist or is a file, 68 for a drive that does not exist.
  virtual void ChDir(std::string_view path) = 0;
  virtual DiskSpace Free(char letter) const = 0;
  // The host calls underneath, for the list core's own passes over host directories.
  virtual Sys& HostSys() const = 0;
  // Host path of the current directory of the current drive (where children start).
  virtual std::string HostCwd() const = 0;

  // --- paths ---
  // Absolute DOS form of a path, upper case ("C:\BBS\X"); relative paths against their drive
  // (a drive that does not exist counts from its root).
  virtual std::string FullPath(std::string_view path) const = 0;
  // Host path: each existing component matched without regard to case, others kept as written;
  // never above the drive root. Throws DosError (drive that does not exist: 68).
  virtual std::string HostPath(std::string_view path) const = 0;

  // --- directory searches ---
  // Visible entries of a directory in directory order (empty when it does not exist).
  virtual std::vector<DosEntry> ListDir(std::string_view dir) const = 0;
  // The entry each name field of a list stands for (trailing blanks do not count; wildcards
  // match by the rules of Find), from one pass over the directory that looks at the metadata
  // of the listed names only: the first regular file in directory order, names equal but for
  // case counting as one. Nothing for fields that match no file.
  virtual std::vector<std::optional<DosEntry>> LookupNames(
      std::string_view dir, const std::vector<std::string_view>& fields) const = 0;
  // The entry of one file by name (wildcards as Find): its exact spelling is looked at first,
  // and the directory is read only when that is not a regular file.
  virtual std::optional<DosEntry> FindFile(std::string_view path) const = 0;
  // Entries matching a path whose last component may hold wildcards; blanks after the pattern
  // do not count, a plain name matches without regard to case (as FindFile).
  virtual std::vector<DosEntry> Find(std::string_view pattern) const = 0;
  // True when a directory of that name exists.
  virtual bool IsDir(std::string_view path) const = 0;

  // --- files (all throw DosError; a directory where a file is meant: 75) ---
  virtual std::string ReadFile(std::string_view path) = 0;
  // Appends bytes, creating the file when missing.
  virtual void AppendFile(std::string_view path, std::string_view bytes) = 0;
  virtual void CreateFile(std::string_view path, std::string_view bytes) = 0;
  // Deletes a file; a directory of that name is not found (53).
  virtual void Delete(std::string_view path) = 0;
  // Within one drive; never replaces an existing file (any letter case): 58.
  virtual void Rename(std::string_view from, std::string_view to) = 0;
  // Copies across drives to a hidden temporary name, verifies, renames without replacing (58
  // for any letter case), then deletes the source. A copy that did not complete is removed and
  // the source kept. A `to` that is a directory receives the file under its own name.
  virtual void MoveAcrossDrives(std::string_view from, std::string_view to) = 0;
  virtual void MkDir(std::string_view path) = 0;
};

}  // namespace sk
