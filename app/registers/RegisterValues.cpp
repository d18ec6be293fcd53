/*
 * Implements the wire-value conversions: clamping, half-to-even rounding with saturation, and the
 * dotted and hexadecimal texts of packed words.
 */
#include "app/registers/RegisterValues.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace kv {

double ClampToInt16Range(double value) {
  if (value > 32767.0) {
    return 32767.0;
  }
  if (value < -32768.0) {
    return -32768.0;
  }
  return value;
}

std::int32_t roundToInt32(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  // Saturating before the cast keeps the cast defined, since converting an out-of-range double to
  // int32 is undefined behaviour.
  if (value >= kMax) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value <= kMin) {
    return std::numeric_limits<std::int32_t>::min();
  }
  // Explicit rather than nearbyint(): the result must not depend on the
  // floating-point rounding mode someone else may have set.
  const double below = std::floor(value);
  const double fraction = value - below;
  double rounded = below;
  // A tie goes up only when floor is odd: 2.5 has below 2 and stays 2, 3.5 has below 3 and becomes
  // 4, and -2.5 has below -3 and becomes -2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) {
    rounded = below + 1.0;
  }
  return static_cast<std::int32_t>(rounded);
}

std::string packedVersionText(std::int32_t version) {
  const auto v = static_cast<std::uint32_t>(version);
  return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFFu) + "." + std::to_string(v & 0xFFu);
}

std::string unitIdentifierText(std::int32_t high, std::int32_t low) {
  // 17 bytes hold the sixteen hex digits and the terminator.
  char text[17];
  std::snprintf(text, sizeof text, "%08X%08X", static_cast<unsigned>(static_cast<std::uint32_t>(high)),
                static_cast<unsigned>(static_cast<std::uint32_t>(low)));
  return text;
}

} // namespace kv
