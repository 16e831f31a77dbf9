// Sorting the loaded list by name, date or downloads (browser keys S, Alt-S, Ctrl-S).
#pragma once

namespace sk {

struct Program;
struct ListStore;

enum class SortOrder { kName, kDate, kDownloads };

// Each asks for confirmation, sorts entries 1..RecordCount, notes the order in the header and
// marks the list modified.
void SortByName(Program& p);
void SortByDate(Program& p);
void SortByDownloads(Program& p);

// The diminishing-gap exchange sort alone, over entries 1..n, ascending, run over description
// blocks keyed by their first line (every line a block of its own without multiline). Equal
// keys end where this exact sequence of exchanges puts them; dl_char is the download mark.
void SortEntries(ListStore& s, int n, SortOrder order, char dl_char, bool multiline);

}  // namespace sk
