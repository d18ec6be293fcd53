// What the debug window's live log costs the user-interface thread. The main
// window refreshes at its full rate (a tick every 200 ms with the panels'
// register reads) against the simulated instrument, and the log view takes the
// new lines every 100 ms. Only the log view's own work is timed: its tick and
// the repaint that follows, in CPU time of the user-interface thread (the
// simulated instrument runs on its own thread and is not counted).
#include "app/diagnostics/ui/frmDebug.h"
#include "app/registers/modApiRingGenerator.h"
#include "controls/controls2/kvListBox.h"
#include "sim/Simulator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>

#include <ctime>
#include <memory>

namespace {

QApplication &app() {
  static int argc = 1;
  static char name[] = "bench_debug_log";
  static char *argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication instance(argc, argv);
  return instance;
}

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class NoBoxes : public kv::BigLibMessageBox {
public:
  kv::MsgBoxAnswer show(kv::MsgBoxIcon, kv::MsgBoxButtons, const std::string &, const std::string &) override {
    return kv::MsgBoxAnswer::Ok;
  }
};

// The simulated instrument, a connection to it, and the debug window showing
// its Communication view.
struct World {
  World() {
    app();
    std::string error;
    if (!sim.start(&error)) {
      ok = false;
      return;
    }
    ports.setOverride(1, sim.slavePath());
    ok = api.OpenDevice("COM: 1", id) == 0;
    window = std::make_unique<kv::frmDebug>(api, log, &boxes);
    window->Init(nullptr, id);
    window->resize(800, 520);
    window->show();
    window->findChild<QListWidget *>("lstViews")->setCurrentRow(kv::frmDebug::ViewCommunication);
    list = window->findChild<kv::kvListBox *>("lstLog");
    QCoreApplication::processEvents();
  }
  ~World() {
    window.reset();
    api.CloseDevice(id);
    sim.stop();
  }

  // One tick of the main window's refresh: the readings every panel takes on
  // every tick, and the settings of the panel whose turn it is.
  void refreshTick(int slot) {
    double a = 0, b = 0, c = 0, d = 0, e = 0;
    std::int32_t i = 0, j = 0, k = 0;
    bool f1 = false, f2 = false, f3 = false;
    kv::ReadVoltage(api, id, false, a, b, c, d, e, i);
    kv::ReadCurrent(api, id, false, a, b, c, d, e, i);
    kv::ReadResistance(api, id, a, b, i);
    kv::ReadImpedance(api, id, a, b, c, d, i, j);
    kv::GetHookState(api, id, f1);
    kv::GetGeneratorState(api, id, i, f1, f2, f3);
    kv::GetSequencerState(api, id, i, j);
    kv::GetDigitalInputA(api, id, i, j, k);
    kv::GetDigitalInputB(api, id, i, j, k);
    kv::GetCaptureStatus(api, id, i, j);
    switch (slot) {
    case 0:
      kv::GetMeasurementSettings(api, id, a, i, j, b, k);
      break;
    case 1:
      kv::GetHookDetectSettings(api, id, a, b, i, j, k);
      kv::GetOffHookAction(api, id, i);
      break;
    case 2:
      kv::GetGeneratorSettings(api, id, a, b, c, d);
      kv::GetWaveshape(api, id, i);
      kv::GetPhaseSettings(api, id, a, b, i);
      break;
    case 3:
      kv::GetDigitalOutputs(api, id, i, j, k);
      kv::GetBncOutput(api, id, i, a);
      kv::GetBncInput(api, id, i, a, b);
      break;
    default:
      kv::GetFeedResistor(api, id, i);
      kv::GetLineSwitches(api, id, f1, f2, f3, f1);
      kv::GetExternalSwitch(api, id, f1);
      kv::GetGroundSwitch(api, id, f1);
      break;
    }
  }

  // The log view's tick and the repaint it asks for, in CPU seconds.
  double logTick() {
    const double start = threadCpuSeconds();
    window->timLog_Timer();
    const double ticked = threadCpuSeconds();
    QCoreApplication::processEvents();
    const double painted = threadCpuSeconds();
    tickCpu += ticked - start;
    paintCpu += painted - ticked;
    ++ticks;
    return painted - start;
  }
  void reportSplit(benchmark::State &state) const {
    if (ticks > 0) {
      state.counters["tick_us"] = tickCpu / static_cast<double>(ticks) * 1e6;
      state.counters["paint_us"] = paintCpu / static_cast<double>(ticks) * 1e6;
    }
  }
  double tickCpu = 0;
  double paintCpu = 0;
  std::int64_t ticks = 0;

  kvsim::Simulator sim;
  kv::CommLog log;
  kv::PortMap ports{nullptr, nullptr, nullptr};
  kv::ApiSystem api{log, ports, kv::SystemClock::instance()};
  NoBoxes boxes;
  std::unique_ptr<kv::frmDebug> window;
  kv::kvListBox *list = nullptr;
  std::int32_t id = 0;
  bool ok = true;
};

// One iteration is one second of the program: five refresh ticks of the main
// window and ten ticks of the log view. The time reported is the log view's
// CPU time in that second; "refresh_cpu_s" is what the refresh itself took.
void BM_LogViewCpuPerSecond_FullRateRefresh(benchmark::State &state) {
  World w;
  if (!w.ok) {
    state.SkipWithError("the simulated instrument did not start");
    return;
  }
  for (int i = 0; i < 10; ++i) { // fill the list to its 500 lines first
    w.refreshTick(i % 5);
    w.logTick();
  }
  double refreshCpu = 0;
  std::int64_t seconds = 0;
  const long long framesBefore = w.sim.framesReceived();
  for (auto _ : state) {
    double viewCpu = 0;
    for (int slot = 0; slot < 5; ++slot) {
      const double start = threadCpuSeconds();
      w.refreshTick(slot);
      refreshCpu += threadCpuSeconds() - start;
      viewCpu += w.logTick();
      viewCpu += w.logTick();
    }
    ++seconds;
    state.SetIterationTime(viewCpu);
  }
  // Every frame is logged as sent and its answer as received: two lines or more.
  const double perSecond = seconds > 0 ? 1.0 / static_cast<double>(seconds) : 0.0;
  state.counters["frames_per_s"] = static_cast<double>(w.sim.framesReceived() - framesBefore) * perSecond;
  state.counters["list_lines"] = static_cast<double>(w.list->ItemCount());
  state.counters["refresh_cpu_s"] = refreshCpu * perSecond;
  w.reportSplit(state);
}
BENCHMARK(BM_LogViewCpuPerSecond_FullRateRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One tick of the log view with `lines` new entries while the list already
// holds its 500 lines: the cost must follow the new lines, not the list.
void BM_LogViewTick_FullList(benchmark::State &state) {
  World w;
  if (!w.ok) {
    state.SkipWithError("the simulated instrument did not start");
    return;
  }
  const int lines = static_cast<int>(state.range(0));
  auto addLines = [&](int n) {
    for (int i = 0; i < n; ++i) {
      w.log.AddCommLogEntry(kv::CommLogValue::text(">21=25:@" + std::to_string(i % 16)), kv::CommLogKind::FrameTX);
    }
  };
  addLines(499);
  w.logTick();
  addLines(499);
  w.logTick();
  for (auto _ : state) {
    addLines(lines);
    state.SetIterationTime(w.logTick());
  }
  state.SetItemsProcessed(state.iterations() * lines);
  w.reportSplit(state);
}
BENCHMARK(BM_LogViewTick_FullList)->Arg(1)->Arg(20)->Arg(100)->Arg(499)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
