// A descriptor that a port wait can sleep on beside the port, so another
// thread ends the wait at once (closing the window while the instrument is
// slow to answer). Raising it makes every wait and transfer of the transport
// that watches it fail with "Interrupted" until it is cleared.
#pragma once

namespace kv {

class WaitInterrupt {
public:
  WaitInterrupt();
  ~WaitInterrupt();
  WaitInterrupt(const WaitInterrupt &) = delete;
  WaitInterrupt &operator=(const WaitInterrupt &) = delete;

  // The descriptor to watch; -1 when none could be made (waits then simply
  // run to their time-out).
  int descriptor() const { return readFd_; }
  // Safe from any thread.
  void raise();
  // Drops every raise so far.
  void clear();

private:
  int readFd_ = -1;
  int writeFd_ = -1;
};

} // namespace kv
