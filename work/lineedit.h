// The browser's line edits: a comment line inserted, a description or comment line edited, and
// an entry's file renamed with the name in its field.
#pragma once
#include <string>

#include "work/liststore.h"
#include "work/session.h"

namespace sk {

constexpr int kNameField = 12;
constexpr int kDescriptionStart = 13;  // index of a line's column 14

// Inserts a blank comment line (" ") before entry `at`, clamped to the list (1 to one past the
// last); false, and nothing changed, when the list holds max_records lines already.
bool InsertCommentLine(ListStore& s, int at, int max_records);

// What the description editor offers for a file line: the text after the name field, with a
// blank after a bare counter such as "[00]" so the cursor can start after it.
std::string DescriptionOf(const Entry& e);
// A file line's description replaced: the name field kept (padded), the text after it.
void SetDescription(ListStore& s, Entry& e, const std::string& text);
// A comment line replaced; a blank is put in front when it lacks one, as that keeps it a
// comment.
void SetCommentLine(ListStore& s, Entry& e, std::string text);

// Renames the file of entry `n` in the list's directory to new_name (upper-cased, blanks at the
// end dropped) and the name in its field: a name followed inside its field by more than padding
// keeps what follows it. Only plain 8.3 names are taken (DosError 64: a path, a drive or ".."
// would move the file, a wildcard names none); a failing rename throws and changes no line.
void RenameEntryFile(Session& s, ListStore& store, int n, const std::string& new_name);

}  // namespace sk
