// What every operation on the areas works in: the drives, the settings, the start directory and
// the free space last measured. The screens' program object is one; batch commands build their own.
#pragma once
#include <string>

#include "core/settings.h"
#include "platform/dos.h"

namespace sk {

struct Session {
  explicit Session(Dos& disk) : dos(disk) {}
  Dos& dos;
  Settings cfg;
  std::string StartDrive;  // "C:"
  std::string StartDir;    // "C:\BBS"
  double FreeMBValue = 0;  // FreeMB of TrackDrive as last measured
};

}  // namespace sk
