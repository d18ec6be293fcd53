// Label texts of the graph engine: numbers with automatic decimals and
// engineering multiplier suffixes ("50m", "1.5k"), times as seconds, m:ss or
// h:mm:ss, and the unit suffix. Decimal separators follow the process locale.
#pragma once

#include "app/graphs/GraphTypes.h"

#include <string>
#include <string_view>

namespace kv {

// Powers of 1000 from -3 to 3 carry the suffixes n, u, m, (none), k, M, G.
struct MultipliedValue {
  double Value = 0;     // the value divided by 1000 per group
  double Divisor = 1;   // what it was divided by
  int Group = 0;        // 0 also when the value is left unscaled
  std::string Suffix;
};

// p = floor(log10|value| + 1e-8) (0 for 0), group = floor(p / 3); a group
// outside -3 .. 3 leaves the value as it is, without suffix.
MultipliedValue ApplyMultiplierSuffix(double value);

// Decimals of an automatically formatted label: 2 - floor(log10(reference))
// on linear axes (0 for a reference of 0), floor(-log10|value * 1.0001|) + 1 on
// log axes (0 for a value of 0).
int AutomaticDecimals(double value, double stepReference, bool logScale);

// "0" for no decimals, else "0." followed by that many zeros.
std::string DecimalsPattern(int decimals);

// Seconds as a time label: mode 2 writes the seconds alone, "m:ss" or
// "h:mm:ss"; mode 3 always "hhh:mm:ss". The seconds carry as many decimals as
// the pattern has characters.
std::string TimeLabelText(double seconds, std::int32_t mode, std::string_view pattern);

// The label of one axis value in `formatMode` (0 none, 1 number, 2 and 3 time,
// other modes "???"), followed by the axis's unit suffix. `stepReference` is
// the shown range (maximum - minimum).
std::string AxisLabelText(double value, double stepReference, const AxisFormat &format,
                          std::int32_t formatMode, bool logScale);

} // namespace kv
