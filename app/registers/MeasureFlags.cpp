/*
 * Each function masks the flag word with its bits; any set bit of a group, such as 1 or 8, makes
 * that field true.
 */
#include "app/registers/MeasureFlags.h"

namespace kv {

LevelFlags levelFlags(std::int32_t word) {
  return {(word & kFlagOutOfRange) != 0};
}

ValueFlags valueFlags(std::int32_t word) {
  return {(word & (kFlagInvalidA | kFlagInvalidB)) != 0, (word & kFlagNoNewValue) != 0,
          (word & kFlagLowerBound) != 0};
}

PhaseFlags phaseFlags(std::int32_t word) {
  return {(word & (kFlagInvalidA | kFlagInvalidB | kFlagPhaseInvalid)) != 0};
}

} // namespace kv
