// What a port wait can sleep on beside the port, so another thread ends the
// wait at once (closing the window while the instrument is slow to answer).
// Raising it makes every wait and transfer of the transport that watches it
// fail with "Interrupted" until it is cleared. A self-pipe on POSIX, a
// manual-reset event on Windows (posix/, win32/).
#pragma once

#include "app/transport/SerialDevice.h"

namespace kv {

class WaitInterrupt {
public:
  WaitInterrupt();
  ~WaitInterrupt();
  WaitInterrupt(const WaitInterrupt &) = delete;
  WaitInterrupt &operator=(const WaitInterrupt &) = delete;

  // What the transport watches; kNoInterrupt when none could be made (waits
  // then simply run to their time-out).
  InterruptHandle handle() const { return handle_; }
  // Safe from any thread.
  void raise();
  // Drops every raise so far.
  void clear();

private:
  InterruptHandle handle_ = kNoInterrupt;
  InterruptHandle raiseEnd_ = kNoInterrupt; // the pipe's writing end; the event itself on Windows
};

} // namespace kv
