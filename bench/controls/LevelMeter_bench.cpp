// Cost of the level meter's repaints: levels and labels only (the scale image
// is reused), the panel's pattern (AutoUpdate off, levels, AutoUpdate on), and
// a full Update (layout, scale image and paint). Frames are painted into the
// control's image; showing it on screen is not included.
#include "controls/levelmeter/kvLevelMeter.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

QApplication &application() {
  static int argc = 1;
  static char name[] = "bench_levelmeter";
  static char *argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  static QApplication app(argc, argv);
  return app;
}

// A 150 x 300 meter set up as the measurements panel sets up its meters.
std::unique_ptr<kv::kvLevelMeter> panelMeter() {
  application();
  auto m = std::make_unique<kv::kvLevelMeter>();
  m->resize(150, 300);
  m->setAutoUpdate(false);
  m->setColour_Background(kv::kvRGB(255, 255, 255));
  m->setScaleMin(-300);
  m->setScaleMax(300);
  m->setMajorDivision(50);
  m->setScaleFormat("0");
  m->setUnits("V(dc)");
  m->setArrowScale(0.6);
  m->setMinMaxMargin(12);
  for (int k = 1; k <= 3; ++k) {
    auto label = m->MinMax_Add();
    label->setSuffix(" ");
    label->setLevelFormat("0.0");
  }
  auto column = m->LevelMeter(1);
  column->setWidth(40);
  column->AddLevelDisplay("BarGraph");
  column->AddLevelDisplay("BarGraph");
  column->LevelDisplay(2)->setDrawnFromZero(true);
  m->setAutoUpdate(true);
  m->show();
  return m;
}

double level(std::int64_t i) {
  return -250.0 + static_cast<double>(i % 500);
}

void BM_LevelsAndLabelsRepaint(benchmark::State &state) {
  auto m = panelMeter();
  std::int64_t i = 0;
  for (auto _ : state) {
    const double v = level(i++);
    m->UpdateAllLevels({{}, {0, v - 20, v, v + 20}});
    m->UpdateMinMaxDisplays({0, v - 20, v, v + 20});
  }
  benchmark::DoNotOptimize(m->FramesPainted());
}
BENCHMARK(BM_LevelsAndLabelsRepaint)->Unit(benchmark::kMicrosecond);

void BM_PanelReadingWithAutoUpdateOff(benchmark::State &state) {
  auto m = panelMeter();
  std::int64_t i = 0;
  for (auto _ : state) {
    const double v = level(i++);
    m->setAutoUpdate(false);
    m->UpdateAllLevels({{}, {0, v - 20, v, v + 20}});
    m->UpdateMinMaxDisplays({0, v - 20, v, v + 20});
    m->setAutoUpdate(true);
  }
  benchmark::DoNotOptimize(m->FramesPainted());
}
BENCHMARK(BM_PanelReadingWithAutoUpdateOff)->Unit(benchmark::kMicrosecond);

void BM_FullUpdate(benchmark::State &state) {
  auto m = panelMeter();
  for (auto _ : state) {
    m->Update();
  }
  benchmark::DoNotOptimize(m->FramesPainted());
}
BENCHMARK(BM_FullUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
