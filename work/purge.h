// The nightly purge of a loaded area: the entries the rules choose, and their files deleted, or
// moved to a last-chance area by the move, each with its lines.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/listfile.h"
#include "core/purge.h"
#include "work/liststore.h"
#include "work/session.h"

namespace sk {

// The entries of the loaded area `s` (LoadArea) that every rule chooses, in list order.
std::vector<PurgeItem> ChooseInArea(Session& ses, const ListStore& s, const PurgeRules& rules,
                                    int64_t now);

// What became of one item: nullptr when done, else why it stayed.
using PurgeReport = std::function<void(const PurgeItem&, const std::string* error)>;

// Deletes each item's file as the browser's delete does, and writes the list without its block
// once the file is gone, so a kill leaves at most the file at hand's line without its file. A
// file that cannot go keeps its lines; a list that cannot be written is thrown.
void DeleteChosen(Session& ses, ListStore& s, const std::vector<PurgeItem>& items,
                  const PurgeReport& report);

// Moves the items to `target` (a DOS directory; its main list held as `target_list`) by the
// move (MoveEntries: the record of the entry in flight, the line before the file, the source
// list written as each file goes), after the room check the move makes.
void MoveChosen(Session& ses, ListStore& s, const std::vector<PurgeItem>& items,
                const std::string& target, ListFile& target_list, const PurgeReport& report);

}  // namespace sk
