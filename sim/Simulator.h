#pragma once
// The simulated instrument on the master side of a pseudo-terminal, served by
// its own thread. A host opens slavePath() like a serial port.

#include "sim/Faults.h"
#include "sim/Instrument.h"
#include "sim/SimClock.h"
#include "sim/Transcript.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvsim {

struct HookEvent {
  int atMs = 0; // instrument time after start
  bool offHook = false;
};

struct SimulatorOptions {
  InstrumentConfig instrument;
  FaultOptions faults;
  std::string transcriptPath;  // empty: no transcript
  bool powerUpOnStart = false; // send a power-up notice when serving starts
  int errorEveryMs = 0;        // > 0: a system error notice on this period
  std::vector<HookEvent> hookSchedule;
  const SimClock *clock = nullptr; // null: the monotonic system clock
};

class Simulator {
public:
  explicit Simulator(SimulatorOptions options = {});
  ~Simulator();
  Simulator(const Simulator &) = delete;
  Simulator &operator=(const Simulator &) = delete;

  // Opens the pseudo-terminal and starts serving. False with a message on failure.
  bool start(std::string *error = nullptr);
  // Stops serving and joins the thread; the pseudo-terminal is closed.
  void stop();
  bool isRunning() const { return thread_.joinable(); }
  const std::string &slavePath() const { return slavePath_; }

  // Thread-safe controls for tests and the program.
  void setOffHook(bool offHook);
  void raiseSystemError(int cls, std::uint32_t flags, int code, const std::string &message);
  void forceCaptureTrigger();
  void reboot();
  void setDigitalInput(int input, bool high);
  void setBncInputVolts(double volts);
  void setLoad(const LoadConfig &load);
  // Device items as register 5 would write them, without the round trip (a
  // calibration offset of 398 V turns the -48 V dc offset into a 350 V reading).
  void setDeviceItem(int number, double value);
  void setFaults(const FaultOptions &faults);
  void vanishPort();
  // Wakes the serving thread, e.g. after a test advanced a manual clock.
  void wake();
  // Runs f on the instrument under the lock (after bringing it up to date).
  void inspect(const std::function<void(const Instrument &)> &f);

  long long framesReceived() const { return framesReceived_.load(); }
  // Why the transcript stopped being written (a full disk); empty while it is fine.
  std::string transcriptError() const { return transcript_.error(); }

private:
  struct Outgoing {
    std::int64_t dueUs; // real time
    std::string bytes;
    const char *what;
    bool recorded;
  };

  void loop();
  void handleInput();
  void runSchedules(); // under the lock
  void handleFrame(const std::string &frame);
  void queue(std::string bytes, std::int64_t dueUs, const char *what);
  void flushOutput(bool paced);
  void closePort();
  std::int64_t realNowUs() const;

  SimulatorOptions options_;
  std::unique_ptr<SimClock> ownClock_;
  const SimClock *clock_;
  std::mutex mutex_;
  std::unique_ptr<Instrument> instrument_;
  FaultOptions faults_;
  Transcript transcript_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> vanishRequested_{false};
  std::atomic<long long> framesReceived_{0};
  int master_ = -1;
  int slave_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::string slavePath_;
  std::string inBuffer_;
  bool inOverflow_ = false;
  std::size_t inLength_ = 0; // bytes of the frame being received
  std::deque<Outgoing> out_;
  std::size_t outBytes_ = 0;
  std::int64_t nextByteUs_ = 0;
  std::string lastResponse_;
  std::int64_t startRealUs_ = 0;
  TimeUs startTime_ = 0;
  TimeUs nextErrorAt_ = kNever;
  std::size_t nextHookEvent_ = 0;
  bool vanished_ = false;
  bool hungUp_ = true; // no host has the slave side open
};

} // namespace kvsim
