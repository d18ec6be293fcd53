#include "cli/Interrupts.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <sys/signalfd.h>
#include <unistd.h>

namespace kvcli {

namespace {

sigset_t interruptSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

} // namespace

void blockInterrupts() {
  const sigset_t set = interruptSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // Past a file-size limit a write fails with EFBIG and is reported like any
  // other write error, instead of the tool dying mid-capture.
  std::signal(SIGXFSZ, SIG_IGN);
}

kv::InterruptHandle openInterruptDescriptor() {
  const sigset_t set = interruptSet();
  return signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

void closeInterruptDescriptor(kv::InterruptHandle interrupt) {
  if (interrupt >= 0) {
    ::close(interrupt);
  }
}

bool waitOrInterrupt(long ms) {
  const sigset_t set = interruptSet();
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::nanoseconds>(until - std::chrono::steady_clock::now());
    const long long ns = left.count() > 0 ? left.count() : 0;
    timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    const int sig = sigtimedwait(&set, nullptr, &timeout);
    if (sig > 0) {
      // Ctrl-C and a termination request together are one interrupt: none may
      // stay pending and cut short the steps that stop the instrument.
      timespec now{0, 0};
      while (sigtimedwait(&set, nullptr, &now) > 0) {
      }
      return true;
    }
    if (errno == EAGAIN || ns == 0) {
      return false;
    }
    // EINTR (another signal): wait for the rest of the time.
  }
}

bool interrupted() {
  return waitOrInterrupt(0);
}

} // namespace kvcli
