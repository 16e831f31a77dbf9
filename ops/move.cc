#include "ops/move.h"

#include <unordered_map>
#include <unordered_set>

#include "control/program.h"
#include "core/listfile.h"
#include "ops/delete.h"
#include "ops/failpanel.h"
#include "screen/areamenu.h"
#include "screen/browser.h"
#include "screen/utils.h"
#include "store/doscalls.h"
#include "store/loadlist.h"

namespace sk {

namespace {

constexpr int kPanelNames = 16;

bool IsYes(const std::string& k) {
  return k == "Y" || k == "y" || k == Chr(13);
}

// The 24 columns a path gets on the move's rows: a path of 24 characters is already shortened.
std::string Short24(std::string_view path) {
  if (path.size() < 24) return Pad(path, 24);
  return std::string(path.substr(0, 3)) + "..." + std::string(path.substr(path.size() - 18));
}

char Letter(std::string_view path) {
  return path.empty() ? '\0' : Upper(path.substr(0, 1))[0];
}

void Ask(Program& p) {
  ShadowBox(p, 11, 22, 15, 3,
            {" ╔══════════════════════════════════╗ ", " ║  Preparing  to  MOVE     file(s) ║ ",
             " ║        Are You Sure? [Y/n]       ║ ", " ╚══════════════════════════════════╝ "});
  p.scr.At(12, 45, FmtInt(p.store.TaggedCount, 4));
  p.scr.Color(0, 3);
  p.scr.At(12, 41, "MOVE");
}

void PickerPrompt(Program& p) {
  p.scr.Color(14, 0);
  p.scr.At(5, 1, std::string(80, ' '));
  p.scr.At(5, 3, "Select        Directory or Press F1 to move files to " + Short24(p.cfg.F1Dir));
  p.scr.Color(30, 0);
  p.scr.At(5, 10, "TARGET");
}

void RowFiveError(Program& p, const std::string& text) {
  p.scr.Color(12, 0);
  p.scr.At(5, 1, std::string(80, ' '));
  p.scr.At(5, 3, text);
  ReadKey(p, false, false);
}

// The directory test and the target list; the list comes back held when the target is accepted,
// and the target then names the tested directory in full.
bool Accept(Program& p, const std::string& source, std::string& target,
            std::unique_ptr<ListFile>& list) {
  // Taken before the test changes into it: a bare drive letter or a relative path would name
  // another place afterwards.
  const std::string dir = DirKey(p, target);
  if (p.store.ListKind == 1 && dir == DirKey(p, source)) {
    RowFiveError(p, "The Target Directory cannot be the same as the Source Directory!");
    return false;
  }
  if (!CheckDir(p, target)) {
    RowFiveError(p, target + "     does not exist! ");
    return false;
  }
  {
    TrapScope locked(p, TrapKind::kLockedList);
    char drive = Letter(dir);
    if (drive == 'A' || drive == 'B') {
      std::string test = JoinPath(dir, "TEST.FIL");
      if (Step(p, [&] { p.dos.CreateFile(test, "test\r\n"); }))
        Step(p, [&] { p.dos.Delete(test); });
    }
    if (!p.traps.FailFlag) list = OpenListForAppend(p, JoinPath(dir, p.cfg.ListNames[1]));
  }
  if (p.traps.FailFlag) {
    p.traps.FailFlag = false;
    list.reset();
    return false;
  }
  target = dir;
  return true;
}

// Runs the picker on the area grid; false when the operator left it with Esc.
bool PickTarget(Program& p, const std::string& source, std::string& target,
                std::unique_ptr<ListFile>& list) {
  for (;;) {
    p.LastKey = Upper(p.con.Wait(p.scr));
    const std::string& k = p.LastKey;
    if (k == Chr(27)) return false;
    bool chosen = false;
    if (k == Chr(13)) {
      target = RTrim(p.cfg.Areas[static_cast<size_t>(p.menu.CurrentArea)].Path);
      chosen = true;
    } else if (k == Ext(scan::kF1)) {
      p.scr.Color(11, 0);
      p.scr.At(25, 43, "Target DIR is " + Short24(p.cfg.F1Dir));
      target = p.cfg.F1Dir;
      chosen = true;
    } else if (k == Chr(9) || IsExt(k)) {
      MoveAreaCursor(p);
      RecomputeCurrentArea(p);
      PaintMainScreen(p, 3);
    }
    if (!chosen) continue;
    if (Accept(p, source, target, list)) return true;
    PickerPrompt(p);
    PaintMainScreen(p, 3);
  }
}

void ListNotMoved(Program& p, int count, const std::string& line) {
  ListFailure(p, count, line, 7, kPanelNames);
}

void NotMovedReport(Program& p, int count) {
  ClearRect(p, 10, 23, 17, 60);
  p.scr.Color(14, 4);
  DrawBox(p, 9, 22,
          {" ╔══════════════════════════════════╗ ", " ║           File(s) not moved!     ║ ",
           " ║ There are duplicate files in the ║ ", " ║ Target DIR,  the files  do  not  ║ ",
           " ║ exist in the Source DIR, or tried║ ", " ║ moving files  of zero  bytes  in ║ ",
           " ║ size, READ-ONLY or LOCKED files. ║ ", " ╚══════════════════════════════════╝ "});
  // A fourth place, in front, for lists past 999 lines.
  p.scr.At(10, 29, FmtInt(count, 4));
  if (count > kPanelNames) {
    ClearRect(p, 17, 23, 19, 60);
    p.scr.Color(14, 4);
    DrawBox(p, 16, 22,
            {" ║    The first sixteen files not   ║ ", " ║    moved  are listed  at right.  ║ ",
             " ╚══════════════════════════════════╝ "});
  }
  ReadKey(p, false, false);
}

// Lines first..first+count-1, as they are appended to a target list.
std::vector<std::string> BlockLines(const ListStore& s, int first, int count) {
  std::vector<std::string> lines;
  for (int k = first; k < first + count; ++k) lines.push_back(s.At(k).Line);
  return lines;
}

uint64_t Clusters(uint64_t bytes, uint64_t cluster) {
  return bytes / cluster + (bytes % cluster ? 1 : 0);
}

// The copy itself, once the source has been looked up (null: not found).
bool CopyFound(Program& p, const std::string& source, const std::string& target,
               const DosEntry* found) {
  if (!found || found->size == 0) return false;
  // A file of that name, in any letter case, is refused by the copy itself; a directory of that
  // name would take the file in.
  if (p.dos.IsDir(target)) return false;
  return Step(p, [&] {
    if (found->attr & 0x01) throw DosError(70, source + ": read-only");
    p.dos.MoveAcrossDrives(source, target);
  });
}

// Moves one entry's file; false when it stayed (the trap may have been told).
bool MoveFile(Program& p, const std::string& from, const std::string& to, bool same_drive,
              const std::unordered_map<std::string, DosEntry>& source_files,
              const std::unordered_set<std::string>& read_only, std::string_view name) {
  if (same_drive) {
    return Step(p, [&] {
      PlainFilePath("", name, read_only);
      p.dos.Rename(from, to);
    });
  }
  if (!IsValid83(name)) return false;
  auto it = source_files.find(Upper(name));
  return CopyFound(p, from, to, it == source_files.end() ? nullptr : &it->second);
}

}  // namespace

std::string DirKey(Program& p, std::string_view dir) {
  std::string d = RTrim(dir);
  if (d.empty()) return d;
  // An area on a drive's root is kept as "C:", which names the drive's current directory.
  if (d.size() < 4) d = d.substr(0, 1) + ":\\";
  return p.dos.FullPath(d);
}

std::unique_ptr<ListFile> OpenListForAppend(Program& p, const std::string& path) {
  std::unique_ptr<ListFile> held;
  Step(p, [&] { held = ListFile::Open(p.dos.HostSys(), p.dos.HostPath(path), true); });
  return held;
}

bool CopyAcrossDrives(Program& p, const std::string& source, const std::string& target) {
  std::vector<DosEntry> found = p.dos.Find(source);
  bool plain = IsValid83(source.substr(source.find_last_of("\\:") + 1));
  return CopyFound(p, source, target, plain && found.size() == 1 ? &found[0] : nullptr);
}

void CheckTargetRoom(Program& p, char drive) {
  DiskInfo info;
  GetDiskInfo(p, std::string(1, drive) + ":", info);
  uint64_t cluster = 0, free = 0;
  if (info.SectorsPerCluster != 0xFFFF) {
    cluster = static_cast<uint64_t>(info.SectorsPerCluster) * info.BytesPerSector;
    free = info.FreeClusters;
  }
  // A drive that reports no cluster size has no room that can be counted on.
  if (cluster == 0) cluster = 1, free = 0;
  uint64_t need = 1;
  const auto& s = p.store;
  const std::vector<int> spans = BlockSpans(s, p.cfg.MultiLine);
  for (int u = 1; u <= s.RecordCount(); ++u) {
    const Entry& e = s.At(u);
    if (!e.Rec.Tagged) continue;
    const int span = spans[static_cast<size_t>(u - 1)];
    need += Clusters(static_cast<uint64_t>(e.Rec.Size), cluster);
    // The target list grows by the entry's whole block, each line counted as a tagged one is.
    for (int k = u; k < u + span; ++k) need += Clusters(s.At(k).Line.size() + 2, cluster);
    u += span - 1;
  }
  if (need <= free) return;
  p.MoveInProgress = 0;
  ShadowBox(p, 10, 24, 14, 4,
            {" ╔══════════════════════════════╗ ", " ║ There is not  enough room on ║ ",
             " ║ the Target Drive to move the ║ ", " ║ selected file(s).            ║ ",
             " ╚══════════════════════════════╝ "});
  ReadKey(p, false, false);
}

void MoveTagged(Program& p) {
  auto& s = p.store;
  while (!PollKey(p).empty()) {
  }
  Ask(p);
  p.scr.Color(7, 1);
  p.LastKey = p.con.Wait(p.scr);
  if (!IsYes(p.LastKey)) {
    if (p.SingleTag) UntagAll(p);
    p.MoveInProgress = 0;
    return;
  }

  const std::string source = RTrim(s.CurrentDir);
  PickerPrompt(p);
  p.scr.Color(10, 0);
  p.scr.At(25, 1, std::string(80, ' '));
  p.scr.At(25, 2, "Source DIR is " + Short24(source));
  const MenuState saved = p.menu;
  PaintMainScreen(p, 2);
  std::string target;
  std::unique_ptr<ListFile> list;
  if (!PickTarget(p, source, target, list)) p.MoveInProgress = 0;
  p.menu = saved;
  CheckDir(p, source);
  if (p.MoveInProgress == -1 && Letter(source) != Letter(target))
    CheckTargetRoom(p, Letter(target));
  if (p.MoveInProgress != -1) {
    if (p.SingleTag) UntagAll(p);
    DrawHeader(p);
    DrawStatus(p);
    return;
  }

  p.scr.Color(11, 0);
  p.scr.At(5, 1, std::string(80, ' '));
  ShadowBox(p, 12, 25, 0, 7,
            {" ╔════════════════════════════╗ ", " ║ Moving File:               ║ ",
             " ╚════════════════════════════╝ "});
  ShowScreen(p);

  const bool same_dir = DirKey(p, target) == DirKey(p, source);
  const bool same_drive = Letter(source) == Letter(target);
  // One reading of the source directory serves every entry's checks.
  std::unordered_map<std::string, DosEntry> source_files;
  std::unordered_set<std::string> read_only;
  if (!same_dir) {
    for (DosEntry& e : p.dos.ListDir(source)) {
      if (e.attr & 0x01) read_only.insert(e.name);
      source_files.emplace(e.name, std::move(e));
    }
  }
  int not_moved = 0;
  // A tagged entry carries its continuation lines, in order, or keeps them when it stays.
  const std::vector<int> spans = BlockSpans(s, p.cfg.MultiLine);
  {
    TrapScope soft(p, TrapKind::kSoft);
    for (int u = 1; u <= s.RecordCount(); ++u) {
      Entry& e = s.At(u);
      if (e.Rec.Tagged) {
        const int span = spans[static_cast<size_t>(u - 1)];
        const std::string field = Pad(e.Line, 12);
        p.scr.Color(0, 7);
        p.scr.At(13, 42, field);
        ShowScreen(p);
        const std::string name = ListedName(e.Line);
        const bool has_file = !same_dir && !e.Rec.IsComment() && !e.Rec.IsMissing();
        const std::string from = JoinPath(source, name);
        const std::string to = JoinPath(target, Upper(name));
        bool moved = !has_file || MoveFile(p, from, to, same_drive, source_files, read_only, name);
        if (moved && !Step(p, [&] { list->Append(BlockLines(s, u, span)); })) {
          // The line could not follow its file: the file goes back, so that no line is lost
          // and the list still names what the directory holds.
          if (has_file) {
            Step(p, [&] {
              if (same_drive) {
                p.dos.Rename(to, from);
              } else {
                p.dos.MoveAcrossDrives(to, from);
              }
            });
          }
          moved = false;
        }
        if (moved) {
          for (int k = u; k < u + span; ++k) s.At(k).Line = kDeletedLine;
        } else {
          p.traps.FailFlag = false;
          ++not_moved;
          ListNotMoved(p, not_moved, e.Line);
        }
        u += span - 1;
      }
      p.LastKey = PollKey(p);
      if (p.LastKey == Chr(27)) break;
    }
  }
  list.reset();
  if (not_moved > 0) NotMovedReport(p, not_moved);
}

}  // namespace sk
