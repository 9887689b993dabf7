// The length that a blank dimension text shows: the integral part of L / 1e-10 + 0.5, times 1e-10,
// decided on the exact quotient. Most doubles that are written as a half multiple of 1e-10 lie a
// little below or above it; a division rounded to double would take many of those below for the
// half itself and round them up.
//
// The reference here decides from the exact decimal expansion of the double (to_chars with enough
// digits is exact), independently of the integer arithmetic of the routine.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "DimensionLength.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "OutputRecords.h"

namespace JwwGaibu {
namespace {

double Parse(std::string_view text) {
  double v = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// The formula for a length L >= 0 from the exact digits of L: k is L's digits up to the tenth
// after the point, plus one when the eleventh is 5 or more (L / 1e-10 + 0.5 then reaches the next
// integer). Returns the decimal digits of k.
std::string ReferenceSteps(double length) {
  char buf[1200];
  // Every double from 2^-40 on has at most 92 digits after the point, so 120 are exact.
  const auto r = std::to_chars(buf, buf + sizeof buf, length, std::chars_format::fixed, 120);
  const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t point = text.find('.');
  std::string k(text.substr(0, point));
  k += text.substr(point + 1, 10);
  if (text[point + 11] >= '5') {
    // Add one to the decimal digits of k.
    std::size_t i = k.size();
    while (i > 0 && k[i - 1] == '9') k[--i] = '0';
    if (i == 0) {
      k.insert(k.begin(), '1');
    } else {
      ++k[i - 1];
    }
  }
  return k;
}

// ... and the result, the double nearest to k * 1e-10.
double Reference(double length) {
  return Parse(ReferenceSteps(length) + "e-10");
}

std::string Text(double x) {
  return MyFunc::Utf16ToUtf8(MyFunc::FloatToText(x));
}

TEST(DimensionLength, DecidesOnTheExactQuotientOnBothSidesOfHalfMultiples) {
  // Half multiples of 1e-10 as a user would type them; the double nearest to each lies below or
  // above it, and its neighbours lie on either side.
  const char* const halves[] = {
      "2.99999999995",      "2.99999999985",       "1.00000000005", "0.30000000005",
      "0.00000000015",      "0.00000000025",       "0.00000000005", "12345.67890123455",
      "99.99999999995",     "0.12345678905",       "7.00000000015", "123456.78901234565",
      "439804.65111039955", "1234567.89012345675",
  };
  int roundedUpByTheDivision = 0, decidedAlike = 0;
  for (const char* h : halves) {
    double d = Parse(h);
    for (int step = 0; step < 3; ++step) d = std::nextafter(d, 0.0);
    for (int step = 0; step < 7; ++step, d = std::nextafter(d, 1e300)) {
      SCOPED_TRACE(std::string(h) + ", step " + std::to_string(step) + ": " + Text(d));
      EXPECT_EQ(RoundedDimensionLength(d), Reference(d));
      // What a division rounded to double would decide (all k here are exact doubles).
      const double roundedSteps = std::trunc(d / 1e-10 + 0.5);
      (roundedSteps > Parse(ReferenceSteps(d)) ? roundedUpByTheDivision : decidedAlike) += 1;
    }
  }
  // The table holds both kinds: doubles just below a half that a rounded division takes for the
  // half and rounds up, and doubles that it decides alike.
  EXPECT_GT(roundedUpByTheDivision, 0);
  EXPECT_GT(decidedAlike, 0);
}

TEST(DimensionLength, EqualsTheExactFormulaForLengthsOfEveryMagnitude) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> exponent(-40.0, 45.0);
  for (int i = 0; i < 20000; ++i) {
    const double length = std::exp2(exponent(random));
    SCOPED_TRACE(Text(length));
    ASSERT_EQ(RoundedDimensionLength(length), Reference(length));
  }
}

TEST(DimensionLength, SpecialLengths) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    double length, want;
  } cases[] = {
      {"zero", 0.0, 0.0},
      {"a whole length", 5.0, 5.0},
      {"noise below the tolerance", 0.1 + 0.2, 0.3},
      {"below half of 1e-10", 4.9e-11, 0.0},
      {"far below", 1e-300, 0.0},
      {"the smallest subnormal", std::numeric_limits<double>::denorm_min(), 0.0},
      // 2^41 + 2^-11: L / 1e-10 ends in exactly .5, which rounds up; at this size the next
      // multiple of 1e-10 rounds back to L.
      {"an exact half", std::ldexp(1.0, 41) + std::ldexp(1.0, -11),
       std::ldexp(1.0, 41) + std::ldexp(1.0, -11)},
      {"a whole quotient", 1e15, 1e15},
      {"beyond the range of L / 1e-10 as a double", 1e300, 1e300},
      {"the largest double", std::numeric_limits<double>::max(),
       std::numeric_limits<double>::max()},
      {"infinite", inf, inf},
      // A negative length (Distance never gives one) takes the formula as it stands: L / 1e-10
      // + 0.5 truncated towards zero.
      {"negative whole", -5.0, -4.9999999999},
      {"negative near a half", -2.99999999995, -2.9999999998},
      {"negative within a half of zero", -5e-11, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RoundedDimensionLength(c.length), c.want) << Text(RoundedDimensionLength(c.length));
  }
  EXPECT_TRUE(std::isnan(RoundedDimensionLength(std::numeric_limits<double>::quiet_NaN())));
}

// S_Dim writes the length, A_Dim stores it: the same text for the same line, and the text of the
// formula for a length just below a half multiple.
TEST(DimensionLength, WrittenAndStoredTextsAgree) {
  const struct {
    double x2, y2;
    const char* want;
  } cases[] = {
      {2.99999999995, 0, "2.9999999999"},
      {0.30000000005, 0, "0.3"},
      {1.00000000005, 0, "1.0000000001"},
      {3, 4, "5"},
      {0, 12345.67890123455, "12345.6789012346"},
      {1.5e-10, 0, "1E-10"},  // stored as 1.4999999999999999e-10
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    TJGdata d;
    d.S_Init();
    OutputWatch out(d);
    d.S_Dim(0, 0, c.x2, c.y2, 1, 1, 1, 0, u"");
    d.A_Dim(0, 0, c.x2, c.y2, 1, 1, 1, 0, u"");
    const Records written = out.New();
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[3], c.want);
    ASSERT_EQ(d.EntDimN, 1);
    EXPECT_EQ(MyFunc::Utf16ToUtf8(d.EntDim[0].txt.st), c.want);
  }
}

}  // namespace
}  // namespace JwwGaibu
