// The instrument behind a real network serial server: kv5220-sim's
// pseudo-terminal served by ser2net, reached as raw TCP and as Telnet with
// RFC 2217. The same session through each gives the same instrument state and
// the same capture data as the pseudo-terminal itself; a server that goes away
// or stops answering is met as a serial port that does.
#include "app/cadence/CadenceLibrary.h"
#include "app/cadence/modApiSeqCompiler.h"
#include "app/protocol/modApiSystem.h"
#include "app/registers/CadenceTransfer.h"
#include "app/registers/CaptureData.h"
#include "app/registers/modApiRingGenerator.h"
#include "sim/Simulator.h"
#include "support/Ser2netBridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cstring>
#include <ostream>
#include <thread>
#include <tuple>

namespace {

using Clock = std::chrono::steady_clock;

enum class Route { Direct, RawBridge, Rfc2217Bridge };

std::string routeName(Route r) {
  return r == Route::Direct ? "Direct" : r == Route::RawBridge ? "RawBridge" : "Rfc2217Bridge";
}

// What the session leaves on the instrument and brings back from it.
struct SessionResult {
  std::string description, serialNumber, unit, commSys, firmware, hardware;
  double hz = 0, dc = 0, peak = 0, rms = 0;
  std::int32_t shape = -1;
  bool loaded = false;
  std::string sequencerText;
  std::int32_t sequencerState = -1, position = -1, generatorRunning = -1;
  std::int32_t captureNumber = 0, sampleRate = 0, sampleCount = 0;
  std::vector<double> volts, milliamps;
  bool blockHadIacBytes = false;
  std::string settings; // what the connection reports of the line
  bool operator==(const SessionResult &o) const {
    return std::tie(description, serialNumber, unit, commSys, firmware, hardware, hz, dc, peak, rms, shape, loaded, sequencerText,
                    sequencerState, position, generatorRunning, captureNumber, sampleRate, sampleCount, volts,
                    milliamps) == std::tie(o.description, o.serialNumber, o.unit, o.commSys, o.firmware, o.hardware, o.hz, o.dc, o.peak,
                                           o.rms, o.shape, o.loaded, o.sequencerText, o.sequencerState, o.position,
                                           o.generatorRunning, o.captureNumber, o.sampleRate, o.sampleCount,
                                           o.volts, o.milliamps);
  }
  friend std::ostream &operator<<(std::ostream &os, const SessionResult &r) {
    return os << r.description << " / " << r.serialNumber << ", " << r.hz << " Hz " << r.dc << " V " << r.rms
              << " V rms, shape " << r.shape << ", sequencer " << r.sequencerText << " state " << r.sequencerState
              << " at " << r.position << ", generator " << r.generatorRunning << ", capture #" << r.captureNumber
              << " " << r.sampleCount << " samples at " << r.sampleRate << " kS/s";
  }
};

// One instrument on a clock the test moves, so every route meets it at the same instants.
class Bench {
public:
  explicit Bench(Route route) {
    kvsim::SimulatorOptions o;
    o.clock = &clock_;
    sim_ = std::make_unique<kvsim::Simulator>(o);
    std::string error;
    EXPECT_TRUE(sim_->start(&error)) << error;
    target_ = sim_->slavePath();
    if (route != Route::Direct) {
      bridge_ = std::make_unique<kvtest::Ser2netBridge>(sim_->slavePath());
      EXPECT_EQ(bridge_->error(), "");
      target_ = route == Route::RawBridge ? bridge_->rawAddress() : bridge_->rfc2217Address();
    }
    ports_.setOverride(3, target_);
  }
  ~Bench() {
    api_.reset();
    bridge_.reset();
    sim_->stop();
  }

  void advanceMs(double ms) {
    clock_.advanceMs(ms);
    sim_->wake();
  }
  kv::ApiSystem &api() { return *api_; }
  kvsim::Simulator &sim() { return *sim_; }
  kvtest::Ser2netBridge &bridge() { return *bridge_; }
  const std::string &target() const { return target_; }

  std::string errors(std::int32_t id) {
    std::string all;
    for (;;) {
      std::int32_t code = 0;
      std::string text, detail;
      api_->errors().GetNextError(id, code, text, detail);
      if (code == 0) {
        return all;
      }
      all += std::to_string(code) + " " + text + "\n  " + detail + "\n";
    }
  }

private:
  kvsim::ManualSimClock clock_;
  std::unique_ptr<kvsim::Simulator> sim_;
  std::unique_ptr<kvtest::Ser2netBridge> bridge_;
  std::string target_;
  kv::CommLog log_;
  kv::PortMap ports_{nullptr, nullptr, nullptr};
  std::unique_ptr<kv::ApiSystem> api_ = std::make_unique<kv::ApiSystem>(log_, ports_, kv::SystemClock::instance());
};

std::string doubleRinging() {
  for (const kv::DefaultCadence &d : kv::DefaultCadences()) {
    if (std::string(d.Name) == "Double Ringing") {
      return d.Script;
    }
  }
  return {};
}

SessionResult runSession(Route route) {
  Bench b(route);
  SessionResult r;
  kv::ApiSystem &api = b.api();
  std::int32_t id = 0;
  const std::int32_t opened = api.OpenDevice("COM: 3", id);
  EXPECT_EQ(opened, 0) << routeName(route) << ": " << b.errors(id);
  if (opened != 0) {
    return r;
  }
  bool isOpen = false;
  std::string portName;
  api.GetConnectionInfo(id, isOpen, portName, r.settings);

  // Identify.
  std::int32_t product = 0;
  EXPECT_EQ(kv::GetDeviceIdentity(api, id, r.description, r.serialNumber, product, r.unit, r.commSys), 0);
  EXPECT_EQ(kv::GetDeviceVersions(api, id, r.firmware, r.hardware), 0);

  // Set.
  b.advanceMs(1200); // past the high-voltage supply's first second
  // A dc offset of a few volts below zero: the capture's samples near it are
  // 16-bit words with a 0xFF byte, the byte Telnet escapes.
  EXPECT_EQ(kv::SetGeneratorSettings(api, id, 25, -3, 80, false), 0);
  EXPECT_EQ(kv::SetWaveshape(api, id, 0), 0); // a sine: the samples cross every value near the offset
  EXPECT_EQ(kv::GetGeneratorSettings(api, id, r.hz, r.dc, r.peak, r.rms), 0);
  EXPECT_EQ(kv::GetWaveshape(api, id, r.shape), 0);

  // Ring a cadence.
  const kv::CompileResult compiled = kv::CompileScript(doubleRinging());
  const kv::SequenceTransfer transfer = kv::LoadSequence(api, id, compiled.sequencerText);
  r.loaded = transfer.complete;
  EXPECT_EQ(kv::SetState(api, id, true), 0);
  b.advanceMs(300); // inside the first 700 ms of ringing
  EXPECT_EQ(kv::GetSequencerState(api, id, r.sequencerState, r.position), 0);
  bool clip = false, low = false, off = false;
  EXPECT_EQ(kv::GetGeneratorState(api, id, r.generatorRunning, clip, low, off), 0);
  b.sim().inspect([&](const kvsim::Instrument &i) { r.sequencerText = i.sequencer().text(); });

  // Capture the ringing and download it.
  EXPECT_EQ(kv::SetCaptureSampleRate(api, id, 4), 0);
  EXPECT_EQ(kv::SetCaptureLength(api, id, 0.1), 0);
  EXPECT_EQ(kv::SetCaptureTriggerPosition(api, id, 0.01), 0);
  EXPECT_EQ(kv::SetCaptureRunMode(api, id, 1), 0);
  b.advanceMs(20);
  b.sim().forceCaptureTrigger();
  std::int32_t state = 0;
  for (int i = 0; i < 20 && state != 4; ++i) {
    b.advanceMs(50);
    EXPECT_EQ(kv::GetCaptureStatus(api, id, r.captureNumber, state), 0);
  }
  EXPECT_EQ(state, 4) << routeName(route);
  kv::CaptureData capture;
  EXPECT_EQ(kv::DownloadCapture(api, id, r.captureNumber, capture), 0) << b.errors(id);
  r.sampleRate = capture.SampleRate;
  r.sampleCount = capture.SampleCount;
  r.volts = capture.Volts;
  r.milliamps = capture.Milliamps;
  // Samples with a 0xFF byte (the block's 16-bit words, as the instrument
  // sent them) make the download a test of the escaping of IAC.
  const auto hasIac = [](double value, double scale) {
    const auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * scale)));
    return (word & 0xFF) == 0xFF || (word >> 8) == 0xFF;
  };
  const double ampScale = capture.LowRange ? 1 / 0.0000625 : 256.0;
  for (std::size_t i = 0; i < capture.Volts.size() && i < capture.Milliamps.size(); ++i) {
    r.blockHadIacBytes = r.blockHadIacBytes || hasIac(capture.Volts[i], 32.0) || hasIac(capture.Milliamps[i], ampScale);
  }
  EXPECT_EQ(kv::SetState(api, id, false), 0);
  EXPECT_EQ(b.errors(id), "") << routeName(route);
  api.CloseDevice(id);
  return r;
}

TEST(Ser2net, EveryRouteLeavesTheInstrumentAsTheSerialPortDoes) {
  const SessionResult direct = runSession(Route::Direct);
  ASSERT_TRUE(direct.description.rfind("KV-5220", 0) == 0) << direct;
  ASSERT_NEAR(direct.hz, 25, 1e-9);
  ASSERT_NEAR(direct.dc, -3, 1e-9);
  ASSERT_GT(direct.rms, 50);
  ASSERT_TRUE(direct.loaded);
  ASSERT_FALSE(direct.sequencerText.empty());
  ASSERT_EQ(direct.generatorRunning, 1) << direct;
  ASSERT_GT(direct.sampleCount, 100) << direct;
  ASSERT_TRUE(direct.blockHadIacBytes);
  EXPECT_EQ(direct.settings, "115200,n,8,1");

  const SessionResult raw = runSession(Route::RawBridge);
  EXPECT_EQ(raw, direct);
  EXPECT_EQ(raw.settings, "raw TCP");
  const SessionResult telnet = runSession(Route::Rfc2217Bridge);
  EXPECT_EQ(telnet, direct);
  // The settings ser2net confirmed for the pseudo-terminal behind it.
  EXPECT_EQ(telnet.settings, "115200,n,8,1");
}

struct Opened {
  std::int32_t result = -1;
  std::int32_t id = 0;
  std::string description;
};

Opened openAndIdentify(kv::ApiSystem &api) {
  Opened o;
  o.result = api.OpenDevice("COM: 3", o.id);
  if (o.result == 0) {
    std::string serial, unit, commSys;
    std::int32_t product = 0;
    kv::GetDeviceIdentity(api, o.id, o.description, serial, product, unit, commSys);
  }
  return o;
}

// ser2net serves its serial port to one client at a time; a second one is
// told why in words before the server closes, and hears them.
TEST(Ser2net, ASecondClientHearsWhyTheServerCannotServeIt) {
  Bench b(Route::Rfc2217Bridge);
  ASSERT_EQ(b.bridge().error(), "");
  const Opened first = openAndIdentify(b.api());
  ASSERT_EQ(first.result, 0) << b.errors(first.id);

  kv::CommLog log;
  kv::PortMap ports(nullptr, nullptr, nullptr);
  ports.setOverride(3, b.target());
  kv::ApiSystem other(log, ports, kv::SystemClock::instance());
  std::int32_t id = 0;
  EXPECT_EQ(other.OpenDevice("COM: 3", id), 10005);
  std::int32_t code = 0;
  std::string text, detail;
  other.errors().GetNextError(id, code, text, detail);
  EXPECT_EQ(code, 10005);
  EXPECT_EQ(detail, "Port access error:  connection closed by 127.0.0.1:" + std::to_string(b.bridge().telnetPort()) +
                        ", saying \"Port already in use\".");
}

class Bridged : public ::testing::TestWithParam<Route> {};

// ser2net ends (the server machine is switched off) while an answer is on
// its way: the connection ends as an unplugged adapter's does, with one
// error that names the server; once ser2net is back the port opens again.
TEST_P(Bridged, AServerThatGoesAwayEndsTheConnectionAndComesBack) {
  Bench b(GetParam());
  ASSERT_EQ(b.bridge().error(), "");
  const Opened first = openAndIdentify(b.api());
  ASSERT_EQ(first.result, 0) << b.errors(first.id);
  ASSERT_FALSE(first.description.empty());
  const std::int32_t id = first.id;

  // The instrument answers 150 ms late; the server goes while the frame waits.
  kvsim::FaultOptions late;
  late.delayMs = 150;
  b.sim().setFaults(late);
  std::thread cut([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    b.bridge().stop();
  });
  double hz = 0, dc = 0, peak = 0, rms = 0;
  const auto t0 = Clock::now();
  const std::int32_t result = kv::GetGeneratorSettings(b.api(), id, hz, dc, peak, rms);
  cut.join();
  EXPECT_EQ(result, 10005);
  EXPECT_LT((std::chrono::duration<double, std::milli>(Clock::now() - t0).count()), 1000);
  const std::string errors = b.errors(id);
  EXPECT_NE(errors.find("connection closed by 127.0.0.1:"), std::string::npos) << errors;
  // The next look at the link ends the connection, and nothing further is tried.
  bool isOpen = true;
  std::string name, settings;
  EXPECT_EQ(b.api().GetConnectionInfo(id, isOpen, name, settings), 2);
  EXPECT_FALSE(b.api().IsDeviceOpen(id));
  kv::ParameterList p;
  EXPECT_EQ(b.api().CommandGet(id, true, 21, "N", p), 2);
  EXPECT_EQ(b.errors(id), "");

  b.sim().setFaults({});
  b.bridge().start();
  ASSERT_EQ(b.bridge().error(), "");
  const Opened again = openAndIdentify(b.api());
  EXPECT_EQ(again.result, 0) << b.errors(again.id);
  EXPECT_EQ(again.description, first.description);
}

// ser2net stops answering (stopped, its connection still up): the
// transactions time out as against a silent instrument, four in a row close
// the connection, and once it answers again the port opens again.
TEST_P(Bridged, AServerThatStopsAnsweringIsASilentInstrument) {
  Bench b(GetParam());
  ASSERT_EQ(b.bridge().error(), "");
  const Opened first = openAndIdentify(b.api());
  ASSERT_EQ(first.result, 0) << b.errors(first.id);
  const std::int32_t id = first.id;

  b.bridge().pause();
  std::int32_t last = 0;
  for (int i = 0; i < kv::ApiSystem::kTimeoutsToClose; ++i) {
    double hz = 0, dc = 0, peak = 0, rms = 0;
    last = kv::GetGeneratorSettings(b.api(), id, hz, dc, peak, rms);
  }
  const std::string errors = b.errors(id);
  EXPECT_NE(errors.find("34 Received no response to command."), std::string::npos) << errors;
  EXPECT_NE(errors.find("54 Too many command response timeouts."), std::string::npos) << errors;
  EXPECT_NE(last, 0);
  EXPECT_FALSE(b.api().IsDeviceOpen(id));

  b.bridge().resume();
  // ser2net lets the old connection go when it runs again.
  Opened again;
  for (int attempt = 0; attempt < 20 && again.result != 0; ++attempt) {
    if (attempt > 0) {
      b.errors(again.id);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    again = openAndIdentify(b.api());
  }
  EXPECT_EQ(again.result, 0) << b.errors(again.id);
  EXPECT_EQ(again.description, first.description);
}

INSTANTIATE_TEST_SUITE_P(Routes, Bridged, ::testing::Values(Route::RawBridge, Route::Rfc2217Bridge),
                         [](const ::testing::TestParamInfo<Route> &info) { return routeName(info.param); });

} // namespace
