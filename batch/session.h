// The session a batch command works in: drives from SKDRIVES, the start directory, SK100.CNF;
// and the areas its words name.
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

struct BatchSession : Session {
  explicit BatchSession(std::unique_ptr<Dos> d) : Session(*d), owned(std::move(d)) {}
  std::unique_ptr<Dos> owned;

  // Drives, the start directory and the configuration; null after a message on err.
  static std::unique_ptr<BatchSession> Start(const std::map<std::string, std::string>& vars,
                                             Sys& sys, const std::string& cwd, std::ostream& err);
  // The areas the words name (each an area's name or its path, either case); all when none.
  // False after a message on err.
  bool Select(const std::vector<std::string>& words, std::vector<int>& areas, std::ostream& err);
};

}  // namespace sk
