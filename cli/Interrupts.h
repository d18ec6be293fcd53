// Ctrl-C and termination requests as events the program waits for, not as
// handlers: SIGINT and SIGTERM are blocked in every thread (call
// blockInterrupts() before any thread starts), taken with sigtimedwait in the
// timed waits, and seen through a descriptor in every other wait (a
// transaction waiting on the port, a script read from a terminal), so that
// every wait ends at once, a ringing line is stopped and a capture file is not
// left half written.
#pragma once

namespace kvcli {

// Blocks SIGINT and SIGTERM for the calling thread and the threads it starts;
// ignores SIGPIPE so that a closed output pipe is reported as a write error.
void blockInterrupts();
// A descriptor that is readable while an interrupt waits unconsumed (a
// signalfd for the blocked signals), for poll() beside a wait's own
// descriptor; -1 when the system gives none. The caller closes it.
int openInterruptDescriptor();
// Waits `ms` milliseconds; true as soon as an interrupt arrives (every pending one is consumed).
bool waitOrInterrupt(long ms);
// True when an interrupt is pending (every pending one is consumed).
bool interrupted();

} // namespace kvcli
