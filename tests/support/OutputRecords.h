// The output buffer of an exchange object as UTF-8 text, so that assertions read like the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"

namespace JwwGaibu {

// Watches the output buffer of one exchange object and hands out the records appended since the
// last look.
class OutputWatch {
 public:
  explicit OutputWatch(const TJGdata& jg) : jg_(jg), seen_(jg.t_MemN) {}

  // The records appended since the previous call (or since the watch was made).
  std::vector<std::string> New() {
    std::vector<std::string> out;
    for (int32_t i = seen_; i < jg_.t_MemN; ++i) {
      out.push_back(MyFunc::Utf16ToUtf8(jg_.t_Mem[static_cast<std::size_t>(i)]));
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
