// The extended format of the plane geometry (Extended.h): integer arithmetic for the operations
// that must round exactly as the x87 does, double-double arithmetic for the sine, cosine and arc
// tangent.
#include "Extended.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace MyFunc::detail {

namespace {

// ---- 128-bit integers ---------------------------------------------------------------------------

struct U128 {
  uint64_t hi = 0;
  uint64_t lo = 0;
};

bool Less(U128 a, U128 b) {
  return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
}

bool Equal(U128 a, U128 b) {
  return a.hi == b.hi && a.lo == b.lo;
}

// a + b, and whether it carried out of 128 bits.
U128 Add(U128 a, U128 b, bool& carry) {
  U128 r;
  r.lo = a.lo + b.lo;
  const uint64_t c = r.lo < a.lo ? 1 : 0;
  const uint64_t h = a.hi + b.hi;
  r.hi = h + c;
  carry = h < a.hi || r.hi < h;
  return r;
}

// a - b for a >= b.
U128 Sub(U128 a, U128 b) {
  return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo};
}

U128 ShiftLeft(U128 v, int n) {
  if (n == 0) return v;
  if (n >= 64) return {v.lo << (n - 64), 0};
  return {(v.hi << n) | (v.lo >> (64 - n)), v.lo << n};
}

U128 ShiftRight(U128 v, int n) {
  if (n == 0) return v;
  if (n >= 64) return {0, v.hi >> (n - 64)};
  return {v.hi >> n, (v.lo >> n) | (v.hi << (64 - n))};
}

// v >> n, with every bit shifted out ORed into the lowest bit (a "sticky" bit), so that rounding
// later still sees that something was there.
U128 ShiftRightJam(U128 v, int n) {
  if (n == 0) return v;
  if (n >= 128) return {0, (v.hi | v.lo) != 0 ? 1u : 0u};
  bool lost;
  if (n >= 64) {
    lost = v.lo != 0 || (n > 64 && (v.hi << (128 - n)) != 0);
  } else {
    lost = (v.lo << (64 - n)) != 0;
  }
  U128 r = ShiftRight(v, n);
  r.lo |= lost ? 1u : 0u;
  return r;
}

int LeadingZeros(U128 v) {
  return v.hi != 0 ? std::countl_zero(v.hi) : 64 + std::countl_zero(v.lo);
}

// a * b in full.
U128 Mul64(uint64_t a, uint64_t b) {
  const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (p00 & 0xFFFFFFFFu) | (mid << 32)};
}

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
  const auto step = static_cast<uint64_t>(
      (static_cast<double>(apart.hi) * 0x1p64 + static_cast<double>(apart.lo)) /
      (2.0 * static_cast<double>(r)));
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
  // the infinity that the rounding calls for.
  const double v = std::ldexp(static_cast<double>(kept), exp_ + shift);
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
  if (Equal(x, y)) return Ext();  // an exact difference of zero is +0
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
  // 67 bits of the quotient of the mantissas, the first worth 2^0 (it lies in (1/2, 2)), by long
  // division; what remains is a sticky bit.
  const uint64_t divisor = b.mant_;
  uint64_t rest = a.mant_;
  U128 q;
  for (int i = 0; i < 67; ++i) {
    bool bit;
    if (i == 0) {
      bit = rest >= divisor;
    } else {
      const bool carry = (rest >> 63) != 0;
      rest <<= 1;
      bit = carry || rest >= divisor;
    }
    if (bit) rest -= divisor;  // modulo 2^64, which holds the true difference
    q = ShiftLeft(q, 1);
    q.lo |= bit ? 1u : 0u;
  }
  q.lo |= rest != 0 ? 1u : 0u;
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

// ---- Double-double arithmetic -------------------------------------------------------------------
//
// A value is hi + lo, two doubles that do not overlap: about 106 bits. Every step is an ordinary
// double operation, each rounded once to nearest, so that the same steps give the same bits on
// every machine.

namespace {

struct DD {
  double hi = 0.0;
  double lo = 0.0;
};

DD TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// For |a| >= |b|.
DD QuickTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a * b exactly as hi + lo (Dekker's product, which needs no fused multiply-add).
DD TwoProduct(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double ca = kSplitter * a, cb = kSplitter * b;
  const double aHi = ca - (ca - a), aLo = a - aHi;
  const double bHi = cb - (cb - b), bLo = b - bHi;
  const double p = a * b;
  return {p, ((aHi * bHi - p) + aHi * bLo + aLo * bHi) + aLo * bLo};
}

DD operator+(DD a, DD b) {
  DD s = TwoSum(a.hi, b.hi);
  const DD t = TwoSum(a.lo, b.lo);
  s.lo += t.hi;
  s = QuickTwoSum(s.hi, s.lo);
  s.lo += t.lo;
  return QuickTwoSum(s.hi, s.lo);
}

DD operator-(DD a) {
  return {-a.hi, -a.lo};
}

DD operator-(DD a, DD b) {
  return a + (-b);
}

DD operator*(DD a, DD b) {
  DD p = TwoProduct(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return QuickTwoSum(p.hi, p.lo);
}

DD operator*(DD a, double b) {
  DD p = TwoProduct(a.hi, b);
  p.lo += a.lo * b;
  return QuickTwoSum(p.hi, p.lo);
}

DD operator/(DD a, DD b) {
  const double q1 = a.hi / b.hi;
  DD r = a - b * q1;
  const double q2 = r.hi / b.hi;
  r = r - b * q2;
  const double q3 = r.hi / b.hi;
  return QuickTwoSum(q1, q2) + DD{q3, 0.0};
}

DD Sqrt(DD a) {
  if (a.hi <= 0.0) return {};
  const double s = std::sqrt(a.hi);
  const DD r = a - TwoProduct(s, s);
  return QuickTwoSum(s, r.hi / (2.0 * s));
}

// hi + lo rounded once to the extended format.
Ext ToExt(DD a) {
  return Ext::FromDouble(a.hi) + Ext::FromDouble(a.lo);
}

constexpr DD kPi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr DD kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr DD kQuarterPi = {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55};
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in pieces of 32 bits, so that k times each is exact for |k| < 2^21: x - k pi/2 is formed
// to about 128 bits for |x| up to some 3 million (further out, less exactly, but still the same on
// every machine).
constexpr double kHalfPiPieces[] = {0x1.921fb544p+0, 0x1.0b4611a6p-34, 0x1.3198a2ep-69,
                                    0x1.b839a252p-104};

// 1/n! for n = 0 ... 31.
constexpr DD kInverseFactorial[] = {
    {0x1.0000000000000p+0, 0.0},
    {0x1.0000000000000p+0, 0.0},
    {0x1.0000000000000p-1, 0.0},
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {0x1.27e4fb7789f5cp-22, 0x1.cbbc05b4fa99ap-76},
    {0x1.ae64567f544e4p-26, -0x1.c062e06d1f209p-80},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {0x1.93974a8c07c9dp-37, 0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-41, 0x1.1d8656b0ee8cbp-97},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {0x1.6827863b97d97p-53, 0x1.eec01221a8b0bp-107},
    {0x1.2f49b46814157p-57, 0x1.2650f61dbdcb4p-112},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {0x1.0ce396db7f853p-70, -0x1.aebcdbd20331cp-124},
    {0x1.761b41316381ap-75, -0x1.3423c7d91404fp-130},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {0x1.88e85fc6a4e5ap-89, -0x1.71c37ebd16540p-143},
    {0x1.d1ab1c2dccea3p-94, 0x1.054d0c78aea14p-149},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
    {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},
    {0x1.3932c5047d60ep-108, 0x1.832b7b530a627p-162},
    {0x1.434d2e783f5bcp-113, 0x1.0b87b91be9affp-167},
};

// 1/(2n + 1) for n = 0 ... 23.
constexpr DD kInverseOdd[] = {
    {0x1.0000000000000p+0, 0.0},
    {0x1.5555555555555p-2, 0x1.5555555555555p-56},
    {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {0x1.2492492492492p-3, 0x1.2492492492492p-57},
    {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
    {0x1.745d1745d1746p-4, -0x1.745d1745d1746p-59},
    {0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58},
    {0x1.1111111111111p-4, 0x1.1111111111111p-60},
    {0x1.e1e1e1e1e1e1ep-5, 0x1.e1e1e1e1e1e1ep-61},
    {0x1.af286bca1af28p-5, 0x1.af286bca1af28p-59},
    {0x1.8618618618618p-5, 0x1.8618618618618p-59},
    {0x1.642c8590b2164p-5, 0x1.642c8590b2164p-60},
    {0x1.47ae147ae147bp-5, -0x1.eb851eb851eb8p-61},
    {0x1.2f684bda12f68p-5, 0x1.2f684bda12f68p-59},
    {0x1.1a7b9611a7b96p-5, 0x1.1a7b9611a7b96p-61},
    {0x1.0842108421084p-5, 0x1.0842108421084p-60},
    {0x1.f07c1f07c1f08p-6, -0x1.f07c1f07c1f08p-61},
    {0x1.d41d41d41d41dp-6, 0x1.0750750750750p-60},
    {0x1.bacf914c1bad0p-6, -0x1.bacf914c1bad0p-60},
    {0x1.a41a41a41a41ap-6, 0x1.0690690690690p-60},
    {0x1.8f9c18f9c18fap-6, -0x1.f3831f3831f38p-61},
    {0x1.7d05f417d05f4p-6, 0x1.7d05f417d05f4p-62},
    {0x1.6c16c16c16c17p-6, -0x1.f49f49f49f49fp-61},
    {0x1.5c9882b931057p-6, 0x1.310572620ae4cp-61},
};

}  // namespace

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
  // r = x - k pi/2 with |r| <= pi/4 (about), and the quadrant k mod 4.
  const double k = std::nearbyint(x * kTwoOverPi);
  DD r = TwoSum(x, -k * kHalfPiPieces[0]);
  for (int i = 1; i < 4; ++i) r = r + DD{-k * kHalfPiPieces[i], 0.0};
  double quadrant = std::fmod(k, 4.0);
  if (quadrant < 0) quadrant += 4.0;
  // The Taylor series of both to r^31, beyond which a term is below 2^-120 of the result.
  const DD r2 = r * r;
  DD s = kInverseFactorial[31], c = kInverseFactorial[30];
  for (int n = 14; n >= 0; --n) {
    s = kInverseFactorial[2 * n + 1] - r2 * s;
    c = kInverseFactorial[2 * n] - r2 * c;
  }
  s = s * r;
  switch (static_cast<int>(quadrant)) {
    case 0:
      sine = ToExt(s);
      cosine = ToExt(c);
      break;
    case 1:
      sine = ToExt(c);
      cosine = ToExt(-s);
      break;
    case 2:
      sine = ToExt(-s);
      cosine = ToExt(-c);
      break;
    default:
      sine = ToExt(-c);
      cosine = ToExt(s);
      break;
  }
}

Ext Atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return Ext::FromDouble(x + y);
  const bool below = std::signbit(y);
  const bool left = std::signbit(x);
  // The angle of (x, |y|), in [0, pi].
  DD angle;
  if (std::isinf(x) || std::isinf(y)) {
    if (std::isinf(x) && std::isinf(y)) {
      angle = left ? kPi - kQuarterPi : kQuarterPi;
    } else if (std::isinf(y)) {
      angle = kHalfPi;
    } else {
      angle = left ? kPi : DD{};
    }
  } else if (y == 0.0) {
    angle = left ? kPi : DD{};
  } else if (x == 0.0) {
    angle = kHalfPi;
  } else {
    const double ax = std::fabs(x), ay = std::fabs(y);
    // t = tan of the angle from the nearer axis, in (0, 1].
    const bool steep = ay > ax;
    DD t = DD{steep ? ax : ay, 0.0} / DD{steep ? ay : ax, 0.0};
    // Halved twice (tan a/2 = tan a / (1 + sqrt(1 + tan^2 a))), to at most tan(pi/16), where the
    // series to t^47 leaves less than 2^-110 of the result.
    for (int i = 0; i < 2; ++i) t = t / (DD{1.0, 0.0} + Sqrt(DD{1.0, 0.0} + t * t));
    const DD t2 = t * t;
    DD sum = kInverseOdd[23];
    for (int n = 22; n >= 0; --n) sum = kInverseOdd[n] - t2 * sum;
    angle = t * sum * 4.0;
    if (steep) angle = kHalfPi - angle;
    if (left) angle = kPi - angle;
  }
  const Ext e = ToExt(angle);
  return below ? -e : e;
}

}  // namespace MyFunc::detail
