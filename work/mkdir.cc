/*
 * Checks and creates area directories and records them in the configuration. IsCreatablePath walks
 * a path's components while counting their depth below the drive root. MakeAreaDirectory creates
 * only paths that pass and turns any DosError into false. AppendAreaLine hands the path to
 * AppendLines for the configuration file.
 */
#include "work/mkdir.h"

#include "core/listfile.h"
#include "core/text.h"
#include "platform/errors.h"

namespace sk {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

bool IsCreatablePath(Session& s, std::string_view path) {
  char drive = s.dos.CurrentDrive();
  if (path.size() >= 2 && path[1] == ':') {
    drive = Upper(path.substr(0, 1))[0];
    path.remove_prefix(2);
  }
  int depth = 0;
  if (path.empty() || !IsSeparator(path[0])) {
    std::string current = s.dos.CurrentDir(drive);
    // A relative path starts at the current directory's depth: C:\BBS\SUB has one backslash past
    // "C:\" plus one, giving 2, while the root stays 0.
    for (size_t i = 3; i < current.size(); ++i) depth += current[i] == '\\';
    if (current.size() > 3) ++depth;
  }
  while (!path.empty()) {
    size_t end = 0;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view part = path.substr(0, end);
    path.remove_prefix(end < path.size() ? end + 1 : end);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (depth == 0) return false;
      --depth;
      continue;
    }
    if (!IsValid83(part)) return false;
    ++depth;
  }
  return true;
}

bool MakeAreaDirectory(Session& s, const std::string& path) {
  try {
    if (!IsCreatablePath(s, path)) return false;
    s.dos.MkDir(Upper(path));
  } catch (const DosError&) {
    return false;
  }
  return true;
}

void AppendAreaLine(Session& s, const std::string& path) {
  AppendLines(s.dos.HostSys(), s.dos.HostPath(s.cfg.ConfigPath), {path});
}

}  // namespace sk
