// Building blocks for large made-up files: a text repeated many times, and ASCII as UTF-16 LE with
// its byte-order mark. Shared by the cost tests and the cost benchmark.
#pragma once

#include <cstddef>
#include <string>

namespace tovrin_test {

inline constexpr std::size_t kMiB = std::size_t{1} << 20;

inline std::string Repeat(const std::string& s, std::size_t times) {
  std::string out;
  out.reserve(s.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += s;
  return out;
}

inline std::string Utf16LE(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  out.reserve(2 + 2 * ascii.size());
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

}  // namespace tovrin_test
