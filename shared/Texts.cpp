// Text routines of unit MyFunc: lengths, single units, searching and cutting, and the
// classification of units on which the exchange-file tokenizer rests. Every index counts UTF-16
// code units and is 0-based; out-of-range indexes are clipped, never an error.
#include <string>

#include "MyFunc.h"

namespace MyFunc {

// ---- Texts -----------------------------------------------------------------------------------

int32_t TextLen(std::u16string_view s) {
  return static_cast<int32_t>(s.size());
}

std::u16string CharAt(std::u16string_view s, int32_t i) {
  if (i < 0 || static_cast<std::size_t>(i) >= s.size()) return std::u16string();
  return std::u16string(1, s[static_cast<std::size_t>(i)]);
}

int32_t FindIn(std::u16string_view sub, std::u16string_view s) {
  if (sub.empty() || s.empty()) return -1;
  const auto p = s.find(sub);
  return p == std::u16string_view::npos ? -1 : static_cast<int32_t>(p);
}

std::u16string TextFrom(std::u16string_view s, int32_t i) {
  if (i < 0) i = 0;
  if (static_cast<std::size_t>(i) >= s.size()) return std::u16string();
  return std::u16string(s.substr(static_cast<std::size_t>(i)));
}

std::u16string TextMid(std::u16string_view s, int32_t i, int32_t n) {
  if (i < 0) i = 0;
  if (n <= 0 || static_cast<std::size_t>(i) >= s.size()) return std::u16string();
  return std::u16string(s.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(n)));
}

std::u16string StripBlanks(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (char16_t c : s)
    if (c != u'\u3000' && c > u' ') out.push_back(c);
  return out;
}

std::u16string OneLine(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] >= u' ') {
      out.push_back(s[i]);
      continue;
    }
    out.push_back(u' ');
    while (i + 1 < s.size() && s[i + 1] < u' ') ++i;
  }
  return out;
}

bool IsNarrowChar(std::u16string_view c) {
  if (c.empty()) return false;
  const char16_t u = c[0];
  return (u >= 0x0020 && u <= 0x007E) || (u >= 0xFF61 && u <= 0xFF9F);
}

int32_t SurrogateKind(std::u16string_view c) {
  if (c.empty()) return 0;
  if (IsHighSurrogate(c[0])) return 1;
  if (IsLowSurrogate(c[0])) return 2;
  return 0;
}

}  // namespace MyFunc
