/*
 * Builds the printed list report line by line and checks the name of the file it goes to. The name
 * check refuses a name that is not 8.3, and refuses the loaded list itself.
 */
#include "work/report.h"

#include "core/text.h"
#include "platform/errors.h"
#include "work/format.h"

namespace sk {

std::vector<std::string> ReportHead(const std::string& dir) {
  return {"", "-[Files in " + dir + "]-", ""};
}

std::string ReportLine(const Entry& e) {
  const std::string& line = e.Line;
  if (e.Rec.IsComment()) return line;
  // Example from the test: "A.ZIP        [00] first" gives "A.ZIP" padded to 12, then "    1234",
  // two blanks, and "12-31-05".
  std::string out =
      Pad(line.substr(0, 12), 12) + FmtInt(e.Rec.Size, 8) + "  " + Pad(e.Rec.DateText, 8);
  // The description part is at most 49 characters, so the line stays within 12+8+2+8+49 = 79.
  if (line.size() > 12) out += line.substr(12, 49);
  return out;
}

std::string ReportEnd() {
  return std::string(79, '-');
}

std::vector<std::string> ListReport(const ListStore& store) {
  std::vector<std::string> lines = ReportHead(store.CurrentDir);
  // Entries are 1-based up to RecordCount; any entries past it are left out of the report.
  for (int e = 1; e <= store.RecordCount(); ++e) lines.push_back(ReportLine(store.At(e)));
  lines.push_back(ReportEnd());
  return lines;
}

std::string ReportPath(Session& s, const ListStore& store, const std::string& name_typed) {
  std::string name = Trim(name_typed);
  // The base is what follows the last backslash, slash or colon; "C:\OUT\LIST.TXT" gives
  // "LIST.TXT".
  size_t cut = name.find_last_of("\\/:");
  std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
  if (!IsValid83(base)) throw DosError(64, "bad file name: " + name);
  // DOS refuses to open the list we hold; here the report would end up inside the list.
  std::string list =
      JoinPath(store.CurrentDir, s.cfg.ListNames[static_cast<size_t>(store.ListKind)]);
  // Both sides go through FullPath, so a bare "FILES.BBS" typed in C:\FILES matches too. An empty
  // CurrentDir means no list is loaded, and the check is skipped.
  if (!store.CurrentDir.empty() && s.dos.FullPath(name) == s.dos.FullPath(list)) {
    throw DosError(70, "the loaded list");
  }
  return name;
}

}  // namespace sk
