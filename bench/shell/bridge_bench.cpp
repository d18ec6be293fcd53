// What a network serial server in the path costs: the same simulated
// instrument reached directly through its pseudo-terminal and through a
// ser2net raw TCP bridge on loopback, in one run, as a ratio (goal: within
// 1.5x). Two operations a user waits for:
//   identify  opening the port and the identity read (a connect)
//   tick      one refresh tick of the connected main window (the median of
//             five one-second cycles, so every panel's turn counts)
// Argument 1: the instrument answers at the serial line's pace (11520 bytes/s),
// as a real one does; 0: at once, which shows the bridge's own overhead.
#include "app/protocol/modApiSystem.h"
#include "app/shell/AppInfo.h"
#include "app/shell/AppWorld.h"
#include "app/shell/frmMain.h"
#include "bench/support/ProgramBench.h"
#include "sim/Simulator.h"
#include "tests/support/Ser2netBridge.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Opening, the identity read and closing, `count` times; the median in ms.
double identifyMs(const std::string &target, int count, bool &ok) {
  kv::CommLog log;
  kv::PortMap ports(nullptr, nullptr, nullptr);
  ports.setOverride(1, target);
  kv::ApiSystem api(log, ports, kv::SystemClock::instance());
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    const auto t0 = Clock::now();
    std::int32_t id = 0;
    ok = ok && api.OpenDevice("COM: 1", id) == 0;
    api.CloseDevice(id);
    times.push_back(msSince(t0));
  }
  return median(times);
}

// The main window connected to `target`; ticks driven by hand.
struct Window {
  explicit Window(const std::string &target) {
    kv::AppOptions options;
    options.iniPath = dir.filePath("Kv5220Ctl.ini").toStdString();
    options.systemPorts = false;
    world = std::make_unique<kv::AppWorld>(options);
    world->setMessageBox(&boxes);
    world->ports().setOverride(1, target);
    window = std::make_unique<kv::frmMain>(*world, info);
    window->Startup(options.iniPath);
    window->timSystem().stop();
  }
  ~Window() {
    window.reset();
    world.reset();
  }
  // The median tick of `cycles` one-second cycles, in ms.
  double tickMs(int cycles) {
    std::vector<double> times;
    for (int i = 0; i < cycles * 5; ++i) {
      const auto t0 = Clock::now();
      window->timSystem_Timer();
      times.push_back(msSince(t0));
      QCoreApplication::processEvents();
    }
    return median(times);
  }
  QTemporaryDir dir;
  kvbench::SilentBoxes boxes;
  kv::AppInfo info;
  std::unique_ptr<kv::AppWorld> world;
  std::unique_ptr<kv::frmMain> window;
};

void BridgeAgainstPseudoTerminal(benchmark::State &state) {
  QStandardPaths::setTestModeEnabled(true);
  kvsim::SimulatorOptions simOptions;
  simOptions.faults.paceWire = state.range(0) != 0;
  kvsim::Simulator sim(simOptions);
  std::string error;
  if (!sim.start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  kvtest::Ser2netBridge bridge(sim.slavePath());
  if (!bridge.error().empty()) {
    state.SkipWithError(bridge.error().c_str());
    return;
  }
  for (auto _ : state) {
    bool ok = true;
    const double identifyDirect = identifyMs(sim.slavePath(), 15, ok);
    const double identifyBridge = identifyMs(bridge.rawAddress(), 15, ok);
    double tickDirect = 0, tickBridge = 0;
    {
      Window direct(sim.slavePath());
      ok = ok && direct.window->deviceInfo().Connected;
      tickDirect = direct.tickMs(5);
    }
    {
      Window bridged(bridge.rawAddress());
      ok = ok && bridged.window->deviceInfo().Connected;
      tickBridge = bridged.tickMs(5);
    }
    if (!ok) {
      state.SkipWithError("a route did not connect");
      break;
    }
    state.counters["identify_ms_direct"] = identifyDirect;
    state.counters["identify_ms_bridge"] = identifyBridge;
    state.counters["identify_ratio"] = identifyBridge / identifyDirect;
    state.counters["tick_ms_direct"] = tickDirect;
    state.counters["tick_ms_bridge"] = tickBridge;
    state.counters["tick_ratio"] = tickBridge / tickDirect;
  }
  sim.stop();
}
BENCHMARK(BridgeAgainstPseudoTerminal)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
