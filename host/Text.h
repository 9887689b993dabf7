// The small text routines that host/ reads batch files and writes reports with.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "MyFunc.h"

namespace Host {

inline bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

inline std::u16string_view TrimLeft(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

inline std::u16string_view Trim(std::u16string_view s) {
  s = TrimLeft(s);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// ASCII letters in lower case: cmd and the host's machines do not tell the cases of names apart.
inline std::u16string Lower(std::u16string_view s) {
  std::u16string r(s);
  for (char16_t& c : r)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return r;
}

inline bool IsDigits(std::u16string_view s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// A text for a message, in UTF-8.
inline std::string Utf8(std::u16string_view s) {
  return MyFunc::Utf16ToUtf8(s);
}

}  // namespace Host
