/*
 * Edits entries of the loaded list in place and sets ListModified on each change: comment lines
 * are inserted or rewritten, and descriptions are replaced after the padded name field. A rename
 * changes the file on disk before its line, so a rename that throws leaves the line as it was.
 */
#include "work/lineedit.h"

#include "core/text.h"
#include "platform/errors.h"

namespace sk {

bool InsertCommentLine(ListStore& s, int at, int max_records) {
  if (s.RecordCount() >= max_records) return false;
  if (at < 1) at = 1;
  if (at > s.RecordCount() + 1) at = s.RecordCount() + 1;
  Entry blank;
  blank.Line = " ";
  blank.Rec.DateText = kCommentText;
  // Inserting at index at-1 makes the new line entry `at`, and the entries from there on shift
  // down by one.
  s.Entries.insert(s.Entries.begin() + (at - 1), std::move(blank));
  s.ListModified = true;
  return true;
}

std::string DescriptionOf(const Entry& e) {
  const std::string& line = e.Line;
  std::string text = line.size() > kDescriptionStart ? line.substr(kDescriptionStart) : "";
  if (!text.empty() && text.back() == ']') text += ' ';
  return text;
}

void SetDescription(ListStore& s, Entry& e, const std::string& text) {
  e.Line = Pad(e.Line, kDescriptionStart) + text;
  s.ListModified = true;
}

void SetCommentLine(ListStore& s, Entry& e, std::string text) {
  if (text.empty() || text[0] != ' ') text.insert(0, 1, ' ');
  e.Line = std::move(text);
  s.ListModified = true;
}

void RenameEntryFile(Session& s, ListStore& store, int n, const std::string& typed) {
  Entry& entry = store.At(n);
  const std::string old_name = ListedName(entry.Line);
  const std::string new_name = Upper(RTrim(typed));
  if (!IsValid83(old_name) || !IsValid83(new_name)) {
    throw DosError(64, old_name + " to " + new_name + ": not a plain file name");
  }
  s.dos.Rename(JoinPath(store.CurrentDir, old_name), JoinPath(store.CurrentDir, new_name));
  // `after` is where the old name ends in the line, or the end of the field when the line does not
  // start with it. For "OLD.ZIP  12/15/10 x", after is 7 and the field holds "  12/", which is not
  // blank, so LONGER.ZIP is joined straight onto the rest.
  const size_t after =
      entry.Line.compare(0, old_name.size(), old_name) == 0 ? old_name.size() : kNameField;
  const std::string_view rest = std::string_view(entry.Line).substr(after);
  if (RTrim(rest.substr(0, kNameField - after)).empty()) {
    entry.Line = Pad(new_name, kNameField) +
                 (entry.Line.size() > kNameField ? entry.Line.substr(kNameField) : "");
  } else {
    entry.Line = new_name + std::string(rest);
  }
  store.ListModified = true;
}

}  // namespace sk
