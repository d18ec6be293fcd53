/*
 * Feeds arbitrary bytes to the level meter's scale and min/max label geometry, checking only that
 * every call returns without fault. Input hands out fixed-size values in order from the front of
 * the data, and once too few bytes remain a value comes back zero-initialised. The scale geometry
 * g built from the settings drives the ticks, their formatted values, each label's clamped row and
 * the layout parameters, so it must be computed before any of them.
 */
#include "controls/levelmeter/LevelMeterGeometry.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Input {
  const std::uint8_t *data;
  std::size_t size;
  // memcpy reads without alignment demands. With too few bytes left nothing is consumed and T{} is
  // returned, so with 3 bytes left take<double>() gives 0.0 and a later take<uint8_t>() still
  // reads the first of them.
  template <class T> T take() {
    T value{};
    if (size >= sizeof(T)) {
      std::memcpy(&value, data, sizeof(T));
      data += sizeof(T);
      size -= sizeof(T);
    }
    return value;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Input in{data, size};
  kv::ScaleSettings s;
  s.scaleMax = in.take<double>();
  s.scaleMin = in.take<double>();
  s.logScale = (in.take<std::uint8_t>() & 1) != 0;
  s.majorDivision = in.take<double>();
  s.numMinorDivisions = in.take<std::int32_t>();
  // The moduli keep top below 2000 and height below 4000, so the bottom row top + height stays
  // below 6000.
  const int top = in.take<std::uint16_t>() % 2000;
  const int height = in.take<std::uint16_t>() % 4000;
  const double labelHeight = in.take<double>();
  const auto g = s.logScale ? kv::ComputeLogScale(top, top + height, s, labelHeight)
                            : kv::ComputeLinearScale(top, top + height, s, labelHeight);
  const auto ticks = s.logScale ? kv::LogScaleTicks(g) : kv::LinearScaleTicks(g);
  // At most 50 ticks are formatted however many the scale yields.
  for (std::size_t i = 0; i < ticks.size() && i < 50; ++i) {
    (void)kv::FormatScaleValue(ticks[i].value, "#,##0.0", s.logScale);
  }
  (void)kv::FormatScaleValue(in.take<double>(), std::string(reinterpret_cast<const char *>(in.data), in.size),
                             true);

  std::vector<kv::MinMaxLabel> labels;
  for (int k = 1; k <= 4; ++k) {
    kv::MinMaxLabel l;
    l.listPosition = k;
    l.level = in.take<double>();
    // Each label's row is its level mapped onto the scale, then clamped between g.top and
    // g.bottom.
    l.y = kv::ClampPointerRow(kv::ValueToY(g, l.level), g.top, g.bottom);
    l.textWidth = in.take<std::uint8_t>();
    l.textHeight = in.take<std::uint8_t>();
    labels.push_back(l);
  }
  kv::MinMaxParams p;
  p.scaleTop = g.top;
  p.scaleBottom = g.bottom;
  p.clientHeight = top + height + 40;
  // The pivot takes one of six values, 0 to 5.
  p.pivot = in.take<std::uint8_t>() % 6;
  p.arrowScale = in.take<double>();
  kv::LayoutMinMaxLabels(labels, p);
  // Leader geometry is computed per label only after LayoutMinMaxLabels has placed them all.
  for (std::size_t i = 0; i < labels.size(); ++i) {
    (void)kv::MinMaxLeaderGeometry(labels, i, p);
  }
  return 0;
}
