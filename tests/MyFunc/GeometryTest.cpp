// Plane geometry: rotation, direction angles, distances and the two tolerance comparisons, and the
// extended format in which they form their intermediate results on every machine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Extended.h"
#include "GeometryReference.h"
#include "MyFunc.h"

using namespace MyFunc;
using MyFunc::detail::Ext;

namespace MyFunc::detail {
void PrintTo(const Ext& e, std::ostream* os) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s0x%016llX * 2^%d", e.IsNegative() ? "-" : "",
                static_cast<unsigned long long>(e.Mantissa()), static_cast<int>(e.Exponent()));
  *os << buf << " (about " << e.ToDouble() << ")";
}
}  // namespace MyFunc::detail

namespace {

Ext X(bool negative, uint64_t mant, int32_t exp) {
  return Ext::FromParts(negative, mant, exp);
}
Ext D(double d) {
  return Ext::FromDouble(d);
}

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

// Each step rounded to 64 bits and the root stored as a double, as the reference computes it
// (GNU MPFR, every operation at 64 bits; scripts/geometry-tables.cpp), over the whole range: the
// squares of the largest and of subnormal differences lie far outside the doubles.
TEST(Distance, EqualsTheReferenceTable) {
  for (const auto& r : geometry_reference::kDistance)
    EXPECT_EQ(Distance(r.x1, r.y1, r.x2, r.y2), r.distance)
        << r.x1 << ", " << r.y1 << " to " << r.x2 << ", " << r.y2;
}

// Where the distance takes the x87's own extended arithmetic (x86), it must give the bits of the
// software format, which every other machine uses; here both forms meet on random operands of every
// magnitude and on near cancellations. Elsewhere both sides are the software form.
TEST(Distance, EqualsTheSoftwareForm) {
  std::mt19937_64 rng(24);
  std::uniform_int_distribution<int> exponent(-1074, 1023);
  auto any = [&] {
    const double v = std::ldexp(static_cast<double>(rng() >> 11), exponent(rng) - 53);
    return rng() & 1 ? -v : v;
  };
  for (int i = 0; i < 100000; ++i) {
    const double x1 = any(), y1 = any();
    const double x2 = i % 3 == 0 ? std::nextafter(x1, 0.0) : any();
    const double y2 =
        i % 5 == 0 ? y1 * (1 + std::ldexp(1.0, -static_cast<int>(rng() % 60))) : any();
    const Ext dx = D(x2) - D(x1), dy = D(y2) - D(y1);
    const double soft = Sqrt(dx * dx + dy * dy).ToDouble();
    ASSERT_EQ(Distance(x1, y1, x2, y2), soft) << x1 << ", " << y1 << " to " << x2 << ", " << y2;
  }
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

// ---- Segments, boxes and ellipses for pictures and picking
// ---------------------------------------

TEST(SegmentMeetsBox, CrossingTouchingInsideAndMissing) {
  const TPoint low{0, 0}, high{10, 10};
  const struct {
    TPoint a, b;
    bool meets;
    const char* why;
  } cases[] = {
      {{2, 2}, {3, 3}, true, "wholly inside"},
      {{-5, 5}, {15, 5}, true, "through the box, both ends outside"},
      {{15, 5}, {-5, 5}, true, "the same, the other way"},
      {{-5, 5}, {0, 5}, true, "ends on the left edge"},
      {{-1, 1}, {1, -1}, true, "touches the corner (0, 0) only"},
      {{10, -5}, {10, 15}, true, "along the right edge"},
      {{5, 5}, {5, 5}, true, "a point inside"},
      {{-5, 11}, {15, 11}, false, "parallel, above the top edge"},
      {{-2, 1}, {1, -2}, false, "passes the corner (0, 0) outside"},
      {{-5, 5}, {-1, 5}, false, "ends before the box"},
      {{12, 5}, {20, 30}, false, "all to the right"},
      {{11, 5}, {11, 5}, false, "a point outside"},
  };
  for (const auto& c : cases) EXPECT_EQ(SegmentMeetsBox(c.a, c.b, low, high), c.meets) << c.why;
}

TEST(SegmentDistance, ToTheNearestPointOfTheSegment) {
  const struct {
    TPoint p, a, b;
    double distance;
    const char* why;
  } cases[] = {
      {{5, 3}, {0, 0}, {10, 0}, 3, "beside the segment"},
      {{5, 0}, {0, 0}, {10, 0}, 0, "on it"},
      {{13, 4}, {0, 0}, {10, 0}, 5, "beyond its end: to the end"},
      {{-3, -4}, {0, 0}, {10, 0}, 5, "before its start: to the start"},
      {{4, 5}, {1, 1}, {1, 1}, 5, "a segment of one point"},
      {{0, 0}, {-1, 1}, {1, 1}, 1, "a segment that does not lie along an axis"},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(SegmentDistance(c.p, c.a, c.b), c.distance) << c.why;
}

TEST(EllipsePoints, OnePointAboutEveryFiveDegreesBothEndsIncluded) {
  const struct {
    TPoint c;
    double r, h, ka, sa, ea;
    std::size_t points;
    TPoint first, last;
    const char* why;
  } cases[] = {
      {{0, 0}, 2, 1, 0, 0, 360, 73, {2, 0}, {2, 0}, "a whole circle, closed"},
      {{0, 0},
       2,
       1,
       0,
       30,
       30,
       73,
       {2 * 0.8660254037844387, 1},
       {2 * 0.8660254037844387, 1},
       "an arc whose end is its start: the whole turn"},
      {{0, 0}, 1, 1, 0, 0, 90, 19, {1, 0}, {0, 1}, "a quarter"},
      {{0, 0},
       1,
       1,
       0,
       0,
       1,
       3,
       {1, 0},
       {0.9998476951563913, 0.0174524064372835},
       "a short arc has three points"},
      {{0, 0}, 1, 1, 0, 90, 0, 55, {0, 1}, {1, 0}, "from 90 to 0: counter-clockwise, 270 degrees"},
      {{5, -5}, 2, 0.5, 90, 0, 90, 19, {5, -3}, {4, -5}, "flattened, turned by 90, moved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::vector<TPoint> pts = EllipsePoints(c.c, c.r, c.h, c.ka, c.sa, c.ea);
    ASSERT_EQ(pts.size(), c.points);
    EXPECT_NEAR(pts.front().x, c.first.x, 1e-12);
    EXPECT_NEAR(pts.front().y, c.first.y, 1e-12);
    EXPECT_NEAR(pts.back().x, c.last.x, 1e-12);
    EXPECT_NEAR(pts.back().y, c.last.y, 1e-12);
    // Every point lies on the ellipse: turned back and scaled, on the unit circle.
    const double k = -c.ka * 3.14159265358979323846 / 180.0;
    for (const TPoint& p : pts) {
      const double dx = p.x - c.c.x, dy = p.y - c.c.y;
      const double u = (dx * std::cos(k) - dy * std::sin(k)) / c.r;
      const double v = (dx * std::sin(k) + dy * std::cos(k)) / (c.r * c.h);
      EXPECT_NEAR(u * u + v * v, 1.0, 1e-12);
    }
  }
}

}  // namespace

namespace {

// The expected values are the exact results rounded to a 64-bit mantissa, to nearest, ties to even,
// worked out with exact rational arithmetic: what the x87 gives.
TEST(ExtendedFormat, RoundsEachOperationToSixtyFourBitsTiesToEven) {
  const Ext one = D(1.0);
  const Ext oneAndUlp = X(false, 0x8000000000000001u, -63);  // 1 + 2^-63
  const struct {
    const char* what;
    Ext got, want;
  } cases[] = {
      {"1 + 2^-64: a tie, to the even 1", one + D(0x1p-64), one},
      {"(1 + 2^-63) + 2^-64: a tie, to the even 1 + 2^-62", oneAndUlp + D(0x1p-64),
       X(false, 0x8000000000000002u, -63)},
      {"1 + (2^-64 + 2^-100): just above the tie", one + D(0x1p-64 + 0x1p-100), oneAndUlp},
      {"1 - 2^-65: a tie below 1, to the even 1", one - D(0x1p-65), one},
      {"1 - 2^-200: far below the last bit", one - D(0x1p-200), one},
      {"1 - 2^-64 - 2^-200: just below the tie", one - D(0x1p-64 + 0x1p-200),
       X(false, 0xFFFFFFFFFFFFFFFFu, -64)},
      {"(1 + 2^-63) - 1: exact", oneAndUlp - one, D(0x1p-63)},
      {"a carry into a new bit", X(false, 0xFFFFFFFFFFFFFFFFu, -64) + D(0x1p-64), one},
      {"x - x is +0", D(2.5) - D(2.5), D(0.0)},
      {"-0 + -0 is -0", D(-0.0) + D(-0.0), D(-0.0)},
      {"(1 + 2^-63)^2", oneAndUlp * oneAndUlp, X(false, 0x8000000000000002u, -63)},
      {"1 / 3", one / D(3.0), X(false, 0xAAAAAAAAAAAAAAABu, -65)},
      {"2 / 3", D(2.0) / D(3.0), X(false, 0xAAAAAAAAAAAAAAABu, -64)},
      {"1 / 10", one / D(10.0), X(false, 0xCCCCCCCCCCCCCCCDu, -67)},
      {"3 * (1 / 3)", D(3.0) * (one / D(3.0)), one},
      {"-6 / 4", D(-6.0) / D(4.0), D(-1.5)},
      {"sqrt 2", Sqrt(D(2.0)), X(false, 0xB504F333F9DE6484u, -63)},
      {"sqrt 0.1 (the double)", Sqrt(D(0.1)), X(false, 0xA1E89B124248781Eu, -65)},
      {"sqrt 6.25", Sqrt(D(6.25)), D(2.5)},
      {"sqrt -0", Sqrt(D(-0.0)), D(-0.0)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  // Stored as a double: to nearest, ties to even, subnormals and overflow included.
  const struct {
    Ext e;
    double want;
  } stored[] = {
      {X(false, 0x8000000000000400u, -63), 1.0},                      // 1 + 2^-53: a tie, to 1
      {X(false, 0x8000000000000C00u, -63), 1.0 + 0x1p-51},            // 1 + 3 * 2^-53: up
      {X(true, 0x8000000000000401u, -63), -(1.0 + 0x1p-52)},          // just above the tie
      {X(false, 0x8000000000000000u, -1138), 0.0},                    // 2^-1075: a tie, to 0
      {X(false, 0xC000000000000000u, -1138), 0x1p-1074},              // 1.5 * 2^-1075
      {X(false, 0xFFFFFFFFFFFFFFFFu, 960), HUGE_VAL},                 // rounds up to 2^1024
      {X(false, 0xFFFFFFFFFFFFF7FFu, 960), 0x1.fffffffffffffp+1023},  // the largest double
  };
  for (const auto& c : stored) EXPECT_EQ(c.e.ToDouble(), c.want) << ::testing::PrintToString(c.e);
  for (double d : {0.1, -1e300, 0x1p-1074, 0x1.fffffffffffffp-1023, 123456.789})
    EXPECT_EQ(D(d).ToDouble(), d) << "a double converts exactly, and back";
}

// Where long double is the x87's extended format, every operation must give its bits exactly, on
// random operands of every magnitude and on near cancellations.
TEST(ExtendedFormat, AgreesWithTheX87OnRandomOperands) {
  using Limits = std::numeric_limits<long double>;
  volatile long double probe = 1.0L;
  if (Limits::digits != 64 || probe + 0x1p-63L == 1.0L)
    GTEST_SKIP() << "long double is not the x87's extended format here";
  auto toExt = [](long double v) {
    if (v == 0) return Ext::FromDouble(std::signbit(v) ? -0.0 : 0.0);
    int e;
    const long double f = std::frexp(std::fabs(v), &e);
    return Ext::FromParts(v < 0, static_cast<uint64_t>(std::ldexp(f, 64)), e - 64);
  };
  std::mt19937_64 rng(19);
  std::uniform_int_distribution<int> exponent(-70, 70);
  auto any = [&] {
    const long double v =
        std::ldexp(static_cast<long double>(rng() | (uint64_t{1} << 63)), exponent(rng) - 63);
    return rng() & 1 ? -v : v;
  };
  for (int i = 0; i < 200000; ++i) {
    const long double a = any();
    const long double b =
        i % 5 == 0 ? a * (1 + std::ldexp(1.0L, -static_cast<int>(rng() % 64))) : any();
    const Ext x = toExt(a), y = toExt(b);
    SCOPED_TRACE(::testing::PrintToString(x) + " and " + ::testing::PrintToString(y));
    ASSERT_EQ(x + y, toExt(a + b));
    ASSERT_EQ(x - y, toExt(a - b));
    ASSERT_EQ(x * y, toExt(a * b));
    ASSERT_EQ(x / y, toExt(a / b));
    ASSERT_EQ(Sqrt(Abs(x)), toExt(std::sqrt(std::fabs(a))));
    ASSERT_EQ((x * y).ToDouble(), static_cast<double>(a * b));
    ASSERT_EQ(x <= y, a <= b);
  }
  // The square root at the ends of its range: the smallest, next to smallest and largest
  // mantissa, at an odd and an even exponent.
  for (const uint64_t m : {uint64_t{1} << 63, (uint64_t{1} << 63) + 1, ~uint64_t{0}}) {
    for (const int e : {-63, -64}) {
      const long double v = std::ldexp(static_cast<long double>(m), e);
      EXPECT_EQ(Sqrt(toExt(v)), toExt(std::sqrt(v))) << m << " * 2^" << e;
    }
  }
}

// The sine, cosine and arc tangent, correctly rounded to 64 bits (the expected values from a
// 500-bit reference), on every machine. The angles are those of RotatePoint for whole degrees
// (ang times the host's factor, rounded to double), near the axes and far out.
TEST(ExtendedFormat, SineCosineAndArcTangentAreCorrectlyRounded) {
  const struct {
    double a;
    Ext sine, cosine;
  } sc[] = {
      {0x1.921fb54442d11p+0, X(false, 0x8000000000000000u, -63),
       X(false, 0xE8D313198A2E0370u, -113)},  // 90 degrees: just short of pi/2
      {0x1.0c152382d7361p-1, X(false, 0xFFFFFFFFFFFFC168u, -65),
       X(false, 0xDDB3D742C26565AFu, -64)},  // 30
      {0x1.0c152382d7361p+1, X(false, 0xDDB3D742C2659BE4u, -64),
       X(true, 0xFFFFFFFFFFFF05A2u, -65)},  // 120
      {-0x1.921fb54442d11p-1, X(true, 0xB504F333F9DE3B5Cu, -64),
       X(false, 0xB504F333F9DE8DADu, -64)},  // -45
      {0x1.921fb54442d11p+1, X(false, 0xE8D313198A2E0370u, -112),
       X(true, 0x8000000000000000u, -63)},  // 180
      {0x1.2d97c7f3321cdp+2, X(true, 0x8000000000000000u, -63),
       X(true, 0xA69E4E5327A28294u, -111)},  // 270
      {0x1.10b52b8a59174p+14, X(true, 0xFC1C5C640C0435D1u, -64),
       X(false, 0xB1D0D3F014693E80u, -66)},  // a million degrees
      {1e6, X(true, 0xB332592B46C33A4Du, -65), X(false, 0xEFCEFCC836996357u, -64)},
      {3.0, X(false, 0x9081C36DB6AADA79u, -66), X(true, 0xFD7025F42F2E9308u, -64)},
      {1e-20, X(false, 0xBCE5086492111800u, -130), D(1.0)},
      {0x1.921fb54442d18p+0, D(1.0), X(false, 0x8D313198A2E03707u, -117)},  // pi/2 as a double
      {-0.0, D(-0.0), D(1.0)},
  };
  for (const auto& c : sc) {
    Ext s, co;
    detail::SinCos(c.a, s, co);
    EXPECT_EQ(s, c.sine) << "sin " << c.a;
    EXPECT_EQ(co, c.cosine) << "cos " << c.a;
  }
  const Ext pi = X(false, 0xC90FDAA22168C235u, -62);
  const Ext halfPi = X(false, 0xC90FDAA22168C235u, -63);
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double y, x;
    Ext want;
  } at[] = {
      {1, 1, X(false, 0xC90FDAA22168C235u, -64)},
      {4, 3, X(false, 0xED63382B0DDA7B45u, -64)},
      {1, 3, X(false, 0xA4BC7D1934F70924u, -65)},
      {3, -1, X(false, 0xF23EF9E86EA6847Eu, -63)},
      {-12, -5, X(true, 0xFB985E940FB4D900u, -63)},
      {1, -1e-9, X(false, 0xC90FDAA4472A3F3Au, -63)},
      {-1e-9, 1, X(true, 0x89705F4136B4A7FDu, -93)},
      {0.0, -1, pi},
      {-0.0, -1, -pi},
      {-0.0, 1, D(-0.0)},
      {-1, 0, -halfPi},
      {inf, -inf, X(false, 0x96CBE3F9990E91A8u, -62)},  // 3 pi / 4
      {5, -inf, pi},
  };
  for (const auto& c : at)
    EXPECT_EQ(detail::Atan2(c.y, c.x), c.want) << "atan2(" << c.y << ", " << c.x << ")";
}

// The tables of GeometryReference.h: GNU MPFR's sine, cosine and arc tangent, correctly rounded at
// a precision of 64 bits (scripts/geometry-tables.cpp). They reach what ordinary drawings never do:
// zeros of both signs, subnormals, the ends of the exponent range, angles from 1e6 to the largest
// double, arguments next to multiples of pi/2 and pi/4 (the double closest to one included), tiny
// and huge ratios, infinities. Every result must be the reference's to the last bit.
Ext Reference(const geometry_reference::Ext64& e) {
  return Ext::FromParts(e.negative, e.mantissa, e.exponent);
}

TEST(ExtendedFormat, SineAndCosineEqualTheReferenceTable) {
  for (const auto& r : geometry_reference::kSinCos) {
    Ext s, c;
    detail::SinCos(r.x, s, c);
    EXPECT_EQ(s, Reference(r.sine)) << "sin " << std::hexfloat << r.x;
    EXPECT_EQ(c, Reference(r.cosine)) << "cos " << std::hexfloat << r.x;
  }
}

TEST(ExtendedFormat, ArcTangentEqualsTheReferenceTable) {
  for (const auto& r : geometry_reference::kAtan2)
    EXPECT_EQ(detail::Atan2(r.y, r.x), Reference(r.angle))
        << "atan2(" << std::hexfloat << r.y << ", " << r.x << ")";
}

// The wider passes run only when the first cannot decide, which no table row makes happen; here
// each pass on its own. A pass may leave the rounding undecided (the first, rarely), but what it
// decides must be right, and the wider ones decide every row.
TEST(ExtendedFormat, EveryPassEqualsTheReferenceWhereItDecides) {
  for (const int words : {2, 4, 8}) {
    SCOPED_TRACE(std::to_string(words) + " words");
    int undecided = 0;
    for (const auto& r : geometry_reference::kSinCos) {
      if (r.x == 0) continue;
      Ext s, c;
      if (!detail::SinCosPass(words, r.x, s, c)) {
        ++undecided;
        continue;
      }
      EXPECT_EQ(s, Reference(r.sine)) << "sin " << std::hexfloat << r.x;
      EXPECT_EQ(c, Reference(r.cosine)) << "cos " << std::hexfloat << r.x;
    }
    for (const auto& r : geometry_reference::kAtan2) {
      if (r.x == 0 || r.y == 0 || std::isinf(r.x) || std::isinf(r.y)) continue;
      Ext a;
      if (!detail::Atan2Pass(words, r.y, r.x, a)) {
        ++undecided;
        continue;
      }
      EXPECT_EQ(a, Reference(r.angle)) << "atan2(" << std::hexfloat << r.y << ", " << r.x << ")";
    }
    if (words > 2) {
      EXPECT_EQ(undecided, 0);
    }
  }
}

// The division goes by digits that a guess from doubles starts and exact steps settle: quotients
// next to a power of two, of the largest and smallest mantissas, and exact ones.
TEST(ExtendedFormat, DivisionAtTheEndsOfTheMantissa) {
  const uint64_t top = uint64_t{1} << 63, all = ~uint64_t{0};
  const struct {
    const char* what;
    Ext got, want;
  } cases[] = {
      {"(2^64 - 1) / 2^63", X(false, all, 0) / X(false, top, 0), X(false, all, -63)},
      {"2^63 / (2^64 - 1) = (1 + 2^-64 + 2^-128 ...) / 2: just above a tie, up",
       X(false, top, 0) / X(false, all, 0), X(false, top + 1, -64)},
      {"(2^63 + 1) / (2^64 - 1)", X(false, top + 1, 0) / X(false, all, 0), X(false, top + 2, -64)},
      {"(2^64 - 1) / (2^64 - 1)", X(false, all, 5) / X(false, all, 5), D(1.0)},
      {"(2^64 - 2) / (2^64 - 1): just below 1", X(false, all - 1, 0) / X(false, all, 0),
       X(false, all, -64)},
      {"-1 / 3 * 2^-2000", X(true, top, -2063) / D(3.0), X(true, 0xAAAAAAAAAAAAAAABu, -2065)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

}  // namespace
