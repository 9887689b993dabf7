// Internal to unit MyFunc: the extended precision in which the plane geometry forms its
// intermediate results, the same on every machine.
//
// The host computes with the x87's extended format: a 64-bit mantissa, every operation rounded to
// nearest (ties to even) at 64 bits, and only a stored result rounded to double. long double is
// that format with x86 compilers only (it is double on 32-bit ARM and with MSVC, and has 113 bits
// on s390x and 64-bit ARM Linux), and the sine, cosine and arc tangent of each C library differ in
// their last bits. So the geometry computes with Ext instead, an extended format in software: its
// four operations and its square root round exactly as the x87's do, and its sine, cosine and arc
// tangent are correctly rounded to 64 bits for every double (the exact value rounded to nearest).
// It is all integer arithmetic (WideInt.h); where a double appears, it only guesses a digit that
// exact steps then settle. So every machine gets the same bits, whatever options the including
// build compiles these files with (fused multiply-adds, -march, GNU mode).
#pragma once

#include <cassert>
#include <cstdint>

namespace MyFunc::detail {

class Ext {
 public:
  // +0.
  constexpr Ext() = default;
  // The value mant * 2^exp, mant with its top bit set (or 0 for zero).
  static constexpr Ext FromParts(bool negative, uint64_t mant, int32_t exp) {
    assert(mant == 0 || (mant >> 63) != 0);
    Ext e;
    e.neg_ = negative;
    e.mant_ = mant;
    e.exp_ = exp;
    return e;
  }
  // Exactly the double's value. An infinity or a NaN is carried as it is, and an operation on it
  // gives what the same operation on doubles gives.
  static Ext FromDouble(double d);
  // Rounded to the nearest double, ties to even (as the x87 stores a result).
  double ToDouble() const;

  bool IsZero() const { return special_ == 0 && mant_ == 0; }
  bool IsNegative() const { return neg_; }
  uint64_t Mantissa() const { return mant_; }
  int32_t Exponent() const { return exp_; }
  // The same value, bit for bit (a zero's sign included).
  friend bool operator==(const Ext& a, const Ext& b) = default;

  friend Ext operator+(const Ext& a, const Ext& b);
  friend Ext operator-(const Ext& a, const Ext& b);
  friend Ext operator*(const Ext& a, const Ext& b);
  friend Ext operator/(const Ext& a, const Ext& b);
  friend Ext operator-(const Ext& a);
  friend Ext Abs(const Ext& a);
  friend Ext Sqrt(const Ext& a);
  friend bool operator<=(const Ext& a, const Ext& b);
  friend bool operator<(const Ext& a, const Ext& b);

 private:
  static Ext Special(double d) {
    Ext e;
    e.special_ = 1;
    e.value_ = d;
    e.neg_ = d < 0;
    return e;
  }
  bool neg_ = false;
  uint64_t mant_ = 0;
  int32_t exp_ = 0;
  int special_ = 0;     // 1: an infinity or a NaN, held in value_
  double value_ = 0.0;  // only when special_
};

// sin x and cos x of a double, each correctly rounded to 64 bits: x is reduced exactly, at any
// size up to the largest double.
void SinCos(double x, Ext& sine, Ext& cosine);
// The four-quadrant arc tangent of y / x, in [-pi, pi] as the C library's atan2 (the signs of
// zeros included), correctly rounded to 64 bits for every pair, subnormal and huge ones included.
Ext Atan2(double y, double x);

// One pass of either at a width of 2, 4 or 8 words (finite, non-zero arguments), and whether its
// error bound decided the rounding; the two functions above take the passes in turn until one
// does. Apart for the tests, which hold every pass to the reference.
bool SinCosPass(int words, double x, Ext& sine, Ext& cosine);
bool Atan2Pass(int words, double y, double x, Ext& angle);

}  // namespace MyFunc::detail
