// Signals: SIGHUP and SIGTERM only raise a flag the key loop acts on; fatal signals put the
// terminal back before the program dies.
#pragma once
#include <string_view>

struct termios;

namespace sk {

// Installs the flag handlers for SIGHUP and SIGTERM (no SA_RESTART, so blocking reads return).
void InstallStopHandlers();
// True once SIGHUP or SIGTERM arrived.
bool StopPending();
// Forgets an earlier stop request.
void ClearStop();

// On SIGSEGV, SIGABRT, SIGBUS, SIGFPE or SIGILL: writes reset_bytes to fd, puts the terminal
// modes back (when modes is not null), then dies of the signal as it would have.
void ArmFatalRestore(int fd, std::string_view reset_bytes, const struct termios* modes);
// The terminal is already restored; fatal signals no longer write anything.
void DisarmFatalRestore();

}  // namespace sk
