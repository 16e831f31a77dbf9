// Disk and directory services: drives, current directories, free space, the directory test.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace sk {

struct Session;
struct Traps;

struct DiskInfo {
  uint32_t SectorsPerCluster = 0;  // all bits set (0xFFFF) when the drive is not valid
  uint32_t BytesPerSector = 0;
  uint64_t TotalClusters = 0;
  uint64_t FreeClusters = 0;
  uint64_t FreeBytes = 0;
};

// Fills the record for a drive ("C:", "C", or empty for the current drive).
void GetDiskInfo(Session& p, std::string_view drive, DiskInfo& info);
// Measures the free space of TrackDrive into FreeMB.
void RefreshFreeSpace(Session& p);
double FreeMB(const Session& p);
// Makes a drive current (letter of the text's first character).
void SelectDrive(Session& p, std::string_view drive);
// "C:".
std::string GetCurrentDrive(Session& p);
// "C:\" or "C:\BBS\FILES"; empty drive text means the current drive; empty on failure.
std::string GetCurrentDir(Session& p, std::string_view drive);
// True when the program can change into the directory; leaves it current on its drive. A
// failure is caught as the soft trap catches it, through the screens' traps.
bool CheckDir(Session& p, Traps& traps, std::string_view path);
// Bytes to the screens' MB (1,024,000 bytes).
inline double ToMB(int64_t bytes) {
  return static_cast<double>(bytes) / 1024000.0;
}

}  // namespace sk
