// The engine without a picture: preparing a capture for drawing, reducing a
// trace to its pixel columns, and a whole paint against a surface that draws
// nothing (the engine's own share of a redraw).
#include "app/graphs/CaptureGraphModel.h"
#include "app/graphs/GraphDecimate.h"
#include "app/graphs/clsGraph.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Builds a capture of n samples of a 20 Hz wave. t advances by 1/4000 per sample, so one period
// spans 200 samples and 4092 samples hold about 20.5 periods.
kv::CaptureData ringing(int n) {
  kv::CaptureData c;
  c.SampleRate = 4;
  c.SampleCount = n;
  // Both columns get n + 1 entries, but the loop fills only the first n, so the last entry stays
  // 0.0.
  c.Volts.resize(static_cast<std::size_t>(n) + 1, 0.0);
  c.Milliamps.resize(static_cast<std::size_t>(n) + 1, 0.0);
  for (int i = 0; i < n; ++i) {
    const double t = i / 4000.0;
    // Voltage swings 85 around -48, from -133 up to 37. Current is a 12 mA cosine a quarter period
    // ahead of it.
    c.Volts[static_cast<std::size_t>(i)] = -48 + 85 * std::sin(2 * M_PI * 20 * t);
    c.Milliamps[static_cast<std::size_t>(i)] = 12 * std::cos(2 * M_PI * 20 * t);
  }
  return c;
}

// Surface that draws nothing and counts primitives in calls: one per line, dot or text, and one
// per point of a polyline. Text metrics are fixed at 6 per character and 13 high.
class NullSurface : public kv::GraphSurface {
public:
  void Clear() override {}
  void SetPen(const kv::GraphPen &) override {}
  void DrawLine(double, double, double, double, kv::GraphBox) override { ++calls; }
  void DrawPolyline(std::span<const kv::GraphPoint> p) override { calls += static_cast<std::int64_t>(p.size()); }
  void SetPoint(double, double) override { ++calls; }
  double TextWidth(std::string_view t) override { return 6.0 * static_cast<double>(t.size()); }
  double TextHeight(std::string_view) override { return 13; }
  void PrintText(double, double, std::string_view) override { ++calls; }
  std::int64_t calls = 0;
};

void BM_PrepareCapturePlot(benchmark::State &state) {
  const kv::CaptureData c = ringing(static_cast<int>(state.range(0)));
  kv::CapturePlot plot;
  // The capture is built once, outside the loop. Each pass prepares into the same plot, and
  // passing VoltageBound to DoNotOptimize keeps the work from being dropped.
  for (auto _ : state) {
    kv::PrepareCapturePlot(0, c, plot);
    benchmark::DoNotOptimize(plot.VoltageBound);
  }
}
BENCHMARK(BM_PrepareCapturePlot)->Arg(4092)->Arg(65535)->Unit(benchmark::kMicrosecond);

void BM_DecimateMinMax(benchmark::State &state) {
  kv::CapturePlot plot;
  kv::PrepareCapturePlot(0, ringing(static_cast<int>(state.range(0))), plot);
  std::vector<kv::GraphPoint> out;
  const auto n = static_cast<std::size_t>(plot.Capture.SampleCount);
  for (auto _ : state) {
    // Reduces samples 0 to n - 1 of the first two data columns, over the whole x range, to 690
    // columns, which is the viewport width used in BM_EnginePaintGraph; out is reused across
    // passes.
    kv::DecimateMinMax(plot.Data.column(0), plot.Data.column(1), 0, n - 1, 0, plot.RangeX.Size, 690, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["points"] = static_cast<double>(out.size());
}
BENCHMARK(BM_DecimateMinMax)->Arg(4092)->Arg(65535)->Unit(benchmark::kMicrosecond);

void BM_EnginePaintGraph(benchmark::State &state) {
  kv::CapturePlot plot;
  kv::PrepareCapturePlot(0, ringing(4092), plot);
  kv::clsGraph g;
  NullSurface s;
  g.SetPaintObject(&s, false);
  g.SetViewPort(55, 15, 690, 465, true);
  g.SetGraphRange(0, plot.RangeX.Start, plot.RangeX.Size);
  g.SetGraphRange(1, plot.RangeVolts.Start, plot.RangeVolts.Size);
  g.SetGraphRange(2, plot.RangeAmps.Start, plot.RangeAmps.Size);
  for (int a = 0; a < 3; ++a) {
    g.SetAxisFormat(a, true, false, false, a == 2 ? 690.0f : 0.0f, a == 2 ? 2 : 1, 1, 1, 5, 3, -1, -1);
    g.SetAxisTextFormat(a, 1, "0.0", " V ", true, true, false, 1);
  }
  g.SetGraphType({1, 1});
  g.SetReduceTraces(state.range(0) != 0);
  for (auto _ : state) {
    g.PaintGraph(plot.Data, false, 0, -1);
  }
  // Average surface calls per paint; polylines count their points, so this tracks how many points
  // one paint emits with and without reduction.
  state.counters["calls/paint"] = static_cast<double>(s.calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EnginePaintGraph)->ArgName("reduced")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
