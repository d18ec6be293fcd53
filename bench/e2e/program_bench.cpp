// What the whole program costs the user's machine, on the simulated
// instrument (the refresh loop's CPU share is bench_refresh's):
//   TickRepaint     one tick's repaint of the four meters and of the capture
//                   graph holding 4,092 samples (a kept capture, and a new one)
//   StartUp         from starting Kv5220Ctl to its first command on the wire
//                   and to its first refresh tick, read from the simulated
//                   instrument's transcript
//   MemoryWithDebugLog  resident size while the real 200 ms timer refreshes
//                   with the debug window's live log open, at a checkpoint a
//                   fifth of the way in and at the end, and the growth between
// KV_BENCH_MEMORY_SECONDS sets the memory run (default 20; 600 for ten minutes).
#include "app/graphs/ui/clsCaptureGraph.h"
#include "app/shell/AppInfo.h"
#include "app/shell/AppWorld.h"
#include "app/shell/frmMain.h"
#include "bench/support/ProgramBench.h"
#include "controls/controls2/kvTabStrip.h"
#include "controls/levelmeter/kvLevelMeter.h"
#include "sim/Simulator.h"
#include "support/CaptureFrames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

using kvbench::SilentBoxes;

int envSeconds(const char *name, int fallback) {
  const char *text = std::getenv(name);
  const int seconds = text != nullptr ? std::atoi(text) : fallback;
  return seconds > 0 ? seconds : fallback;
}

// The program's world and window on one simulated instrument at "COM: 1".
struct Program {
  explicit Program(bool paceWire) {
    QStandardPaths::setTestModeEnabled(true);
    kvsim::SimulatorOptions simOptions;
    simOptions.faults.paceWire = paceWire;
    sim = std::make_unique<kvsim::Simulator>(simOptions);
    sim->start(&error);
    kv::AppOptions options;
    options.iniPath = dir.filePath("Kv5220Ctl.ini").toStdString();
    options.systemPorts = false;
    world = std::make_unique<kv::AppWorld>(options);
    world->setMessageBox(&boxes);
    world->ports().setOverride(1, sim->slavePath());
    info.SettingsFilePath = dir.filePath("Settings.dat").toStdString();
    window = std::make_unique<kv::frmMain>(*world, info);
    window->Startup(options.iniPath);
  }
  ~Program() {
    window.reset();
    world.reset();
    sim->stop();
  }
  bool connected() const { return window->deviceInfo().Connected; }
  // False, with the benchmark skipped and the cause named, when not connected.
  bool connectedFor(benchmark::State &state) const {
    if (!connected()) {
      state.SkipWithError(("not connected: " + error).c_str());
    }
    return connected();
  }

  QTemporaryDir dir;
  std::string error;
  SilentBoxes boxes;
  kv::AppInfo info;
  std::unique_ptr<kvsim::Simulator> sim;
  std::unique_ptr<kv::AppWorld> world;
  std::unique_ptr<kv::frmMain> window;
};

// Ringing of 85 V peak at 20 Hz on -48 V, the current leading it, 4,092 samples.
std::vector<std::uint8_t> ringingCapture(int salt) {
  kvtest::CaptureFrameFields f;
  f.number = static_cast<std::uint8_t>(salt);
  f.rateK = 4;
  constexpr int kSamples = 4092;
  f.fromTrigger = kSamples - kSamples / 5;
  for (int i = 0; i < kSamples; ++i) {
    const double t = i / 4000.0 + salt * 1e-4;
    f.samples.push_back({static_cast<std::int16_t>(std::lround((-48 + 85 * std::sin(2 * M_PI * 20 * t)) * 32)),
                         static_cast<std::int16_t>(std::lround(12 * std::cos(2 * M_PI * 20 * t) * 256))});
  }
  return kvtest::captureFrame(f);
}

// state.range(0): 0 the capture is kept, 1 a new capture arrives every tick.
void TickRepaint(benchmark::State &state) {
  Program p(false);
  if (!p.connectedFor(state)) {
    return;
  }
  kv::frmMain &w = *p.window;
  w.timSystem().stop();
  w.resize(1024, 740);
  // The Capture page once, so that its picture has the size the user sees;
  // then the General page with the meters in front.
  w.ShowPage(5);
  QApplication::processEvents();
  w.ShowPage(1);
  for (int i = 0; i < 5; ++i) {
    w.timSystem_Timer();
  }
  QApplication::processEvents();
  const std::vector<std::uint8_t> blocks[2] = {ringingCapture(1), ringingCapture(2)};
  w.captureGraph().ProcessCapture(w.DeviceID(), blocks[0]);
  w.captureGraph().Redraw();
  const bool newCapture = state.range(0) != 0;
  int n = 0;
  for (auto _ : state) {
    ++n;
    // New readings on every meter, as a refresh tick brings them.
    for (std::size_t k = 0; k < w.lmMeasure.size(); ++k) {
      w.lmMeasure[k]->LevelMeter(1)->LevelDisplay(2)->setLevel(-40.0 + (n % 7) + static_cast<double>(k));
      w.lmMeasure[k]->repaint();
    }
    if (newCapture) {
      w.captureGraph().ProcessCapture(w.DeviceID(), blocks[n % 2]);
    }
    w.captureGraph().Redraw();
  }
  state.counters["meters_painted"] = static_cast<double>(w.lmMeasure[0]->FramesPainted());
  state.counters["samples"] = 4092;
  state.counters["graph_px"] = w.picCapture->width() * w.picCapture->height();
  state.counters["meters_visible"] = w.lmMeasure[0]->isVisible() ? 1 : 0;
}
BENCHMARK(TickRepaint)->ArgName("new_capture")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- start-up: the installed program itself, watched on the wire

// Seconds since midnight UTC of a transcript line's time stamp
// ("2026-12-13T18:16:38.325966Z ..."); negative when the line has none.
double stampSeconds(const std::string &line) {
  if (line.size() < 27 || line[10] != 'T' || line[26] != 'Z') {
    return -1;
  }
  return std::stoi(line.substr(11, 2)) * 3600.0 + std::stoi(line.substr(14, 2)) * 60.0 +
         std::stod(line.substr(17, 9));
}

double nowSecondsOfDayUtc() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::fmod(std::chrono::duration<double>(now).count(), 86400.0);
}

// The stamp of the first transcript line holding `text`, waiting up to 10 s
// for it to be written; negative when it never came.
double firstStampOf(const std::string &transcript, const std::string &text) {
  for (int waited = 0; waited < 5000; ++waited) {
    std::ifstream in(transcript);
    for (std::string line; std::getline(in, line);) {
      if (line.find(text) != std::string::npos) {
        return stampSeconds(line);
      }
    }
    QThread::msleep(2);
  }
  return -1;
}

// Kv5220Ctl as a user starts it, with no saved port, its only serial port the
// simulated instrument's. Its progress is read where an outside observer sees
// it, in the frames on the wire: the identity read that opens the connection,
// then the meter reads that every refresh tick begins with. The splash window
// shows without holding anything up, so it costs only its creation.
void StartUp(benchmark::State &state) {
  double toFirstCommand = 0;
  double toFirstTick = 0;
  for (auto _ : state) {
    QTemporaryDir home;
    const std::string transcript = home.filePath("wire.txt").toStdString();
    kvsim::SimulatorOptions simOptions;
    simOptions.faults.paceWire = true;
    simOptions.transcriptPath = transcript;
    kvsim::Simulator sim(simOptions);
    std::string error;
    if (!sim.start(&error)) {
      state.SkipWithError(("the simulator did not start: " + error).c_str());
      return;
    }
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KV5220_PORT_1", QString::fromStdString(sim.slavePath()));
    for (int n = 2; n <= 20; ++n) {
      env.insert(QString("KV5220_PORT_%1").arg(n), ""); // no other port to try
    }
    QProcess program;
    program.setProgram(KV_PROGRAM_PATH);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    const double t0 = nowSecondsOfDayUtc();
    program.start();
    const double firstCommand = firstStampOf(transcript, " RX ?1:");
    const double firstTick = firstStampOf(transcript, " RX #34(");
    program.terminate();
    program.waitForFinished(5000);
    if (firstCommand < 0 || firstTick < 0) {
      const std::string said = program.readAll().right(400).toStdString();
      state.SkipWithError(("Kv5220Ctl did not connect and refresh within 10 s: " + said).c_str());
      return;
    }
    const auto since = [t0](double stamp) { return std::fmod(stamp - t0 + 86400.0, 86400.0); };
    state.SetIterationTime(since(firstTick));
    toFirstCommand += since(firstCommand);
    toFirstTick += since(firstTick);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["to_first_command_s"] = toFirstCommand / n;
  state.counters["to_first_tick_s"] = toFirstTick / n;
}
BENCHMARK(StartUp)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- memory

double residentMiB() {
  long pages = 0, resident = 0;
  std::ifstream statm("/proc/self/statm");
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void MemoryWithDebugLog(benchmark::State &state) {
  Program p(true);
  if (!p.connectedFor(state)) {
    return;
  }
  kv::frmMain &w = *p.window;
  QApplication::setActiveWindow(&w);
  w.tabMain->setFocus();
  QTest::keyClicks(w.tabMain, "plimsk");
  QTest::keyClick(w.tabMain, Qt::Key_Return);
  QWidget *debug = w.debugWindow();
  if (debug == nullptr) {
    state.SkipWithError("the debug window did not open");
    return;
  }
  if (auto *views = debug->findChild<QListWidget *>("lstViews")) {
    views->setCurrentRow(2); // Communication: the live log
  }
  const int seconds = envSeconds("KV_BENCH_MEMORY_SECONDS", 20);
  for (auto _ : state) {
    double atCheckpoint = 0;
    QTimer::singleShot(seconds * 1000 / 5, qApp, [&] { atCheckpoint = residentMiB(); });
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    const double atEnd = residentMiB();
    state.counters["rss_checkpoint_MiB"] = atCheckpoint;
    state.counters["rss_end_MiB"] = atEnd;
    state.counters["growth_MiB"] = atEnd - atCheckpoint;
    state.counters["seconds"] = seconds;
  }
  w.timSystem().stop();
}
BENCHMARK(MemoryWithDebugLog)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
