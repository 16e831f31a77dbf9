// sk100 allfiles: the list of every file (or, with --new, of the new ones) that callers
// download, on standard output or written whole into a file.
#include "core/allfiles.h"

#include <sys/stat.h>

#include <ctime>

#include "batch/context.h"
#include "core/text.h"
#include "platform/errors.h"
#include "platform/host_io.h"

namespace sk {

namespace {

// A DOS path (with its drive letter) or a host path, relative ones from the working directory.
std::string OutputPath(BatchContext& c, const std::string& name, const std::string& cwd) {
  if (name.size() >= 2 && name[1] == ':') return c.dos().HostPath(c.dos().FullPath(name));
  if (!name.empty() && name[0] == '/') return name;
  return host::Join(cwd, name);
}

}  // namespace

int RunAllFiles(BatchContext& c, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& vars, const std::string& cwd) {
  Options o;
  if (!ParseOptions(c, args, {"--new", "--output"}, {"--utf8"}, o)) return 2;
  AllFilesOptions ao;
  if (o.Has("--new")) {
    int64_t days = 0;
    if (!NumberOption(c, args[0], "--new", o.values["--new"], 0, days)) return 2;
    ao.new_days = static_cast<int>(std::min<int64_t>(days, 100000));
  }
  std::vector<int> areas;
  if (!c.StartOn(vars, cwd, o.words, areas)) return 2;
  // The standard output may be the list itself: reports go to the standard error.
  c.ReportTo(c.err());
  ao.board = c.cfg().BoardName;
  ao.now = static_cast<int64_t>(std::time(nullptr));
  ao.multiline = c.cfg().MultiLine;
  ao.utf8 = o.Has("--utf8");
  AllFilesList list(ao);
  const bool clean = c.EachArea(areas, args[0], [&](int, const AreaRecord& area) {
    BatchContext::Area a;
    std::vector<std::string> lines;
    std::vector<std::optional<DosEntry>> found;
    if (!c.ReadArea(area, a, lines, &found)) return false;
    list.AddArea(area.Name, lines, found);
    return true;
  });
  const std::string text = list.Finish();
  if (!o.Has("--output")) {
    c.out() << text;
    c.out().flush();
    return clean ? 0 : 1;
  }
  try {
    const std::string target = OutputPath(c, o.values["--output"], cwd);
    struct stat st;
    const bool exists = c.sys().Stat(target, &st) == 0;
    host::ReplaceViaTemp(c.sys(),
                         host::Join(host::Parent(target), "." + host::BaseName(target) + ".sk100"),
                         target, text, exists ? &st : nullptr);
  } catch (const DosError& e) {
    c.Fail(o.values["--output"] + ": " + e.what());
    return 1;
  }
  c.out() << "wrote " << Escaped(o.values["--output"]) << "  areas " << list.areas() << "  files "
          << list.files() << "\n";
  c.out().flush();
  return clean ? 0 : 1;
}

}  // namespace sk
