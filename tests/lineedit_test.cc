// The line editor driven directly on a headless console: keys, scrolling, limits, exits.
#include <gtest/gtest.h>

#include "screen/getinput.h"
#include "screen/utils.h"
#include "tests/support/fixture.h"

namespace sk::test {
namespace {

// Every field in these tests starts at this screen row and column, and the screen checks read
// cells relative to them.
constexpr int kRow = 10, kCol = 5;

// The outcome of one LineEdit call: the reply as edited, the exit code and the cursor column
// afterwards. The code starts at -99, so a call that never sets it shows up.
struct Edited {
  std::string reply;
  int code = -99;
  int cursor_col = 0;
};

// Seeds an Edited with the entry text and cursor column, then hands its fields to LineEdit by
// reference so they are edited in place. The key script must already be loaded by Fixture::Start.
Edited Edit(Program& p, std::string reply, int cursor_col, int field_len, int reply_len) {
  Edited e{std::move(reply), -99, cursor_col};
  LineEdit(p, kRow, kCol, e.cursor_col, field_len, reply_len, e.reply, e.code);
  return e;
}

// One table row: entry text, cursor column, field width, reply limit and insert mode, then the key
// script, and last the expected reply, exit code, cursor column and number of bells.
struct KeyCase {
  const char* name;
  std::string reply;
  int cursor_col, field_len, reply_len;
  bool insert;
  const char* keys;
  std::string want;
  int code, want_col, bells;
};

class LineEditKeys : public testing::TestWithParam<KeyCase> {};

// The pending check catches an exit that came too early: keys left in the script mean the editor
// returned before reading them.
TEST_P(LineEditKeys, EditsAsTheKeysSay) {
  const auto& c = GetParam();
  Fixture f;
  Program& p = f.Start(c.keys);
  p.ed.InsertMode = c.insert;
  Edited e = Edit(p, c.reply, c.cursor_col, c.field_len, c.reply_len);
  EXPECT_EQ(e.reply, c.want);
  EXPECT_EQ(e.code, c.code);
  EXPECT_EQ(e.cursor_col, c.want_col);
  EXPECT_EQ(f.console().bells(), c.bells);
  EXPECT_EQ(f.console().pending(), 0u) << "the edit ended before the script did";
}

// Ten characters, used with field and reply length 10 so the reply is full from the start.
const std::string kTen = "ABCDEFGHIJ";

// Exit codes in the table: Enter 0, Esc 2, Up -1, Down 1. For example, in HomeAndEnd End puts the
// cursor at 6, x appends to make "hellox", Home goes back to 1 and y overwrites the h, giving
// "yellox" with the cursor at 2. The last argument names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Table, LineEditKeys,
    testing::Values(
        // Entry, typing and the four exits.
        KeyCase{"EmptyReplyStartsAtColumnOne", "", 5, 20, 20, false, "Text:ab Enter", "ab", 0, 3,
                0},
        KeyCase{"Overwrite", "hello", 1, 20, 20, false, "Text:J Enter", "Jello", 0, 2, 0},
        KeyCase{"OverwritePastEndAppends", "ab", 3, 20, 20, false, "c Enter", "abc", 0, 4, 0},
        KeyCase{"Insert", "hello", 1, 20, 20, true, "Text:J Enter", "Jhello", 0, 2, 0},
        KeyCase{"EscRestoresTheEntryText", "hello", 1, 20, 20, false, "Text:xy Del Esc", "hello", 2,
                3, 0},
        KeyCase{"UpKeepsTheEdit", "hello", 1, 20, 20, false, "Text:J Up", "Jello", -1, 2, 0},
        KeyCase{"DownKeepsTheEdit", "hello", 1, 20, 20, false, "Text:J Down", "Jello", 1, 2, 0},
        // Deleting.
        KeyCase{"Backspace", "hello", 3, 20, 20, false, "BSpace Enter", "hllo", 0, 2, 0},
        KeyCase{"CtrlHIsBackspace", "hello", 3, 20, 20, false, "C-H Enter", "hllo", 0, 2, 0},
        KeyCase{"BackspaceAtStartDoesNothing", "hello", 1, 20, 20, false, "BSpace Enter", "hello",
                0, 1, 0},
        KeyCase{"DelUnderTheCursor", "hello", 2, 20, 20, false, "Del Enter", "hllo", 0, 2, 0},
        KeyCase{"DelPastTheEndDoesNothing", "hello", 6, 20, 20, false, "Del Enter", "hello", 0, 6,
                0},
        KeyCase{"AltDCutsToTheEnd", "hello world", 6, 20, 20, false, "A-D Enter", "hello", 0, 6, 0},
        // Keys that mean nothing here.
        KeyCase{"ControlAndHighCodesIgnored", "hello", 1, 20, 20, false,
                "Tab C-A #127 #130 #250 #0 F1 PgDn A-X Enter", "hello", 0, 1, 0},
        // Movement.
        KeyCase{"RightStopsPastTheEnd", "ab", 1, 20, 20, false, "Right Right Right Right Enter",
                "ab", 0, 3, 0},
        KeyCase{"RightStopsAtReplyLen", kTen, 1, 10, 10, false, "End Left Right Right Right Enter",
                kTen, 0, 10, 0},
        KeyCase{"LeftStopsAtOne", "ab", 2, 20, 20, false, "Left Left Left Enter", "ab", 0, 1, 0},
        KeyCase{"HomeAndEnd", "hello", 3, 20, 20, false, "End x Home y Enter", "yellox", 0, 2, 0},
        // The limit: End on a full reply sits on the last character; the second key there beeps.
        KeyCase{"EndOnFullReplyReplacesTheLast", kTen, 1, 10, 10, false, "End x Enter",
                "ABCDEFGHIx", 0, 10, 0},
        KeyCase{"SecondKeyAtLimitBeeps", kTen, 1, 10, 10, false, "End x y z Enter", "ABCDEFGHIz", 0,
                10, 2},
        KeyCase{"LeftClearsTheLimit", kTen, 1, 10, 10, false, "End x Left Right y Enter",
                "ABCDEFGHIy", 0, 10, 0},
        KeyCase{"BackspaceClearsTheLimit", kTen, 1, 10, 10, false, "End x BSpace y z Enter",
                "ABCDEFGHyz", 0, 10, 0},
        KeyCase{"RightKeepsTheLimit", kTen, 1, 10, 10, false, "End x Right y Enter", "ABCDEFGHIy",
                0, 10, 1},
        KeyCase{"InsertModeAtLimitReplacesToo", kTen, 1, 10, 10, true, "End x y Enter",
                "ABCDEFGHIy", 0, 10, 1},
        KeyCase{"InsertInFullReplyDropsTheLast", kTen, 3, 10, 10, true, "x Enter", "ABxCDEFGHI", 0,
                4, 0},
        KeyCase{"EntryPastAFullReplyTypesAtTheLimit", kTen, 11, 10, 10, false, "x Enter",
                "ABCDEFGHIx", 0, 10, 0},
        // Word moves: abc def, and the phases.
        KeyCase{"WordLeftFromE", "abc def", 6, 20, 20, false, "C-Left Enter", "abc def", 0, 1, 0},
        KeyCase{"WordLeftFromD", "abc def", 5, 20, 20, false, "C-Left Enter", "abc def", 0, 1, 0},
        KeyCase{"WordLeftFromPastF", "abc def", 8, 20, 20, false, "C-Left Enter", "abc def", 0, 1,
                0},
        KeyCase{"WordLeftFromTheBlank", "abc def", 4, 20, 20, false, "C-Left Enter", "abc def", 0,
                1, 0},
        KeyCase{"WordLeftInsideFirstWord", "abc def", 3, 20, 20, false, "C-Left Enter", "abc def",
                0, 1, 0},
        KeyCase{"WordLeftLandsOnPreviousWord", "ab cd ef", 7, 20, 20, false, "C-Left Enter",
                "ab cd ef", 0, 4, 0},
        KeyCase{"WordLeftClearsTheLimit", kTen, 1, 10, 10, false, "End x C-Left End y Enter",
                "ABCDEFGHIy", 0, 10, 0},
        KeyCase{"WordRightToNextWord", "abc def", 1, 20, 20, false, "C-Right Enter", "abc def", 0,
                5, 0},
        KeyCase{"WordRightPastTheLastWord", "abc def", 6, 20, 20, false, "C-Right Enter", "abc def",
                0, 8, 0},
        KeyCase{"WordRightOntoTrailingBlank", "abc   ", 1, 20, 20, false, "C-Right Enter", "abc   ",
                0, 6, 0},
        KeyCase{"WordRightStopsAtReplyLen", kTen, 1, 10, 10, false, "C-Right Enter", kTen, 0, 10,
                0},
        // Copy, paste, delete to the end.
        KeyCase{"PasteReplacesFromTheCursor", "hello world", 1, 20, 20, false,
                "C-Right A-C Home Right A-P Enter", "hworld", 0, 2, 0},
        KeyCase{"PasteLongerThanTheRoomIsCut", "abcdefgh", 1, 10, 10, false,
                "A-C Right Right Right Right Right A-P Enter", "abcdeabcde", 0, 6, 0},
        KeyCase{"CopyPastTheEndEmptiesTheClipboard", "abc", 4, 20, 20, false, "A-C Home A-P Enter",
                "", 0, 1, 0},
        // One-character answer fields.
        KeyCase{"OneCharFieldTakesAKeyUpperCased", "N", 1, 1, 1, false, "y", "Y", 0, 1, 0},
        KeyCase{"OneCharFieldEnterKeepsTheDefault", "N", 1, 1, 1, false, "Enter", "N", 0, 1, 0},
        KeyCase{"OneCharFieldIgnoresControlKeys", "N", 1, 1, 1, false, "Tab F1 j", "J", 0, 1, 0},
        // Scrolling: the cursor column stays at the edge while the text moves.
        KeyCase{"TypingAtTheEdgeScrolls", "", 1, 5, 20, false, "Text:abcdefg Enter", "abcdefg", 0,
                5, 0},
        KeyCase{"EndOnLongTextScrolls", "abcdefghijkl", 1, 5, 20, false, "End Enter",
                "abcdefghijkl", 0, 5, 0},
        KeyCase{"BackspaceWhileScrolled", "abcdefg", 1, 5, 20, false, "End BSpace BSpace Enter",
                "abcde", 0, 3, 0},
        KeyCase{"LeftAtColumnOneScrollsBack", "abcdefghij", 1, 5, 20, false,
                "End Left Left Left Left Left Left Left Enter", "abcdefghij", 0, 1, 0}),
    [](const testing::TestParamInfo<KeyCase>& tp) { return std::string(tp.param.name); });

// The screen mid-edit: the editor waits for a key the script does not have.
void EditUntilWait(Program& p, std::string reply, int cursor_col, int field_len, int reply_len) {
  // LineEdit throws ScriptExhausted when it asks for a key the script lacks, so the screen is left
  // just as it stood mid-edit.
  int code = -99;
  EXPECT_THROW(LineEdit(p, kRow, kCol, cursor_col, field_len, reply_len, reply, code),
               ScriptExhausted);
}

TEST(LineEditScreen, FieldScrollsAndHomeShowsTheStart) {
  Fixture f;
  Program& p = f.Start("Text:abcdefg");
  // Colours set before the edit, so the field's cells can be told apart from the default 7 on 0
  // beside them.
  p.scr.Color(7, 1);
  EditUntilWait(p, "", 1, 5, 20);
  // Seven characters typed into five columns: "defg" and the cursor on the blank after them.
  EXPECT_EQ(f.Text(kRow, kCol, 6), "defg  ");
  EXPECT_EQ(f.screen().col(), kCol + 4);
  EXPECT_TRUE(f.screen().cursor_visible());
  // Only the field's cells are written, in the caller's colours.
  EXPECT_EQ(f.Color(kRow, kCol + 4), std::make_pair(7, 1));
  // kCol + 5 is one past a five-column field, so it must still have the default colours.
  EXPECT_EQ(f.Color(kRow, kCol + 5), std::make_pair(7, 0));

  // A fresh program on the same fixture. After Home the field shows the first five characters,
  // with the cursor on the first.
  Program& q = f.Start("Text:abcdefg Home");
  EditUntilWait(q, "", 1, 5, 20);
  EXPECT_EQ(f.Text(kRow, kCol, 5), "abcde");
  EXPECT_EQ(f.screen().col(), kCol);
}

// The reply is 13 characters, but the limit is 10.
TEST(LineEditScreen, LongReplyIsCutAtEntryButEscReturnsItWhole) {
  Fixture f;
  Program& p = f.Start("Esc");
  Edited e = Edit(p, "0123456789ABC", 1, 10, 10);
  EXPECT_EQ(e.reply, "0123456789ABC");
  EXPECT_EQ(e.code, 2);

  // Enter returns only the part that fit, the first ten characters.
  f.Start("Enter");
  e = Edit(f.program(), "0123456789ABC", 1, 10, 10);
  EXPECT_EQ(e.reply, "0123456789");
}

// CounterMode value, entry cursor column, and the six cells expected at column 75.
struct CounterCase {
  int mode;
  int cursor_col;
  const char* shown;
};

// gtest uses this to name a parameter in its failure messages.
void PrintTo(const CounterCase& c, std::ostream* os) {
  *os << "mode " << c.mode << " column " << c.cursor_col;
}

class LineEditCounter : public testing::TestWithParam<CounterCase> {};

TEST_P(LineEditCounter, ShowsTheTextPositionAtColumn75) {
  const auto& c = GetParam();
  Fixture f;
  Program& p = f.Start("");
  p.ed.CounterMode = c.mode;
  int cc = c.cursor_col, code = 0;
  std::string reply(60, 'x');
  // A 48-column field at column 33 would run to column 80. The counter takes the last six columns,
  // leaving 42 for the text.
  EXPECT_THROW(LineEdit(p, kRow, 33, cc, 48, 243, reply, code), ScriptExhausted);
  EXPECT_EQ(f.Text(kRow, 75, 6), c.shown);
  // Six columns fewer: the field ends at column 74.
  EXPECT_EQ(f.Text(kRow, 33, 42), std::string(42, 'x'));
  // The cell just left of the field is not written.
  EXPECT_EQ(f.Text(kRow, 32, 1), " ");
}

// In mode 2 the counter reads 13 more than the cursor column (1 gives 14, 6 gives 19). In mode 1
// it reads the column itself.
INSTANTIATE_TEST_SUITE_P(Modes, LineEditCounter,
                         testing::Values(CounterCase{2, 1, " [ 14]"}, CounterCase{2, 6, " [ 19]"},
                                         CounterCase{1, 2, " [  2]"}));

// 100 characters and End: the text position is 101, so mode 2 shows 114. The field has scrolled,
// leaving the cursor on its last column.
TEST(LineEditCounter, FollowsTheCursorWhenTheTextScrolls) {
  Fixture f;
  Program& p = f.Start("End");
  p.ed.CounterMode = 2;
  std::string reply(100, 'x');
  int cc = 1, code = 0;
  EXPECT_THROW(LineEdit(p, 5, 33, cc, 48, 243, reply, code), ScriptExhausted);
  EXPECT_EQ(f.Text(5, 75, 6), " [114]");
  EXPECT_EQ(f.screen().col(), 74);
}

// The cursor is a block while insert mode is on. Ins toggles insert mode off and the shape back to
// underline.
TEST(LineEditState, InsertModeAndCursorShapeLastAcrossCalls) {
  Fixture f;
  Program& p = f.Start("");
  p.ed.InsertMode = true;
  EditUntilWait(p, "abc", 1, 10, 10);
  EXPECT_EQ(f.screen().cursor_shape(), CursorShape::kBlock);

  f.Start("Ins");
  Program& q = f.program();
  q.ed.InsertMode = true;
  EditUntilWait(q, "abc", 1, 10, 10);
  EXPECT_FALSE(q.ed.InsertMode);
  EXPECT_EQ(f.screen().cursor_shape(), CursorShape::kUnderline);

  // Ins in one field holds in the next; every end leaves the cursor hidden and underlined.
  f.Start("Ins Enter x Enter");
  Program& r = f.program();
  Edited first = Edit(r, "abc", 1, 10, 10);
  EXPECT_TRUE(r.ed.InsertMode);
  EXPECT_FALSE(f.screen().cursor_visible());
  EXPECT_EQ(f.screen().cursor_shape(), CursorShape::kUnderline);
  Edited second = Edit(r, "abc", 1, 10, 10);
  EXPECT_EQ(second.reply, "xabc");
}

// Right moves to column 2, and A-C copies from there to the end. Esc leaves the edit, but the
// clipboard lives in p.ed. A-P in the second, empty field pastes it without moving the cursor.
TEST(LineEditState, ClipboardCarriesIntoALaterField) {
  Fixture f;
  Program& p = f.Start("Right A-C Esc A-P Enter");
  Edited first = Edit(p, "[05] Good stuff", 1, 20, 40);
  EXPECT_EQ(first.code, 2);
  EXPECT_EQ(p.ed.Clipboard, "05] Good stuff");
  Edited second = Edit(p, "", 1, 20, 40);
  EXPECT_EQ(second.reply, "05] Good stuff");
  EXPECT_EQ(second.cursor_col, 1);
}

// Records what the screen shows while the copy sign is held.
class PauseRecorder : public HeadlessConsole {
 public:
  // Stands in for the timed hold: it returns at once and records the first eight field cells, the
  // cursor's visibility and the length asked for.
  void Pause(const VScreen& screen, int ms) override {
    shown = screen.Text(kRow, kCol, 8);
    cursor_visible = screen.cursor_visible();
    held_ms = ms;
  }
  std::string shown;
  bool cursor_visible = true;
  int held_ms = 0;
};

TEST(LineEditScreen, CopyFillsTheRestOfTheFieldWithTheSignThenRestoresIt) {
  Fixture f;
  // Run only to get a program whose dos the hand-built program below can share.
  f.Start("");
  PauseRecorder con;
  con.Type(std::string_view("Right Right A-C"));
  // A program wired to the recording console, so LineEdit's pauses reach PauseRecorder.
  Program p(con, f.program().dos, ProgramEnv{});
  // Two Rights put the cursor on c. A-C copies "cdefghijkl", fills the field from the cursor
  // onward with the sign while holding, then redraws the first eight characters.
  EditUntilWait(p, "abcdefghijkl", 1, 8, 20);
  EXPECT_EQ(con.shown, "ab∙∙∙∙∙∙");
  EXPECT_FALSE(con.cursor_visible);
  EXPECT_GT(con.held_ms, 0);
  EXPECT_EQ(p.ed.Clipboard, "cdefghijkl");
  EXPECT_EQ(p.scr.Text(kRow, kCol, 8), "abcdefgh");
}

// A one-character field replaces the default with the key, upper-cased, and draws it at once.
TEST(LineEditScreen, OneCharFieldWritesTheUpperCasedAnswer) {
  Fixture f;
  Program& p = f.Start("n");
  Edited e = Edit(p, "Y", 1, 1, 1);
  EXPECT_EQ(e.reply, "N");
  EXPECT_EQ(f.Text(kRow, kCol, 1), "N");
}

// The NUL at index 1 comes back as a blank whichever key ends the edit.
TEST(LineEditEnd, NulsBecomeBlanksOnEveryExit) {
  Fixture f;
  std::string with_nul = std::string("a") + '\0' + "b";
  for (const char* keys : {"Enter", "Esc", "Down"}) {
    Program& p = f.Start(keys);
    Edited e = Edit(p, with_nul, 1, 10, 10);
    EXPECT_EQ(e.reply, "a b") << keys;
  }
}

// A field wider than its reply is refused before any key is read. LineEdit throws ProgramEnd with
// a nonzero status, clears the screen (row 12 is blank again) and leaves the Enter in the script.
TEST(LineEditEnd, FieldWiderThanReplyEndsTheProgramWithAMessage) {
  Fixture f;
  Program& p = f.Start("Enter");
  p.scr.At(12, 1, "something");
  std::string reply = "x";
  int cc = 1, code = -99;
  try {
    LineEdit(p, kRow, kCol, cc, 11, 10, reply, code);
    ADD_FAILURE() << "the editor ran";
  } catch (const ProgramEnd& end) {
    EXPECT_NE(end.status, 0);
  }
  EXPECT_EQ(
      f.Row(1),
      Pad("  Parameter Error in LineEdit:  FieldLen% must not be greater than ReplyLen%", 80));
  EXPECT_EQ(f.Row(12), std::string(80, ' '));
  EXPECT_EQ(f.console().pending(), 1u);
}

}  // namespace
}  // namespace sk::test
