// Opening an area's list for work: the load with its outcome, and the save.
#pragma once
#include <climits>
#include <string>

#include "core/progress.h"
#include "work/liststore.h"
#include "work/session.h"

namespace sk {

enum class LoadOutcome { kOk, kAbsent, kLocked, kTooLarge };

// Finishes a move a killed run left in `dir`, then opens its list (kind 1 main, 2 private) with
// the lock held and reads it, each name looked up in the directory. Anything but a missing or
// locked list throws DosError.
LoadOutcome LoadArea(Session& ses, ListStore& s, const std::string& dir, int kind,
                     int max_records = INT_MAX);

// Writes the loaded list back (lines marked deleted left out) under its journal; the lock stays.
// True when another program had changed the list and ours was merged with it.
bool SaveArea(ListStore& s, bool multiline);

// For each entry (1-based index - 1), whether its file is missing from the directory: the
// entries of the blocks whose first line names a missing file, as Delete Descriptions takes them.
std::vector<int> MissingBlocks(const Session& ses, const ListStore& s);

}  // namespace sk
