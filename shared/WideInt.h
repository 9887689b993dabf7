// Internal to the library: the one wide integer of its exact arithmetic, 128 bits unsigned, for the
// extended format of the plane geometry (Extended.cpp) and the rounded length of a dimension
// (exchange/DimensionLength.cpp).
//
// Integer arithmetic gives the same bits on every machine and under every compiler option (no
// fused multiply-add, no excess precision can touch it). Each operation states what it needs of
// its operands; debug and sanitizer builds check it (assert), so that a caller that breaks it is
// caught where it happens rather than as a wrong last bit far away.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>

#include "Simd.h"

namespace MyFunc::detail {

struct U128 {
  uint64_t hi = 0;
  uint64_t lo = 0;
  friend constexpr bool operator==(U128 a, U128 b) = default;
};

constexpr bool Less(U128 a, U128 b) {
  return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
}

constexpr bool IsZero(U128 a) {
  return (a.hi | a.lo) == 0;
}

// a + b, and whether it carried out of 128 bits.
constexpr U128 Add(U128 a, U128 b, bool& carry) {
  U128 r;
  r.lo = a.lo + b.lo;
  const uint64_t c = r.lo < a.lo ? 1 : 0;
  const uint64_t h = a.hi + b.hi;
  r.hi = h + c;
  carry = h < a.hi || r.hi < h;
  return r;
}

// a + b for a sum below 2^128.
constexpr U128 Add(U128 a, U128 b) {
  bool carry = false;
  const U128 r = Add(a, b, carry);
  assert(!carry);
  return r;
}

// a - b for a >= b.
constexpr U128 Sub(U128 a, U128 b) {
  assert(!Less(a, b));
  return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo};
}

// For n in [0, 128); the bits shifted out are lost.
constexpr U128 ShiftLeft(U128 v, int n) {
  assert(n >= 0 && n < 128);
  if (n == 0) return v;
  if (n >= 64) return {v.lo << (n - 64), 0};
  return {(v.hi << n) | (v.lo >> (64 - n)), v.lo << n};
}

// For n in [0, 128).
constexpr U128 ShiftRight(U128 v, int n) {
  assert(n >= 0 && n < 128);
  if (n == 0) return v;
  if (n >= 64) return {0, v.hi >> (n - 64)};
  return {v.hi >> n, (v.lo >> n) | (v.hi << (64 - n))};
}

// v >> n for any n >= 0, with every bit shifted out ORed into the lowest bit (a "sticky" bit), so
// that rounding later still sees that something was there.
constexpr U128 ShiftRightJam(U128 v, int n) {
  assert(n >= 0);
  if (n == 0) return v;
  if (n >= 128) return {0, IsZero(v) ? 0u : 1u};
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

// 128 for 0.
constexpr int LeadingZeros(U128 v) {
  return v.hi != 0 ? std::countl_zero(v.hi) : 64 + std::countl_zero(v.lo);
}

// a * b in full. The compiler's own 128-bit type, where it has one, is one instruction on 64-bit
// machines; the plain twin takes four products of 32-bit halves. Both are exact.
constexpr U128 Mul64(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__) && !defined(TOVRIN_PORTABLE)
  __extension__ using Native = unsigned __int128;
  const Native p = static_cast<Native>(a) * b;
  return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
#else
  const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (p00 & 0xFFFFFFFFu) | (mid << 32)};
#endif
}

// a * b for a product below 2^128.
constexpr U128 Mul(U128 a, uint64_t b) {
  const U128 low = Mul64(a.lo, b);
  const U128 high = Mul64(a.hi, b);
  assert(high.hi == 0);
  return Add(low, U128{high.lo, 0});
}

// a / d, truncated, and the remainder in `rest`; d not 0 and below 2^32, so that every step is a
// division of 64-bit numbers, which the compiler turns into a product for a constant d.
template <uint32_t d>
constexpr U128 DivSmall(U128 a, uint32_t& rest) {
  static_assert(d != 0);
  U128 q;
  uint64_t r = 0;
  for (int shift = 96; shift >= 0; shift -= 32) {
    const uint64_t digit = (shift >= 64 ? a.hi >> (shift - 64) : a.lo >> shift) & 0xFFFFFFFFu;
    const uint64_t v = (r << 32) | digit;
    r = v % d;
    q = Add(ShiftLeft(q, 32), U128{0, v / d});
  }
  rest = static_cast<uint32_t>(r);
  return q;
}

// Close to the value, as a double: a first guess for the divisions and the square root, whose
// exact steps then settle the answer however the guess was rounded.
inline double Approximately(U128 v) {
  return static_cast<double>(v.hi) * 0x1p64 + static_cast<double>(v.lo);
}

// One digit of a long division: floor(rest * 2^bits / d), and rest replaced by what remains.
// Needs rest < d (so the digit lies below 2^bits) and d * 2^bits below 2^128; inverse is about
// 1/d. A guess from doubles is off by a unit or two for digits of up to 52 bits; exact steps settle
// it.
inline uint64_t DivideDigit(U128& rest, U128 d, int bits, double inverse) {
  assert(Less(rest, d) && bits > 0 && bits < 64 && LeadingZeros(d) >= bits);
  const U128 n = ShiftLeft(rest, bits);
  const double guess = Approximately(n) * inverse;
  const uint64_t top = (uint64_t{1} << bits) - 1;
  uint64_t q = !(guess > 0)                        ? 0
               : guess >= static_cast<double>(top) ? top
                                                   : static_cast<uint64_t>(guess);
  U128 p = Mul(d, q);
  while (Less(n, p)) {
    --q;
    p = Sub(p, d);
  }
  U128 r = Sub(n, p);
  while (!Less(r, d)) {
    ++q;
    r = Sub(r, d);
  }
  rest = r;
  return q;
}

}  // namespace MyFunc::detail
