// Ctrl-C and termination requests as events the program waits for, not as
// handlers: SIGINT and SIGTERM are blocked in every thread (call
// blockInterrupts() before any thread starts) and taken with sigtimedwait, so
// a ringing line is stopped and a capture file is not left half written.
#pragma once

namespace kvcli {

// Blocks SIGINT and SIGTERM for the calling thread and the threads it starts;
// ignores SIGPIPE so that a closed output pipe is reported as a write error.
void blockInterrupts();
// Waits `ms` milliseconds; true as soon as an interrupt arrives (it is consumed).
bool waitOrInterrupt(long ms);
// True when an interrupt is pending (it is consumed).
bool interrupted();

} // namespace kvcli
