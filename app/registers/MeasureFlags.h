// The bits of the measurement flag words that mean something to a reader, by
// name: one copy for the measurement panel and kv5220. Voltage and current
// flags: 2 out of range (the reading is pinned to the end of the meter).
// Resistance and impedance flags: 1 and 8 invalid, 4 no new value, 32 lower
// bound (the value is at least this). Phase flags: 1, 8 and 16 invalid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

inline constexpr std::int32_t kFlagOutOfRange = 2;
inline constexpr std::int32_t kFlagInvalidA = 1;
inline constexpr std::int32_t kFlagNoNewValue = 4;
inline constexpr std::int32_t kFlagInvalidB = 8;
inline constexpr std::int32_t kFlagPhaseInvalid = 16;
inline constexpr std::int32_t kFlagLowerBound = 32;

struct LevelFlags { // voltage, current
  bool outOfRange = false;
};
struct ValueFlags { // resistance, impedance magnitude
  bool invalid = false;
  bool noNewValue = false;
  bool lowerBound = false;
};
struct PhaseFlags {
  bool invalid = false;
};

LevelFlags levelFlags(std::int32_t word);
ValueFlags valueFlags(std::int32_t word);
PhaseFlags phaseFlags(std::int32_t word);

} // namespace kv
