// What the program says and returns before any screen: switches and start-up errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Outcome {
  int status;
  std::string output;  // standard output and standard error
};

Outcome RunShell(const std::string& command) {
  Outcome out{-1, ""};
  FILE* pipe = popen((command + " 2>&1 </dev/null").c_str(), "r");
  if (!pipe) return out;
  std::array<char, 256> buf;
  while (fgets(buf.data(), buf.size(), pipe)) out.output += buf.data();
  int raw = pclose(pipe);
  out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

TEST(CommandLine, VersionHelpAndStartUpErrors) {
  struct Case {
    const char* command;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {SK_BINARY " --version", 0, "Sorrelwick.BBS 1.00\n"},
      {SK_BINARY " --help", 0, "Usage: sk100"},
      {SK_BINARY " -h", 0, "Usage: sk100"},
      // Text that could not be written is a failure, not a success.
      {"(" SK_BINARY " --help >/dev/full)", 1, "sk100: cannot write to standard output"},
      {"(" SK_BINARY " --version >/dev/full)", 1, "sk100: cannot write to standard output"},
      {"SKDRIVES='C=relative/path' " SK_BINARY, 2, "sk100: SKDRIVES:"},
      {"SKDRIVES='C=/;C=/tmp' " SK_BINARY, 2, "sk100: SKDRIVES:"},
      {"SKDRIVES='CC=/' " SK_BINARY, 2, "sk100: SKDRIVES:"},
      {"cd / && SKDRIVES='D=/nonexistent-drive-root' " SK_BINARY, 2, "on no drive"},
      // No terminal to draw on: a clear error, not a broken screen.
      {"TERM=dumb SKDRIVES= " SK_BINARY, 2, "sk100:"},
  };
  for (const auto& c : cases) {
    Outcome o = RunShell(c.command);
    EXPECT_EQ(o.status, c.status) << c.command << "\n" << o.output;
    EXPECT_NE(o.output.find(c.says), std::string::npos) << c.command << "\n" << o.output;
    EXPECT_EQ(o.output.find("SKDRIVES: SKDRIVES"), std::string::npos) << o.output;
    EXPECT_EQ(std::count(o.output.begin(), o.output.end(), '\n') <= 1 || c.status == 0, true)
        << "one line on standard error: " << o.output;
  }
}

}  // namespace
