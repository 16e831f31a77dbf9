// The unlisted-file search of an area: files in its directory that its list does not name.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/unlisted.h"
#include "platform/dos.h"
#include "work/liststore.h"

namespace sk {

struct Program;
struct Settings;

// The area menu's O command, on the area under the cursor.
void SearchUnlisted(Program& p);
// Appends a line for every remaining unlisted file of the area's directory (store.CurrentDir),
// with the default description when asked.
void AppendAllUnlisted(Program& p, bool with_description);

}  // namespace sk
