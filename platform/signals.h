// Signals: those that would end the program (HUP, TERM, INT, QUIT, USR1, USR2, ALRM and the
// rest) only raise a flag the key loop acts on; SIGPIPE is ignored; crash signals put the
// terminal back before the program dies.
#pragma once
#include <string_view>

struct termios;

namespace sk {

// Installs the flag handlers (no SA_RESTART, so blocking reads return) and ignores SIGPIPE.
void InstallStopHandlers();
// True once a stop signal arrived.
bool StopPending();
// Forgets an earlier stop request.
void ClearStop();

// On SIGSEGV, SIGABRT, SIGBUS, SIGFPE or SIGILL: writes reset_bytes to fd, puts the terminal
// modes back (when modes is not null), then dies of the signal as it would have.
void ArmFatalRestore(int fd, std::string_view reset_bytes, const struct termios* modes);
// The terminal is already restored; fatal signals no longer write anything.
void DisarmFatalRestore();

}  // namespace sk
