// How long the window's thread is kept from its events while the program
// talks to an instrument that answers late (0, 16 ms as behind a USB serial
// adapter, 150 ms): the real main window runs its 200 ms refresh timer, a
// user types a frequency and changes a list half-way, and a probe thread asks
// the window's event loop to answer every 20 ms. Reports the longest wait for
// an answer and the 99th percentile, with the ticks and frames of the run.
// KV_BENCH_SECONDS sets the length of each run (default 30).
#include "app/shell/AppInfo.h"
#include "app/shell/AppWorld.h"
#include "app/shell/frmMain.h"
#include "bench/support/ProgramBench.h"
#include "controls/controls2/kvComboBox.h"
#include "sim/Simulator.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Asks the window's thread to answer every 20 ms and keeps how long each
// answer took.
class EventLoopProbe {
public:
  explicit EventLoopProbe(QObject *target) : target_(target) {
    thread_ = std::thread([this] {
      while (!stop_) {
        const auto asked = Clock::now();
        QMetaObject::invokeMethod(
            target_,
            [this, asked] {
              // Answers that come after the run has ended measure its end, not the window.
              if (stop_) {
                return;
              }
              const double ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
              std::lock_guard lock(mutex_);
              waits_.push_back(ms);
              if (ms > longest_) {
                longest_ = ms;
                longestAt_ = std::chrono::duration<double>(asked - started_).count();
              }
            },
            Qt::QueuedConnection);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~EventLoopProbe() { stopNow(); }
  void stopNow() {
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
  }
  std::vector<double> waits() {
    std::lock_guard lock(mutex_);
    return waits_;
  }
  // Seconds into the run at which the longest wait began.
  double longestAt() {
    std::lock_guard lock(mutex_);
    return longestAt_;
  }

private:
  QObject *target_;
  const Clock::time_point started_ = Clock::now();
  double longest_ = 0;
  double longestAt_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<double> waits_;
  std::thread thread_;
};

void WindowThreadStall(benchmark::State &state) {
  const int delayMs = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  const kv::AppOptions options = kvbench::benchProgramOptions(dir);
  kvsim::SimulatorOptions simOptions;
  simOptions.faults.delayMs = delayMs;
  kvsim::Simulator sim(simOptions);
  std::string error;
  if (!sim.start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  kvbench::SilentBoxes boxes;
  for (auto _ : state) {
    kv::AppWorld world(options);
    world.setMessageBox(&boxes);
    world.ports().setOverride(1, sim.slavePath());
    kv::AppInfo info;
    kv::frmMain window(world, info);
    int ticks = 0;
    QObject::connect(&window, &kv::frmMain::TickDone, [&ticks] { ++ticks; });
    window.Startup(options.iniPath);
    QApplication::setActiveWindow(&window);
    const long long frames0 = sim.framesReceived();

    const int runMs = kvbench::runSeconds() * 1000;
    QTimer::singleShot(runMs / 3, &window, [&window] {
      kv::SettingBox *box = window.txtSetting[0];
      QTest::mouseClick(box, Qt::LeftButton);
      QTest::keyClick(box, Qt::Key_End);
      for (int i = 0; i < 8; ++i) {
        QTest::keyClick(box, Qt::Key_Backspace);
      }
      QTest::keyClicks(box, "25");
      QTest::keyClick(box, Qt::Key_Return);
    });
    QTimer::singleShot(2 * runMs / 3, &window, [&window] { window.cmbSettings[3]->setListIndex(2); });
    EventLoopProbe probe(&window);
    QTimer::singleShot(runMs, qApp, [&probe] {
      probe.stopNow();
      QCoreApplication::quit();
    });
    QCoreApplication::exec();
    QCoreApplication::processEvents();

    std::vector<double> waits = probe.waits();
    std::sort(waits.begin(), waits.end());
    const auto at = [&waits](double q) {
      return waits.empty() ? 0.0 : waits[static_cast<std::size_t>(q * static_cast<double>(waits.size() - 1))];
    };
    state.counters["longest_stall_ms"] = waits.empty() ? 0.0 : waits.back();
    state.counters["p99_stall_ms"] = at(0.99);
    state.counters["median_ms"] = at(0.5);
    state.counters["longest_at_s"] = probe.longestAt();
    state.counters["ticks"] = ticks;
    state.counters["frames"] = static_cast<double>(sim.framesReceived() - frames0);
    window.close();
  }
  sim.stop();
}
BENCHMARK(WindowThreadStall)->Arg(0)->Arg(16)->Arg(150)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
