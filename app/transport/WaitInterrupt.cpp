/*
 * A self-pipe. raise() writes one byte to the non-blocking write end, and clear() drains the read
 * end until a read returns nothing, so the read end is readable while a raise is pending.
 */
#include "app/transport/WaitInterrupt.h"

#include <fcntl.h>
#include <unistd.h>

namespace kv {

WaitInterrupt::WaitInterrupt() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    readFd_ = fds[0];
    writeFd_ = fds[1];
  }
}

WaitInterrupt::~WaitInterrupt() {
  if (readFd_ >= 0) {
    ::close(readFd_);
    ::close(writeFd_);
  }
}

void WaitInterrupt::raise() {
  if (writeFd_ >= 0) {
    const char byte = 1;
    // A full pipe is raised already.
    [[maybe_unused]] const ssize_t n = ::write(writeFd_, &byte, 1);
  }
}

void WaitInterrupt::clear() {
  if (readFd_ < 0) {
    return;
  }
  char sink[64];
  while (::read(readFd_, sink, sizeof sink) > 0) {
  }
}

} // namespace kv
