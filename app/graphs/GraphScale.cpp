/*
 * Turns a shown range into round major and minor steps, and the steps into tick positions and axis
 * fractions. AutomaticSteps derives a raw step from how many labels fit and hands it to
 * RoundedSteps. AxisTicks uses MinorCount on linear axes, or a fixed nine positions per decade on
 * log axes. The AxisMap builders turn a range and an edge into an origin and a scale.
 */
#include "app/graphs/GraphScale.h"

#include <cmath>

namespace kv {

AxisSteps AutomaticSteps(double range, double availableLength, double labelSize) {
  // Example: length 600 with labels of 20 gives 10 labels. A range of 10 then gives a raw step of
  // 1, and RoundedSteps makes that major 1, minor 0.1.
  const double count = std::fabs(availableLength / (3.0 * labelSize));
  double raw = count == 0.0 ? std::fabs(range) / 0.1 : std::fabs(range) / count;
  // A zero range, or a count of 0/0, gives 0 or NaN here; a label size of 0 gives an infinite
  // count. Each falls back to the smallest step.
  if (!(raw > 0.0) || std::isinf(raw)) {
    raw = kSmallestStep;
  }
  return RoundedSteps(raw);
}

AxisSteps RoundedSteps(double rawStep) {
  const double h = std::log10(rawStep);
  const double whole = std::floor(h);
  // f is the mantissa's logarithm in [0, 1). Raw 3 gives f = 0.477, hence major 2, minor 1. Raw 7
  // gives f = 0.845, hence major 5, minor 1.
  const double f = h - whole;
  const double power = std::pow(10.0, whole);
  if (f < static_cast<double>(kStepThreshold2)) {
    return {power, std::pow(10.0, whole - 1.0)};
  }
  if (f < static_cast<double>(kStepThreshold5)) {
    return {2.0 * power, power};
  }
  return {5.0 * power, power};
}

int MinorCount(double major, double minor) {
  if (!(minor > 0.0) || !(major > 0.0)) {
    return 1;
  }
  // 1e-9 absorbs the rounding of ratios such as 0.1 / 0.01.
  const double ratio = std::floor(major / minor + 1e-9);
  if (ratio < 1.0) {
    return 1;
  }
  return ratio > static_cast<double>(kMaxAxisTicks) ? static_cast<int>(kMaxAxisTicks) : static_cast<int>(ratio);
}

std::vector<AxisTick> AxisTicks(double min, double max, double major, double minor, bool logScale) {
  std::vector<AxisTick> ticks;
  const double span = max - min;
  if (span == 0.0 || !std::isfinite(span) || !std::isfinite(min)) {
    return ticks;
  }
  if (logScale) {
    major = 1.0;
  }
  if (!(major > 0.0) || !std::isfinite(major)) {
    return ticks;
  }
  const int minors = logScale ? 9 : MinorCount(major, minor);
  // The first major lies at or below min, so ticks with a negative Fraction can be returned.
  const double first = std::floor(min / major);
  const double majors = std::floor(max / major) - first + 1.0;
  // Counts the positions before building them, so the kMaxAxisTicks limit costs no allocation.
  if (!(majors >= 0.0) || majors * minors > static_cast<double>(kMaxAxisTicks)) {
    return ticks;
  }
  // Each major value is computed from its index rather than accumulated, and
  // a value a rounding error beyond max still counts, so the last label of a
  // range like 0 .. 0.3 in steps of 0.1 is not lost.
  const double slack = std::fabs(major) * 1e-9;
  const auto count = static_cast<long long>(majors) + 1;
  for (long long j = 0; j < count; ++j) {
    const double k = first + static_cast<double>(j);
    const double v = k * major;
    if (!(v <= max + slack)) {
      break;
    }
    const double nextMajor = ((k + 1.0) * major - min) / span;
    for (int i = 0; i < minors; ++i) {
      AxisTick t;
      t.Major = i == 0;
      t.NextMajorFraction = nextMajor;
      if (logScale) {
        t.Value = std::pow(10.0, v) * (i + 1);
        // Minor i of a decade sits at log10(i + 1) past the decade's start: log10 2 ≈ 0.301 for i
        // = 1.
        t.Fraction = (v + std::log10(static_cast<double>(i + 1)) - min) / span;
      } else {
        t.Value = v + i * minor;
        t.Fraction = (t.Value - min) / span;
      }
      ticks.push_back(t);
    }
  }
  return ticks;
}

AxisMap HorizontalMap(double min, double max, double left, double width) {
  return {min, left, width / (max - min)};
}

AxisMap VerticalMap(double min, double max, double top, double height) {
  // The scale is negative, so min maps to the bottom edge and max to the top.
  return {min, top + height, -height / (max - min)};
}

double LogAxisValue(double value) {
  return value > 0.0 ? std::log10(value) : kLogOfNonPositive;
}

} // namespace kv
