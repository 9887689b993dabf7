// The extended format of the plane geometry (Extended.h), in integer arithmetic: the operations
// that round exactly as the x87 does, and the sine, cosine and arc tangent, correctly rounded.
#include "Extended.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ExtendedTables.h"
#include "WideInt.h"

namespace MyFunc::detail {

namespace {

// floor(sqrt(n)) for n in [2^126, 2^128), which has exactly 64 bits. A guess from the square root
// of a double lies within 2^12 of it; one step of Newton's method, with guess^2 - n formed exactly,
// brings it within 2; whole steps settle it. However the guess came out, the answer is exact.
uint64_t IntegerSqrt(U128 n) {
  constexpr uint64_t kMax = ~uint64_t{0};
  const double guess = std::sqrt(static_cast<double>(n.hi) * 0x1p64);
  uint64_t r = guess >= 0x1p64 ? kMax : static_cast<uint64_t>(guess);
  const U128 square = Mul64(r, r);
  const bool above = Less(n, square);
  const U128 apart = above ? Sub(square, n) : Sub(n, square);
  const auto step = static_cast<uint64_t>(Approximately(apart) / (2.0 * static_cast<double>(r)));
  r = above ? r - step : (r > kMax - step ? kMax : r + step);
  while (Less(n, Mul64(r, r))) --r;
  while (r != kMax && !Less(n, Mul64(r + 1, r + 1))) ++r;
  return r;
}

}  // namespace

// ---- The extended format ------------------------------------------------------------------------

namespace {

// v * 2^exp (v not 0) rounded to a 64-bit mantissa, to nearest, ties to even. Below the 64 bits
// that are kept, v holds its exact bits or at least two bits of them with a sticky bit below.
Ext Round(bool negative, int32_t exp, U128 v) {
  const int zeros = LeadingZeros(v);
  v = ShiftLeft(v, zeros);
  uint64_t mant = v.hi;
  int32_t e = exp - zeros + 64;
  const bool half = (v.lo >> 63) != 0;
  const bool beyond = (v.lo << 1) != 0;
  if (half && (beyond || (mant & 1) != 0)) {
    ++mant;
    if (mant == 0) {
      mant = uint64_t{1} << 63;
      ++e;
    }
  }
  return Ext::FromParts(negative, mant, e);
}

// -1, 0 or 1 as a is below, equal to or above b (finite values; zeros of either sign are equal).
int Compare(bool aNeg, uint64_t aMant, int32_t aExp, bool bNeg, uint64_t bMant, int32_t bExp) {
  const int aSign = aMant == 0 ? 0 : (aNeg ? -1 : 1);
  const int bSign = bMant == 0 ? 0 : (bNeg ? -1 : 1);
  if (aSign != bSign) return aSign < bSign ? -1 : 1;
  if (aSign == 0) return 0;
  int magnitude = 0;
  if (aExp != bExp) {
    magnitude = aExp < bExp ? -1 : 1;
  } else if (aMant != bMant) {
    magnitude = aMant < bMant ? -1 : 1;
  }
  return aSign > 0 ? magnitude : -magnitude;
}

}  // namespace

Ext Ext::FromDouble(double d) {
  if (!std::isfinite(d)) return Special(d);
  const auto bits = std::bit_cast<uint64_t>(d);
  const bool negative = (bits >> 63) != 0;
  const auto biased = static_cast<int32_t>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0 && fraction == 0) return FromParts(negative, 0, 0);
  // The value is m * 2^e; a subnormal has no hidden bit.
  const uint64_t m = biased == 0 ? fraction : fraction | (uint64_t{1} << 52);
  const int32_t e = biased == 0 ? -1074 : biased - 1075;
  const int zeros = std::countl_zero(m);
  return FromParts(negative, m << zeros, e - zeros);
}

double Ext::ToDouble() const {
  if (special_ != 0) return value_;
  if (mant_ == 0) return neg_ ? -0.0 : 0.0;
  // Keep 53 bits, or fewer where the value lies below the normal doubles: the lowest bit kept is
  // then worth 2^-1074.
  const int64_t top = int64_t{exp_} + 63;  // the exponent of the leading bit
  int shift = 11;
  if (top < -1022) {
    if (-1022 - top >= 54) return neg_ ? -0.0 : 0.0;  // below half the smallest subnormal
    shift += static_cast<int>(-1022 - top);
  }
  uint64_t kept;
  bool half, beyond;
  if (shift == 64) {
    kept = 0;
    half = true;  // the leading bit
    beyond = (mant_ << 1) != 0;
  } else {
    kept = mant_ >> shift;
    half = ((mant_ >> (shift - 1)) & 1) != 0;
    beyond = (mant_ & ((uint64_t{1} << (shift - 1)) - 1)) != 0;
  }
  if (half && (beyond || (kept & 1) != 0)) ++kept;
  // kept is at most 2^53, so it converts exactly; scaling by a power of two is exact, or gives
  // the infinity that the rounding calls for. A normal result is put together from its bits.
  const int32_t scale = exp_ + shift;
  if (shift == 11 && kept < (uint64_t{1} << 53) && top <= 1023) {
    const auto biased = static_cast<uint64_t>(top + 1023);
    const uint64_t bits = (biased << 52) | (kept & ((uint64_t{1} << 52) - 1));
    return std::bit_cast<double>(bits | (neg_ ? uint64_t{1} << 63 : 0));
  }
  const double v = std::ldexp(static_cast<double>(kept), scale);
  return neg_ ? -v : v;
}

Ext operator+(const Ext& a, const Ext& b) {
  if (a.special_ != 0 || b.special_ != 0) return Ext::FromDouble(a.ToDouble() + b.ToDouble());
  if (a.mant_ == 0 || b.mant_ == 0) {
    if (a.mant_ != 0) return a;
    if (b.mant_ != 0) return b;
    return Ext::FromParts(a.neg_ && b.neg_, 0, 0);  // -0 only for -0 + -0
  }
  const bool bFirst = b.exp_ > a.exp_ || (b.exp_ == a.exp_ && b.mant_ > a.mant_);
  const Ext& big = bFirst ? b : a;
  const Ext& small = bFirst ? a : b;
  // Both as 128-bit numbers of the unit 2^(big.exp_ - 64), the smaller one shifted into place.
  const U128 x{big.mant_, 0};
  const int64_t apart = int64_t{big.exp_} - small.exp_;
  const U128 y =
      ShiftRightJam(U128{small.mant_, 0}, static_cast<int>(std::min<int64_t>(apart, 128)));
  int32_t exp = big.exp_ - 64;
  if (big.neg_ == small.neg_) {
    bool carry;
    U128 sum = Add(x, y, carry);
    if (carry) {
      sum = ShiftRightJam(sum, 1);
      sum.hi |= uint64_t{1} << 63;
      ++exp;
    }
    return Round(big.neg_, exp, sum);
  }
  if (x == y) return Ext();  // an exact difference of zero is +0
  return Round(big.neg_, exp, Sub(x, y));
}

Ext operator-(const Ext& a) {
  Ext r = a;
  r.neg_ = !a.neg_;
  if (a.special_ != 0) r.value_ = -a.value_;
  return r;
}

Ext operator-(const Ext& a, const Ext& b) {
  return a + (-b);
}

Ext Abs(const Ext& a) {
  return a.neg_ ? -a : a;
}

Ext operator*(const Ext& a, const Ext& b) {
  if (a.special_ != 0 || b.special_ != 0) return Ext::FromDouble(a.ToDouble() * b.ToDouble());
  const bool negative = a.neg_ != b.neg_;
  if (a.mant_ == 0 || b.mant_ == 0) return Ext::FromParts(negative, 0, 0);
  return Round(negative, a.exp_ + b.exp_, Mul64(a.mant_, b.mant_));
}

Ext operator/(const Ext& a, const Ext& b) {
  if (a.special_ != 0 || b.special_ != 0 || b.mant_ == 0)
    return Ext::FromDouble(a.ToDouble() / b.ToDouble());
  const bool negative = a.neg_ != b.neg_;
  if (a.mant_ == 0) return Ext::FromParts(negative, 0, 0);
  // 67 bits of the quotient of the mantissas, the first worth 2^0 (it lies in (1/2, 2)): that bit,
  // then two digits of 33 bits of the long division; what remains is a sticky bit.
  const U128 divisor{0, b.mant_};
  const double inverse = 1.0 / static_cast<double>(b.mant_);
  const bool one = a.mant_ >= b.mant_;
  U128 rest{0, one ? a.mant_ - b.mant_ : a.mant_};
  const uint64_t high = DivideDigit(rest, divisor, 33, inverse);
  const uint64_t low = DivideDigit(rest, divisor, 33, inverse);
  U128 q =
      Add(ShiftLeft(U128{0, one ? 1u : 0u}, 66), Add(ShiftLeft(U128{0, high}, 33), U128{0, low}));
  q.lo |= IsZero(rest) ? 0u : 1u;
  return Round(negative, a.exp_ - b.exp_ - 66, q);
}

Ext Sqrt(const Ext& a) {
  if (a.special_ != 0) return Ext::FromDouble(std::sqrt(a.value_));
  if (a.mant_ == 0) return a;  // +0 or -0
  if (a.neg_) return Ext::FromDouble(std::numeric_limits<double>::quiet_NaN());
  // The mantissa shifted into [2^126, 2^128) by an amount that leaves an even exponent; its
  // integer square root then has exactly 64 bits.
  const int shift = (a.exp_ & 1) != 0 ? 63 : 64;
  const U128 n = ShiftLeft(U128{0, a.mant_}, shift);
  const uint64_t root = IntegerSqrt(n);
  const U128 rest = Sub(n, Mul64(root, root));
  uint64_t mant = root;
  int32_t exp = (a.exp_ - shift) / 2;
  // The root lies at or above mant + 1/2 exactly when the remainder exceeds mant (it can never
  // lie on the half).
  if (Less(U128{0, mant}, rest)) {
    ++mant;
    if (mant == 0) {
      mant = uint64_t{1} << 63;
      ++exp;
    }
  }
  return Ext::FromParts(false, mant, exp);
}

bool operator<=(const Ext& a, const Ext& b) {
  if (a.special_ != 0 || b.special_ != 0) return a.ToDouble() <= b.ToDouble();
  return Compare(a.neg_, a.mant_, a.exp_, b.neg_, b.mant_, b.exp_) <= 0;
}

bool operator<(const Ext& a, const Ext& b) {
  if (a.special_ != 0 || b.special_ != 0) return a.ToDouble() < b.ToDouble();
  return Compare(a.neg_, a.mant_, a.exp_, b.neg_, b.mant_, b.exp_) < 0;
}

// ---- Sine, cosine and arc tangent ---------------------------------------------------------------
//
// Each is computed in fixed-point integer arithmetic, first with 128 bits, with a bound on its
// error. When the value and its bound lie on one side of a halfway point of the 64-bit format,
// that rounding is the rounding of the exact value; otherwise (for the sine and cosine about once
// in 2^55 arguments, for the arc tangent, whose first pass is shorter, once in 2^33) the same steps
// are taken again with 256 and then 512 bits. None of these values is ever exactly halfway (the
// sine, cosine and arc tangent of a non-zero rational number are irrational), so some width always
// decides; the last pass, whose bound is some 2^-500 of the value, is rounded as it comes if even
// it cannot. No double is expected to need that: with 2^64 of them, the one whose value lies
// nearest to a halfway point should still lie some 2^-128 of it away. Only integers are involved:
// no compiler option that fuses or widens floating-point operations can change a bit.

namespace {

// A fraction of N words, the most significant first: the value w[0] * 2^-64 + w[1] * 2^-128 ...
template <int N>
struct Frac {
  std::array<uint64_t, N> w{};
  constexpr uint64_t& operator[](int i) { return w[static_cast<std::size_t>(i)]; }
  constexpr uint64_t operator[](int i) const { return w[static_cast<std::size_t>(i)]; }
};

constexpr int kMaxWords = 8;  // the widest pass; the tables hold as many words

template <int N>
bool IsZero(const Frac<N>& a) {
  for (uint64_t w : a.w)
    if (w != 0) return false;
  return true;
}

template <int N>
bool Less(const Frac<N>& a, const Frac<N>& b) {
  for (int i = 0; i < N; ++i)
    if (a[i] != b[i]) return a[i] < b[i];
  return false;
}

// a + b for a sum below 1.
template <int N>
Frac<N> Add(const Frac<N>& a, const Frac<N>& b) {
  Frac<N> r{};
  uint64_t carry = 0;
  for (int i = N - 1; i >= 0; --i) {
    const uint64_t s = a[i] + carry;
    const uint64_t t = s + b[i];
    r[i] = t;
    carry = (s < carry ? 1u : 0u) + (t < s ? 1u : 0u);
  }
  assert(carry == 0);
  return r;
}

// a - b for a >= b.
template <int N>
Frac<N> Sub(const Frac<N>& a, const Frac<N>& b) {
  assert(!Less(a, b));
  Frac<N> r{};
  uint64_t borrow = 0;
  for (int i = N - 1; i >= 0; --i) {
    const uint64_t t = a[i] - b[i];
    r[i] = t - borrow;
    borrow = (a[i] < b[i] ? 1u : 0u) + (t < borrow ? 1u : 0u);
  }
  return r;
}

// 1 - a for a > 0, and a itself for 0 (whose 1 - a would need a whole word).
template <int N>
Frac<N> Negate(const Frac<N>& a) {
  Frac<N> r{};
  uint64_t borrow = 0;
  for (int i = N - 1; i >= 0; --i) {
    r[i] = 0 - a[i] - borrow;
    borrow = (a[i] != 0 || borrow != 0) ? 1u : 0u;
  }
  return r;
}

// a * b, truncated: less than one unit of the last word below the exact product.
template <int N>
Frac<N> Mul(const Frac<N>& a, const Frac<N>& b) {
  Frac<2 * N> p{};
  for (int i = N - 1; i >= 0; --i) {
    uint64_t carry = 0;
    for (int j = N - 1; j >= 0; --j) {
      const U128 t = Mul64(a[i], b[j]);
      const uint64_t lo = t.lo + carry;
      const uint64_t sum = p[i + j + 1] + lo;
      p[i + j + 1] = sum;
      carry = t.hi + (lo < carry ? 1u : 0u) + (sum < lo ? 1u : 0u);
    }
    p[i] = carry;
  }
  Frac<N> r{};
  for (int i = 0; i < N; ++i) r[i] = p[i];
  return r;
}

// The same for two words, the case of every first pass, with its carries written out.
template <>
Frac<2> Mul(const Frac<2>& a, const Frac<2>& b) {
  const U128 high = Mul64(a[0], b[0]), cross1 = Mul64(a[0], b[1]), cross2 = Mul64(a[1], b[0]);
  const uint64_t low = Mul64(a[1], b[1]).hi;
  const U128 third = Add(Add(U128{0, low}, U128{0, cross1.lo}), U128{0, cross2.lo});
  const U128 second =
      Add(Add(Add(U128{0, high.lo}, U128{0, cross1.hi}), U128{0, cross2.hi}), U128{0, third.hi});
  Frac<2> r{};
  r[0] = high.hi + second.hi;
  r[1] = second.lo;
  return r;
}

template <int N>
Frac<N> ShiftRight(const Frac<N>& a, int64_t n) {
  assert(n >= 0);
  Frac<N> r{};
  if (n >= 64 * N) return r;
  const int words = static_cast<int>(n / 64), bits = static_cast<int>(n % 64);
  for (int i = N - 1; i >= words; --i) {
    const uint64_t w = a[i - words];
    const uint64_t above = i - words - 1 >= 0 ? a[i - words - 1] : 0;
    r[i] = bits == 0 ? w : (w >> bits) | (above << (64 - bits));
  }
  return r;
}

template <int N>
Frac<N> ShiftLeft(const Frac<N>& a, int n) {
  assert(n >= 0 && n < 64 * N);
  Frac<N> r{};
  const int words = n / 64, bits = n % 64;
  for (int i = 0; i + words < N; ++i) {
    const uint64_t w = a[i + words];
    const uint64_t below = i + words + 1 < N ? a[i + words + 1] : 0;
    r[i] = bits == 0 ? w : (w << bits) | (below >> (64 - bits));
  }
  return r;
}

// 64 * N for 0.
template <int N>
int LeadingZeros(const Frac<N>& a) {
  for (int i = 0; i < N; ++i)
    if (a[i] != 0) return 64 * i + std::countl_zero(a[i]);
  return 64 * N;
}

// The first N words of a longer fraction: less than one unit of the last word below it.
template <int N, std::size_t M>
Frac<N> Top(const uint64_t (&words)[M]) {
  static_assert(N <= static_cast<int>(M));
  Frac<N> r{};
  for (int i = 0; i < N; ++i) r[i] = words[i];
  return r;
}

template <int N, int M>
Frac<N> Top(const Frac<M>& a) {
  static_assert(N <= M);
  Frac<N> r{};
  for (int i = 0; i < N; ++i) r[i] = a[i];
  return r;
}

// num / den for num < den, den below 2^76, to its first `precision` bits (at most 64N) and
// truncated there, in digits of 52 bits.
template <int N>
Frac<N> Divide(U128 num, U128 den, int precision) {
  assert(precision <= 64 * N);
  const double inverse = 1.0 / Approximately(den);
  Frac<N> r{};
  for (int filled = 0; filled < precision;) {
    const int bits = std::min(52, 64 * N - filled);
    const uint64_t digit = DivideDigit(num, den, bits, inverse);
    filled += bits;
    // The digit's last bit lands `below` bits above the end of the fraction.
    const int below = 64 * N - filled;
    const int word = N - 1 - below / 64, shift = below % 64;
    r[word] |= digit << shift;
    if (shift != 0 && word > 0) r[word - 1] |= digit >> (64 - shift);
  }
  return r;
}

// ---- The coefficients of the series, made once by the compiler --------------------------------

// a / d, truncated, on 32-bit halves of the words.
template <int N>
constexpr Frac<N> DivideSmall(Frac<N> a, uint32_t d) {
  uint64_t rest = 0;
  for (int i = 0; i < N; ++i) {
    uint64_t q = 0;
    for (int half = 1; half >= 0; --half) {
      const uint64_t v = (rest << 32) | ((a[i] >> (32 * half)) & 0xFFFFFFFFu);
      q |= (v / d) << (32 * half);
      rest = v % d;
    }
    a[i] = q;
  }
  return a;
}

// The Taylor series of sin and cos go to the power 2K + 1 and 2K, K as below for each width:
// beyond it, (pi/4)^(2K) / (2K)! is below 2^-(64N + 4).
constexpr int kTrigTerms8 = 48;
// The arc tangent's series of t - t^3/3 + ... for |t| <= 1/127 goes to the power 2K + 1: beyond
// it, t^(2K+2) / (2K + 3) is below 2^-(64N + 4).
constexpr int kAtanTerms8 = 37;

// The coefficients of the three tails, each in the order its series takes them.
struct Coefficients {
  Frac<kMaxWords> sine[kTrigTerms8];    // 1/(2j + 3)!: 1/3!, 1/5!, ...
  Frac<kMaxWords> cosine[kTrigTerms8];  // 1/(2j + 2)!: 1/2!, 1/4!, ...
  Frac<kMaxWords> atan[kAtanTerms8];    // 1/(2j + 3): 1/3, 1/5, ...
};

constexpr Coefficients MakeCoefficients() {
  Coefficients c{};
  Frac<kMaxWords> f{};
  f[0] = uint64_t{1} << 63;  // 1/2!
  for (int n = 2; n <= 2 * kTrigTerms8 + 1; ++n) {
    if (n > 2) f = DivideSmall(f, static_cast<uint32_t>(n));
    (n % 2 == 0 ? c.cosine[(n - 2) / 2] : c.sine[(n - 3) / 2]) = f;
  }
  for (int j = 0; j < kAtanTerms8; ++j) {
    // The digits of 1/d, from the remainder 1 on.
    const auto d = static_cast<uint64_t>(2 * j + 3);
    uint64_t rest = 1;
    for (int i = 0; i < kMaxWords; ++i) {
      uint64_t q = 0;
      for (int half = 1; half >= 0; --half) {
        const uint64_t v = rest << 32;
        q |= (v / d) << (32 * half);
        rest = v % d;
      }
      c.atan[j][i] = q;
    }
  }
  return c;
}

constexpr Coefficients kCoefficients = MakeCoefficients();

template <int N>
constexpr int TrigTerms() {
  return N == 2 ? 17 : N == 4 ? 28 : kTrigTerms8;
}

template <int N>
constexpr int AtanTerms() {
  return N == 2 ? 10 : N == 4 ? 19 : kAtanTerms8;
}

// The first pass of the arc tangent (two words) asks for less than the others, which is where its
// time goes: the division to 104 bits instead of 128 (two digits instead of three), the tail's
// steps from the third on in one word (their error, some 2^-62, times u^3 <= 2^-42, stays below
// 2^-104). Its bound is then 2^26 units of 2^-128, which still leaves the rounding decided for
// all but about one argument in 2^33. The wider passes work to their last unit: the division to
// every bit, the tail in one word only from where u^(j + 1) 2^-62 falls below 2^-64N (14 (j + 1)
// >= 64N - 62, with a step to spare).
template <int N>
constexpr int AtanDivisionBits() {
  return N == 2 ? 104 : 64 * N;
}

template <int N>
constexpr int AtanNarrow() {
  return N == 2 ? 2 : N == 4 ? 14 : 33;
}

template <int N>
constexpr int AtanErrorBits() {
  return N == 2 ? 26 : 6;
}

// c[0] - u (c[1] - u (c[2] - ...)), `terms` coefficients in all, times u: the alternating tail
// of a series in u = t^2, each coefficient below the one before it. Each step loses at most two
// units (the coefficient's truncation and the product's), and u < 1 scales the error of the steps
// before it down. The innermost steps from `narrow` on are worth so little after their factors of
// u that one word holds them well enough (their error, some 2^-62, times u^(narrow + 1) stays
// below one unit).
template <int N, int terms, int narrow, std::size_t M>
Frac<N> AlternatingTail(const Frac<N>& u, const Frac<kMaxWords> (&c)[M]) {
  static_assert(terms <= static_cast<int>(M) && narrow <= terms);
  int j = terms - 1;
  Frac<N> v{};
  if constexpr (narrow < terms) {
    uint64_t w = c[j][0];
    for (--j; j >= narrow; --j) {
      const uint64_t product = Mul64(u[0], w).hi;
      assert(product <= c[j][0]);
      w = c[j][0] - product;
    }
    v[0] = w;
  } else {
    v = Top<N>(c[j]);
    --j;
  }
  for (; j >= 0; --j) v = Sub(Top<N>(c[j]), Mul(u, v));
  return Mul(u, v);
}

// ---- Rounding an approximation ----------------------------------------------------------------

// The value W * 2^lsb (W the words, the most significant first) rounded to 64 bits. The exact
// value lies within 2^errorBits units of W's last word; true when that decides the rounding.
// out is the rounding of W either way.
template <int N>
bool RoundChecked(const Frac<N>& w, int64_t lsb, bool negative, int errorBits, Ext& out) {
  static_assert(N >= 2);
  const int zeros = LeadingZeros(w);
  assert(zeros < 64 * N);
  const Frac<N> s = ShiftLeft(w, zeros);
  uint64_t mant = s[0];
  const uint64_t next = s[1];  // the 64 bits below the mantissa
  // The error in units of `next`, and one unit more for what lies below it.
  const int64_t spread = errorBits + zeros - 64 * (N - 2);
  bool decided = spread < 60;
  if (decided) {
    const uint64_t error = (spread <= 0 ? 1 : uint64_t{1} << spread) + 1;
    const uint64_t half = uint64_t{1} << 63;
    decided = (next >= half ? next - half : half - next) > error;
  }
  int64_t exp = lsb - zeros + 64 * (N - 1);
  if (next >> 63 != 0) {
    ++mant;
    if (mant == 0) {
      mant = uint64_t{1} << 63;
      ++exp;
    }
  }
  out = Ext::FromParts(negative, mant, static_cast<int32_t>(exp));
  return decided;
}

// The error bound of the sine and cosine (and of the wider passes of the arc tangent), in units
// of the last word: the sums of the truncations, which the comments of each step count, stay
// below 32.
constexpr int kErrorBits = 6;

// The double's value as m * 2^e, m an integer in [2^52, 2^53) (subnormals normalised too); d
// finite and not 0.
void Decompose(double d, uint64_t& m, int32_t& e) {
  const auto bits = std::bit_cast<uint64_t>(d);
  const auto biased = static_cast<int32_t>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  m = biased == 0 ? fraction : fraction | (uint64_t{1} << 52);
  e = biased == 0 ? -1074 : biased - 1075;
  const int shift = std::countl_zero(m) - 11;
  m <<= shift;
  e -= shift;
}

// ---- Sine and cosine ------------------------------------------------------------------------

// |x| reduced: |x| = (4n + quadrant) pi/2 + r with |r| <= pi/4, |r| = M * 2^-k, M in [1/2, 1).
template <int N>
struct Reduced {
  int quadrant = 0;
  bool negative = false;  // r < 0
  Frac<N> m{};
  int64_t k = 0;
};

// The reduction of ax >= pi/4 (Payne and Hanek): ax * 2/pi from the bits of 2/pi that matter
// (those worth 4 or more after the product are multiples of 4, a whole number of turns, and the
// bits beyond the window change the product by less than its last 2^53 units). The window holds
// N + 4 words, so that its fraction keeps 64N good bits after as many as 130 leading zeros; no
// double comes within 2^-62 of a multiple of pi/2, so no double needs more than about 62. Exact
// up to the truncations counted; false if the fraction had too many zeros for this width.
template <int N>
bool ReduceLarge(double ax, Reduced<N>& out) {
  constexpr int L = N + 4;
  uint64_t m;
  int32_t e;
  Decompose(ax, m, e);
  const int64_t first = e >= 66 ? (int64_t{e} - 66) / 64 + 1 : 0;
  static_assert(sizeof kTwoOverPiWords / sizeof kTwoOverPiWords[0] >= 16 + kMaxWords + 4);
  assert(first + L <= static_cast<int64_t>(sizeof kTwoOverPiWords / sizeof kTwoOverPiWords[0]));
  // P = m * (the L words of 2/pi from `first` on), L + 1 words; its value is P * 2^(e - 64
  // (first + L)), so its last `point` bits are the fraction.
  Frac<L + 1> p{};
  uint64_t carry = 0;
  for (int j = L - 1; j >= 0; --j) {
    const U128 t = Add(Mul64(m, kTwoOverPiWords[first + j]), U128{0, carry});
    p[j + 1] = t.lo;
    carry = t.hi;
  }
  p[0] = carry;
  const int point = static_cast<int>(64 * (first + L) - e);  // in [64L - 65, 64L + 53]
  auto bit = [&p](int b) { return static_cast<int>((p[L - b / 64] >> (b % 64)) & 1); };
  int quadrant = bit(point) + 2 * bit(point + 1);
  // The fraction, its first bit at the top: P shifted left by `shift` bits within L + 1 words.
  const int shift = 64 * (L + 1) - point;
  Frac<L + 1> f{};
  for (int i = 0; i <= L; ++i) {
    const int from = i + shift / 64;
    const uint64_t w = from <= L ? p[from] : 0;
    const uint64_t below = from + 1 <= L ? p[from + 1] : 0;
    f[i] = shift % 64 == 0 ? w : (w << (shift % 64)) | (below >> (64 - shift % 64));
  }
  // To the nearest quadrant: a fraction of 1/2 or more is f - 1.
  bool negative = false;
  if (f[0] >> 63 != 0) {
    negative = true;
    quadrant = (quadrant + 1) & 3;
    f = Negate(f);
  }
  const int zeros = LeadingZeros(f);
  if (zeros > 130) return false;
  // G: the first N words of |f| from its leading bit (truncated: 1 unit, and the window's own
  // error below 2^-8 units at these zeros).
  const Frac<N> top = Top<N>(ShiftLeft(f, zeros));
  // |r| = |f| pi/2 = (G pi/4) 2^(1 - zeros); G pi/4 lies in [pi/8, pi/4), one or two zeros ahead.
  const Frac<N> h = Mul(top, Top<N>(kQuarterPiWords));  // 1 + 1 + 1 units
  const int hz = LeadingZeros(h);
  out.quadrant = quadrant;
  out.negative = negative;
  out.m = ShiftLeft(h, hz);  // at most 4 times 3 units: 12
  out.k = zeros + hz - 1;
  return true;
}

template <int N>
bool SinCosAt(double x, Ext& sine, Ext& cosine) {
  const double ax = std::fabs(x);
  Reduced<N> r;
  if (ax <= 0x1.921fb54442d18p-1) {  // the double below pi/4: r = ax exactly
    uint64_t m;
    int32_t e;
    Decompose(ax, m, e);
    r.m[0] = m << 11;
    r.k = -(int64_t{e} + 53);
  } else if (!ReduceLarge(ax, r)) {
    return false;
  }
  // u = r^2 (at most 1 + 24 units before the shift by at least 2, so 8 after it); the series
  // sin r = r (1 - u/3! + u^2/5! - ...), cos r = 1 - u/2! + u^2/4! - ...: their tails in u are
  // within 10 and 16 units.
  const Frac<N> u = ShiftRight(Mul(r.m, r.m), 2 * r.k);
  const Frac<N> sineTail =
      AlternatingTail<N, TrigTerms<N>(), TrigTerms<N>()>(u, kCoefficients.sine);
  const Frac<N> cosineTail =
      AlternatingTail<N, TrigTerms<N>(), TrigTerms<N>()>(u, kCoefficients.cosine);
  // |sin r| = M (1 - tail) 2^-k: within 12 + 1 + 10 + 2 units.
  Ext s, c;
  bool decided = RoundChecked(Sub(r.m, Mul(r.m, sineTail)), -64 * N - r.k, false, kErrorBits, s);
  // cos r = 1 - tail, with a whole word ahead for the 1 when the tail is 0.
  Frac<N + 1> one{};
  if (IsZero(cosineTail)) {
    one[0] = 1;
  } else {
    const Frac<N> rest = Negate(cosineTail);
    for (int i = 0; i < N; ++i) one[i + 1] = rest[i];
  }
  decided = RoundChecked(one, -64 * N, false, kErrorBits, c) && decided;
  if (r.negative) s = -s;  // sin(-r) = -sin r, cos(-r) = cos r
  switch (r.quadrant) {
    case 0:
      sine = s, cosine = c;
      break;
    case 1:
      sine = c, cosine = -s;
      break;
    case 2:
      sine = -s, cosine = -c;
      break;
    default:
      sine = -c, cosine = s;
      break;
  }
  if (std::signbit(x)) sine = -sine;
  return decided;
}

// ---- Arc tangent ------------------------------------------------------------------------------

// atan(a / b) for 0 < a <= b, both finite, as W * 2^lsb.
template <int N>
struct Angle {
  Frac<N> w{};
  int64_t lsb = 0;
};

template <int N>
Angle<N> AtanOfRatio(double a, double b) {
  uint64_t ma, mb;
  int32_t ea, eb;
  Decompose(a, ma, ea);
  Decompose(b, mb, eb);
  const int64_t apart = int64_t{eb} - ea;  // a / b = (ma / mb) 2^-apart, and ma / mb in (1/2, 2)
  // The nearest step i/64 of the table; a guess from doubles is enough, since every i within
  // one step gives the same angle, only through a longer or a shorter series.
  int i = 0;
  if (apart < 8) {
    const double scale = 64.0 / static_cast<double>(1 << apart);  // exact
    i = static_cast<int>(static_cast<double>(ma) / static_cast<double>(mb) * scale + 0.5);
  }
  Angle<N> r;
  if (i == 0) {
    // t = a / b below 1/127: atan t = t (1 - t^2/3 + t^4/5 - ...), t = M 2^-k (1 unit).
    const bool below = ma < mb;
    const Frac<N> t = Divide<N>(U128{0, ma}, U128{0, below ? mb : 2 * mb}, AtanDivisionBits<N>());
    const int64_t k = below ? apart : apart - 1;
    const Frac<N> u = ShiftRight(Mul(t, t), 2 * k);
    const Frac<N> tail = AlternatingTail<N, AtanTerms<N>(), AtanNarrow<N>()>(u, kCoefficients.atan);
    r.w = Sub(t, Mul(t, tail));
    r.lsb = -64 * N - k;
    return r;
  }
  // atan(a/b) = atan(i/64) + atan(d), d = (64a - ib) / (64b + ia), |d| <= 1/127: a and b as
  // integers of one unit (b' = mb 2^apart below 2^61), so that both are exact.
  const U128 a64 = ShiftLeft(U128{0, ma}, 6);
  const U128 ib = Mul64(static_cast<uint64_t>(i), mb << apart);
  const bool below = Less(a64, ib);
  const U128 num = below ? Sub(ib, a64) : Sub(a64, ib);
  const U128 den = Add(ShiftLeft(U128{0, mb << apart}, 6), Mul64(static_cast<uint64_t>(i), ma));
  const Frac<N> d = Divide<N>(num, den, AtanDivisionBits<N>());
  const Frac<N> tail =
      AlternatingTail<N, AtanTerms<N>(), AtanNarrow<N>()>(Mul(d, d), kCoefficients.atan);
  const Frac<N> ad = Sub(d, Mul(d, tail));
  const Frac<N> step = Top<N>(kAtanWords[i]);
  r.w = below ? Sub(step, ad) : Add(step, ad);
  r.lsb = -64 * N;
  return r;
}

template <int N>
bool Atan2At(double y, double x, Ext& out) {
  const double ax = std::fabs(x), ay = std::fabs(y);
  const bool steep = ay > ax;
  const bool left = std::signbit(x);
  Angle<N> a = AtanOfRatio<N>(steep ? ax : ay, steep ? ay : ax);
  if (steep || left) {
    // In quarters, so that pi fits a fraction: pi/2 - a and pi - (...), each a quarter.
    Frac<N> q = ShiftRight(a.w, -a.lsb - 64 * N + 2);
    const Frac<N> quarterPi = Top<N>(kQuarterPiWords);
    if (steep) q = Sub(ShiftRight(quarterPi, 1), q);
    if (left) q = Sub(quarterPi, q);
    a.w = q;
    a.lsb = -64 * N + 2;
  }
  return RoundChecked(a.w, a.lsb, std::signbit(y), AtanErrorBits<N>(), out);
}

// The 64-bit roundings of pi and its quarters.
constexpr uint64_t kPiMantissa = 0xC90FDAA22168C235u;
constexpr Ext kPiExt = Ext::FromParts(false, kPiMantissa, -62);
constexpr Ext kHalfPiExt = Ext::FromParts(false, kPiMantissa, -63);
constexpr Ext kQuarterPiExt = Ext::FromParts(false, kPiMantissa, -64);
constexpr Ext kThreeQuarterPiExt = Ext::FromParts(false, 0x96CBE3F9990E91A8u, -62);

}  // namespace

bool SinCosPass(int words, double x, Ext& sine, Ext& cosine) {
  assert(std::isfinite(x) && x != 0.0);
  switch (words) {
    case 2:
      return SinCosAt<2>(x, sine, cosine);
    case 4:
      return SinCosAt<4>(x, sine, cosine);
    default:
      return SinCosAt<kMaxWords>(x, sine, cosine);
  }
}

bool Atan2Pass(int words, double y, double x, Ext& angle) {
  assert(std::isfinite(x) && std::isfinite(y) && x != 0.0 && y != 0.0);
  switch (words) {
    case 2:
      return Atan2At<2>(y, x, angle);
    case 4:
      return Atan2At<4>(y, x, angle);
    default:
      return Atan2At<kMaxWords>(y, x, angle);
  }
}

void SinCos(double x, Ext& sine, Ext& cosine) {
  if (!std::isfinite(x)) {
    sine = cosine = Ext::FromDouble(std::numeric_limits<double>::quiet_NaN());
    return;
  }
  if (x == 0.0) {
    sine = Ext::FromDouble(x);  // keeps the sign of a zero
    cosine = Ext::FromDouble(1.0);
    return;
  }
  if (!SinCosPass(2, x, sine, cosine) && !SinCosPass(4, x, sine, cosine))
    SinCosPass(kMaxWords, x, sine, cosine);
}

Ext Atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return Ext::FromDouble(x + y);
  Ext angle;
  if (std::isinf(x) || std::isinf(y)) {
    if (std::isinf(x) && std::isinf(y)) {
      angle = std::signbit(x) ? kThreeQuarterPiExt : kQuarterPiExt;
    } else if (std::isinf(y)) {
      angle = kHalfPiExt;
    } else {
      angle = std::signbit(x) ? kPiExt : Ext();
    }
  } else if (y == 0.0) {
    angle = std::signbit(x) ? kPiExt : Ext();
  } else if (x == 0.0) {
    angle = kHalfPiExt;
  } else {
    if (!Atan2Pass(2, y, x, angle) && !Atan2Pass(4, y, x, angle)) Atan2Pass(kMaxWords, y, x, angle);
    return angle;
  }
  return std::signbit(y) ? -angle : angle;
}

}  // namespace MyFunc::detail
