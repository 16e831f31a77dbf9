/*
 * Shows the User Options box, with one caption page each for the F-key and Alt-F-key command
 * tables, or, in direct mode, acts only on the key already in LastKey. Either way at most one
 * defined command goes to RunOnCurrentFile. The key helpers turn scan codes into table entries
 * 1..12, and the box is painted only in menu mode.
 */
#include "outside/useroptions.h"

#include "outside/shell.h"
#include "screen/program.h"
#include "screen/utils.h"

namespace sk {

namespace {

// Indexed by page; entry 0 is never shown.
const char* const kPageTitle[] = {"", "[  Function   Keys  / PgDn-PgUp to Toggle ]",
                                  "[ Alt-Function Keys / PgDn-PgUp to Toggle ]"};

// The table entry an F1..F12 key selects; 0 for any other key.
int FKeyNumber(const Key& k) {
  int s = ScanOf(k);
  if (s >= scan::kF1 && s <= scan::kF10) return s - 58;
  if (s == scan::kF11 || s == scan::kF12) return s - 122;
  return 0;
}

// The table entry an Alt-F1..Alt-F12 key selects; 0 for any other key.
int AltFKeyNumber(const Key& k) {
  int s = ScanOf(k);
  if (s >= scan::kAltF1 && s <= scan::kAltF10) return s - 103;
  if (s == scan::kAltF11 || s == scan::kAltF12) return s - 128;
  return 0;
}

void DrawPanel(ScreenState& p) {
  ClearRect(p, 8, 17, 21, 66);
  p.scr.Color(0, 7);
  for (int r = 7; r <= 20; ++r) p.scr.At(r, 15, std::string(50, ' '));
}

void DrawMenu(ScreenState& p, const Settings& cfg, int page) {
  SetColor(p, 4, 7, 15, 7);
  p.scr.AtU(7, 15, " ╔═══════════════[ User Options ]═══════════════╗ ");
  for (int r = 8; r <= 19; ++r) {
    p.scr.AtU(r, 15, " ║");
    p.scr.AtU(r, 62, " ║ ");
  }
  p.scr.AtU(20, 15, " ╚══════════════════════════════════════════════╝ ");
  p.scr.At(20, 18, kPageTitle[page]);
  // Page 1 lists the F-key table, any other page the Alt table.
  const auto& table = page == 1 ? cfg.FKeyCommands : cfg.AltKeyCommands;
  p.scr.Color(0, 7);
  for (int n = 1; n <= 12; ++n) {
    std::string name = "F" + std::to_string(n);
    p.scr.At(7 + n, 20 - static_cast<int>(name.size()), name);
    p.scr.Print(std::string(42, ' '));
    const KeyCommand& kc = table[static_cast<size_t>(n)];
    // A key without a command shows ".." instead of its title.
    p.scr.At(7 + n, 22, kc.Command.empty() ? ".." : kc.Title);
  }
}

bool Defined(const KeyCommand& kc) {
  return !kc.Command.empty();
}

}  // namespace

void UserOptions(Program& p) {
  // Menu mode only when opened by "O"; otherwise LastKey is the key that called this.
  const bool menu = p.LastKey == "O";
  int page = 1;
  if (menu) DrawPanel(p);
  for (;;) {
    if (menu) {
      DrawMenu(p, p.cfg, page);
      ReadKey(p, true, false);
    }
    const Key key = p.LastKey;
    if (key == Chr(27)) return;
    int s = ScanOf(key);
    // PgDn or PgUp map to entry 0 in both helpers, so nothing runs and the loop redraws the other
    // page.
    if (s == scan::kPgDn || s == scan::kPgUp) page = page == 1 ? 2 : 1;
    int f = FKeyNumber(key);
    if (page == 1 && f > 0 && Defined(p.cfg.FKeyCommands[static_cast<size_t>(f)])) {
      KeyCommand kc = p.cfg.FKeyCommands[static_cast<size_t>(f)];
      RunOnCurrentFile(p, kc.Command, kc.ArgMode, kc.Pause, kc.Reload);
      return;
    }
    int a = AltFKeyNumber(key);
    // In direct mode page stays 1, so Alt-F keys still run there.
    if ((page == 2 || !menu) && a > 0 && Defined(p.cfg.AltKeyCommands[static_cast<size_t>(a)])) {
      KeyCommand kc = p.cfg.AltKeyCommands[static_cast<size_t>(a)];
      RunOnCurrentFile(p, kc.Command, kc.ArgMode, kc.Pause, kc.Reload);
      return;
    }
    // Direct mode looks at one key only.
    if (!menu) return;
  }
}

}  // namespace sk
