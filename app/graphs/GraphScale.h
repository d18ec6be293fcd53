// Scale arithmetic of the graph engine: the automatic major and minor steps,
// the tick positions along an axis and the mapping of values onto the view
// port. Plain numbers in, plain numbers out.
#pragma once

#include <cstddef>
#include <vector>

namespace kv {

struct AxisSteps {
  double Major = 0;
  double Minor = 0;
};

// The thresholds that choose between steps of 1, 2 and 5 times a power of ten
// are single-precision constants compared with a double fraction.
inline constexpr float kStepThreshold2 = 0.3f;
inline constexpr float kStepThreshold5 = 0.65f;
inline constexpr double kSmallestStep = 1e-30;

// Automatic steps for a range shown along `availableLength` units with labels
// of `labelSize` units: about one label per three label sizes.
AxisSteps AutomaticSteps(double range, double availableLength, double labelSize);

// The step of a raw step value: 1, 2 or 5 times its power of ten, and the
// minor step that goes with it.
AxisSteps RoundedSteps(double rawStep);

// Number of minor positions per major step (at least 1).
int MinorCount(double major, double minor);

struct AxisTick {
  double Value = 0;    // the value at the tick (on log axes the plain value, not its logarithm)
  double Fraction = 0; // position along the axis, 0 at the minimum, 1 at the maximum
  bool Major = false;
  double NextMajorFraction = 0; // where the next major position lies
};

// More positions than this are never drawn: they would be far closer than a
// pixel, and a tiny fixed step must not stall the program.
inline constexpr std::size_t kMaxAxisTicks = 20000;

// Tick positions from floor(min / major) * major up to max. For log axes min
// and max are base-10 logarithms, majors are decades and the minors lie at 2
// to 9 times each decade. Empty when min = max, when a step is not positive, or
// when there would be more than kMaxAxisTicks positions.
std::vector<AxisTick> AxisTicks(double min, double max, double major, double minor, bool logScale);

// value -> surface coordinate: Origin + (value - Min) * Scale.
struct AxisMap {
  double Min = 0;
  double Origin = 0;
  double Scale = 0;
  double operator()(double value) const { return Origin + (value - Min) * Scale; }
  // The value at a surface coordinate.
  double inverse(double position) const { return Min + (position - Origin) / Scale; }
};

// x = left + (x - min) * width / (max - min)
AxisMap HorizontalMap(double min, double max, double left, double width);
// y = top + height - (y - min) * height / (max - min)
AxisMap VerticalMap(double min, double max, double top, double height);

// A value on a log axis: its logarithm, or a very large negative number when
// it is not positive.
double LogAxisValue(double value);
inline constexpr double kLogOfNonPositive = -1e300;

} // namespace kv
