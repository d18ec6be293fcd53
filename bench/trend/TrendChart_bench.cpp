// What the trend costs: an hour of readings at five a second (18 000 samples
// of six quantities, ringing in a 2 s on, 4 s off cadence, with a gap) drawn
// into a 1000 x 400 picture over the last minute, ten minutes and hour, with
// and without the reduction of the traces to pixel columns; and one refresh
// taken into the trend while a recording writes its file.
// Run with QT_SCALE_FACTOR=2 for a 200 % screen.
#include "app/trend/TrendLog.h"
#include "app/trend/ui/qtTrendChart.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

QGuiApplication &application() {
  static int argc = 1;
  static char name[] = "bench_trend";
  static char *argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  static QGuiApplication app(argc, argv);
  return app;
}

constexpr int kHour = 3600 * 5;

kv::TrendBuffer hourOfReadings() {
  kv::TrendBuffer buffer;
  for (int i = 0; i < kHour; ++i) {
    kv::TrendSample s;
    s.time = i * 0.2;
    const bool ringing = std::fmod(s.time, 6.0) < 2.0;
    const double noise = 0.05 * std::sin(i * 12.9898);
    s.value = {-48.0 + noise,
               ringing ? 88.5 + noise : 0.0,
               -0.2 + 0.01 * noise,
               ringing ? 12.7 + noise : 0.0,
               2000.0,
               ringing ? 7.1 + noise : kv::kTrendNoValue};
    if (i > kHour / 2 && i < kHour / 2 + 50) {
      s.entry = kv::TrendEntry::LinkLost;
      s.value.fill(kv::kTrendNoValue);
    }
    buffer.push(s);
  }
  return buffer;
}

void BM_DrawHour(benchmark::State &state) {
  application();
  static const kv::TrendBuffer buffer = hourOfReadings();
  // The picture of a window on a screen at QT_SCALE_FACTOR.
  const qreal ratio =
      qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1.0;
  QImage image(QSize(1000, 400) * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  kv::TrendChartPainter chart;
  chart.setReduceTraces(state.range(1) != 0);
  kv::TrendChartOptions options;
  options.span = static_cast<kv::TrendSpan>(state.range(0));
  const QFont font("Sans", 9);
  for (auto _ : state) {
    QPainter painter(&image);
    chart.paint(painter, QRectF(0, 0, 1000, 400), buffer, buffer.back().time, options, font);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  // A look at what was drawn: KV_TREND_PNG=/tmp/trend.png writes one per case.
  if (const char *png = std::getenv("KV_TREND_PNG")) {
    image.save(QString::fromLocal8Bit(png).replace(
        ".png", QString("_%1_%2.png").arg(state.range(0)).arg(state.range(1))));
  }
  std::size_t points = 0;
  for (const auto &s : chart.strips()) {
    points += s.points;
  }
  state.counters["samples per strip"] = static_cast<double>(points) / chart.strips().size();
  state.counters["pixel ratio"] = ratio;
}
BENCHMARK(BM_DrawHour)
    ->ArgNames({"span", "reduce"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond);

void BM_RefreshWhileRecording(benchmark::State &state) {
  const auto path = std::filesystem::temp_directory_path() / "kv_bench_trend.csv";
  kv::TrendLog log;
  log.startRecording(path.string());
  kv::MeterReadings r;
  r.voltageDc = -48.0;
  r.voltageRms = 88.52;
  r.currentDc = -0.21;
  r.currentRms = 12.71;
  r.resistance = 2000;
  r.resistanceFlags = 32;
  r.impedance = 7.123;
  for (auto _ : state) {
    log.addReadings(r);
  }
  state.counters["lines"] = static_cast<double>(log.recordedLines());
  log.stopRecording();
  std::filesystem::remove(path);
}
BENCHMARK(BM_RefreshWhileRecording)->Unit(benchmark::kMicrosecond);

} // namespace
