/*
 * Builds the session a batch command needs. The drive map comes from SKDRIVES and a Dos is made
 * over it, then the start drive and directory are recorded. The configuration is read from the
 * start directory, or else from the SKCNF directory. Select turns words into area numbers, AreaDir
 * and AreaList derive paths from the configured areas, and Load wraps LoadArea with a note on err.
 * Those members read the cfg that Start fills, so Start must succeed first.
 */
#include "batch/session.h"

#include "core/config.h"
#include "core/text.h"
#include "platform/dos.h"
#include "platform/errors.h"

namespace sk {

// Each failure writes one "sk100:" line to err and returns null.
std::unique_ptr<BatchSession> BatchSession::Start(const std::map<std::string, std::string>& vars,
                                                  Sys& sys, const std::string& cwd,
                                                  std::ostream& err) {
  // Gives null for an unset variable, so ParseDriveMap and the SKCNF check can tell unset apart
  // from empty.
  auto var = [&](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
  auto fail = [&](const std::string& why) {
    err << "sk100: " << Escaped(why) << "\n";
    return nullptr;
  };
  std::string error;
  auto drives = ParseDriveMap(var("SKDRIVES"), &error);
  if (!drives) return fail(error);
  auto dos = Dos::Create(sys, *drives, cwd, &error);
  if (!dos) return fail(error);
  auto ses = std::make_unique<BatchSession>(std::move(dos));
  Dos& d = ses->dos;
  ses->StartDrive = std::string(1, d.CurrentDrive()) + ":";
  ses->StartDir = d.CurrentDir(d.CurrentDrive());
  Settings& cfg = ses->cfg;
  // Turns a DosError into false, so a missing or unreadable file falls through to the next place
  // to look.
  auto read = [&](const std::string& path, std::string& bytes) {
    try {
      bytes = d.ReadFile(path);
      return true;
    } catch (const DosError&) {
      return false;
    }
  };
  std::string bytes;
  // SKCNF is tried only when the start directory has no configuration. A value of only blanks is
  // treated as unset once trimmed.
  if (!read(JoinPath(ses->StartDir, cfg.ConfigName), bytes)) {
    const char* skcnf = var("SKCNF");
    std::string dir = Trim(skcnf ? skcnf : "");
    if (dir.empty() || !read(d.FullPath(JoinPath(dir, cfg.ConfigName)), bytes)) {
      return fail(cfg.ConfigName + " not found in " + ses->StartDir +
                  (dir.empty() ? std::string(" (SKCNF is not set)") : " nor in " + dir));
    }
  }
  ConfigReader r{cfg, ses->StartDrive};
  // Short paths test the drive's root. For example "D:" has size 2, so substr(0,1) gives "D" and
  // the test is on "D:\"; "D:\" itself, size 3, becomes the same path.
  r.dir_exists = [&](const std::string& p) {
    return d.IsDir(p.size() < 4 ? p.substr(0, 1) + ":\\" : p);
  };
  ApplyConfigText(r, bytes);
  // Only a warning: the session is still returned with the first kMaxAreas areas.
  if (r.too_many) {
    err << "sk100: more than " << kMaxAreas << " areas in " << cfg.ConfigName << ": only the first "
        << kMaxAreas << " are used\n";
  }
  return ses;
}

bool BatchSession::Select(const std::vector<std::string>& words, std::vector<int>& areas,
                          std::ostream& err) {
  // No words selects every area, numbered from 1 to AreaCount.
  if (words.empty()) {
    for (int i = 1; i <= cfg.AreaCount; ++i) areas.push_back(i);
    return true;
  }
  for (const std::string& w : words) {
    std::string u = Upper(Trim(w));
    while (u.size() > 3 && u.back() == '\\') u.pop_back();
    bool found = false;
    for (int i = 1; i <= cfg.AreaCount; ++i) {
      const AreaRecord& a = cfg.Areas[static_cast<size_t>(i)];
      // Every matching area is added, so one word can select several areas, and a repeated word
      // adds its areas again.
      if (Upper(a.Name) == u || Upper(a.Path) == u) {
        areas.push_back(i);
        found = true;
      }
    }
    // The first unmatched word stops the selection; areas may already hold the matches of earlier
    // words.
    if (!found) {
      err << "sk100: no area named " << Escaped(w) << " in " << cfg.ConfigName << "\n";
      return false;
    }
  }
  return true;
}

std::string BatchSession::AreaDir(int area) const {
  return AreaDirectory(cfg.Areas[static_cast<size_t>(area)]);
}

std::string BatchSession::AreaList(int area) const {
  return JoinPath(AreaDir(area), cfg.ListNames[1]);
}

// Reads the list numbered 1. The recovery note is written only when the load succeeded and the
// held list reports something put back.
LoadOutcome BatchSession::Load(ListStore& s, const std::string& dir, std::ostream& err) {
  const LoadOutcome got = LoadArea(*this, s, dir, 1);
  if (got == LoadOutcome::kOk && s.Held->recovered().put_back)
    err << "sk100: " << Escaped(s.Held->recovered().Line(JoinPath(dir, cfg.ListNames[1]))) << "\n";
  return got;
}

}  // namespace sk
