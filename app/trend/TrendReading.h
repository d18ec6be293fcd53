// One refresh of the measurement panel as the panel shows it: the meter
// readings (pinned ones included), the resistance and impedance numbers in
// the unit of their labels, and the flag words that came with them. The trend
// view and the recorder take these, so they never ask the instrument again.
#pragma once

#include <cstdint>

namespace kv {

struct MeterReadings {
  double voltageDc = 0;
  double voltageRms = 0;
  std::int32_t voltageFlags = 0;
  double currentDc = 0;
  double currentRms = 0;
  std::int32_t currentFlags = 0;
  // The meters show microamps in the low current range, else milliamps.
  bool currentInMicroamps = false;
  double resistance = 0;
  std::int32_t resistanceFlags = 0;
  double impedance = 0; // magnitude
  std::int32_t impedanceFlags = 0;
  // Ohms in one unit of the resistance and impedance numbers (kilohms or megohms).
  double ohmsPerUnit = 1e3;
  // False when a read of this refresh failed: its numbers are the zeros the
  // panel falls back to, not measurements.
  bool complete = true;
};

} // namespace kv
