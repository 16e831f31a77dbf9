#include "screen/doscalls.h"

#include <cctype>

#include "screen/program.h"
#include "screen/utils.h"

namespace sk {

namespace {
char LetterOf(std::string_view drive) {
  return drive.empty() ? '\0'
                       : static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
}
}  // namespace

void GetDiskInfo(Program& p, std::string_view drive, DiskInfo& info) {
  char letter = drive.empty() ? p.dos.CurrentDrive() : LetterOf(drive);
  DiskSpace s = p.dos.Free(letter);
  info = DiskInfo{};
  if (!s.valid) {
    info.SectorsPerCluster = 0xFFFF;
    return;
  }
  // The host reports clusters directly; one "sector" per cluster keeps the product exact.
  info.SectorsPerCluster = 1;
  info.BytesPerSector = static_cast<uint32_t>(s.bytes_per_cluster);
  info.TotalClusters = s.total_clusters;
  info.FreeClusters = s.free_clusters;
  info.FreeBytes = s.free_clusters * s.bytes_per_cluster;
}

void RefreshFreeSpace(Program& p) {
  DiskInfo info;
  GetDiskInfo(p, p.cfg.TrackDrive, info);
  p.FreeMBValue = static_cast<double>(info.FreeBytes) / 1024000.0;
}

double FreeMB(const Program& p) {
  return p.FreeMBValue;
}

void SelectDrive(Program& p, std::string_view drive) {
  char letter = LetterOf(drive);
  p.dos.SelectDrive(letter ? letter : 'A');
}

std::string GetCurrentDrive(Program& p) {
  return std::string(1, p.dos.CurrentDrive()) + ":";
}

std::string GetCurrentDir(Program& p, std::string_view drive) {
  char letter = drive.empty() ? p.dos.CurrentDrive() : LetterOf(drive);
  return p.dos.CurrentDir(letter);
}

bool CheckDir(Program& p, std::string_view path) {
  std::string dir = RTrim(path);
  if (dir.size() < 4) dir = dir.empty() ? std::string() : std::string(1, dir[0]) + ":\\";
  {
    TrapScope soft(p, TrapKind::kSoft);
    Step(p, [&] {
      if (dir.empty()) throw DosError(76);
      p.dos.ChDir(dir);
    });
  }
  if (p.traps.FailFlag) {
    p.traps.FailFlag = false;
    return false;
  }
  return true;
}

}  // namespace sk
