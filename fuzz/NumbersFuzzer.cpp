// The number conversions against plain references written here from their grammar:
//  - ToInt and ToFloat of any text: the value for a text of their grammar, 0 for anything else;
//  - FloatToText of any double: the same text as 18 digits from printf, cut to 15 and laid out;
//    and ToFloat of that text is the double rounded to 15 significant digits;
//  - ToInt (IntToText (i)) is i.
// The input is read three ways: as UTF-16 units, as bytes, and as bytes mapped onto the characters
// that numbers are made of (so that most texts come close to the grammar); its first eight bytes
// are also a double and its first four an integer.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "MyFunc.h"

using namespace tovrin_fuzz;

namespace {

bool Dec(char16_t c) {
  return c >= u'0' && c <= u'9';
}
bool Hex(char16_t c) {
  return Dec(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::string Narrow(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out.push_back(static_cast<char>(c));
  return out;
}

// The digits without leading zeros ("" for zero).
std::u16string_view Significant(std::u16string_view digits) {
  while (!digits.empty() && digits[0] == u'0') digits.remove_prefix(1);
  return digits;
}

int32_t RefToInt(std::u16string_view s) {
  while (!s.empty() && s[0] == u' ') s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s[0] == u'+' || s[0] == u'-')) {
    negative = s[0] == u'-';
    s.remove_prefix(1);
  }
  for (std::u16string_view prefix : {u"$", u"x", u"X", u"0x", u"0X"}) {
    if (s.size() <= prefix.size() || s.substr(0, prefix.size()) != prefix) continue;
    const std::u16string_view digits = s.substr(prefix.size());
    bool all = true;
    for (char16_t c : digits) all = all && Hex(c);
    if (!all) continue;  // "0x..." may still fail here and be no decimal either
    const std::u16string_view sig = Significant(digits);
    if (sig.size() > 8) return 0;
    uint32_t v =
        sig.empty() ? 0 : static_cast<uint32_t>(std::strtoul(Narrow(sig).c_str(), nullptr, 16));
    if (negative) v = 0u - v;
    return static_cast<int32_t>(v);
  }
  if (s.empty()) return 0;
  for (char16_t c : s)
    if (!Dec(c)) return 0;
  const std::u16string_view sig = Significant(s);
  if (sig.size() > 10) return 0;
  const long long v = sig.empty() ? 0 : std::strtoll(Narrow(sig).c_str(), nullptr, 10);
  if (negative ? v > 2147483648LL : v > 2147483647LL) return 0;
  return static_cast<int32_t>(negative ? -v : v);
}

double RefToFloat(std::u16string_view s) {
  while (!s.empty() && s[0] == u' ') s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s[0] == u'+' || s[0] == u'-')) {
    negative = s[0] == u'-';
    s.remove_prefix(1);
  }
  if (s.empty()) return 0.0;
  std::size_t i = 0;
  bool digits = false;
  while (i < s.size() && Dec(s[i])) ++i, digits = true;
  if (i < s.size() && s[i] == u'.') {
    ++i;
    while (i < s.size() && Dec(s[i])) ++i, digits = true;
  }
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    bool exp = false;
    while (i < s.size() && Dec(s[i])) ++i, exp = true;
    if (!exp) return 0.0;
  }
  if (i != s.size() || !digits) return 0.0;
  const std::string text = Narrow(s);
  const double v = std::strtod(text.c_str(), nullptr);  // correctly rounded, subnormals included
  if (std::isinf(v)) return 0.0;                        // beyond the range of double
  return negative ? -v : v;
}

// FloatToText from printf's 18 correctly rounded digits.
std::string RefFloatToText(double x) {
  if (x == 0.0) return "0";
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17e", std::fabs(x));  // d.ddddddddddddddddde+XX
  std::string d;
  d += buf[0];
  d.append(buf + 2, 17);
  int E = std::atoi(buf + 20) + 1;  // |x| = 0.d1 d2 ... * 10^E
  const bool up = d[15] >= '5';
  d.resize(15);
  if (up) {
    int k = 14;
    while (k >= 0 && d[static_cast<std::size_t>(k)] == '9') d[static_cast<std::size_t>(k--)] = '0';
    if (k < 0) {
      d = "1";
      ++E;
    } else {
      ++d[static_cast<std::size_t>(k)];
    }
  }
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  std::string out = x < 0 ? "-" : "";
  const int n = static_cast<int>(d.size());
  if (E >= -3 && E <= 15) {
    if (E <= 0) {
      out += "0." + std::string(static_cast<std::size_t>(-E), '0') + d;
    } else {
      for (int k = 0; k < E; ++k) out += k < n ? d[static_cast<std::size_t>(k)] : '0';
      if (n > E) out += "." + d.substr(static_cast<std::size_t>(E));
    }
  } else {
    out += d[0];
    if (n > 1) out += "." + d.substr(1);
    out += "E" + std::to_string(E - 1);
  }
  return out;
}

void CheckText(std::u16string_view s) {
  FUZZ_CHECK(MyFunc::ToInt(s) == RefToInt(s));
  const double got = MyFunc::ToFloat(s), want = RefToFloat(s);
  FUZZ_CHECK(got == want);
}

void CheckDouble(double x) {
  const std::u16string text = MyFunc::FloatToText(x);
  const std::string want = RefFloatToText(x);
  FUZZ_CHECK(text == MyFunc::Utf8ToUtf16(want));
  if (std::isfinite(x)) {
    // The double rounded to 15 significant digits; the few doubles next to the largest one round
    // beyond the range of double, and that text reads as 0 like any other out of range.
    const double rounded = std::strtod(want.c_str(), nullptr);
    FUZZ_CHECK(MyFunc::ToFloat(text) == (std::isinf(rounded) ? 0.0 : rounded));
  } else {
    FUZZ_CHECK(MyFunc::ToFloat(text) == 0.0);  // "INF" and "NAN" are no numbers to read
  }
}

// The characters numbers are made of, digits most often.
constexpr char kAlphabet[] = "0123456789012345678901234567890123456789 +-.eE$xXaAfF\t,";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::u16string units, bytes, mapped;
  for (std::size_t i = 0; i + 1 < size; i += 2)
    units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  for (std::size_t i = 0; i < size; ++i) {
    bytes.push_back(data[i]);
    mapped.push_back(static_cast<unsigned char>(kAlphabet[data[i] % (sizeof kAlphabet - 1)]));
  }
  CheckText(units);
  CheckText(bytes);
  CheckText(mapped);

  if (size >= 8) {
    double x;
    std::memcpy(&x, data, sizeof x);
    CheckDouble(x);
  }
  CheckDouble(MyFunc::ToFloat(bytes));
  CheckDouble(MyFunc::ToFloat(mapped));

  if (size >= 4) {
    int32_t i;
    std::memcpy(&i, data, sizeof i);
    FUZZ_CHECK(MyFunc::ToInt(MyFunc::IntToText(i)) == i);
  }
  return 0;
}
