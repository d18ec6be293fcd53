#pragma once
// The register model of the simulated instrument: everything it knows and
// does, driven by command frames and by its own clock. Not thread-safe: the
// server calls it from one thread (tests reach it through the server's lock).

#include "sim/Capture.h"
#include "sim/LineModel.h"
#include "sim/Sequencer.h"
#include "sim/SimClock.h"
#include "sim/SimCommand.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvsim {

class Args;

struct IdentityConfig {
  std::string description = "KV-5220 Ringing Generator (simulated)";
  std::string serial = "SIM-000001";
  int productId = 5220;
  std::uint32_t systemVersion = 0x01000002;   // comm/system version, shown 1.0.2
  std::uint32_t firmwareVersion = 0x02010003; // shown 2.1.3
  std::uint32_t hardwareVersion = 0x01000001; // shown 1.0.1
  std::uint32_t unitIdHigh = 0x4B563532;
  std::uint32_t unitIdLow = 0x32300001;
  std::string birthDate = "y2024-m3-d15";
  std::string calibrationDate = "y2026-m6-d1";
};

struct InstrumentConfig {
  IdentityConfig identity;
  LoadConfig load;
  double feedBaseOhms = 200.0;
  std::array<double, 5> feedSeriesOhms{100.0, 200.0, 400.0, 800.0, 1600.0};
  int sequencerCapacity = 4096;
  int errorLogCapacity = 32;
  bool errorLogLoops = false; // a firmware fault: the last log entry names the first as its next
  bool startOffHook = false;
};

// Command-error 14 codes (third field of the HUH): why a well-formed command failed.
enum FailCode {
  kFailOutOfRange = 1,        // a value outside the register's range
  kFailUnknownItem = 2,       // device item, reading item or min/max code not known
  kFailUnknownSelector = 3,   // a DO selector (k, action) not known
  kFailTooLong = 4,           // the sequencer text would exceed its capacity
  kFailReadOnly = 5,          // the device item can not be written
  kFailNoCapture = 6,         // the capture asked for is not held
  kFailWrongConfirmation = 7, // firmware-update request without the confirmation number
  kFailSequenceOnly = 8,      // a sequencer operation sent outside a sequence
};

struct ErrorLogEntry {
  int cls = 0;
  std::uint32_t flags = 0;
  int code = 0;
  int count = 1;
  std::int64_t timeMs = 0;
  std::string message;
};

class Instrument : private SequencerHost {
public:
  Instrument(InstrumentConfig config, const SimClock &clock);

  // A received command frame (without its CR): the bytes to send back, binary
  // blocks first, then the one response frame.
  std::string handleFrame(std::string_view frame);
  // A frame too long to take: logged and notified, never answered.
  std::string refuseLongFrame(std::size_t length);

  // Brings everything that runs on the clock up to now.
  void service();
  // Instrument time of the next thing that must happen on its own (kNever when idle).
  TimeUs nextDeadline() const;
  // Asynchronous frames waiting to go out, oldest first.
  std::vector<std::string> takeAsync();
  // True while the instrument has entered firmware-update mode and ignores frames.
  bool inUpdateMode() const { return updateModeUntil_ > clock_.now(); }

  // Hooks for tests and the command line.
  void setOffHook(bool offHook);
  bool modelOffHook() const { return offHook_; }
  void raiseSystemError(int cls, std::uint32_t flags, int code, const std::string &message, bool notify);
  void forceCaptureTrigger();
  void reboot();
  void sendPowerUp();
  void setDigitalInput(int input, bool high);
  void setBncInputVolts(double volts);
  // The load on the line from now on.
  void setLoad(const LoadConfig &load);
  // A device item's value (calibration, full scales, limits) from now on.
  void setDeviceItem(int number, double value);

  // Read-only views for tests.
  int generatorState() const { return gen_.state; }
  const Sequencer &sequencer() const { return sequencer_; }
  const CaptureEngine &capture() const { return capture_; }

private:
  struct Generator {
    double frequency = 20.0;
    double dcOffset = -48.0;
    double peak = 60.0 * 1.4142135623730951;
    int shape = 0;
    int state = 0; // 0 off, 1 active, 2 pending off, 3 muted
    int turnOffMode = 0;
    double startPhase = 0.0;
    double endPhase = 0.0;
    TimeUs phaseRefTime = 0; // phase = phaseRef + 360 f (t - phaseRefTime)
    double phaseRef = 0.0;
    TimeUs pendingOffAt = kNever;
    TimeUs lastSwitch = -kNever; // start of the blind time
  };
  struct HvSupply {
    int mode = 1; // 0 off, 1 automatic, 2 forced low, 3 forced high
    TimeUs onSince = 0;
  };
  struct HookDetect {
    double currentThreshold = 10.0;   // mA (uA in the low range)
    double resistanceThreshold = 5.0; // kilohms (megohms in the low range)
    int currentDelayMs = 50;
    int ringCycles = 2;
    int blindMs = 100;
    int action = 0;
    bool detected = false;
    bool candidate = false;
    TimeUs candidateSince = 0;
  };
  struct Readings {
    double vDc = 0, vAc = 0, vAcPeak = 0, iDc = 0, iAc = 0, iAcPeak = 0;
    double rDc = 0, zMag = 0, zPhase = 0;
    std::uint32_t vFlags = 0, iFlags = 0, rFlags = 0, zFlags = 0, phFlags = 0;
  };
  struct Measure {
    double minIntegrationMs = 100.0;
    int minCycles = 2;
    int averagingLength = 8;
    bool lowRange = false;
    TimeUs nextTick = 0;
    std::int64_t ticks = 0;
    std::deque<Readings> history;
    Readings last;
    double vMin = 0, vMax = 0, iMin = 0, iMax = 0;
    bool vReset = true, iReset = true;
  };
  struct DigitalIo {
    std::array<int, 3> outMode{0, 0, 0};
    std::array<int, 2> startEdge{0, 0};
    std::array<int, 2> stopEdge{0, 0};
    std::array<bool, 2> level{false, false};
  };
  struct Terminals {
    int feedSelection = 0;
    bool external = false;
    int lineSwitches = 0;
    bool ground = false;
  };
  struct Bnc {
    int outMode = 0;
    double outGain = 1.0;
    int inMode = 0;
    double inVolts = 0.0;
    double inGain = 1.0;
  };

  // Dispatch by register (InstrumentSystem.cpp, InstrumentGenerator.cpp, ...).
  Reply execute(const Command &cmd, bool fromSequencer);
  Reply runSequencerCommand(const Command &cmd, TimeUs at) override;
  Reply systemRegister(const Command &cmd, bool fromSequencer);
  Reply identityRegister(const Command &cmd);
  Reply resetRegister(const Command &cmd, bool fromSequencer);
  Reply readItems(const Command &cmd);
  Reply writeItem(const Command &cmd);
  Reply systemAction(const Command &cmd, bool fromSequencer);
  Reply postSystemError(Args &a, Reply &err);
  Reply postFault(Args &a, Reply &err);
  Reply enterFirmwareUpdate(Args &a, Reply &err, bool fromSequencer);
  Reply errorLogStatus(const Command &cmd);
  Reply errorLogEntry(const Command &cmd);
  Reply sequencerRegister(const Command &cmd);
  Reply generatorRegister(const Command &cmd);
  Reply lineRegister(const Command &cmd);
  Reply measureRegister(const Command &cmd);
  Reply measureSettings(const Command &cmd);
  Reply resetMinMax(const Command &cmd);
  Reply readingsByItem(const Command &cmd);
  OutValue meterItem(int k, bool current, const Readings &sums, double n) const;
  std::optional<OutValue> loadItem(long long item, const Readings &sums, double n) const;
  Reply ioRegister(const Command &cmd);
  Reply captureRegister(const Command &cmd);

  void resetSettings();
  void restoreItems();
  double item(int number) const;
  void logError(int cls, std::uint32_t flags, int code, const std::string &message);

  // Model time.
  void advanceTo(TimeUs t);
  void setGeneratorOn(bool on, TimeUs at);
  void applyOffHookAction();
  double phaseAt(TimeUs t) const;
  bool ringing() const { return gen_.state == 1 || gen_.state == 2; }
  double supplyLimit(TimeUs t) const;
  LineInput lineInput(TimeUs t) const;
  Readings measureNow(TimeUs t) const;
  void measureTick(TimeUs t);
  void updateHookDetection(TimeUs t);
  TimeUs hookDeadline() const;
  double integrationMs() const;
  double feedOhms() const;
  int outputLevel(int output) const;
  CaptureSample sampleAt(TimeUs t) const;
  void sendCaptureBlocks();

  InstrumentConfig config_;
  const SimClock &clock_;
  TimeUs now_ = 0; // instrument time of the event being handled
  TimeUs bootTime_ = 0;
  Generator gen_;
  HvSupply hv_;
  HookDetect hook_;
  Measure meas_;
  DigitalIo dio_;
  Terminals term_;
  Bnc bnc_;
  Sequencer sequencer_;
  CaptureEngine capture_;
  bool offHook_ = false;
  std::map<int, double> items_;
  std::map<int, double> eeprom_;
  std::vector<ErrorLogEntry> errorLog_;
  std::vector<std::string> async_;
  std::string pendingBinary_; // blocks that precede the current response frame
  TimeUs updateModeUntil_ = -1;
  std::int64_t bootCount_ = 1;
  int lastFrameId_ = -1;
};

} // namespace kvsim
