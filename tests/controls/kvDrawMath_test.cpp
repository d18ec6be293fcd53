/*
 * Tests kvDrawMath: half-even rounding, with NaN giving 0 and huge values capped at 100,000,000,
 * and arrowCorners triangles centred on their box for up, down and over-large angles, with a size
 * of 1 refused.
 */
#include "controls/common/kvDrawMath.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(DrawMath, RoundsHalvesToEven) {
  EXPECT_EQ(kv::roundHalfEven(0.5), 0);
  EXPECT_EQ(kv::roundHalfEven(1.5), 2);
  EXPECT_EQ(kv::roundHalfEven(2.5), 2);
  EXPECT_EQ(kv::roundHalfEven(-2.5), -2);
  EXPECT_EQ(kv::roundHalfEven(-2.6), -3);
  EXPECT_EQ(kv::roundHalfEven(std::nan("")), 0);
  EXPECT_EQ(kv::roundHalfEven(1e300), 100'000'000);
}

TEST(DrawMath, ArrowCornersAreCentredOnTheirBox) {
  std::array<kv::PixelPoint, 3> c;
  ASSERT_TRUE(kv::arrowCorners(50, 50, 10, 0, c));
  // Tip straight up, the base below it, the box centred on (50, 50).
  EXPECT_EQ(c[0].x, 50);
  EXPECT_LT(c[0].y, c[1].y);
  EXPECT_EQ(c[1].y, c[2].y);
  EXPECT_EQ(c[1].x + c[2].x, 100);
  // The tip and base rows average to the centre row 50 within one pixel of rounding.
  EXPECT_LE(std::abs((c[0].y + c[1].y) - 100), 1);

  ASSERT_TRUE(kv::arrowCorners(50, 50, 10, 180, c));
  EXPECT_GT(c[0].y, c[1].y);                         // tip down
  ASSERT_TRUE(kv::arrowCorners(50, 50, 10, 900, c)); // clamped to 360 = straight up
  EXPECT_LT(c[0].y, c[1].y);
  EXPECT_FALSE(kv::arrowCorners(50, 50, 1, 0, c));
}
