// Number routines of unit MyFunc: the conversions between numbers and their texts, and RGB values.
//
// Numbers go through std::from_chars / std::to_chars: locale-free, exact and fast. Every number in
// the exchange file and in the settings file is written and read here, so the host and our own next
// run always agree on the text.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "DecimalText.h"
#include "DoubleRounding.h"
#include "MyFunc.h"

#include "Simd.h"

namespace MyFunc {

namespace {

constexpr char16_t kBlank = u' ';

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

void AppendAscii(std::u16string& out, const char* first, const char* last) {
  const std::size_t n = static_cast<std::size_t>(last - first);
  const std::size_t at = out.size();
  out.resize(at + n);
  for (std::size_t k = 0; k < n; ++k) out[at + k] = static_cast<unsigned char>(first[k]);
}

// Writes the FloatToText form of a finite, non-zero x into buf (at least 32 chars); returns the
// end. The digits: 18 correctly rounded significant digits, cut to 15 with rounding up when the
// 16th is 5 or more, then trailing zeros dropped.
char* FormatFloat(char* buf, double x) {
  char* p = buf;
  if (std::signbit(x)) *p++ = '-';
  const double ax = std::fabs(x);

  // digits[0 .. n) and E such that |x| = 0.d1 d2 ... dn * 10^E.
  char digits[24];
  int n = 0;
  int e10 = 0;

  // Shortest round-trip digits first. When they are 15 or fewer they are also what the 18-digit
  // rounding followed by the cut to 15 gives: x lies within half an ulp (less than 1.2 units of
  // the 16th digit) of that short decimal, so the 16th digit of the 18-digit form is 0 or 1 when x
  // lies above it and 8 or 9 when x lies below it, and the cut lands on the same 15 digits.
  // Subnormals have fewer bits, their half ulp is wider, and they always take the long way.
  char tmp[40];
  auto r = std::to_chars(tmp, tmp + sizeof tmp, ax, std::chars_format::scientific);
  // tmp holds d[.ddd]e[+-]XX
  const char* q = tmp;
  const char* end = r.ptr;
  const char* epos = std::find(static_cast<const char*>(tmp), end, 'e');
  for (; q < epos; ++q)
    if (*q != '.') digits[n++] = *q;
  std::from_chars(epos + (epos[1] == '+' ? 2 : 1), end, e10);

  if (n > 15 || ax < std::numeric_limits<double>::min()) {
    // 18 correctly rounded significant digits.
    r = std::to_chars(tmp, tmp + sizeof tmp, ax, std::chars_format::scientific, 17);
    end = r.ptr;
    epos = std::find(static_cast<const char*>(tmp), end, 'e');
    n = 0;
    for (q = tmp; q < epos; ++q)
      if (*q != '.') digits[n++] = *q;
    std::from_chars(epos + (epos[1] == '+' ? 2 : 1), end, e10);
    // Cut to 15, rounding up on the 16th digit.
    const bool up = digits[15] >= '5';
    n = 15;
    if (up) {
      int k = 14;
      while (k >= 0 && digits[k] == '9') digits[k--] = '0';
      if (k >= 0) {
        ++digits[k];
      } else {
        digits[0] = '1';
        n = 1;
        ++e10;
      }
    }
  }
  while (n > 1 && digits[n - 1] == '0') --n;

  const int E = e10 + 1;  // |x| = 0.d1 d2 ... * 10^E
  if (E >= -3 && E <= 15) {
    if (E <= 0) {
      *p++ = '0';
      *p++ = '.';
      for (int k = 0; k < -E; ++k) *p++ = '0';
      std::memcpy(p, digits, static_cast<std::size_t>(n));
      p += n;
    } else {
      for (int k = 0; k < E; ++k) *p++ = k < n ? digits[k] : '0';
      if (n > E) {
        *p++ = '.';
        std::memcpy(p, digits + E, static_cast<std::size_t>(n - E));
        p += n - E;
      }
    }
  } else {
    *p++ = digits[0];
    if (n > 1) {
      *p++ = '.';
      std::memcpy(p, digits + 1, static_cast<std::size_t>(n - 1));
      p += n - 1;
    }
    *p++ = 'E';
    const int ex = E - 1;
    p = std::to_chars(p, p + 8, ex).ptr;  // "-" only for a negative exponent, never "+"
  }
  return p;
}

}  // namespace

// ---- Numbers ---------------------------------------------------------------------------------

namespace {

// ToInt for texts of UTF-16 units and of bytes alike (a byte from 0x80 on is no digit or sign).
template <typename Char>
int32_t ToIntOf(std::basic_string_view<Char> text) {
  auto unit = [&text](std::size_t k) -> char16_t {
    return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(text[k]));
  };
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && unit(i) == kBlank) ++i;
  bool negative = false;
  if (i < n && (unit(i) == u'+' || unit(i) == u'-')) {
    negative = unit(i) == u'-';
    ++i;
  }
  if (i >= n) return 0;

  std::size_t hexStart = 0;
  if (unit(i) == u'$' || unit(i) == u'x' || unit(i) == u'X') {
    hexStart = i + 1;
  } else if (unit(i) == u'0' && i + 1 < n && (unit(i + 1) == u'x' || unit(i + 1) == u'X')) {
    hexStart = i + 2;
  }

  if (hexStart != 0) {
    if (hexStart >= n) return 0;
    uint64_t v = 0;
    for (std::size_t k = hexStart; k < n; ++k) {
      const int h = HexValue(unit(k));
      if (h < 0) return 0;
      v = v * 16 + static_cast<uint64_t>(h);
      if (v > 0xFFFFFFFFull) return 0;
    }
    // The 32 bits are a two's-complement value; a "-" then negates it (wrapping like the host).
    uint32_t u = static_cast<uint32_t>(v);
    if (negative) u = 0u - u;
    return static_cast<int32_t>(u);
  }

  uint64_t v = 0;
  for (std::size_t k = i; k < n; ++k) {
    if (!IsDigit(unit(k))) return 0;
    v = v * 10 + static_cast<uint64_t>(unit(k) - u'0');
    if (v > 2147483648ull) return 0;
  }
  if (negative) return static_cast<int32_t>(-static_cast<int64_t>(v));
  if (v > 2147483647ull) return 0;
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t ToInt(std::u16string_view s) {
  return ToIntOf(s);
}

int32_t ToInt(std::string_view s) {
  return ToIntOf(s);
}

std::u16string IntToText(int32_t i) {
  std::u16string out;
  AppendIntText(out, i);
  return out;
}

void AppendIntText(std::u16string& out, int32_t i) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, i);
  AppendAscii(out, buf, r.ptr);
}

namespace {

using detail::kPow10;
using detail::kPow10Int;
using detail::UnitValue;

#ifdef TOVRIN_SSE2_NUMBERS

using detail::EightDigits;
using detail::EightUnits;
using detail::ShortDecimal;

// Reads the ASCII digits from q on into mant (mant * 10 + digit for each; it wraps past 19
// digits, which the caller rejects) and answers where they stop. Eight units are tested and added
// at a time: as bytes, the digits found by comparison, their value by multiplication. Nothing
// outside [first, end) is read: a rest of fewer than eight units is read as the eight units that
// end the text, shifted into place, and a text shorter than eight units unit by unit.
template <typename Char>
const Char* ReadDigits(const Char* first, const Char* q, const Char* end, uint64_t& mant) {
  const __m128i zero = _mm_setzero_si128();
  for (;;) {
    const std::ptrdiff_t rest = end - q;
    __m128i bytes;
    if (rest >= 8) {
      bytes = EightUnits(q);
    } else if (rest > 0 && end - first >= 8) {
      bytes =
          _mm_srl_epi64(EightUnits(end - 8), _mm_cvtsi32_si128(static_cast<int>(8 * (8 - rest))));
    } else {
      break;
    }
    const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_subs_epu8(values, _mm_set1_epi8(9)), zero);
    // Bytes 8 ... 15 are zero, so no digits: k is at most 8.
    const int k = std::countr_zero(static_cast<unsigned>(~_mm_movemask_epi8(digit)));
    if (k == 0) return q;
    uint64_t t;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&t), values);
    // The k digits moved to the top bytes, zeros before them.
    mant = mant * kPow10Int[k] + EightDigits(t << (8 * (8 - k)));
    q += k;
    if (k < 8) return q;
  }
  for (unsigned d; q < end && (d = UnitValue(*q) - '0') <= 9; ++q) mant = mant * 10 + d;
  return q;
}

#else

template <typename Char>
const Char* ReadDigits(const Char*, const Char* q, const Char* end, uint64_t& mant) {
  for (unsigned d; q < end && (d = UnitValue(*q) - '0') <= 9; ++q) mant = mant * 10 + d;
  return q;
}

#endif

template <typename Char>
bool Is(Char c, char ascii) {
  return UnitValue(c) == static_cast<unsigned>(ascii);
}

// ToFloat from the first unit after the sign on (p < end), for every text that ShortDecimal has
// not taken (all of them in the portable build); first is where the text begins. Plain decimals of
// up to 19 digits still take a quick path of their own here, everything else from_chars. Kept out
// of line, so that the path of the usual coordinate does not pay for this one's registers and
// buffer.
template <typename Char>
[[gnu::noinline]] double ToFloatOfRest(const Char* const first, const Char* const p,
                                       const Char* const end, bool negative) {
  auto is = [](Char c, char ascii) { return Is(c, ascii); };
  auto isDigit = [](Char c) { return UnitValue(c) - '0' <= 9; };

  // Quick path for plain decimals (the usual coordinate, when ShortDecimal did not take it, and
  // shorter or longer ones): digits, an optional fraction, no exponent, at most 19 digits in all.
  // A mantissa up to 2^53 and a power of ten up to 10^22 are both exact doubles, so one division
  // gives the correctly rounded value. Anything else takes from_chars below.
  {
    uint64_t mant = 0;
    std::size_t digits = 0;
    std::size_t fraction = 0;
    const Char* q = p;
    // The whole digits, then after a point the fraction digits (one call site, so that the
    // digit reader is inlined here with mant in a register).
    for (bool inFraction = false;; inFraction = true) {
      const Char* const from = q;
      q = ReadDigits(first, from, end, mant);
      digits += static_cast<std::size_t>(q - from);
      if (inFraction) {
        fraction = static_cast<std::size_t>(q - from);
        break;
      }
      if (q == end || !is(*q, '.')) break;
      ++q;
    }
    if (q == end && digits > 0 && digits <= 19 && fraction <= 22 && mant <= (uint64_t{1} << 53)) {
      const double v = static_cast<double>(mant) / kPow10[fraction];
      return negative ? -v : v;
    }
  }

  // Check the grammar while copying the text into a narrow buffer for from_chars.
  const auto len = static_cast<std::size_t>(end - p);
  char small[64];
  std::string large;
  char* buf = small;
  if (len > sizeof small) {
    large.resize(len);
    buf = large.data();
  }
  std::size_t k = 0;
  bool mantissaDigits = false;
  const Char* j = p;
  for (; j < end && isDigit(*j); ++j) {
    buf[k++] = static_cast<char>(*j);
    mantissaDigits = true;
  }
  if (j < end && is(*j, '.')) {
    buf[k++] = '.';
    for (++j; j < end && isDigit(*j); ++j) {
      buf[k++] = static_cast<char>(*j);
      mantissaDigits = true;
    }
  }
  if (j < end && (is(*j, 'e') || is(*j, 'E'))) {
    buf[k++] = 'e';
    ++j;
    if (j < end && (is(*j, '+') || is(*j, '-'))) buf[k++] = static_cast<char>(*j++);
    bool expDigits = false;
    for (; j < end && isDigit(*j); ++j) {
      buf[k++] = static_cast<char>(*j);
      expDigits = true;
    }
    if (!expDigits) return 0.0;
  }
  if (j != end) return 0.0;
  // A valid text without mantissa digits ("." or ".e5") has the value 0.
  if (!mantissaDigits) return 0.0;

  double v = 0.0;
  const auto r = detail::DoubleFromChars(buf, buf + k, v);
  if (r.ec != std::errc() || r.ptr != buf + k) return 0.0;  // beyond the range of double
  return negative ? -v : v;
}

// ToFloat for texts of UTF-16 units and of bytes alike: blanks and the sign here, and the usual
// coordinate of 9 ... 16 units in one piece where SSE2 is at hand, so that this part stays small;
// every other text in ToFloatOfRest.
template <typename Char>
double ToFloatOf(const Char* const first, const Char* const end) {
  const Char* p = first;
  while (p < end && Is(*p, ' ')) ++p;
  if (p == end) return 0.0;
  // Half of all coordinates are negative: the sign is taken without a branch.
  const bool negative = Is(*p, '-');
  p += negative || Is(*p, '+');
  if (p == end) return 0.0;
#ifdef TOVRIN_SSE2_NUMBERS
  if (const auto n = static_cast<std::size_t>(end - p); n > 8 && n <= 16) {
    double v;
    if (ShortDecimal(p, n, v))
      return std::bit_cast<double>(std::bit_cast<uint64_t>(v) ^ (uint64_t{negative} << 63));
  }
#endif
  return ToFloatOfRest(first, p, end, negative);
}

}  // namespace

double ToFloat(std::u16string_view s) {
  return ToFloatOf(s.data(), s.data() + s.size());
}

double ToFloat(std::string_view s) {
  return ToFloatOf(s.data(), s.data() + s.size());
}

std::u16string FloatToText(double x) {
  std::u16string out;
  AppendFloatText(out, x);
  return out;
}

void AppendFloatText(std::u16string& out, double x) {
  if (x == 0.0) {
    out.push_back(u'0');
    return;
  }
  if (std::isnan(x)) {
    out.append(u"NAN");
    return;
  }
  if (std::isinf(x)) {
    out.append(x < 0 ? u"-INF" : u"INF");
    return;
  }
  char buf[48];
  char* end = FormatFloat(buf, x);
  AppendAscii(out, buf, end);
}

// ---- Colours ----------------------------------------------------------------------------------

int32_t RGBValue(int32_t r, int32_t g, int32_t b) {
  // 32-bit arithmetic without range tests; wrap instead of overflowing.
  const uint32_t v = static_cast<uint32_t>(r) + static_cast<uint32_t>(g) * 256u +
                     static_cast<uint32_t>(b) * 65536u;
  return static_cast<int32_t>(v);
}

}  // namespace MyFunc
