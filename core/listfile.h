// A list file shared with the board software: opened with exclusive access, saved in place
// under a rollback journal while the lock stays held, appended to without ever leaving a torn
// line. Host paths; every failure is a DosError with its code.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys.h"

namespace sk {

// "\n" when the text's first line ends in LF alone, else "\r\n" (also for an empty text).
std::string_view LineEndOf(std::string_view text);

// The journal beside a list: its base name with the extension "$$$" ("$$1" for a list whose
// extension already is "$$$").
std::string JournalPath(const std::string& list);

// What an open found of a save or append that a killed process left unfinished.
struct Recovery {
  bool put_back = false;  // a journal was found and put back
  bool of_save = false;   // a save's journal (else an append's)
  uint64_t restored = 0;  // bytes of the list put back as they were
  uint64_t kept = 0;      // bytes others appended since, kept behind them
  // One line for the operator: "Recovered FILES.BBS: put back ...".
  std::string Line(std::string_view name) const;
};

// A list held open with an exclusive record lock on one open file description, from Open until
// Close or destruction.
class ListFile {
 public:
  // Opens `path` read-write and locks it; first puts back a save or append that a killed
  // process left unfinished (see recovered()). The journal lies beside the file the path
  // resolves to, so every symbolic link to a list shares it. 70 when another program holds a record
  // lock or a flock on it, when it cannot be written, or when it is a symbolic link that points
  // nowhere; 53/76 when it is missing and `create` is false. A missing list is created (O_EXCL,
  // never through a link).
  static std::unique_ptr<ListFile> Open(Sys& sys, const std::string& path, bool create);
  ~ListFile();
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;

  const std::string& path() const { return path_; }
  std::string Read();
  int64_t Size();

  // Rewrites the list in place with `ours`. Bytes on disk beyond `loaded` (when the list still
  // begins with it) were appended by programs that ignore locks, and follow ours, also those
  // that arrive during the save. When another program renamed a new list over the path, or
  // rewrote the list, the file now at the path is locked and held instead, and ours is merged
  // with it as a list (MergeLists, description blocks with `multiline`); merged() says so. On
  // failure the old list is put back whole and the error thrown. The lock stays held. Returns
  // the bytes now on disk.
  std::string Save(std::string_view loaded, std::string_view ours, bool multiline);
  // The last Save merged ours with another program's changes.
  bool merged() const { return merged_; }
  // What the open put back of an interrupted save or append.
  const Recovery& recovered() const { return recovered_; }

  // Deletes the list when it still holds exactly `loaded` (or nothing), and closes it; true
  // when it went. A list with anything else is kept and stays open.
  bool DeleteIfUnchanged(std::string_view loaded);

  // Adds lines (without line ends) at the end of the text, in the list's line ending: a missing
  // line end after the last line is written first, and a Ctrl-Z and what follows it stay after
  // the new lines. The lines go where the kernel's append position is, so a program appending
  // without a lock meanwhile loses nothing; when the path names another file by now, that file
  // is locked and held instead. Journalled; on failure our bytes go again where nothing
  // follows them.
  void Append(const std::vector<std::string>& lines);
  // The same for lines given as one text, each ended by "\n" (many lines need no string each).
  void Append(std::string_view lines);

  // Ends the lock; safe to call twice.
  void Close();

 private:
  // Read, before a write that goes by what it saw: a text that ends inside a line may be a
  // board's append caught halfway, and is read again until it ends a line or stays as it is.
  std::string ReadSettled();
  ListFile(Sys& sys, int fd, std::string path, std::string journal, const struct stat& st)
      : sys_(sys),
        fd_(fd),
        path_(std::move(path)),
        journal_(std::move(journal)),
        size_(static_cast<size_t>(st.st_size)),
        dev_(st.st_dev),
        ino_(st.st_ino) {}
  // True when the path still names the file we hold; else holds (locks) the file it names now,
  // when there is one.
  bool FollowPath();
  // A second descriptor of the held file in append mode (ours has none, as a save writes at
  // offsets); -1 and errno on failure.
  int OpenForAppend();

  Sys& sys_;
  int fd_;
  std::string path_;
  std::string journal_;  // beside the file the path resolves to
  size_t size_;          // when last seen: a large list is then read in one call
  dev_t dev_;
  ino_t ino_;
  bool merged_ = false;
  Recovery recovered_;
};

// Finishes an interrupted save or append of the list when nobody holds it; nothing is put back
// when there was nothing to do or the list does not exist. 70 when another program holds the
// list.
Recovery RecoverList(Sys& sys, const std::string& host_path);

// Appends lines (without line ends) to the list under its lock, creating it when missing; the
// line ending is chosen from the list (CR LF for a new one). 70 when the list is held elsewhere.
void AppendLines(Sys& sys, const std::string& host_path, const std::vector<std::string>& lines);

}  // namespace sk
