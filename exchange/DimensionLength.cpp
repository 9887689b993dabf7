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
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "DoubleRounding.h"

namespace JwwGaibu {

namespace {

constexpr uint32_t kFivePow10 = 9765625;  // 5^10; 10^10 = 5^10 * 2^10

// A non-negative integer below 2^96 in three 32-bit limbs, lowest first: room for m * 5^10 plus
// a half, with nothing wider than 64 bits in any step.
struct U96 {
  std::array<uint64_t, 3> w{};  // each limb below 2^32

  bool IsZero() const { return (w[0] | w[1] | w[2]) == 0; }

  // True when the value is at least 2^bit.
  bool AtLeastPowerOfTwo(int bit) const {
    U96 t = *this;
    t.ShiftRight(bit);
    return !t.IsZero();
  }

  // Adds (sign +1) or subtracts (sign -1) 2^bit; subtracting needs a value of at least 2^bit.
  void AddPowerOfTwo(int bit, int sign) {
    std::size_t i = static_cast<std::size_t>(bit / 32);
    int64_t carry = sign * (int64_t{1} << (bit % 32));
    for (; i < 3 && carry != 0; ++i) {
      const int64_t v = static_cast<int64_t>(w[i]) + carry;
      w[i] = static_cast<uint64_t>(v) & 0xFFFFFFFFu;
      carry = v >> 32;  // arithmetic shift: -1 borrows from the next limb
    }
  }

  void ShiftRight(int n) {
    while (n >= 32) {
      w = {w[1], w[2], 0};
      n -= 32;
    }
    if (n == 0) return;
    for (std::size_t i = 0; i < 3; ++i) {
      const uint64_t next = i + 1 < 3 ? w[i + 1] : 0;
      w[i] = ((w[i] >> n) | (next << (32 - n))) & 0xFFFFFFFFu;
    }
  }

  // Divides by 10 and returns the remainder.
  unsigned DivideBy10() {
    uint64_t rest = 0;
    for (std::size_t i = 3; i-- > 0;) {
      const uint64_t v = (rest << 32) | w[i];
      w[i] = v / 10;
      rest = v % 10;
    }
    return static_cast<unsigned>(rest);
  }
};

// k * 1e-10 as the double nearest to it.
double TimesTenToMinusTen(U96 k, bool negative) {
  if (k.IsZero()) return 0.0;
  char text[40];
  char* const digitsEnd = text + 30;  // k < 2^96 has at most 29 digits, and a sign goes first
  char* p = digitsEnd;
  while (!k.IsZero()) *--p = static_cast<char>('0' + k.DivideBy10());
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

  U96 p;
  const uint64_t lo = (m & 0xFFFFFFFFu) * kFivePow10;
  const uint64_t hi = (m >> 32) * kFivePow10 + (lo >> 32);
  p.w = {lo & 0xFFFFFFFFu, hi & 0xFFFFFFFFu, hi >> 32};

  // Trunc(q + 1/2): for q >= 0 the floor of P / 2^shift + 1/2; for q < 0, q + 1/2 is -(|q| - 1/2)
  // and truncation takes the floor of |q| - 1/2 (0 when |q| is at most one half).
  if (!negative) {
    p.AddPowerOfTwo(shift - 1, +1);
  } else {
    if (!p.AtLeastPowerOfTwo(shift - 1)) return 0.0;
    p.AddPowerOfTwo(shift - 1, -1);
  }
  p.ShiftRight(shift);
  return TimesTenToMinusTen(p, negative);
}

}  // namespace JwwGaibu
