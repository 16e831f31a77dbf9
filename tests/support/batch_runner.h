// A batch command run over a fixture's tree (drives C: and D: mapped) from C:\BBS, its output
// and errors kept for the test.
#pragma once
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "platform/sys.h"
#include "tests/support/fixture.h"

namespace sk::test {

struct BatchRunner {
  BatchRunner() { MapDrives(); }
  void MapDrives() { vars["SKDRIVES"] = "C=" + f.root() + "/c;D=" + f.root() + "/d"; }

  // What the command printed last is in out and err.
  int Command(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return RunBatch(args, vars, sys, f.Host("C:\\BBS"), out, err);
  }

  Fixture f;
  RealSys sys;
  std::map<std::string, std::string> vars;
  std::ostringstream out, err;
};

}  // namespace sk::test
