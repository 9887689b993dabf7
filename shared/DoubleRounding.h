// Internal to the library (and its picture command): decimal texts to doubles through the C++
// library, rounded once on every machine.
//
// The x87 of 32-bit x86 computes with a 64-bit mantissa and rounds again when a result is stored
// as a double, so a product or quotient of two exact doubles can be rounded twice and land one
// unit in the last place away from the nearest double. Our own code is built with SSE2 arithmetic
// there (CMakeLists.txt), but the C++ library of such a system is built for the x87, and its
// from_chars turns short decimals (up to 2^53 times a power of ten up to 10^22) into doubles with
// exactly such a product or quotient. While a DoubleRounding lives, the x87 rounds every result to
// double precision itself, so that each is rounded once; elsewhere it does nothing. (Results that
// fall below the smallest normal double would still be rounded twice; no such product or quotient
// arises here.)
#pragma once

#include <charconv>

namespace MyFunc::detail {

#if defined(__i386__) && defined(__GNUC__)

class DoubleRounding {
 public:
  DoubleRounding() {
    __asm__ volatile("fnstcw %0" : "=m"(saved_));
    // Precision control, bits 8 and 9 of the control word: 10 is a 53-bit mantissa.
    const unsigned short doubles = static_cast<unsigned short>((saved_ & ~0x0300u) | 0x0200u);
    __asm__ volatile("fldcw %0" : : "m"(doubles));
  }
  ~DoubleRounding() { __asm__ volatile("fldcw %0" : : "m"(saved_)); }
  DoubleRounding(const DoubleRounding&) = delete;
  DoubleRounding& operator=(const DoubleRounding&) = delete;

 private:
  unsigned short saved_;
};

#else

class DoubleRounding {
 public:
  DoubleRounding() = default;
  DoubleRounding(const DoubleRounding&) = delete;
  DoubleRounding& operator=(const DoubleRounding&) = delete;
};

#endif

// std::from_chars for a double, rounded once.
inline std::from_chars_result DoubleFromChars(
    const char* first, const char* last, double& value,
    std::chars_format format = std::chars_format::general) {
  [[maybe_unused]] const DoubleRounding once;
  return std::from_chars(first, last, value, format);
}

}  // namespace MyFunc::detail
