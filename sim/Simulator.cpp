/*
 * Serves the simulated instrument on a pseudo-terminal from one background thread. start() opens
 * the pty, makes it raw, creates a non-blocking wake-up pipe and launches loop(). Each pass of
 * loop() runs the hook and error schedules, services the instrument, queues its unsolicited
 * output, writes whatever output is due, and then waits in poll() on the pipe and the master side.
 * Received bytes are cut into frames at CR and passed to handleFrame(), which gets the reply and
 * applies the fault settings before queueing. Public setters change the instrument under mutex_
 * and then write to the pipe, so poll() returns and the deadline is recomputed.
 */
#include "sim/Simulator.h"

#include "sim/kvsimConstants.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace kvsim {
namespace {
// Once queued output passes 1 MiB, the oldest entries are dropped.
constexpr std::size_t kMaxQueuedBytes = 1 << 20;
// Under pacing, each write() sends at most 16 bytes, and nextByteUs_ then moves on by their wire
// time.
constexpr std::size_t kPacedChunk = 16;
constexpr int kIdlePollMs = 1000;
// A manual clock does not advance while poll() waits, so the loop looks again every 20 ms instead
// of sleeping until a computed deadline.
constexpr int kManualClockPollMs = 20;
constexpr int kHungUpPollMs = 20;

// The flag is ORed into the current flags, so any other file status flags are kept.
void setNonBlocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}
void setCloseOnExec(int fd) {
  ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}
} // namespace

// The caller's clock is used through a pointer and is not owned here; without one, a
// SteadySimClock is owned. The instrument is built last because it takes *clock_.
Simulator::Simulator(SimulatorOptions options) : options_(std::move(options)) {
  if (options_.clock) {
    clock_ = options_.clock;
  } else {
    ownClock_ = std::make_unique<SteadySimClock>();
    clock_ = ownClock_.get();
  }
  faults_ = options_.faults;
  instrument_ = std::make_unique<Instrument>(options_.instrument, *clock_);
}

Simulator::~Simulator() {
  stop();
}

// Reads steady_clock directly rather than clock_, so output delays, pacing and vanish-after follow
// real time even when the instrument runs on a manual clock.
std::int64_t Simulator::realNowUs() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Returns true at once if already running. On failure, error (when not null) gets the step name
// plus strerror(errno), and the port is closed.
bool Simulator::start(std::string *error) {
  if (isRunning())
    return true;
  auto failWith = [&](const std::string &what) {
    if (error)
      *error = what + ": " + std::strerror(errno);
    closePort();
    return false;
  };
  // The transcript is opened only once; a later start() keeps using the file that is already open.
  if (!transcript_.isOpen() && !transcript_.open(options_.transcriptPath, error))
    return false;
  char name[256] = {};
  if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
    return failWith("Can not open a pseudo-terminal");
  slavePath_ = name;
  // Raw: no byte is translated, echoed or taken as a signal on the way through.
  termios tio{};
  if (::tcgetattr(slave_, &tio) != 0)
    return failWith("Can not read the terminal settings of " + slavePath_);
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B115200);
  ::cfsetospeed(&tio, B115200);
  if (::tcsetattr(slave_, TCSANOW, &tio) != 0)
    return failWith("Can not make " + slavePath_ + " raw");
  // The settings stay with the terminal while the master is open. The slave
  // is not kept open here: a host that opens the port exclusively must be able
  // to open it again after closing it.
  ::close(slave_);
  slave_ = -1;
  // With the slave closed, no host has the port open yet, so the loop starts in the hung-up mode
  // and leaves it only once a peek stops showing POLLHUP.
  hungUp_ = true;
  setNonBlocking(master_);
  setCloseOnExec(master_);
  // Both ends are non-blocking: wake() can never block on a full pipe, and the drain loop stops
  // when the pipe is empty.
  int pipeFds[2];
  if (::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0)
    return failWith("Can not create the wake-up pipe");
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];

  // Measures vanish-after on real time, while startTime_ below anchors the hook schedule and error
  // notices on the instrument clock.
  startRealUs_ = realNowUs();
  {
    std::lock_guard lock(mutex_);
    startTime_ = clock_->now();
    // The first notice comes one period after start; "--error-every 5000" sets it to startTime_ +
    // 5000000 µs.
    if (options_.errorEveryMs > 0)
      nextErrorAt_ = startTime_ + 1000LL * options_.errorEveryMs;
    // Sorting by atMs lets runSchedules walk the events with a single index.
    std::sort(options_.hookSchedule.begin(), options_.hookSchedule.end(),
              [](const HookEvent &a, const HookEvent &b) { return a.atMs < b.atMs; });
    // The notice waits inside the instrument until the first loop pass collects it through
    // takeAsync.
    if (options_.powerUpOnStart)
      instrument_->sendPowerUp();
  }
  transcript_.note("serving on " + slavePath_);
  stopping_ = false;
  thread_ = std::thread([this] { loop(); });
  return true;
}

// Sets stopping_ and wakes poll() so the thread sees the flag. Descriptors are closed only after
// the join, so the loop never polls a closed descriptor. The -1 resets make repeated calls
// harmless.
void Simulator::stop() {
  if (thread_.joinable()) {
    stopping_ = true;
    wake();
    thread_.join();
  }
  closePort();
  if (wakeRead_ >= 0)
    ::close(wakeRead_);
  if (wakeWrite_ >= 0)
    ::close(wakeWrite_);
  wakeRead_ = wakeWrite_ = -1;
}

void Simulator::closePort() {
  if (master_ >= 0)
    ::close(master_);
  if (slave_ >= 0)
    ::close(slave_);
  master_ = slave_ = -1;
}

// The result of write() is ignored: if the pipe is full, a wake-up is already pending.
void Simulator::wake() {
  if (wakeWrite_ >= 0) {
    const char b = 1;
    [[maybe_unused]] const auto n = ::write(wakeWrite_, &b, 1);
  }
}

void Simulator::setOffHook(bool offHook) {
  {
    std::lock_guard lock(mutex_);
    instrument_->setOffHook(offHook);
  }
  wake();
}

void Simulator::raiseSystemError(int cls, std::uint32_t flags, int code, const std::string &message) {
  {
    std::lock_guard lock(mutex_);
    instrument_->raiseSystemError(cls, flags, code, message, true);
  }
  wake();
}

void Simulator::forceCaptureTrigger() {
  {
    std::lock_guard lock(mutex_);
    instrument_->forceCaptureTrigger();
  }
  wake();
}

void Simulator::reboot() {
  {
    std::lock_guard lock(mutex_);
    instrument_->reboot();
  }
  wake();
}

void Simulator::setDigitalInput(int input, bool high) {
  {
    std::lock_guard lock(mutex_);
    instrument_->setDigitalInput(input, high);
  }
  wake();
}

// This setter does not wake the loop; the new voltage is picked up on the next pass.
void Simulator::setBncInputVolts(double volts) {
  std::lock_guard lock(mutex_);
  instrument_->setBncInputVolts(volts);
}

void Simulator::setLoad(const LoadConfig &load) {
  {
    std::lock_guard lock(mutex_);
    instrument_->setLoad(load);
  }
  wake();
}

void Simulator::setDeviceItem(int number, double value) {
  {
    std::lock_guard lock(mutex_);
    instrument_->setDeviceItem(number, value);
  }
  wake();
}

void Simulator::setFaults(const FaultOptions &faults) {
  {
    std::lock_guard lock(mutex_);
    faults_ = faults;
  }
  wake();
}

// Only sets a flag. The loop thread does the closing, so the port is never closed under a running
// poll() or write().
void Simulator::vanishPort() {
  vanishRequested_ = true;
  wake();
}

// Services the instrument first, so f sees its state brought up to the current clock time. f runs
// while mutex_ is held.
void Simulator::inspect(const std::function<void(const Instrument &)> &f) {
  std::lock_guard lock(mutex_);
  instrument_->service();
  f(*instrument_);
}

// Empty strings are ignored. The newest entry is always kept, even one larger than the cap. For
// example, with 900 KiB queued, adding 200 KiB gives 1.1 MiB, so older entries are dropped from
// the front until the total is at most 1 MiB.
void Simulator::queue(std::string bytes, std::int64_t dueUs, const char *what) {
  if (bytes.empty())
    return;
  outBytes_ += bytes.size();
  out_.push_back(Outgoing{dueUs, std::move(bytes), what, false});
  // Nobody reads the port: keep the newest output only.
  while (outBytes_ > kMaxQueuedBytes && out_.size() > 1) {
    outBytes_ -= out_.front().bytes.size();
    out_.pop_front();
  }
}

// Writes entries in queue order and stops at the first one not yet due, so a later entry that is
// already due waits behind it. A partial write keeps the unsent rest at the front.
void Simulator::flushOutput(bool paced) {
  while (!out_.empty() && master_ >= 0) {
    const std::int64_t now = realNowUs();
    Outgoing &o = out_.front();
    if (o.dueUs > now || (paced && nextByteUs_ > now))
      return;
    if (!o.recorded) {
      // Recorded as it starts to go out, so delays show in the time stamps.
      transcript_.record(o.what, o.bytes);
      o.recorded = true;
    }
    const std::size_t chunk = paced ? std::min(o.bytes.size(), kPacedChunk) : o.bytes.size();
    const ssize_t n = ::write(master_, o.bytes.data(), chunk);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return; // EAGAIN: the terminal is full; poll() says when it drains
    }
    const auto written = static_cast<std::size_t>(n);
    // Counting from max(nextByteUs_, now) means an idle gap earns no credit for a later burst.
    if (paced)
      nextByteUs_ =
          std::max(nextByteUs_, now) + static_cast<std::int64_t>(written) * 1'000'000 / kWireBytesPerSecond;
    o.bytes.erase(0, written);
    outBytes_ -= written;
    if (o.bytes.empty())
      out_.pop_front();
  }
}

// Both callers hold mutex_. Every hook event already due fires in order, so after a long wait
// several can apply in one pass. For example, with events at 2000 ms (off) and 6000 ms (on), a
// pass at 7 s applies both and leaves the line on-hook.
void Simulator::runSchedules() {
  const TimeUs now = clock_->now();
  while (nextHookEvent_ < options_.hookSchedule.size() &&
         startTime_ + 1000LL * options_.hookSchedule[nextHookEvent_].atMs <= now) {
    instrument_->setOffHook(options_.hookSchedule[nextHookEvent_].offHook);
    ++nextHookEvent_;
  }
  if (nextErrorAt_ <= now) {
    instrument_->raiseSystemError(0, 0x4, 7, "Scheduled test error.", true);
    // The next notice is counted from now, not from the missed due time, so a late pass produces
    // one notice rather than a burst.
    nextErrorAt_ = now + 1000LL * options_.errorEveryMs;
  }
}

void Simulator::handleFrame(const std::string &frame) {
  // Every frame counts, including frames ignored in update mode and frames whose answer is
  // suppressed, so the fault periods follow received frames.
  const long long n = ++framesReceived_;
  transcript_.record("RX", frame + "\r");
  std::string reply;
  std::vector<std::string> async;
  FaultOptions f;
  {
    std::lock_guard lock(mutex_);
    f = faults_;
    // An ignored frame gets no reply, and any pending async output stays with the instrument for
    // the loop to collect.
    if (instrument_->inUpdateMode()) {
      transcript_.note("firmware-update mode: frame ignored");
      return;
    }
    runSchedules();
    if (inOverflow_) {
      // An overlong frame is answered from its full received length, not from the truncated text.
      reply = instrument_->refuseLongFrame(inLength_);
      inOverflow_ = false;
    } else {
      reply = instrument_->handleFrame(frame);
    }
    // Async output is collected under the same lock as the reply and queued after it with the same
    // due time, so a notice raised by this frame follows its response.
    async = instrument_->takeAsync();
  }
  // When silent, both the reply and the async output just collected are discarded.
  if (f.silent)
    return;
  const std::int64_t due = realNowUs() + 1000LL * std::max(0, f.delayMs);
  // A drop suppresses only the reply, so neither garbage nor a stale repeat is sent, but the async
  // output is still queued.
  if (FaultOptions::fires(f.dropEvery, n)) {
    transcript_.note("fault: response to frame " + std::to_string(n) + " dropped");
  } else if (!reply.empty()) {
    if (FaultOptions::fires(f.garbageEvery, n))
      queue(f.garbage, due, "TX");
    if (FaultOptions::fires(f.staleEvery, n) && !lastResponse_.empty())
      queue(lastResponse_, due, "TX");
    // The response frame is the tail after any binary blocks.
    const auto start = reply.rfind('$');
    lastResponse_ = start == std::string::npos ? reply : reply.substr(start);
    queue(std::move(reply), due, "TX");
  }
  for (auto &a : async)
    queue(std::move(a), due, "TX");
}

// Reads until read() returns 0 or -1, which on the non-blocking master includes EAGAIN when no
// input remains. The CR ends a frame and is not kept, so a trailing LF starts the next frame.
void Simulator::handleInput() {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0)
      return;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == '\r') {
        const std::string frame = inBuffer_;
        handleFrame(frame);
        inBuffer_.clear();
        inLength_ = 0;
        continue;
      }
      // inLength_ counts every byte, including dropped ones. The size check comes before the
      // append, so the buffer can reach kMaxFrameText + 1 characters, and only a further byte sets
      // inOverflow_.
      ++inLength_;
      if (inBuffer_.size() > static_cast<std::size_t>(kMaxFrameText)) {
        inOverflow_ = true; // the rest of this frame is dropped up to its CR
        continue;
      }
      inBuffer_ += buf[i];
    }
  }
}

void Simulator::loop() {
  while (!stopping_) {
    int timeoutMs = kIdlePollMs;
    FaultOptions faults;
    {
      std::lock_guard lock(mutex_);
      faults = faults_;
      runSchedules();
      instrument_->service();
      auto async = instrument_->takeAsync();
      if (!faults.silent && !vanished_)
        for (auto &a : async)
          queue(std::move(a), realNowUs(), "TX");
      TimeUs deadline = std::min(instrument_->nextDeadline(), nextErrorAt_);
      if (nextHookEvent_ < options_.hookSchedule.size())
        deadline =
            std::min<TimeUs>(deadline, startTime_ + 1000LL * options_.hookSchedule[nextHookEvent_].atMs);
      if (clock_->isRealTime()) {
        const TimeUs wait = deadline - clock_->now();
        // Rounds up to whole milliseconds, then clamps to 0 to 1000. A deadline 2500 µs away gives
        // (2500 + 999) / 1000 = 3 ms, and a deadline already past gives 0.
        timeoutMs = static_cast<int>(std::clamp<TimeUs>((wait + 999) / 1000, 0, kIdlePollMs));
      } else {
        timeoutMs = kManualClockPollMs;
      }
    }
    if (vanishRequested_ && !vanished_) {
      // Noted once it is closed, so whoever waits for the note finds the port gone.
      closePort();
      transcript_.note("fault: port vanished");
      vanished_ = true;
      // Output still queued is discarded. From now on master_ is -1, so only the pipe is polled.
      out_.clear();
      outBytes_ = 0;
    }
    if (!vanished_ && faults.vanishAfterMs >= 0 &&
        realNowUs() - startRealUs_ >= 1000LL * faults.vanishAfterMs)
      vanishRequested_ = true;
    if (!vanished_ && faults.vanishAfterMs >= 0) {
      const std::int64_t left = startRealUs_ + 1000LL * faults.vanishAfterMs - realNowUs();
      // Shortens the wait to the time left before the port vanishes, rounded up to whole
      // milliseconds.
      timeoutMs = std::min<int>(timeoutMs, static_cast<int>(std::max<std::int64_t>(0, (left + 999) / 1000)));
    }
    // Goes back to the top so the port closes before any more input or output.
    if (vanishRequested_ && !vanished_)
      continue;

    flushOutput(faults.paceWire);
    bool writeDue = false;
    // If the front entry is not yet due, the timeout is shortened to its due time. If it is due
    // but still queued, the terminal was full, so POLLOUT is requested to wake the loop once it
    // drains.
    if (!out_.empty()) {
      const std::int64_t now = realNowUs();
      std::int64_t due = out_.front().dueUs;
      if (faults.paceWire)
        due = std::max(due, nextByteUs_);
      if (due > now)
        timeoutMs = std::min<int>(timeoutMs, static_cast<int>((due - now + 999) / 1000));
      else
        writeDue = true;
    }
    pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {master_, 0, 0}};
    nfds_t count = 1;
    if (master_ >= 0 && !hungUp_) {
      fds[1].events = POLLIN;
      if (writeDue)
        fds[1].events |= POLLOUT;
      count = 2;
    } else if (master_ >= 0) {
      // No host has the port open; the master reports that without pause, so
      // look again shortly instead of waiting on it.
      timeoutMs = std::min(timeoutMs, kHungUpPollMs);
    }
    const int rc = ::poll(fds, count, timeoutMs);
    // Any poll error other than EINTR ends the loop, and the thread exits.
    if (rc < 0 && errno != EINTR)
      break;
    // Drains the whole pipe, so several wake-ups arrive as one.
    if (fds[0].revents & POLLIN) {
      char drain[64];
      while (::read(wakeRead_, drain, sizeof drain) > 0) {
      }
    }
    if (count == 2) {
      if (fds[1].revents & POLLIN)
        handleInput();
      // The host closed the slave. POLLIN is handled first, so bytes sent just before the close
      // are still read.
      if (fds[1].revents & POLLHUP)
        hungUp_ = true;
    } else if (master_ >= 0) {
      // A zero-timeout peek. Once POLLHUP is gone, a host has opened the slave, so normal polling
      // resumes and any input that is already waiting is read.
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP)) {
        hungUp_ = false;
        if (p.revents & POLLIN)
          handleInput();
      }
    }
  }
}

} // namespace kvsim
