// The small text routines that host/ reads batch files and writes reports with.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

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

// The lines of a text, split at LF with a CR before it dropped, as cmd reads a batch file: a last
// line without LF counts, an LF at the very end starts no further line.
inline std::vector<std::string_view> LinesOf(std::string_view s) {
  std::vector<std::string_view> lines;
  while (!s.empty()) {
    const std::size_t end = std::min(s.find('\n'), s.size());
    std::string_view line = s.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    s.remove_prefix(std::min(end + 1, s.size()));
  }
  return lines;
}

// Every line of a text after an indent, each ending in LF (an empty text gives one such line).
inline std::string Indented(std::string_view text, std::string_view indent) {
  std::string out;
  for (;;) {
    const std::size_t nl = text.find('\n');
    out.append(indent).append(text.substr(0, nl)) += '\n';
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

// "1 record", "3 records".
inline std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A text for a message, in UTF-8.
inline std::string Utf8(std::u16string_view s) {
  return MyFunc::Utf16ToUtf8(s);
}

}  // namespace Host
