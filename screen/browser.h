// The file-list browser: header, figures, key bar, rows, view movement and tagging.
#pragma once
#include <string>

namespace sk {

struct Program;
struct ScreenState;
struct Settings;
struct ListStore;
struct ViewState;
struct OutputState;

void DrawHeader(ScreenState& p, const Settings& cfg, const ListStore& store);
// The record and tagged figures, the free space (free_mb) and the key bar.
void DrawStatus(ScreenState& p, const ListStore& store, const OutputState& out, double free_mb);
void DrawKeyBar(ScreenState& p, const OutputState& out);
// The twenty rows from the view's first; an empty list also clears its figures and says so.
void DrawRows(ScreenState& p, const Settings& cfg, ListStore& store, const ViewState& view,
              const OutputState& out, double free_mb);
// Handles a movement key; ignores every other key.
void MoveView(ViewState& view, const ListStore& store, const std::string& key);
void CursorDown(ViewState& view, const ListStore& store);
void CursorUp(ViewState& view);
// Tags or untags the current entry; `advance` moves the cursor on.
void ToggleTag(Program& p, bool advance = true);
// T tags file entries; Alt-T (in LastKey) tags every entry.
void TagAll(Program& p);
void UntagAll(ListStore& store);

}  // namespace sk
