// Plane geometry: rotation, direction angles, distances and the two tolerance comparisons.
#include <gtest/gtest.h>

#include <cmath>

#include "MyFunc.h"

using namespace MyFunc;

namespace {

TEST(RotatePoint, UsesTheHostsFourteenDecimalPi) {
  double ox, oy;
  RotatePoint(1, 0, 0, 0, 90, ox, oy);
  // 90 degrees falls short of pi/2 by about 1.6e-15, so x is not 0.
  EXPECT_NEAR(ox, 1.6e-15, 0.1e-15);
  EXPECT_GT(ox, 0.0);
  EXPECT_DOUBLE_EQ(oy, 1.0);

  RotatePoint(3.5, -2, 1, 1, 0, ox, oy);
  EXPECT_EQ(ox, 3.5);
  EXPECT_EQ(oy, -2.0);

  // About a centre other than the origin, and back again.
  RotatePoint(2, 1, 1, 1, 90, ox, oy);
  EXPECT_NEAR(ox, 1, 1e-14);
  EXPECT_NEAR(oy, 2, 1e-14);
  double bx, by;
  RotatePoint(ox, oy, 1, 1, -90, bx, by);
  EXPECT_NEAR(bx, 2, 1e-14);
  EXPECT_NEAR(by, 1, 1e-14);
  RotatePoint(123.25, -45.5, 10, 20, 33.3, ox, oy);
  RotatePoint(ox, oy, 10, 20, -33.3, bx, by);
  EXPECT_NEAR(bx, 123.25, 1e-12);
  EXPECT_NEAR(by, -45.5, 1e-12);
}

TEST(AngleRad, QuadrantsZeroVectorAndTolerance) {
  struct Case {
    double dx, dy, want;
    const char* why;
  } cases[] = {
      {0, 0, 0, "zero vector"},
      {1e-15, -1e-15, 0, "below the zero-vector limit"},
      {1, -1e-11, 0, "within the tolerance of 0"},
      {-1, 0, 3.141592653589793, "the full-precision pi, not -pi"},
      {1, 0, 0, "positive x axis"},
  };
  for (const auto& c : cases) EXPECT_EQ(AngleRad(c.dx, c.dy), c.want) << c.why;
  const double a = AngleRad(1, -1e-9);
  EXPECT_LT(a, kFullTurn);
  EXPECT_GT(a, kFullTurn - 2e-9);
  EXPECT_NEAR(AngleRad(0, -1), 4.71238898038468, 1e-14);
  for (double dx : {-3.0, -0.5, 0.0, 0.7, 2.0})
    for (double dy : {-3.0, -0.5, 0.0, 0.7, 2.0}) {
      const double r = AngleRad(dx, dy);
      EXPECT_GE(r, 0.0);
      EXPECT_LT(r, kFullTurn);
    }
}

TEST(AngleDeg, DegreesFromTheHostsPi) {
  EXPECT_NEAR(AngleDeg(1, 1), 45.0, 1e-13);
  // The factor is not the full-precision pi / 180, so a half turn is slightly more than 180.
  EXPECT_GT(AngleDeg(-1, 0), 180.0);
  EXPECT_NEAR(AngleDeg(-1, 0), 180.00000000000017, 1e-13);
  EXPECT_GT(AngleDeg(0, 1), 90.0);
  EXPECT_EQ(AngleDeg(0, 0), 0.0);
}

TEST(Distance, Euclidean) {
  EXPECT_EQ(Distance(0, 0, 3, 4), 5.0);
  EXPECT_EQ(Distance(1, 1, 1, 1), 0.0);
  EXPECT_EQ(Distance(-1, -1, 2, 3), 5.0);
}

TEST(SameValAndSamePoint, InclusiveToleranceOfOneTenBillionth) {
  EXPECT_TRUE(SameVal(0, 0.9e-10));
  EXPECT_FALSE(SameVal(0, 1.1e-10));
  EXPECT_TRUE(SameVal(5, 5));
  EXPECT_TRUE(SamePoint(0, 0, 0.9e-10, -0.9e-10));
  EXPECT_FALSE(SamePoint(0, 0, 2e-10, 0));
  EXPECT_FALSE(SamePoint(0, 0, 0, 2e-10));
  // Each coordinate on its own, not the distance: 0.9e-10 in both is still the same point.
  EXPECT_TRUE(SamePoint(1, 1, 1 + 0.9e-10, 1 + 0.9e-10));
}

}  // namespace
