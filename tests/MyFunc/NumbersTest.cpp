// Number conversions: the exact text of every number in the exchange and settings files; and RGB
// values.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "MyFunc.h"

using MyFunc::FloatToText;
using MyFunc::IntToText;
using MyFunc::ToFloat;
using MyFunc::ToInt;

namespace {

// The numbers' texts are ASCII.
std::string Narrow(const std::u16string& s) {
  // Each UTF-16 unit is cut down to one char, so the result is right only for units below 0x80.
  return std::string(s.begin(), s.end());
}
// Widens byte for byte and decodes nothing: a UTF-8 sequence of three bytes becomes three units,
// not one. The offset of a character is therefore the same in the bytes and in the wide text,
// which the random test below relies on.
std::u16string Wide(const char* s) {
  std::u16string out;
  // The cast to unsigned char keeps a byte from 0x80 on at its own value. Where char is signed,
  // 0xEF would otherwise be sign-extended to the unit 0xFFEF.
  for (; *s; ++s) out.push_back(static_cast<unsigned char>(*s));
  return out;
}

struct IntCase {
  const char* text;
  int32_t value;
  const char* why;
};

// ToInt has no separate answer for invalid text: it gives 0, the same as for a real zero. Rows
// that prove a refusal therefore hold digits which a lenient reader would turn into something
// else, as "1.5" would give 1 if reading stopped at the point.
TEST(ToInt, AcceptsTheIntegerGrammarAndNothingElse) {
  const IntCase cases[] = {
      {"42", 42, "plain"},
      {" 42", 42, "leading blanks are allowed"},
      {"   12", 12, "several leading blanks"},
      {"42 ", 0, "a trailing blank makes the text invalid"},
      {"\t42", 0, "a tab is no blank here"},
      {"+7", 7, "plus sign"},
      {"-17", -17, "minus sign"},
      {"-0", 0, "negative zero"},
      {"007", 7, "leading zeros"},
      {"", 0, "empty text"},
      {" ", 0, "only a blank"},
      {"-", 0, "lone sign"},
      {"+-1", 0, "two signs"},
      {"1.5", 0, "no decimal point"},
      {"1e3", 0, "no exponent"},
      {"2147483647", 2147483647, "largest Integer"},
      {"-2147483648", INT32_MIN, "smallest Integer"},
      {"2147483648", 0, "just above the range"},
      {"-2147483649", 0, "just below the range"},
      {"99999999999999999999", 0, "far beyond the range"},
      {"$1A", 26, "dollar prefix"},
      {"0x1a", 26, "0x prefix, lower-case digits"},
      {"0X1A", 26, "0X prefix"},
      {"x10", 16, "x prefix"},
      {"X10", 16, "X prefix"},
      {"$", 0, "lone dollar"},
      {"0x", 0, "lone 0x"},
      {"$FFFFFFFF", -1, "32 bits taken as two's complement"},
      {"$80000000", INT32_MIN, "the sign bit"},
      {"-$1", -1, "a minus sign negates a hexadecimal value"},
      {"-$FFFFFFFF", 1, "negating -1"},
      {"$000000000001", 1, "any number of leading zeros"},
      {"$100000000", 0, "beyond 32 bits"},
      {"FFFFFFFF", 0, "hexadecimal digits need a prefix"},
      {"$1G", 0, "no hexadecimal digit"},
      {"0x1 ", 0, "trailing blank after hexadecimal"},
      {"１２", 0, "full-width digits are no digits"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToInt(Wide(c.text)), c.value) << '"' << c.text << "\": " << c.why;
  // The full-width row of the table reaches ToInt as the separate bytes of its encoding, because
  // Wide decodes nothing. Here the digit arrives as the single unit U+FF11.
  EXPECT_EQ(ToInt(u"\uFF11"), 0);
}

TEST(IntToText, PlainDecimalDigits) {
  EXPECT_EQ(IntToText(0), u"0");
  EXPECT_EQ(IntToText(-1), u"-1");
  EXPECT_EQ(IntToText(30000), u"30000");
  EXPECT_EQ(IntToText(INT32_MIN), u"-2147483648");
  EXPECT_EQ(IntToText(INT32_MAX), u"2147483647");
  // INT32_MIN belongs in this list because it has no positive counterpart in 32 bits: neither
  // direction may form the magnitude as an int32_t and negate it afterwards.
  for (int32_t v : {0, 1, -1, 12345, -99999, INT32_MIN, INT32_MAX})
    EXPECT_EQ(ToInt(IntToText(v)), v) << v;
}

struct FloatCase {
  const char* text;
  double value;
  const char* why;
};

// Values are compared for exact equality, not within a tolerance, since the conversion has to give
// the nearest double. As with ToInt, 0 is also the answer to invalid text, and to a number beyond
// the range, where strtod would give infinity.
TEST(ToFloat, AcceptsTheDecimalGrammarAndNothingElse) {
  const FloatCase cases[] = {
      {"12.5", 12.5, "plain"},
      {"-.5", -0.5, "no integral digits"},
      {"1e3", 1000, "exponent"},
      {"1E-3", 0.001, "upper-case E, negative exponent"},
      {"2.5e+2", 250, "explicit plus in the exponent"},
      {"3.", 3, "no fraction digits"},
      {" 7", 7, "leading blank"},
      {"+7", 7, "plus sign"},
      {"7 ", 0, "trailing blank"},
      {"1,5", 0, "a comma is no decimal separator"},
      {"-", 0, "lone minus"},
      {".", 0, "lone point"},
      {"1e", 0, "exponent without digits"},
      {"1e+", 0, "exponent sign without digits"},
      {"++1", 0, "two signs"},
      {"0x10", 0, "no hexadecimal form"},
      {"inf", 0, "no text for infinity"},
      {"nan", 0, "no text for not-a-number"},
      {"1.2.3", 0, "two points"},
      {"", 0, "empty"},
      {"1e400", 0, "beyond the range of double"},
      {"-1e400", 0, "beyond the range of double, negative"},
      {"0.1", 0.1, "correctly rounded"},
      {"123456789012345678901234567890", 1.2345678901234568e29, "many digits"},
      {"0.000000000000000000000000000001", 1e-30, "many fraction digits"},
      {"1.7976931348623157e308", 1.7976931348623157e308, "largest double"},
      {"4.9406564584124654e-324", 4.9406564584124654e-324, "smallest subnormal"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToFloat(Wide(c.text)), c.value) << '"' << c.text << "\": " << c.why;
    // The overload for bytes is a second entry to the same grammar, so every row has to hold for
    // both.
    EXPECT_EQ(ToFloat(std::string_view(c.text)), c.value) << '"' << c.text << "\" as bytes";
  }
  // -0.0 == 0.0 is true, so an equality check would not notice a lost minus sign; only the sign
  // bit shows it.
  EXPECT_TRUE(std::signbit(ToFloat(u"-0")));
}

// Short decimals take a fast path (one exact division) that reads digits four at a time; its
// limits must hand everything else to the general conversion, correctly rounded.
TEST(ToFloat, FastPathLimitsStayCorrectlyRounded) {
  // Doubles hold every integer up to 2^53, and powers of ten exactly up to 10^22, so one division
  // of two such numbers is rounded only once. In "900719925474099.3" the digits without the point
  // make 2^53 + 1, which no double holds. The neighbours there lie 0.125 apart, and .3 is nearer
  // to .25 than to .375.
  const FloatCase cases[] = {
      {"9007199254740992", 9007199254740992.0, "2^53: the largest mantissa taken by division"},
      {"9007199254740993", 9007199254740992.0, "2^53 + 1 rounds to even"},
      {"9007199254740995", 9007199254740996.0, "2^53 + 3 rounds up"},
      {"900719925474099.3", 900719925474099.25, "16 digits just above 2^53 with a fraction"},
      {"1234567890123456789", 1234567890123456789.0, "19 digits, beyond 2^53"},
      {"12345678901234567890", 12345678901234567890.0, "20 digits"},
      {"0.0000000000000000000001", 1e-22, "22 fraction digits: the largest exact power"},
      {"0.00000000000000000000001", 1e-23, "23 fraction digits"},
      {"0.1234567890123456789", 0.1234567890123456789, "19 fraction digits"},
      {"-36372.7316367563", -36372.7316367563, "a host's coordinate"},
      {"00000000000000000000000000012.5", 12.5, "many leading zeros"},
      // Texts of 9 to 16 units are read in one piece, with the point within the first eight.
      {"123456789", 123456789, "nine digits, no point"},
      {"1234567890123456", 1234567890123456, "sixteen digits, no point"},
      {".123456789", 0.123456789, "point first"},
      {"1234567.8", 1234567.8, "point as the eighth unit"},
      {"12345678.9", 12345678.9, "point as the ninth unit"},
      {"12345678.", 12345678, "point last"},
      {"1.234567.8", 0, "two points among the first eight units"},
      {"1.2.345678901234", 0, "two points among the first eight units, none among the last"},
      {"12.345678.9", 0, "a second point among the last eight units"},
      {"1234.5678e1", 12345.678, "an exponent"},
      {"-.000000001", -1e-9, "nine fraction digits and a sign"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToFloat(Wide(c.text)), c.value) << '"' << c.text << "\": " << c.why;
    EXPECT_EQ(ToFloat(std::string_view(c.text)), c.value) << '"' << c.text << "\" as bytes";
  }
  // A zero mantissa must still take its sign from the text, in both overloads; equality alone
  // would accept +0.0 here.
  EXPECT_TRUE(std::signbit(ToFloat(u"-0.000")));
  EXPECT_TRUE(std::signbit(ToFloat(std::string_view("-0.000"))));
}

// Every layout of digits, point, sign and exponent, against strtod; and a unit outside the
// grammar at any place, also one whose low byte is a digit's, makes the text read as 0.
TEST(ToFloat, EveryDigitLayoutReadsLikeTheReference) {
  // The fixed seed makes each run test the same texts, so a failure can be repeated.
  std::mt19937_64 rng(5);
  auto digits = [&](int n) {
    std::string d;
    for (int k = 0; k < n; ++k) d += static_cast<char>('0' + rng() % 10);
    return d;
  };
  // "/" and ":" are the neighbours of "0" and "9" in ASCII and catch a range check that is off by
  // one. U+0130 and U+8039 have the low bytes 0x30 and 0x39, the codes of "0" and "9", so code
  // that looks at low bytes alone would take them for digits.
  const std::u16string foreign[] = {u"/",      u":",      u"x",      u" ",
                                    u"\uFF10", u"\u0130", u"\u0660", u"\u8039"};
  for (int round = 0; round < 300000; ++round) {
    std::string text;
    if (rng() % 4 == 0) text += rng() % 2 ? "-" : "+";
    // Up to 21 digits before the point and 25 after it reach past both limits of the fast path,
    // 2^53 for the mantissa and 22 for the power of ten. Either count may be 0, which gives texts
    // such as ".5", "12." or a lone sign.
    const int whole = static_cast<int>(rng() % 22);
    const int fraction = static_cast<int>(rng() % 26);
    text += digits(whole);
    if (fraction > 0 || rng() % 3 == 0) text += "." + digits(fraction);
    // The exponent runs from -20 to 20; a positive one is written without a plus sign.
    if (rng() % 8 == 0) text += "e" + std::to_string(static_cast<int>(rng() % 41) - 20);
    // Without mantissa digits a valid text has the value 0.
    const double want = whole + fraction == 0 ? 0.0 : std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(ToFloat(Wide(text.c_str())), want) << text;
    ASSERT_EQ(ToFloat(std::string_view(text)), want) << text << " as bytes";

    std::u16string bad = Wide(text.c_str());
    // The position may equal the length, so the unit can also land behind the last character.
    const std::size_t at = rng() % (bad.size() + 1);
    const std::u16string& unit = foreign[rng() % std::size(foreign)];
    // The text itself holds no blank, so this skips a blank put at the very front, or anywhere in
    // an empty text. Both stay valid, and the expected 0 would be wrong for the first. The byte
    // check of this round is skipped with it.
    if (unit == u" " && bad.find_first_not_of(u' ') >= at) continue;  // leading blanks are allowed
    bad.insert(at, unit);
    ASSERT_EQ(ToFloat(bad), 0.0) << text << " with a unit inserted at " << at;
    // As bytes: the ASCII units, or bytes from 0x80 on, among them one whose low bits are a
    // digit's.
    static const std::string foreignBytes[] = {"/", ":", "x", " ", "\xB0", "\xEF\xBC\x90", "\x80"};
    std::string badBytes = text;
    const std::string& byte = foreignBytes[rng() % std::size(foreignBytes)];
    if (byte == " " && badBytes.find_first_not_of(' ') >= at) continue;
    // The same offset fits here because Wide makes exactly one unit of each byte.
    badBytes.insert(at, byte);
    ASSERT_EQ(ToFloat(std::string_view(badBytes)), 0.0) << text << " with bytes inserted at " << at;
  }
}

struct TextCase {
  double value;
  const char* text;
  const char* why;
};

TEST(FloatToText, GeneralFormatWithFifteenDigits) {
  // E is the exponent of the value written as 0.ddd times 10^E, so 0.0001 has E = -3 and 1e15 has
  // E = 16. Fixed notation covers E from -3 to 15. The scientific form puts one digit before the
  // point and so shows E - 1: 1e15 becomes "1E15".
  const TextCase cases[] = {
      {0.0, "0", "zero"},
      {-0.0, "0", "negative zero"},
      {0.05, "0.05", "fixed, E = -1"},
      {0.0001, "0.0001", "fixed down to E = -3"},
      {0.00001, "1E-5", "scientific below E = -3"},
      {0.000015, "1.5E-5", "scientific with a fraction"},
      {1234.5, "1234.5", "fixed with a fraction"},
      {100, "100", "zeros filled up to E digits"},
      {123456789012345.0, "123456789012345", "fifteen digits fixed"},
      {999999999999999.0, "999999999999999", "10^15 - 1"},
      {1e15, "1E15", "10^15 is scientific"},
      {123456789012345678.0, "1.23456789012346E17", "cut to 15 digits, rounded up"},
      {0.1, "0.1", ""},
      {1.0 / 3.0, "0.333333333333333", ""},
      {2.0 / 3.0, "0.666666666666667", ""},
      {-2.5, "-2.5", ""},
      {0.1 + 0.2, "0.3", "the double just above 0.3"},
      {1e100, "1E100", "large exponent"},
      {1.5e-300, "1.5E-300", "small exponent"},
      {5e-324, "4.94065645841247E-324", "smallest subnormal"},
      {1.7976931348623157e308, "1.79769313486232E308", "largest double"},
      {0.9999999999999999, "1", "rounding carries out of the first digit"},
      {9.9999999999999995, "10", "carry in fixed notation"},
      {999999999999999.9, "1E15", "carry crosses into scientific notation"},
      {std::numeric_limits<double>::infinity(), "INF", ""},
      {-std::numeric_limits<double>::infinity(), "-INF", ""},
      {std::numeric_limits<double>::quiet_NaN(), "NAN", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Narrow(FloatToText(c.value)), c.text)
        << "%.17g of value " << c.value << ": " << c.why;
}

// The plain reference: 18 correctly rounded digits from printf, cut to 15 with the round-up rule,
// trailing zeros dropped, then the fixed or scientific layout, all done on strings.
std::string ReferenceText(double x) {
  // This holds for -0.0 too, so negative zero loses its sign before the sign is looked at below.
  if (x == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17e", std::fabs(x));  // d.ddddddddddddddddde[+-]XX
  std::string digits;
  digits += buf[0];
  // Starts at index 2 to step over the decimal point; with the first digit this makes 18.
  digits.append(buf + 2, 17);
  // printf counts the exponent for d.ddd, the layout below for 0.ddd, hence the 1 added: 1234.5
  // prints as 1.2345...e+03 and gives e = 4.
  int e = std::atoi(std::strchr(buf, 'e') + 1) + 1;
  std::string d15 = digits.substr(0, 15);
  // Only the 16th digit decides, and a 5 always goes up. Asking printf for 15 digits directly
  // would round an exact tie to even: 100000000000000.5 has to become 100000000000001, not
  // 100000000000000.
  if (digits[15] >= '5') {
    int k = 14;
    while (k >= 0 && d15[k] == '9') d15[k--] = '0';
    // All fifteen digits were 9, so the carry leaves a single 1 one place higher.
    // 999999999999999.9 has e = 15 before and 16 after, which moves it to the scientific form
    // "1E15"; the layout must therefore be chosen after the rounding.
    if (k < 0) {
      d15 = "1";
      ++e;
    } else {
      ++d15[k];
    }
  }
  while (d15.size() > 1 && d15.back() == '0') d15.pop_back();
  std::string out = x < 0 ? "-" : "";
  const int n = static_cast<int>(d15.size());
  if (e >= -3 && e <= 15) {
    if (e <= 0) {
      // For 0.05, e is -1 and d15 is "5": one zero goes in between, giving "0.05". With e = 0 none
      // does.
      out += "0." + std::string(-e, '0') + d15;
    } else {
      std::string intPart = d15.substr(0, std::min(n, e));
      // The trailing zeros dropped above come back where they stand before the point: 100 has d15
      // = "1" and e = 3, so two are added.
      intPart.append(std::max(0, e - n), '0');
      out += intPart;
      if (n > e) out += "." + d15.substr(e);
    }
  } else {
    out += d15.substr(0, 1);
    if (n > 1) out += "." + d15.substr(1);
    // to_string writes a minus sign but neither a plus sign nor leading zeros, as the format
    // wants: "1E-5", "1E100".
    out += "E" + std::to_string(e - 1);
  }
  return out;
}

TEST(FloatToText, MatchesThePrintfReferenceOnMillionsOfDoubles) {
  std::mt19937_64 rng(20261215);
  std::uniform_int_distribution<int> digitsCount(1, 17);
  std::uniform_int_distribution<int> exponent(-30, 30);
  int mismatches = 0;
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer build checks memory safety; exactness is the native build's job, at full size.
  const int kRandomBits = 200000;
  const int kShortDecimals = 100000;
#else
  const int kRandomBits = 2000000;
  const int kShortDecimals = 1000000;
#endif
  // Stops after ten mismatches, so that a broken conversion does not flood the log with millions
  // of failures.
  for (int i = 0; i < kRandomBits + kShortDecimals && mismatches < 10; ++i) {
    double x;
    if (i < kRandomBits) {
      // Every bit pattern but NaN and infinity: all magnitudes, subnormals included.
      uint64_t bits = rng();
      // Copying the bytes is the defined way to read an integer's bits as a double; a pointer cast
      // would break the aliasing rules.
      std::memcpy(&x, &bits, sizeof x);
      if (!std::isfinite(x)) continue;
    } else {
      // Short decimals like the host's coordinates: the common case and the fast path.
      static const uint64_t kPow10[] = {1ull,
                                        10ull,
                                        100ull,
                                        1000ull,
                                        10000ull,
                                        100000ull,
                                        1000000ull,
                                        10000000ull,
                                        100000000ull,
                                        1000000000ull,
                                        10000000000ull,
                                        100000000000ull,
                                        1000000000000ull,
                                        10000000000000ull,
                                        100000000000000ull,
                                        1000000000000000ull,
                                        10000000000000000ull,
                                        100000000000000000ull};
      char buf[64];
      // The count drawn is 1 to 17, which stays within the 18 entries of the table. The remainder
      // then has at most that many digits; a draw of 3 gives 0 to 999.
      std::snprintf(buf, sizeof buf, "%" PRIu64 "e%d", rng() % kPow10[digitsCount(rng)],
                    exponent(rng));
      x = std::strtod(buf, nullptr);
      if (rng() & 1) x = -x;
    }
    const std::u16string text = FloatToText(x);
    const std::string got = Narrow(text);
    const std::string want = ReferenceText(x);
    if (got != want) {
      ++mismatches;
      ADD_FAILURE() << "bits of " << x << ": got " << got << ", want " << want;
    }
    // Reading the text back gives the double nearest to those 15 digits.
    const double back = ToFloat(text);
    // The value read back is compared with the reference text's double, not with x: fifteen digits
    // do not identify every double. 0.1 + 0.2 is written "0.3" and reads back as the double of
    // 0.3, which is a different one.
    const double nearest = std::strtod(want.c_str(), nullptr);
    if (!(back == nearest)) {
      ++mismatches;
      ADD_FAILURE() << want << " read back as " << back << ", want " << nearest;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The Append forms add to the end of a string that already holds text, so a line can be built up
// in one buffer; what stood there before must remain.
TEST(FloatToText, AppendsWithoutDisturbingTheText) {
  std::u16string s = u"ci ";
  MyFunc::AppendFloatText(s, 1.5);
  s += u' ';
  MyFunc::AppendIntText(s, -3);
  EXPECT_EQ(s, u"ci 1.5 -3");
}

TEST(RGBValue, RedInTheLowestByte) {
  EXPECT_EQ(MyFunc::RGBValue(255, 0, 0), 255);
  // Blue takes the third byte: 255 * 65536 = 16711680.
  EXPECT_EQ(MyFunc::RGBValue(0, 0, 255), 16711680);
  EXPECT_EQ(MyFunc::RGBValue(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
}

}  // namespace
