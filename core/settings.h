// The configuration's settings, the area table and the key-command tables.
#pragma once
#include <array>
#include <string>

namespace sk {

constexpr int kMaxAreas = 238;
// The line limit of a list (MAXRECORDS:): its default and its largest value.
constexpr int kDefaultMaxRecords = 800;
constexpr int kMaxRecordsLimit = 9999;

struct AreaRecord {
  std::string Name;  // up to 8 characters (blank padding dropped; painters pad)
  std::string Path;  // up to 50 characters, upper case, no trailing backslash
  bool HasPrivate = false;
};

struct KeyCommand {
  std::string Title;    // at most 40 characters, case as written
  std::string Command;  // empty: the key is not defined
  char ArgMode = ' ';   // 'P' full path, 'N' nothing, else the file name
  char Pause = ' ';     // 'Y': wait for a key afterwards
  char Reload = ' ';    // 'Y': save and reload the list afterwards
};

struct Settings {
  // Area table: entries 1..AreaCount are in use; entry 0 is never used.
  std::array<AreaRecord, kMaxAreas + 1> Areas{};
  int AreaCount = 0;
  std::array<KeyCommand, 13> FKeyCommands{};
  std::array<KeyCommand, 13> AltKeyCommands{};

  std::string OrphanComment;
  std::string BoardName;   // heads the all-files list; case as written
  bool UseDiz = true;      // new files' descriptions from the FILE_ID.DIZ of their archives
  std::string TrackDrive;  // "C:"
  std::string F1Dir;
  std::array<std::string, 3> ListNames{"", "FILES.BBS", "PFILES.BBS"};  // indexed by ListKind
  bool InsertMode = false;  // initial editor mode, copied to the editor on load
  int PrivateMode = 0;      // -1 every area, 1 only PrivateDir, 0 nowhere
  std::string PrivateDir;
  int RecordLen = 256;
  char DlChar = '[';
  bool MultiLine = true;                // continuation lines travel with their entry
  int MaxRecords = kDefaultMaxRecords;  // the most lines a loaded list may have
  std::string ExEditor;                 // empty: the host's editor
  std::string ZipViewer;                // empty: the host's archive lister
  std::array<char, 3> ZipOptions{'F', 'Y', 'N'};
  char SwapShell = 'N';
  std::string SwapFile = "SKSwap.!!!";

  std::string ConfigName = "SK100.CNF";
  std::string ConfigPath;  // found once per run
};

}  // namespace sk
