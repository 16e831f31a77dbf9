// The list report that Print writes: a head naming the directory, a line per entry, a rule.
#pragma once
#include <string>
#include <vector>

#include "work/liststore.h"
#include "work/session.h"

namespace sk {

// The report's opening lines (without line ends): a blank, "-[Files in DIR]-", a blank.
std::vector<std::string> ReportHead(const std::string& dir);
// The report line of one entry (without its line end): a comment line whole; otherwise name,
// size, date and the description start, at most 79 characters.
std::string ReportLine(const Entry& e);
// The closing rule.
std::string ReportEnd();
// The whole report of a loaded list, head to rule.
std::vector<std::string> ListReport(const ListStore& store);

// The output file as DOS would open it: blanks around the name do not count, and the name must
// be a plain 8.3 name (DosError 64). The loaded list itself is refused (DosError 70), as DOS
// refuses to open a file we hold.
std::string ReportPath(Session& s, const ListStore& store, const std::string& name);

}  // namespace sk
