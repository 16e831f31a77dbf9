/*
 * Tests KeyDecoder by feeding it TermInput reads built with Ch, Code and kNothing. A case either
 * gives one read to a fresh decoder or runs a list of reads through FeedAll, which copies the
 * terminal loop's handling of pushed-back reads. The cases cover single characters and ncurses
 * codes, codes taught with Bind, Esc-prefixed Alt keys, escape sequences that arrive as separate
 * characters, the need_next, push_back and in_sequence flags, xterm modifier forms, and the
 * fallback table and its private codes. Every case gets its own decoder, so state left by an
 * unfinished sequence cannot carry into the next case.
 */
#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sk {
namespace {

// For a typed Unicode character the value is its code point, as in the 0x2591 case below.
TermInput Ch(int c) {
  return {TermInput::kChar, c};
}
TermInput Code(int c) {
  return {TermInput::kCode, c};
}
// The default kind is kNone, which is the read that found nothing waiting; it ends a lone Esc or a
// sequence that was cut short.
constexpr TermInput kNothing{};

// Feeds reads the way the terminal loop does: a pushed-back read is fed again.
std::vector<Key> FeedAll(KeyDecoder& d, const std::vector<TermInput>& reads) {
  std::vector<Key> keys;
  for (size_t i = 0; i < reads.size();) {
    Decoded r = d.Feed(reads[i]);
    // After a push_back the index stays put, so the same read is fed again to the decoder in its
    // new state. Example: Esc then '1' returns Chr(27) with push_back, and '1' is then fed again
    // and gives Chr('1').
    if (!r.push_back) ++i;
    // An empty key stands for nothing for the program, for example the step that only asks for
    // another read, so the result holds only the keys the program would see.
    if (!r.key.empty()) keys.push_back(r.key);
  }
  return keys;
}

// Each read must give its key at once, with no further read and no push_back. Both 127 and 8
// become Backspace, Chr(8). KEY_FIND and KEY_SELECT become Home and End. Unicode characters go
// through the CP437 table, so 0xE9 gives byte 0x82, and a character with no byte gives nothing.
TEST(KeyDecoder, SingleReads) {
  struct Case {
    TermInput in;
    Key want;
  } cases[] = {
      {Ch(13), Chr(13)},
      {Ch(9), Chr(9)},
      {Ch(10), Chr(10)},
      {Ch(127), Chr(8)},
      {Ch(8), Chr(8)},
      {Code(KEY_BACKSPACE), Chr(8)},
      {Code(KEY_ENTER), Chr(13)},
      {Ch(1), Chr(1)},
      {Ch(3), Chr(3)},
      {Ch(17), Chr(17)},
      {Ch(19), Chr(19)},
      {Ch(26), Chr(26)},
      {Ch(' '), Chr(' ')},
      {Ch('a'), Chr('a')},
      {Ch('~'), Chr('~')},
      {Ch(0xE9), Chr(0x82)},    // é
      {Ch(0xDF), Chr(0xE1)},    // ß
      {Ch(0x2591), Chr(0xB0)},  // ░
      {Ch(0xE3), {}},           // ã has no CP437 byte
      {Ch(0x263A), {}},         // ☺ would be Ctrl-A
      {Ch(0x4E2D), {}},
      {Ch(0), {}},
      {Code(KEY_UP), Ext(scan::kUp)},
      {Code(KEY_DOWN), Ext(scan::kDown)},
      {Code(KEY_LEFT), Ext(scan::kLeft)},
      {Code(KEY_RIGHT), Ext(scan::kRight)},
      {Code(KEY_HOME), Ext(scan::kHome)},
      {Code(KEY_END), Ext(scan::kEnd)},
      {Code(KEY_FIND), Ext(scan::kHome)},
      {Code(KEY_SELECT), Ext(scan::kEnd)},
      {Code(KEY_PPAGE), Ext(scan::kPgUp)},
      {Code(KEY_NPAGE), Ext(scan::kPgDn)},
      {Code(KEY_IC), Ext(scan::kIns)},
      {Code(KEY_DC), Ext(scan::kDel)},
      {Code(KEY_BTAB), Ext(scan::kShiftTab)},
      {Code(KEY_F(1)), Ext(scan::kF1)},
      {Code(KEY_F(10)), Ext(scan::kF10)},
      {Code(KEY_F(11)), Ext(scan::kF11)},
      {Code(KEY_F(12)), Ext(scan::kF12)},
      {Code(KEY_F(13)), Ext(84)},  // Shift-F1
      {Code(KEY_F(25)), Ext(94)},  // Ctrl-F1
      {Code(KEY_F(49)), Ext(scan::kAltF1)},
      {Code(KEY_F(58)), Ext(scan::kAltF10)},
      {Code(KEY_F(59)), Ext(scan::kAltF11)},
      {Code(KEY_F(60)), Ext(scan::kAltF12)},
      {Code(PrivateCode(scan::kCtrlLeft)), Ext(scan::kCtrlLeft)},
      {Code(KEY_MAX + 40), {}},  // an extended key nobody bound
      {kNothing, {}},
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    Decoded r = d.Feed(c.in);
    // Case has no name, so the failure message prints the read itself.
    EXPECT_EQ(r.key, c.want) << "kind " << c.in.kind << " value " << c.in.value;
    EXPECT_FALSE(r.need_next);
    EXPECT_FALSE(r.push_back);
  }
}

// Before Bind, code 553 gives an empty key. After Bind, the same code gives the bound scan, so
// extended codes can be learned while the program runs.
TEST(KeyDecoder, ExtendedCodesLearnedFromTheTerminal) {
  KeyDecoder d;
  EXPECT_FALSE(d.Knows(553));
  EXPECT_EQ(d.Feed(Code(553)).key, Key{});
  d.Bind(553, scan::kCtrlLeft);
  EXPECT_TRUE(d.Knows(553));
  EXPECT_EQ(d.Feed(Code(553)).key, Ext(scan::kCtrlLeft));
}

// Worked numbers: Alt-q is Ext(16) because q is first in the row QWERTYUIOP, which starts at 16.
// Alt-O is 16 + 8 = 24 and Alt-x is 44 + 1 = 45. Esc before KEY_F(2) gives Alt-F2, which is kAltF1
// + 1. A sequence broken off by a key code, or cut short by kNothing, is dropped, and the key or
// character that follows is still delivered.
TEST(KeyDecoder, EscapeSequencesOfReads) {
  struct Case {
    const char* name;
    std::vector<TermInput> reads;
    std::vector<Key> want;
  } cases[] = {
      {"lone Esc", {Ch(27), kNothing}, {Chr(27)}},
      {"Alt-c", {Ch(27), Ch('c')}, {Ext(scan::kAltC)}},
      {"Alt-C", {Ch(27), Ch('C')}, {Ext(scan::kAltC)}},
      {"Alt-q and Alt-m", {Ch(27), Ch('q'), Ch(27), Ch('m')}, {Ext(16), Ext(scan::kAltM)}},
      {"Esc then digit", {Ch(27), Ch('1')}, {Chr(27), Chr('1')}},
      {"Esc Esc", {Ch(27), Ch(27), kNothing}, {Chr(27), Chr(27)}},
      // Esc before a function or cursor key is how some terminals send Alt with it.
      {"Esc then a key code", {Ch(27), Code(KEY_UP)}, {Ext(152)}},
      {"Esc then F2", {Ch(27), Code(KEY_F(2))}, {Ext(scan::kAltF1 + 1)}},
      {"Esc then Shift-Tab", {Ch(27), Code(KEY_BTAB)}, {Ext(scan::kShiftTab)}},
      {"Esc then Enter", {Ch(27), Ch(13)}, {Chr(27), Chr(13)}},
      {"Esc then é", {Ch(27), Ch(0xE9)}, {Chr(27), Chr(0x82)}},
      // A sequence the terminal description lacks arrives as characters and is decoded here.
      {"unbound ESC[1;5D",
       {Ch(27), Ch('['), Ch('1'), Ch(';'), Ch('5'), Ch('D')},
       {Ext(scan::kCtrlLeft)}},
      // One nobody knows is dropped whole: never Esc, never text.
      {"unknown ESC[99;5z",
       {Ch(27), Ch('['), Ch('9'), Ch('9'), Ch(';'), Ch('5'), Ch('z'), Ch('a')},
       {Chr('a')}},
      {"Esc [ cut short", {Ch(27), Ch('['), kNothing, Ch('a')}, {Chr('a')}},
      {"Esc [ broken off by a key", {Ch(27), Ch('['), Ch('1'), Code(KEY_UP)}, {Ext(scan::kUp)}},
      {"Alt-O alone", {Ch(27), Ch('O'), kNothing}, {Ext(24)}},
      {"Alt-O then text", {Ch(27), Ch('O'), Ch(' ')}, {Ext(24), Chr(' ')}},
      {"SS3 F1", {Ch(27), Ch('O'), Ch('P')}, {Ext(scan::kF1)}},
      {"SS3 Shift-F1, old xterm", {Ch(27), Ch('O'), Ch('2'), Ch('P')}, {Ext(84)}},
      {"letter after a finished Alt key", {Ch(27), Ch('x'), Ch('x')}, {Ext(45), Chr('x')}},
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    EXPECT_EQ(FeedAll(d, c.reads), c.want) << c.name;
  }
}

TEST(KeyDecoder, EscAsksForOneMoreReadAndASequenceWaitsForItsRest) {
  KeyDecoder d;
  // A lone Esc asks for one more read without the in_sequence wait, so the loop can decide Alt-key
  // or plain Esc from whatever is already waiting.
  Decoded r = d.Feed(Ch(27));
  EXPECT_TRUE(r.need_next);
  EXPECT_FALSE(r.in_sequence);
  EXPECT_TRUE(r.key.empty());
  // A digit after Esc makes no Alt key: Esc comes out and the digit is handed back to be read
  // again.
  r = d.Feed(Ch('1'));
  EXPECT_EQ(r.key, Chr(27));
  EXPECT_TRUE(r.push_back);
  // The pushed-back '1' is not fed again here, so this Esc starts afresh.
  d.Feed(Ch(27));
  // After Esc [ the decoder is inside a sequence, so in_sequence tells the loop to wait up to the
  // Esc delay for the remaining bytes.
  r = d.Feed(Ch('['));
  EXPECT_TRUE(r.need_next);
  EXPECT_TRUE(r.in_sequence);
  EXPECT_FALSE(r.push_back);
}

// The xterm forms with modifiers, as screen and linux terminals pass them on undecoded.
TEST(KeyDecoder, XtermModifierForms) {
  // The modifier number is one plus the sum of Shift 1, Alt 2 and Ctrl 4. So 6 is Shift+Ctrl and
  // gives Ctrl-F1 (94), and 7 is Alt+Ctrl and gives Alt-F1: Alt outranks Ctrl, and Ctrl outranks
  // Shift. Shift alone on Up or Del gives the plain key. "[15~" is F5 = 59 + 4 = 63, and "[15;2~"
  // is Shift-F5 = 84 + 4 = 88.
  struct Case {
    std::string bytes;
    Key want;
  } cases[] = {
      {"\x1b[1;2P", Ext(84)},
      {"\x1b[1;5P", Ext(94)},
      {"\x1b[1;2R", Ext(86)},
      {"\x1b[1;3P", Ext(scan::kAltF1)},
      {"\x1b[1;6P", Ext(94)},
      {"\x1b[1;7P", Ext(scan::kAltF1)},
      {"\x1b[15;2~", Ext(88)},
      {"\x1b[21;5~", Ext(103)},
      {"\x1b[23;2~", Ext(135)},
      {"\x1b[24;5~", Ext(138)},
      {"\x1b[24;3~", Ext(scan::kAltF12)},
      {"\x1b[15~", Ext(63)},
      {"\x1b[24~", Ext(scan::kF12)},
      {"\x1bOP", Ext(scan::kF1)},
      {"\x1bOS", Ext(62)},
      {"\x1b[1;2A", Ext(scan::kUp)},
      {"\x1b[1;5A", Ext(141)},
      {"\x1b[1;3A", Ext(152)},
      {"\x1b[1;5B", Ext(145)},
      {"\x1b[1;5D", Ext(scan::kCtrlLeft)},
      {"\x1b[1;3C", Ext(157)},
      {"\x1b[1;2H", Ext(scan::kHome)},
      {"\x1b[1;5F", Ext(scan::kCtrlEnd)},
      {"\x1b[5;5~", Ext(scan::kCtrlPgUp)},
      {"\x1b[6;3~", Ext(161)},
      {"\x1b[2;5~", Ext(146)},
      {"\x1b[3;2~", Ext(scan::kDel)},
      {"\x1b[3;3~", Ext(163)},
      {"\x1b[A", Ext(scan::kUp)},
      {"\x1bOD", Ext(scan::kLeft)},
      {"\x1b[Z", Ext(scan::kShiftTab)},
      {"\x1b[4~", Ext(scan::kEnd)},
      {"\x1b[M", Key{}},
      {"\x1b[16~", Key{}},
  };
  for (const Case& c : cases) {
    std::vector<TermInput> reads;
    // Each byte becomes its own character read, taken as unsigned so that Esc and any high byte
    // stay non-negative.
    for (unsigned char ch : c.bytes) reads.push_back(Ch(ch));
    KeyDecoder d;
    std::vector<Key> want;
    // A case whose key is empty expects no keys at all, because the whole sequence is dropped.
    if (!c.want.empty()) want.push_back(c.want);
    // substr(1) leaves out the Esc byte so that the message prints readably.
    EXPECT_EQ(FeedAll(d, reads), want) << c.bytes.substr(1);
  }
}

// The bytes each fallback sequence is bound to must come back as the DOS key they stand for.
TEST(KeyDecoder, FallbackSequencesDecode) {
  // The decoder built by the constructor already knows every private code, so feeding the code for
  // each entry's scan must give that scan back without any Bind.
  struct Case {
    std::string bytes;
    Key want;
  } cases[] = {
      {"\x1b[1~", Ext(scan::kHome)},         {"\x1b[7~", Ext(scan::kHome)},
      {"\x1b[H", Ext(scan::kHome)},          {"\x1bOH", Ext(scan::kHome)},
      {"\x1b[4~", Ext(scan::kEnd)},          {"\x1b[8~", Ext(scan::kEnd)},
      {"\x1b[F", Ext(scan::kEnd)},           {"\x1bOF", Ext(scan::kEnd)},
      {"\x1b[1;5D", Ext(scan::kCtrlLeft)},   {"\x1b[1;5C", Ext(scan::kCtrlRight)},
      {"\x1b[1;5H", Ext(scan::kCtrlHome)},   {"\x1b[1;5F", Ext(scan::kCtrlEnd)},
      {"\x1b[5;5~", Ext(scan::kCtrlPgUp)},   {"\x1b[6;5~", Ext(scan::kCtrlPgDn)},
      {"\x1b[1;3P", Ext(scan::kAltF1)},      {"\x1b[1;3S", Ext(scan::kAltF1 + 3)},
      {"\x1b[15;3~", Ext(scan::kAltF1 + 4)}, {"\x1b[21;3~", Ext(scan::kAltF10)},
      {"\x1b[23;3~", Ext(scan::kAltF11)},    {"\x1b[24;3~", Ext(scan::kAltF12)},
  };
  for (const Case& c : cases) {
    int code = 0;
    for (const SequenceKey& s : FallbackSequences()) {
      // If two entries matched, the last would win; the test below keeps the bytes distinct, so at
      // most one can match.
      if (s.bytes == c.bytes) code = PrivateCode(s.scan);
    }
    // ASSERT ends this test here, rather than going on to feed code 0.
    ASSERT_NE(code, 0) << "no fallback for " << c.bytes.substr(1);
    KeyDecoder d;
    EXPECT_EQ(d.Feed(Code(code)).key, c.want) << c.bytes.substr(1);
  }
}

// Every private code must be greater than KEY_MAX + 1000 and less than 0x10000. No two entries may
// share bytes, which is checked pairwise over the whole table.
TEST(KeyDecoder, FallbackSequencesAreDistinctAndAboveCursesCodes) {
  const auto seqs = FallbackSequences();
  for (size_t i = 0; i < seqs.size(); ++i) {
    EXPECT_GT(PrivateCode(seqs[i].scan), KEY_MAX + 1000);
    EXPECT_LT(PrivateCode(seqs[i].scan), 0x10000);
    for (size_t j = i + 1; j < seqs.size(); ++j) EXPECT_NE(seqs[i].bytes, seqs[j].bytes);
  }
}

}  // namespace
}  // namespace sk
