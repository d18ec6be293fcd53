// The graph engine and the capture graph's arithmetic given arbitrary ranges,
// steps, formats and data (not-a-number, infinities, huge and tiny values): a
// paint must end, with a bounded number of drawing calls, and never read
// outside the data.
#include "app/graphs/CaptureGraphModel.h"
#include "app/graphs/CaptureGraphView.h"
#include "app/graphs/GraphLabels.h"
#include "app/graphs/clsGraph.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Reads past the end of the data yield zeros instead of failing, so every input drives a whole
// paint.
class Input {
public:
  Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
  double number() {
    double v = 0;
    take(&v, sizeof v);
    return v;
  }
  float single() {
    float v = 0;
    take(&v, sizeof v);
    return v;
  }
  // Returns 0..count-1 from one byte, and 0 when count is not positive.
  int small(int count) {
    std::uint8_t b = 0;
    take(&b, 1);
    return count > 0 ? b % count : 0;
  }
  // True for odd bytes.
  bool flag() { return small(2) == 1; }
  bool empty() const { return at_ >= size_; }

private:
  void take(void *out, std::size_t n) {
    // Clamping at_ to size_ first keeps the subtraction from wrapping: with size_ 10, at_ 8 and n
    // 8, k is 2 and the other six bytes of out keep their zeros.
    const std::size_t k = std::min(n, size_ - std::min(at_, size_));
    std::memcpy(out, data_ + at_, k);
    // at_ advances by the full n even on a short read, so every later read copies nothing.
    at_ += n;
  }
  const std::uint8_t *data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Counts drawing calls, a polyline counting each of its points, and measures text at a fixed 5
// units per character and 11 high so layout depends only on the input.
class CountingSurface : public kv::GraphSurface {
public:
  void Clear() override { ++calls; }
  void SetPen(const kv::GraphPen &) override { ++calls; }
  void DrawLine(double, double, double, double, kv::GraphBox) override { ++calls; }
  void DrawPolyline(std::span<const kv::GraphPoint> p) override { calls += p.size(); }
  void SetPoint(double, double) override { ++calls; }
  double TextWidth(std::string_view t) override { return 5.0 * static_cast<double>(t.size()); }
  double TextHeight(std::string_view) override { return 11; }
  void PrintText(double, double, std::string_view) override { ++calls; }
  std::size_t calls = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Input in(data, size);
  kv::clsGraph g;
  CountingSurface s;
  g.SetPaintObject(&s, false);
  // Viewport values run 0..199 and 0..1999.
  g.SetViewPort(in.small(200), in.small(200), in.small(2000), in.small(2000), in.flag());
  // One to four axes are set up.
  const int axes = 1 + in.small(4);
  for (int a = 0; a < axes; ++a) {
    g.SetGraphRange(a, in.number(), in.number());
    g.SetAxisFormat(a, in.flag(), in.flag(), in.flag(), in.single(), in.small(3), in.small(3), in.small(3),
                    in.single(), in.single(), in.single(), in.single());
    // The last argument runs from -1 to 3.
    g.SetAxisTextFormat(a, in.small(5), in.flag() ? "0.00" : "000", in.flag() ? " V" : "", in.flag(), in.flag(),
                        in.flag(), in.small(5) - 1);
  }
  std::vector<std::int32_t> types;
  for (int k = 0; k < axes; ++k) {
    // One type from 0 to 8 per axis.
    types.push_back(in.small(9));
  }
  g.SetGraphType(types);
  // Up to 255 points, and the data has one column more than there are axes.
  const int points = in.small(256);
  kv::GraphData d(axes + 1, points);
  for (int c = 0; c <= axes; ++c) {
    for (int i = 0; i < points; ++i) {
      d.at(c, i) = in.number();
    }
  }
  g.SetReduceTraces(in.flag());
  // Both offsets run from -20 to 279, so negative values are tried.
  g.PaintGraph(d, in.flag(), in.small(300) - 20, in.small(300) - 20);
  // Bounded work: axes are capped in ticks, series in points.
  if (s.calls > 2000000) {
    std::abort();
  }
  (void)kv::AxisLabelText(in.number(), in.number(), g.axisFormat(0), in.small(5), in.flag());
  (void)kv::NiceBound(in.number());
  (void)kv::CurrentBound(in.number(), in.number());
  const kv::GraphViewPort v = kv::CaptureViewPort(in.number(), in.number());
  const kv::CaptureWindow w = kv::ZoomWindow({in.number(), in.number()}, in.number(), in.number(), in.small(256));
  (void)kv::ComputeTriggerMarker(static_cast<std::int32_t>(in.number() > 0 ? 5 : -5), in.small(256),
                                 in.small(256), v, w);
  return 0;
}
