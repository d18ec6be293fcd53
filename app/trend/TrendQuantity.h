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
};

inline constexpr std::array<TrendQuantityInfo, kTrendQuantityCount> kTrendQuantities{{
    {"V dc", "V", 0},
    {"V rms", "V", 0},
    {"I dc", "mA", 1},
    {"I rms", "mA", 1},
    {"R", "kohm", 2},
    {"|Z|", "kohm", 2},
}};

inline constexpr std::array<std::string_view, kTrendStripCount> kTrendStripTitles{"Voltage", "Current",
                                                                                  "Resistance and |Z|"};

constexpr const TrendQuantityInfo &trendQuantity(std::size_t index) {
  return kTrendQuantities[index];
}

} // namespace kv
