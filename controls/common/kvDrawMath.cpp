/*
 * Turns real-valued geometry into whole pixels. roundHalfEven clamps and then rounds in the
 * current floating-point mode, and arrowCorners uses it to put three points on a circle, then
 * shifts them so their bounding box, not their centroid, sits on the requested centre.
 */
#include "controls/common/kvDrawMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

std::int32_t roundHalfEven(double value) {
  constexpr double kLimit = 100'000'000.0;
  if (std::isnan(value)) {
    return 0;
  }
  value = std::clamp(value, -kLimit, kLimit);
  // The default floating-point rounding mode rounds halves to even.
  return static_cast<std::int32_t>(std::nearbyint(value));
}

bool arrowCorners(std::int32_t x, std::int32_t y, std::int32_t radius, double angleDegrees,
                  std::array<PixelPoint, 3> &corners) {
  if (radius <= 1) {
    return false;
  }
  if (std::isnan(angleDegrees)) {
    angleDegrees = 0;
  }
  angleDegrees = std::clamp(angleDegrees, 0.0, 360.0);
  for (int i = 0; i < 3; ++i) {
    // Corners run clockwise from straight up: x grows with sin and y shrinks with cos, because
    // screen y points down. Angle 0 and radius 10 give (x, y-10), (x+9, y+5) and (x-9, y+5).
    const double theta = std::fmod(angleDegrees + 120.0 * i, 360.0) * std::numbers::pi / 180.0;
    corners[static_cast<std::size_t>(i)] = {x + roundHalfEven(radius * std::sin(theta)),
                                            y - roundHalfEven(radius * std::cos(theta))};
  }
  std::int32_t minX = corners[0].x;
  std::int32_t maxX = corners[0].x;
  std::int32_t minY = corners[0].y;
  std::int32_t maxY = corners[0].y;
  for (const auto &c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  // In the angle-0 example the box spans y-10..y+5, so dy = round(2.5) = 2, and every corner moves
  // down two pixels while dx stays 0.
  const std::int32_t dx = roundHalfEven(x - (minX + maxX) / 2.0);
  const std::int32_t dy = roundHalfEven(y - (minY + maxY) / 2.0);
  for (auto &c : corners) {
    c.x += dx;
    c.y += dy;
  }
  return true;
}

} // namespace kv
