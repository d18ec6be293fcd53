// What the refresh loop costs the program: the main window connected to the
// simulated instrument (paced at the wire rate) runs its real 200 ms timer for
// a while, and the user-interface thread's CPU time is set against the wall
// time. The simulator runs on its own thread, so its work is not counted.
// KV_BENCH_SECONDS shortens or lengthens the run (default 30).
#include "app/shell/AppInfo.h"
#include "app/shell/AppWorld.h"
#include "app/shell/frmMain.h"
#include "bench/support/ProgramBench.h"
#include "sim/Simulator.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace {

using kvbench::SilentBoxes;

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void RefreshLoopCpuPerWall(benchmark::State &state) {
  QTemporaryDir dir;
  const kv::AppOptions options = kvbench::benchProgramOptions(dir);
  kvsim::SimulatorOptions simOptions;
  simOptions.faults.paceWire = true;
  kvsim::Simulator sim(simOptions);
  std::string error;
  if (!sim.start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  kv::AppWorld world(options);
  SilentBoxes boxes;
  world.setMessageBox(&boxes);
  world.ports().setOverride(1, sim.slavePath());
  kv::AppInfo info;
  int ticks = 0;
  for (auto _ : state) {
    kv::frmMain window(world, info);
    QObject::connect(&window, &kv::frmMain::TickDone, [&ticks] { ++ticks; });
    window.Startup(options.iniPath);
    const double cpu0 = threadCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    QTimer::singleShot(kvbench::runSeconds() * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    const double cpu = threadCpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    state.counters["cpu_per_wall"] = cpu / wall;
    state.counters["ticks"] = ticks;
    state.counters["frames_to_instrument"] = static_cast<double>(sim.framesReceived());
    window.timSystem().stop();
  }
  sim.stop();
}
BENCHMARK(RefreshLoopCpuPerWall)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
