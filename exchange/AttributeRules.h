// The normalisation of attribute values that the S_* commands (which write records) and the A_*
// commands (which only set the working attributes of the store) share.
#pragma once

#include <cstdint>
#include <string_view>

namespace JwwGaibu::detail {

constexpr int32_t kWidMax = 30000;

// -1 means the host's current width; anything outside 0 ... 30000 becomes 0.
inline int32_t NormalWid(int32_t wid, int32_t curWid) {
  if (wid == -1) wid = curWid;
  return wid < 0 || wid > kWidMax ? 0 : wid;
}

// The text spacing code: 0 ... 8, anything else 0.
inline int32_t NormalMbs(int32_t mbs) {
  return mbs < 0 || mbs > 8 ? 0 : mbs;
}

// The empty name and "<>" both ask for the host's current font.
inline bool MeansCurrentFont(std::u16string_view fnt) {
  return fnt.empty() || fnt == u"<>";
}

}  // namespace JwwGaibu::detail
