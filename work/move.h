// Moving tagged entries to another directory: the target's list, the room needed, and each file
// with its line, so that a kill at any instant leaves every file with exactly one line.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/listfile.h"
#include "work/liststore.h"
#include "work/progress.h"
#include "work/session.h"

namespace sk {

// A directory path in a form that compares equal for every way of writing the same directory.
std::string DirKey(Session& ses, std::string_view dir);
// Creates a list when it is missing and takes its lock for appending; throws DosError (70 when
// another program holds it or it cannot be written).
std::unique_ptr<ListFile> OpenListForAppend(Session& ses, const std::string& path);

// True when the target lies on another drive or, under the same letter, on another host file
// system (a mount inside the drive): its room must then be counted before the move.
bool NeedsRoomCheck(Session& ses, std::string_view source, std::string_view target);
// Whether the tagged entries (files and whole blocks of lines) fit on the target's file system.
bool TargetHasRoom(Session& ses, const ListStore& s, std::string_view target);

struct MoveResult {
  int moved = 0;
  std::vector<EntryFailure> failed;
};

// Moves each tagged entry's file from `source` to `target` (DOS directories) with its block of
// lines into `target_list`, and writes the source list (held in `s`) without them as each entry
// goes. The file keeps its name exactly as on disk. Entries that stay are in the result; a
// failure in one never stops the rest. The progress may end the run after any entry.
MoveResult MoveEntries(Session& ses, ListStore& s, const std::string& source,
                       const std::string& target, ListFile& target_list, EntryProgress& progress);

// Finishes or undoes the move that a killed run left unfinished in this host directory (its
// record names both lists and the file), and removes partial copies a killed copy left there.
// A list another program holds is left for a later open. Called before a list is opened.
void FinishMoves(Sys& sys, const std::string& host_dir);

// Removes the partial copies a killed copy left in this host directory. Only while its main
// list is held: a copy of ours runs into a directory only while the mover holds that list.
void RemovePartialCopies(Sys& sys, const std::string& host_dir);

// The name of the record of the entry in flight, beside both lists.
inline constexpr const char* kMoveRecord = "SKMOVE.$$$";

}  // namespace sk
