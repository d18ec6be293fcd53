// What the four measurement meters cost per refresh tick: both meter pairs
// shown on a window at the General page's meter size, set up by the panel's
// own meter classes, each tick giving all four a new reading (one layout and
// one paint per meter). With the window's paint events flushed, the cost
// includes putting the frames on the (offscreen) screen. Out-of-range ticks
// also switch the reading's colours.
#include "app/panels/clsLevelMeterPair.h"
#include "app/registers/MeasureFlags.h"
#include "app/registers/MeasurementReadings.h"
#include "controls/levelmeter/kvLevelMeter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

QApplication &application() {
  static int argc = 1;
  static char name[] = "bench_measurements";
  static char *argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  static QApplication app(argc, argv);
  return app;
}

// Made first, so the application exists before any widget.
struct WithApplication {
  WithApplication() { application(); }
};

struct Meters : WithApplication {
  QWidget window;
  std::array<kv::kvLevelMeter *, 4> controls{};
  std::array<kv::panels::clsLevelMeterPair, 2> pairs;

  explicit Meters(bool minMaxShown) {
    auto *row = new QHBoxLayout(&window);
    for (auto &c : controls) {
      c = new kv::kvLevelMeter(&window);
      c->setMinimumSize(170, 200);
      row->addWidget(c);
    }
    for (int q = 0; q < 2; ++q) {
      kv::panels::clsLevelMeterPair &pair = pairs[static_cast<std::size_t>(q)];
      pair.Init(controls[static_cast<std::size_t>(2 * q)], controls[static_cast<std::size_t>(2 * q + 1)], false,
                true);
      for (int slot = 0; slot < 2; ++slot) {
        const kv::measure::MeterScale s =
            q == 0 ? kv::measure::voltageScale(slot) : kv::measure::currentScale(slot, false);
        pair.SetScale(slot, s.minimum, s.maximum, s.majorDivision, s.units);
      }
      pair.setShowMinMax(minMaxShown);
    }
    window.resize(720, 220);
    window.show();
    QApplication::processEvents();
  }

  // One tick's readings: ringing voltage and current wandering a little.
  void tick(std::int64_t i, std::int32_t flags) {
    const double wobble = static_cast<double>(i % 20) * 0.1;
    double vdc = -48 + wobble, vac = 87.5 + wobble, idc = 0.1 * wobble, iac = 12.4 + wobble;
    pairs[0].SetReadings(0, vdc, -49, -46, flags, false);
    pairs[0].SetReadings(1, vac, 0, 0, flags, false);
    pairs[1].SetReadings(0, idc, -0.5, 0.5, flags, false);
    pairs[1].SetReadings(1, iac, 0, 0, flags, false);
  }
};

void BM_FourMetersPerTick(benchmark::State &state) {
  Meters m(state.range(0) != 0);
  std::int64_t i = 0;
  for (auto _ : state) {
    m.tick(i++, 0);
  }
}
BENCHMARK(BM_FourMetersPerTick)->Arg(0)->Arg(1)->ArgName("minmax")->Unit(benchmark::kMicrosecond);

void BM_FourMetersPerTickOnScreen(benchmark::State &state) {
  Meters m(true);
  std::int64_t i = 0;
  for (auto _ : state) {
    m.tick(i++, 0);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_FourMetersPerTickOnScreen)->Unit(benchmark::kMicrosecond);

void BM_FourMetersAlternatingOutOfRange(benchmark::State &state) {
  Meters m(true);
  std::int64_t i = 0;
  for (auto _ : state) {
    m.tick(i, (i & 1) != 0 ? kv::kFlagOutOfRange : 0);
    ++i;
  }
}
BENCHMARK(BM_FourMetersAlternatingOutOfRange)->Unit(benchmark::kMicrosecond);

} // namespace
