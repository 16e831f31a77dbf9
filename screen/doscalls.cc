/*
 * A thin layer between the screens and the host's disk services in p.dos: drives, current
 * directories, free space, and a directory test. Drive text is reduced to its upper-cased first
 * letter, and empty text means the current drive for queries. Free space is cached:
 * RefreshFreeSpace measures TrackDrive, and FreeMB returns the last figure measured.
 */
#include "screen/doscalls.h"

#include <cctype>

#include "core/text.h"
#include "platform/errors.h"
#include "screen/traps.h"
#include "work/session.h"

namespace sk {

namespace {
char LetterOf(std::string_view drive) {
  return drive.empty() ? '\0'
                       : static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
}
}  // namespace

void GetDiskInfo(Session& p, std::string_view drive, DiskInfo& info) {
  char letter = drive.empty() ? p.dos.CurrentDrive() : LetterOf(drive);
  DiskSpace s = p.dos.Free(letter);
  info = DiskInfo{};
  if (!s.valid) {
    // An invalid drive leaves every field zero except this marker.
    info.SectorsPerCluster = 0xFFFF;
    return;
  }
  // The host reports clusters directly; one "sector" per cluster keeps the product exact.
  info.SectorsPerCluster = 1;
  info.BytesPerSector = static_cast<uint32_t>(s.bytes_per_cluster);
  info.TotalClusters = s.total_clusters;
  info.FreeClusters = s.free_clusters;
  // For example, 1000 free clusters of 4096 bytes give 4,096,000 bytes.
  info.FreeBytes = s.free_clusters * s.bytes_per_cluster;
}

void RefreshFreeSpace(Session& p) {
  DiskInfo info;
  GetDiskInfo(p, p.cfg.TrackDrive, info);
  // 4,096,000 free bytes become 4.0 here.
  p.FreeMBValue = static_cast<double>(info.FreeBytes) / 1024000.0;
}

double FreeMB(const Session& p) {
  return p.FreeMBValue;
}

void SelectDrive(Session& p, std::string_view drive) {
  char letter = LetterOf(drive);
  // Empty text selects drive A.
  p.dos.SelectDrive(letter ? letter : 'A');
}

std::string GetCurrentDrive(Session& p) {
  return std::string(1, p.dos.CurrentDrive()) + ":";
}

std::string GetCurrentDir(Session& p, std::string_view drive) {
  char letter = drive.empty() ? p.dos.CurrentDrive() : LetterOf(drive);
  return p.dos.CurrentDir(letter);
}

bool CheckDir(Session& p, Traps& traps, std::string_view path) {
  std::string dir = RTrim(path);
  // Short text is taken as a drive, so "C:" or "C" becomes "C:\". Empty text is made to fail
  // through the same catch.
  if (dir.size() < 4) dir = dir.empty() ? std::string() : std::string(1, dir[0]) + ":\\";
  // The soft trap: any failure only raises the flag, which this call reports and lowers.
  traps.InForce = TrapKind::kSoft;
  try {
    if (dir.empty()) throw DosError(76);
    p.dos.ChDir(dir);
  } catch (const DosError&) {
    traps.FailFlag = true;
  }
  traps.InForce = TrapKind::kDefault;
  // A FailFlag already raised before the call also yields false; either way the flag is lowered,
  // so the next check starts clear.
  if (traps.FailFlag) {
    traps.FailFlag = false;
    return false;
  }
  return true;
}

}  // namespace sk
