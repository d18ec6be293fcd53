// Drawing arithmetic shared by the controls, free of any drawing library so it
// is tested on its own: rounding to pixels and the corners of the arrow mark.
#pragma once

#include <array>
#include <cstdint>

namespace kv {

// The nearest integer, halves going to the even neighbour (0.5 -> 0, 1.5 -> 2,
// -2.5 -> -2). NaN gives 0; values beyond +-100 000 000 are clamped there, far
// outside any picture, so later pixel arithmetic cannot overflow.
std::int32_t roundHalfEven(double value);

struct PixelPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PixelPoint &) const = default;
};

// The three corners of an arrow centred on (x, y) with the given radius, its tip
// at angleDegrees clockwise from straight up (clamped to 0..360). The corners sit
// at the angle and 120 and 240 degrees further on; the triangle is then moved so
// that its bounding box is centred on (x, y). False (no arrow) when radius <= 1.
bool arrowCorners(std::int32_t x, std::int32_t y, std::int32_t radius, double angleDegrees,
                  std::array<PixelPoint, 3> &corners);

} // namespace kv
