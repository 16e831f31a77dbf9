// The three orders of a list: by name, by date, by downloads.
#pragma once
#include "work/liststore.h"
#include "work/session.h"

namespace sk {

enum class SortOrder { kName, kDate, kDownloads };

// The diminishing-gap exchange sort alone, over entries 1..n, ascending, run over description
// blocks keyed by their first line (every line a block of its own without multiline). Equal
// keys end where this exact sequence of exchanges puts them; dl_char is the download mark.
void SortEntries(ListStore& s, int n, SortOrder order, char dl_char, bool multiline);

// Sorts the whole loaded list in the order and marks it modified (the save writes it).
void SortList(Session& ses, ListStore& s, SortOrder order);

}  // namespace sk
