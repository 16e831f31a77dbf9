/*
 * Sets up a throwaway host tree standing in for drives C: and D:, maps DOS paths onto it, and
 * writes and reads test files there. It also starts the program against a headless console fed
 * with scripted keys. Start must come before the argument-less Run; Show and Run(keys, args) do
 * both. The destructor drops the program, optionally records the screen frames, and then removes
 * the tree.
 */
#include "tests/support/fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "control/sk100.h"
#include "platform/dos.h"

namespace sk::test {

namespace fs = std::filesystem;

Fixture::Fixture() {
  std::string tmpl = (fs::temp_directory_path() / "sk100-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer itself, which is why tmpl's own data is passed and
  // then kept as the root.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
  fs::create_directories(root_ + "/c/BBS");
  fs::create_directories(root_ + "/d");
  const char* screens = std::getenv("SK_SCREENS");
  // Frames are recorded only when SK_SCREENS is set and not empty.
  recording_ = screens && *screens;
}

namespace {

// Writes the frames of this test to DIR/Suite.Test (a second fixture in one test appends).
void WriteFrames(const std::vector<std::string>& frames) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return;
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& ch : name) {
    // Parameterized test names contain '/', which would otherwise create a subdirectory under the
    // output directory.
    if (ch == '/') ch = '_';
  }
  fs::create_directories(std::getenv("SK_SCREENS"));
  std::ofstream out(std::string(std::getenv("SK_SCREENS")) + "/" + name,
                    std::ios::binary | std::ios::app);
  for (const std::string& f : frames) out << "--- frame\n" << f;
}

}  // namespace

Fixture::~Fixture() {
  program_.reset();
  if (recording_) WriteFrames(frames_);
  std::error_code ec;
  // Read-only files and directories made by tests must not stop the clean-up.
  for (auto it = fs::recursive_directory_iterator(root_, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(root_, ec);
}

std::string Fixture::Host(std::string_view dos_path) const {
  std::string p(dos_path);
  if (p.size() < 2 || p[1] != ':') throw std::invalid_argument("not a drive path: " + p);
  // Any drive letter other than D or d maps to the C tree. For example, "D:\X\Y.TXT" gives
  // root/d/X/Y.TXT, and "C:" alone gives root/c.
  std::string out = root_ + (p[0] == 'D' || p[0] == 'd' ? "/d" : "/c");
  std::string rest = p.substr(2);
  for (char& ch : rest) {
    if (ch == '\\') ch = '/';
  }
  if (!rest.empty() && rest[0] != '/') out += '/';
  out += rest;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

void Fixture::Mkdir(std::string_view dos_path) {
  fs::create_directories(Host(dos_path));
}

void Fixture::Write(std::string_view dos_path, std::string_view bytes, std::optional<Stamp> when) {
  std::string host = Host(dos_path);
  // Parent directories are created here, so writing into a new folder needs no Mkdir first.
  fs::create_directories(fs::path(host).parent_path());
  {
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  if (when) {
    std::tm tm{};
    tm.tm_year = when->year - 1900;
    tm.tm_mon = when->month - 1;
    tm.tm_mday = when->day;
    tm.tm_hour = when->hour;
    tm.tm_min = when->minute;
    tm.tm_sec = when->second;
    // With tm_isdst at -1, mktime decides daylight saving from the local rules. Access and
    // modification times both get the same value.
    tm.tm_isdst = -1;
    struct timeval tv[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
    utimes(host.c_str(), tv);
  }
}

std::string Fixture::Read(std::string_view dos_path) const {
  std::ifstream in(Host(dos_path), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Fixture::Exists(std::string_view dos_path) const {
  return fs::exists(Host(dos_path));
}

void Fixture::Config(const std::vector<std::string>& lines) {
  std::string text;
  // Each line is ended with CR LF, and the file is rewritten whole.
  for (const auto& l : lines) text += l + "\r\n";
  Write("C:\\BBS\\SK100.CNF", text);
}

void Fixture::List(std::string_view dos_path, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  Write(dos_path, text);
}

Program& Fixture::Start(std::string_view keys, std::vector<std::string> args,
                        std::string_view start_dir) {
  // Any earlier program is dropped before the drive layer and console it was given are replaced.
  program_.reset();
  std::string error;
  std::vector<DriveRoot> drives = {{'C', root_ + "/c"}, {'D', root_ + "/d"}};
  // A sys set through UseSys takes the place of the fault-injecting default.
  dos_ = Dos::Create(custom_sys_ ? *custom_sys_ : faulty_, drives, Host(start_dir), &error);
  if (!dos_) throw std::runtime_error("drive layer: " + error);
  console_ = HeadlessConsole{};
  console_.Type(keys);
  if (recording_) console_.RecordInto(&frames_);
  ProgramEnv env;
  env.args = std::move(args);
  env.vars = vars;
  // The program always sees this fixed date as today, whatever the host clock says.
  env.today = [] { return Date{1994, 7, 4}; };
  program_ = std::make_unique<Program>(console_, *dos_, env);
  return *program_;
}

int Fixture::Run() {
  // status_ keeps what Main returned.
  return status_ = Main(*program_);
}

bool Fixture::RunUntilWait() {
  try {
    Run();
    return false;
  } catch (const ScriptExhausted&) {
    return true;
  }
}

bool Fixture::Show(std::string_view keys, std::vector<std::string> args) {
  Start(keys, std::move(args));
  return RunUntilWait();
}

int Fixture::Run(std::string_view keys, std::vector<std::string> args) {
  Start(keys, std::move(args));
  return Run();
}

std::string Fixture::Dump() const {
  std::string out;
  // Rows are numbered 1 to 25, one line of text each.
  for (int r = 1; r <= 25; ++r) out += screen().RowText(r) + "\n";
  return out;
}

}  // namespace sk::test
