// Internal to unit MyFunc (and the exchange-file reader, which reads most numbers through it): the
// quick conversion of the usual decimal text, where it can be inlined into its callers. ToFloat
// (Numbers.cpp) rests on it and gives the same value for every text.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "MyFunc.h"
#include "Simd.h"

namespace MyFunc::detail {

inline constexpr uint64_t kPow10Int[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000};
inline constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A unit of a text as a number: UTF-16 code units as they are, bytes without a sign.
inline unsigned UnitValue(char16_t c) {
  return c;
}
inline unsigned UnitValue(char c) {
  return static_cast<unsigned char>(c);
}

#ifdef TOVRIN_SSE2_NUMBERS

// Eight units from p on as the low eight bytes of a vector (the high eight are zero). A UTF-16
// unit beyond U+00FF becomes 00 (from U+8000 on) or FF, neither of them a digit or a point.
inline __m128i EightUnits(const char16_t* p) {
  return _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                          _mm_setzero_si128());
}
inline __m128i EightUnits(const char* p) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// The decimal value of eight digit values 0 ... 9, one per byte, the first in the lowest byte:
// pairs, then quadruples, then the whole, with three multiplications instead of eight.
inline uint64_t EightDigits(uint64_t t) {
  t = t * 10 + (t >> 8);  // byte i: 10 d(i) + d(i + 1), used for even i
  constexpr uint64_t kPairs = 0x000000FF000000FFu;
  constexpr uint64_t kMul1 = 100 + (uint64_t{1000000} << 32);
  constexpr uint64_t kMul2 = 1 + (uint64_t{10000} << 32);
  return (((t & kPairs) * kMul1) + (((t >> 16) & kPairs) * kMul2)) >> 32;
}

// Byte masks of ShortDecimal, one vector each: kTailKeep[r] keeps the low eight bytes and the top
// r of the high eight (r = 0 ... 8); kWholeKeep[k] keeps the first k bytes (k = 0 ... 8).
struct alignas(16) ByteMask {
  unsigned char b[16];
};
inline constexpr auto kTailKeep = [] {
  std::array<ByteMask, 9> t{};
  for (std::size_t r = 0; r <= 8; ++r)
    for (std::size_t i = 0; i < 16; ++i) t[r].b[i] = i < 8 || i >= 16 - r ? 0xFF : 0;
  return t;
}();
inline constexpr auto kWholeKeep = [] {
  std::array<ByteMask, 9> t{};
  for (std::size_t k = 0; k <= 8; ++k)
    for (std::size_t i = 0; i < 16; ++i) t[k].b[i] = i < k ? 0xFF : 0;
  return t;
}();

// The usual coordinate in one piece: n units (9 ... 16) of digits with at most one point, within
// the first eight units, so at most 15 digits after it. Both halves are read at once (the first
// eight units and the last eight, which overlap when n < 16) as bytes; the point counts as the
// digit 0 in x, the value of all n units. With the whole part w (the digits before the point) and
// f digits after the point, x = w * 10^(f + 1) + fraction, and the mantissa without the point is
// w * 10^f + fraction = x - 9 * w * 10^f. The values of the first eight units, of the last n - 8
// and of the whole part (as w * 10^(8 - point), its digits followed by zeros, so that w * 10^f is
// that times 10^(n - 9)) come from one chain of multiply-adds on sixteen-bit lanes: digit pairs,
// then groups of four, then of eight. With a point the mantissa has at most 15 digits, below
// 2^53, and so it and 10^f are exact doubles: one division gives the correctly rounded value.
// Without one, the conversion of the integer alone rounds correctly. False, reading nothing
// more, for any other text.
template <typename Char>
[[gnu::always_inline]] inline bool ShortDecimal(const Char* p, std::size_t n, double& value) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_unpacklo_epi64(EightUnits(p), EightUnits(p + n - 8));
  const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  const auto digits = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(values, _mm_set1_epi8(9)), zero)));
  const __m128i isPoint = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'));
  const auto points = static_cast<unsigned>(_mm_movemask_epi8(isPoint));
  if ((digits | points) != 0xFFFFu) return false;
  std::size_t point = 0;     // digits before the point, 0 without a point
  std::size_t fraction = 0;  // digits after it
  if (points != 0) {
    const unsigned inFirst = points & 0xFFu;
    if (inFirst == 0 || (inFirst & (inFirst - 1)) != 0) return false;
    point = static_cast<std::size_t>(std::countr_zero(inFirst));
    // The last eight units may show the same point once more, but no other.
    const unsigned again = point + 8 >= n ? 1u << (point + 8 - n) : 0u;
    if ((points >> 8) != again) return false;
    fraction = n - 1 - point;
  }
  // Units 8 ... n - 1 are the top n - 8 bytes of the last eight.
  const std::size_t rest = n - 8;
  const __m128i all =
      _mm_and_si128(_mm_andnot_si128(isPoint, values),
                    _mm_load_si128(reinterpret_cast<const __m128i*>(kTailKeep[rest].b)));
  const __m128i whole =
      _mm_and_si128(values, _mm_load_si128(reinterpret_cast<const __m128i*>(kWholeKeep[point].b)));
  const __m128i tens = _mm_set1_epi32(0x0001000A);      // 10, 1
  const __m128i hundreds = _mm_set1_epi32(0x00010064);  // 100, 1
  const __m128i myriads = _mm_set1_epi32(0x00012710);   // 10000, 1
  const __m128i pairsAB = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(all, zero), tens),
                                          _mm_madd_epi16(_mm_unpackhi_epi8(all, zero), tens));
  const __m128i pairsW = _mm_madd_epi16(_mm_unpacklo_epi8(whole, zero), tens);
  const __m128i quads = _mm_packs_epi32(_mm_madd_epi16(pairsAB, hundreds),
                                        _mm_madd_epi16(_mm_packs_epi32(pairsW, pairsW), hundreds));
  // First eight, last n - 8, whole part (twice).
  const __m128i eights = _mm_madd_epi16(quads, myriads);
  const auto first = static_cast<uint64_t>(_mm_cvtsi128_si32(eights));
  const auto last = static_cast<uint64_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(eights, 1)));
  const auto wholePart = static_cast<uint64_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(eights, 2)));
  const uint64_t x = first * kPow10Int[rest] + last;
  const uint64_t mant = x - 9 * wholePart * kPow10Int[n - 9];
  value = static_cast<double>(mant) / kPow10[fraction];
  return true;
}

#endif

// ToFloat of a text of bytes, with the usual coordinate (an optional "-" or "+", then 9 ... 16
// digits and a point, no blank) converted right here and every other text handed to ToFloat.
[[gnu::always_inline]] inline double ToFloatQuick(std::string_view s) {
#ifdef TOVRIN_SSE2_NUMBERS
  const char* p = s.data();
  std::size_t n = s.size();
  if (n > 8) {
    const bool negative = p[0] == '-';
    const bool sign = negative || p[0] == '+';
    p += sign;
    n -= sign;
    double v;
    if (n > 8 && n <= 16 && ShortDecimal(p, n, v))
      return std::bit_cast<double>(std::bit_cast<uint64_t>(v) ^ (uint64_t{negative} << 63));
  }
#endif
  return ToFloat(s);
}

}  // namespace MyFunc::detail
