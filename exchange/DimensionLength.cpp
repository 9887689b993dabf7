// The rounded length of a dimension line, decided in exact integer arithmetic.
//
// A double length is m * 2^e with an integer m below 2^53, so the quotient L / 1e-10 is exactly
// m * 5^10 * 2^(e + 10): an integer below 2^77 shifted by a power of two. Adding one half and
// truncating is then a shift with rounding on that integer, which no rounding of a division can
// disturb, and which does not depend on long double being wider than double (it is not with MSVC,
// nor on ARM64). Only the last step, the multiple k * 1e-10 as a double, rounds, and it rounds
// once: from_chars gives the double nearest to the decimal text "<k>e-10" (DoubleRounding.h says
// why it goes through DoubleFromChars).
#include "DimensionLength.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "DoubleRounding.h"
#include "WideInt.h"

namespace JwwGaibu {

namespace {

using MyFunc::detail::U128;

constexpr uint32_t kFivePow10 = 9765625;  // 5^10; 10^10 = 5^10 * 2^10

// k * 1e-10 as the double nearest to it.
double TimesTenToMinusTen(U128 k, bool negative) {
  if (IsZero(k)) return 0.0;
  char text[48];
  char* const digitsEnd = text + 41;  // k < 2^128 has at most 39 digits, and a sign goes first
  char* p = digitsEnd;
  // The digits while k needs more than 64 bits (lengths above some 1.8e9), then in one word.
  while (k.hi != 0) {
    uint32_t digit = 0;
    k = MyFunc::detail::DivSmall<10>(k, digit);
    *--p = static_cast<char>('0' + digit);
  }
  for (uint64_t rest = k.lo; rest != 0; rest /= 10) *--p = static_cast<char>('0' + rest % 10);
  if (negative) *--p = '-';
  const std::string_view exponent = "e-10";
  char* const end = std::copy(exponent.begin(), exponent.end(), digitsEnd);
  double v = 0.0;
  MyFunc::detail::DoubleFromChars(p, end, v, std::chars_format::scientific);
  return v;
}

}  // namespace

double RoundedDimensionLength(double length) {
  if (!std::isfinite(length)) return length;  // as the arithmetic of the formula carries them
  if (length == 0.0) return 0.0;
  const bool negative = length < 0.0;
  int exp = 0;
  const double f = std::frexp(std::fabs(length), &exp);  // |length| = f * 2^exp, f in [0.5, 1)
  const auto m = static_cast<uint64_t>(std::ldexp(f, 53));
  // |length| / 1e-10 = m * 5^10 * 2^(exp - 53 + 10) = P / 2^shift.
  const int shift = 53 - 10 - exp;
  // A whole quotient (|length| of 2^42 and more): the formula gives the length itself, or for a
  // negative one a multiple 1e-10 closer to zero, which rounds back to the same double at this
  // size.
  if (shift <= 0) return length;
  // P < 2^77, so from a shift of 78 on (|length| below 2^-35, subnormal lengths included) the
  // quotient lies below one half and the integral part is 0.
  if (shift > 77) return 0.0;

  U128 p = MyFunc::detail::Mul64(m, kFivePow10);  // below 2^77

  // Trunc(q + 1/2): for q >= 0 the floor of P / 2^shift + 1/2; for q < 0, q + 1/2 is -(|q| - 1/2)
  // and truncation takes the floor of |q| - 1/2 (0 when |q| is at most one half).
  const U128 half = ShiftLeft(U128{0, 1}, shift - 1);
  if (!negative) {
    p = Add(p, half);
  } else {
    if (Less(p, half)) return 0.0;
    p = Sub(p, half);
  }
  return TimesTenToMinusTen(ShiftRight(p, shift), negative);
}

}  // namespace JwwGaibu
