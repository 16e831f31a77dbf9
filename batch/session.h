// The session a batch command works in: drives from SKDRIVES, the start directory, SK100.CNF;
// and the areas its words name. Every command starts here, the upkeep commands through their
// `BatchContext`.
#pragma once
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "work/area.h"
#include "work/session.h"

namespace sk {

class Sys;

// An area's directory as a DOS path ("D:" of an area on a drive's root becomes "D:\").
inline std::string AreaDirectory(const AreaRecord& area) {
  return area.Path.size() < 3 ? area.Path + "\\" : area.Path;
}

struct BatchSession : Session {
  explicit BatchSession(std::unique_ptr<Dos> d) : Session(*d), owned(std::move(d)) {}
  std::unique_ptr<Dos> owned;

  // Drives, the start directory and the configuration; null after a message on err.
  static std::unique_ptr<BatchSession> Start(const std::map<std::string, std::string>& vars,
                                             Sys& sys, const std::string& cwd, std::ostream& err);
  // The areas the words name (each an area's name or its path, either case); all when none.
  // False after a message on err.
  bool Select(const std::vector<std::string>& words, std::vector<int>& areas, std::ostream& err);

  // LoadArea of the area's main list in `dir`; a save or append a killed run left unfinished
  // and the open put back is said in one line on err.
  LoadOutcome Load(ListStore& s, const std::string& dir, std::ostream& err);

  // The directory of the area with this number, and its main list.
  std::string AreaDir(int area) const;
  std::string AreaList(int area) const;
};

}  // namespace sk
