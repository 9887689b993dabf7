// Internal to unit JwwGaibu: the rules about entities that the output commands (S_*), the entity
// store (A_*) and the reader share, each written once.
//
// The output side and the store decide with one tolerance, 1e-10: when two points are the same,
// when a radius, ratio or vector is zero, when a circular solid or a ring shows. The reader has a
// tolerance of its own for the corners of the solids it reads. Beside them: the text record keys,
// the mark codes and the fill codes of the circular solids.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace JwwGaibu::detail {

// ---- Tolerance of the output side and the store ------------------------------------------------

inline constexpr double kOutTol = 1e-10;

// Two points are the same when both coordinate differences are strictly below the tolerance.
inline bool SameOutPoint(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) < kOutTol && std::fabs(y1 - y2) < kOutTol;
}
// A radius or length is zero when it is at most the tolerance; the test is signed, so a negative
// radius is none either.
inline bool ZeroRadius(double r) {
  return r <= kOutTol;
}
// A ratio, a scale or a vector component is zero when its magnitude is at most the tolerance.
inline bool ZeroMagnitude(double v) {
  return std::fabs(v) <= kOutTol;
}
inline bool ZeroVector(double x, double y) {
  return ZeroMagnitude(x) && ZeroMagnitude(y);
}

// ---- Circular solids ----------------------------------------------------------------------------

// The output commands write a circular solid only when its radius and its flattening ratio are
// above the tolerance, and a ring (kinds O and G) only when its inner radius lies above the
// tolerance and below the outer radius by more than it. Written as what must hold, so that a
// measure that is not a number never shows.
inline bool CircularSolidShows(double r, double h) {
  return r > kOutTol && std::fabs(h) > kOutTol;
}
inline bool RingShows(double r, double h, double ri) {
  return CircularSolidShows(r, h) && ri > kOutTol && ri < r - kOutTol;
}
// The store drops a circular solid or a ring when one of its measures is zero as above. Written as
// what rejects, so that a measure that is not a number (which is no zero) is kept; the replay then
// writes nothing for it.
inline bool CircularSolidIsEmpty(double r, double h) {
  return ZeroRadius(r) || ZeroMagnitude(h);
}
inline bool RingIsEmpty(double r, double h, double ri) {
  return CircularSolidIsEmpty(r, h) || ZeroRadius(ri) || ri >= r - kOutTol;
}

// The fill codes that the host knows: circular solid C takes 0, 5, 100 and -1, E takes 0 and 100.
// Another code is not replaced by a default: such a solid is neither written nor stored.
inline bool KnownFillCodeC(int32_t cod) {
  return cod == 0 || cod == 5 || cod == 100 || cod == -1;
}
inline bool KnownFillCodeE(int32_t cod) {
  return cod == 0 || cod == 100;
}

// ---- Marks
// ----------------------------------------------------------------------------------------

// The marks the host knows are -7 ... 11; anything else is drawn as mark -3.
inline constexpr int32_t kMarkCodeMin = -7;
inline constexpr int32_t kMarkCodeMax = 11;
inline constexpr int32_t kMarkCodeFallback = -3;

inline int32_t NormalMarkCode(int32_t cod) {
  return cod < kMarkCodeMin || cod > kMarkCodeMax ? kMarkCodeFallback : cod;
}

// ---- Text records
// ----------------------------------------------------------------------------------

// The keys of the text records in the order of their codes 0 ... 9 (TJwwEntText::no); "cs" (2) is
// also the key of a dimension's text.
inline constexpr std::array<std::u16string_view, 10> kTextKeys = {
    u"ch", u"cv", u"cs", u"cr", u"co", u"cp", u"ct", u"ck", u"cz", u"c2"};
inline constexpr int32_t kDimensionTextCode = 2;

// The key of a text record code; codes outside 1 ... 9 are plain texts ("ch").
inline std::u16string_view TextKeyOf(int32_t no) {
  return no >= 1 && no <= 9 ? kTextKeys[static_cast<std::size_t>(no)] : kTextKeys[0];
}
// The code of a text record key, 0 for a key that is none of them.
inline int32_t TextCodeOf(std::u16string_view key) {
  for (std::size_t k = 0; k < kTextKeys.size(); ++k)
    if (key == kTextKeys[k]) return static_cast<int32_t>(k);
  return 0;
}

// ---- The reader's tolerance
// -----------------------------------------------------------------------

// The corners of a solid record are the same point when both coordinates differ by at most 1e-12
// (inclusive); a solid read is reduced to fewer points by it, never dropped.
inline constexpr double kReaderTol = 1e-12;

inline bool SameReadPoint(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) <= kReaderTol && std::fabs(y1 - y2) <= kReaderTol;
}

}  // namespace JwwGaibu::detail
