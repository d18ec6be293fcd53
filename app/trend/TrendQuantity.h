// The six quantities of the trend view and the recorder, with the names a
// user reads, the units they are kept in, and the strip of the chart that
// shows them. Currents are kept in milliamps and resistances in kilohms
// whatever range the instrument is in, so a file or a chart that spans a range
// change stays in one unit.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kv {

enum class TrendQuantity : int { VoltageDc, VoltageRms, CurrentDc, CurrentRms, Resistance, Impedance };

inline constexpr std::size_t kTrendQuantityCount = 6;
inline constexpr std::size_t kTrendStripCount = 3; // voltage, current, resistance and impedance

struct TrendQuantityInfo {
  std::string_view name; // as the check box and the legend read it
  std::string_view unit;
  std::size_t strip;
  // The least height of a strip that shows it, in its unit: a flat trace (a
  // loop current of 0) is drawn on a scale a reader takes in at a glance
  // rather than on a few millionths with five decimals.
  double minimumSpan;
};

inline constexpr std::array<TrendQuantityInfo, kTrendQuantityCount> kTrendQuantities{{
    {"V dc", "V", 0, 1.0},
    {"V rms", "V", 0, 1.0},
    {"I dc", "mA", 1, 1.0},
    {"I rms", "mA", 1, 1.0},
    {"R", "kohm", 2, 10.0},
    {"|Z|", "kohm", 2, 10.0},
}};

inline constexpr std::array<std::string_view, kTrendStripCount> kTrendStripTitles{"Voltage", "Current",
                                                                                  "Resistance and |Z|"};

constexpr const TrendQuantityInfo &trendQuantity(std::size_t index) {
  return kTrendQuantities[index];
}

} // namespace kv
