// Internal to unit JwwGaibu: the normalisation of attribute values that the S_* commands (which
// write records), the A_* commands (which only set the working attributes of the store), the
// reader and the replay share.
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

// The host's colour code that stands for a solid colour given as an RGB value.
inline constexpr int32_t kSolidColourCode = 10;

// A solid colour is an RGB value 0 ... 0xFFFFFF; anything else becomes 0 (black).
inline constexpr int32_t kRgbMax = 16777215;
inline int32_t NormalRgb(int32_t rgb) {
  return rgb < 0 || rgb > kRgbMax ? 0 : rgb;
}
// One component of it, 0 ... 255; anything else becomes 0.
inline int32_t NormalRgbComponent(int32_t v) {
  return v < 0 || v > 255 ? 0 : v;
}

// The empty name and "<>" both ask for the host's current font.
inline bool MeansCurrentFont(std::u16string_view fnt) {
  return fnt.empty() || fnt == u"<>";
}

}  // namespace JwwGaibu::detail
