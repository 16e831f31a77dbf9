#include "platform/signals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace sk {
namespace {

volatile sig_atomic_t g_stop = 0;

// Everything the fatal handler touches is fixed in place beforehand: it may not allocate.
volatile sig_atomic_t g_armed = 0;
int g_fd = -1;
char g_reset[512];
size_t g_reset_len = 0;
struct termios g_modes;
bool g_have_modes = false;
// A stack overflow has no stack left to run the handler on.
alignas(16) char g_alt_stack[64 * 1024];

constexpr int kFatal[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Every other signal whose default ends the process: the edit is saved as Esc would save it.
constexpr int kStop[] = {SIGHUP,  SIGTERM,   SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,
                         SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

void OnStop(int) {
  g_stop = 1;
}

void OnFatal(int sig) {
  if (g_armed) {
    g_armed = 0;
    for (size_t done = 0; done < g_reset_len;) {
      ssize_t n = write(g_fd, g_reset + done, g_reset_len - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (g_have_modes) tcsetattr(g_fd, TCSADRAIN, &g_modes);
  }
  // SA_RESETHAND put the default action back; it takes over once this handler returns.
  raise(sig);
}

}  // namespace

void InstallStopHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnStop;
  sigemptyset(&sa.sa_mask);
  for (int sig : kStop) sigaction(sig, &sa, nullptr);
  // A write to a closed pipe fails with EPIPE where it happens, and is handled there.
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(SIGPIPE, &ign, nullptr);
}

bool StopPending() {
  return g_stop != 0;
}
void ClearStop() {
  g_stop = 0;
}

void ArmFatalRestore(int fd, std::string_view reset_bytes, const struct termios* modes) {
  g_armed = 0;
  g_fd = fd;
  g_reset_len = std::min(reset_bytes.size(), sizeof g_reset);
  std::memcpy(g_reset, reset_bytes.data(), g_reset_len);
  g_have_modes = modes != nullptr;
  if (modes) g_modes = *modes;

  stack_t ss{};
  ss.ss_sp = g_alt_stack;
  ss.ss_size = sizeof g_alt_stack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = OnFatal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (int sig : kFatal) sigaction(sig, &sa, nullptr);
  g_armed = 1;
}

void DisarmFatalRestore() {
  g_armed = 0;
}

}  // namespace sk
