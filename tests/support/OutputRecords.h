// The output buffer of an exchange object as UTF-8 text, so that assertions read like the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "JwwGaibu.h"

namespace JwwGaibu {

// UTF-16 to UTF-8 for the assertion messages; a lone surrogate shows as U+FFFD.
inline std::string RecordText(std::u16string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00u);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Watches the output buffer of one exchange object and hands out the records appended since the
// last look.
class OutputWatch {
 public:
  explicit OutputWatch(const TJGdata& jg) : jg_(jg), seen_(jg.t_MemN) {}

  // The records appended since the previous call (or since the watch was made).
  std::vector<std::string> New() {
    std::vector<std::string> out;
    for (int32_t i = seen_; i < jg_.t_MemN; ++i) {
      out.push_back(RecordText(jg_.t_Mem[static_cast<std::size_t>(i)]));
    }
    seen_ = jg_.t_MemN;
    return out;
  }

 private:
  const TJGdata& jg_;
  int32_t seen_;
};

using Records = std::vector<std::string>;

}  // namespace JwwGaibu
