/*
 * A pipe that makes waits interruptible: raise() writes a byte to the write end, so the read end,
 * the handle waits poll on, stays readable until clear() empties it.
 */
#include "app/transport/WaitInterrupt.h"

#include <fcntl.h>
#include <unistd.h>

namespace kv {

WaitInterrupt::WaitInterrupt() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    handle_ = fds[0];
    raiseEnd_ = fds[1];
  }
}

WaitInterrupt::~WaitInterrupt() {
  if (handle_ >= 0) {
    ::close(handle_);
    ::close(raiseEnd_);
  }
}

void WaitInterrupt::raise() {
  if (raiseEnd_ >= 0) {
    const char byte = 1;
    // A full pipe is raised already.
    [[maybe_unused]] const ssize_t n = ::write(raiseEnd_, &byte, 1);
  }
}

void WaitInterrupt::clear() {
  if (handle_ < 0) {
    return;
  }
  char sink[64];
  // The read end is non-blocking, so this loop ends once the pipe is empty.
  while (::read(handle_, sink, sizeof sink) > 0) {
  }
}

} // namespace kv
