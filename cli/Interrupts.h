// Ctrl-C and termination requests as events the program waits for, not as
// handlers that act at once, so that every wait ends at once, a ringing line
// is stopped and a capture file is not left half written. On POSIX, SIGINT
// and SIGTERM are blocked in every thread (call blockInterrupts() before any
// thread starts), taken with sigtimedwait in the timed waits, and seen through
// a signalfd in every other wait (a transaction waiting on the port, a script
// read from a terminal). On Windows, the console's Ctrl-C and Ctrl-Break set
// an event that every wait watches (SetConsoleCtrlHandler).
#pragma once

#include "app/transport/SerialDevice.h"

namespace kvcli {

// Takes the interrupts away from their default action for the calling thread
// and the threads it starts; on POSIX also ignores SIGPIPE so that a closed
// output pipe is reported as a write error.
void blockInterrupts();
// What is pending while an interrupt waits unconsumed (a signalfd for the
// blocked signals; an event on Windows), for a wait beside its own object;
// kv::kNoInterrupt when the system gives none. Close it with
// closeInterruptDescriptor.
kv::InterruptHandle openInterruptDescriptor();
void closeInterruptDescriptor(kv::InterruptHandle interrupt);
// Waits `ms` milliseconds; true as soon as an interrupt arrives (every pending one is consumed).
bool waitOrInterrupt(long ms);
// True when an interrupt is pending (every pending one is consumed).
bool interrupted();

} // namespace kvcli
