// Entity output commands of TJGdata: lines and polyline groups, points, marks, circles, arcs, the
// area, texts, dimensions and solids. Each turns its arguments into records for the output
// buffer; an entity that would be degenerate in the host is dropped without a word. None of them
// writes attributes: the entity takes those that the attribute commands wrote before it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "DimensionLength.h"
#include "EntityRules.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "RecordBuilder.h"

namespace JwwGaibu {

using detail::CircularSolidShows;
using detail::kOutTol;
using detail::RecordBuilder;
using detail::RingShows;
using detail::SameOutPoint;
using detail::ZeroMagnitude;
using detail::ZeroRadius;
using detail::ZeroVector;

namespace {

// A text made of nothing but blanks, full-width blanks and control characters shows nothing.
bool ShowsNothing(std::u16string_view m) {
  return MyFunc::StripBlanks(m).empty();
}

// The fields that every round solid record opens with: centre, radius, ratio and the three angles.
RecordBuilder& RoundFields(RecordBuilder& b, double x, double y, double r, double h, double ka,
                           double sa, double da) {
  return b.Real(x).Real(y).Real(r).Real(h).Real(ka).Real(sa).Real(da);
}

}  // namespace

// ---- Lines and polyline groups ------------------------------------------------------------------

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
  if (SameOutPoint(x1, y1, x2, y2)) return;
  // The line record has no key: a record of four bare numbers is a line.
  SendMem(RecordBuilder().Real(x1).Real(y1).Real(x2).Real(y2).Take());
}

void TJGdata::S_PLineStart() {
  SendMem(u"pl");
}

void TJGdata::S_PLineEnd() {
  SendMem(u"#");
}

void TJGdata::S_PLine() {
  // The count is public; never read past the segments that are really there.
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(t_PLineN, 0)), t_PLine.size());
  if (n == 0) return;
  // A single segment needs no group around it.
  if (n == 1) {
    const TJwwPLine& s = t_PLine[0];
    S_Line(s.x1, s.y1, s.x2, s.y2);
    return;
  }
  S_PLineStart();
  for (std::size_t i = 0; i < n; ++i) {
    const TJwwPLine& s = t_PLine[i];
    S_Line(s.x1, s.y1, s.x2, s.y2);
  }
  S_PLineEnd();
}

void TJGdata::S_PLineReset() {
  t_PLineN = 0;
  t_PLine.clear();
  t_PLine.shrink_to_fit();
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
  ++t_PLineN;
  t_PLine.resize(static_cast<std::size_t>(t_PLineN));
  t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
}

// ---- Points, marks, circles, arcs, area ---------------------------------------------------------

void TJGdata::S_Ten(double x, double y) {
  SendMem(RecordBuilder(u"pt").Real(x).Real(y).Take());
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int32_t cod) {
  cod = detail::NormalMarkCode(cod);
  if (ZeroMagnitude(bai)) bai = 1.0;
  SendMem(RecordBuilder(u"pt").Real(x).Real(y).Real(bai).Real(ang).Int(cod).Take());
}

void TJGdata::S_Circle(double x, double y, double r) {
  if (ZeroRadius(r)) return;
  SendMem(RecordBuilder(u"ci").Real(x).Real(y).Real(r).Take());
}

// Circle and arc share the key; the host tells them apart by their number of fields.
void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
  if (ZeroRadius(r) || ZeroMagnitude(h)) return;
  SendMem(RecordBuilder(u"ci").Real(x).Real(y).Real(r).Real(sa).Real(ea).Real(h).Real(ka).Take());
}

void TJGdata::S_Area() {
  SendMem(RecordBuilder(u"hn").Real(AreaX1).Real(AreaY1).Real(AreaX2).Real(AreaY2).Take());
}

// ---- Texts and dimensions -----------------------------------------------------------------------

void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2,
                     std::u16string_view m) {
  if (ZeroVector(x2, y2)) return;
  if (ShowsNothing(m)) return;
  SendMem(RecordBuilder(detail::TextKeyOf(no))
              .Real(x1)
              .Real(y1)
              .Real(x2)
              .Real(y2)
              .QuotedText(m)
              .Take());
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, std::u16string_view m) {
  if (SameOutPoint(lx1, ly1, lx2, ly2)) return;
  if (ZeroVector(tx2, ty2)) return;

  SendMem(u"msg");
  S_Line(lx1, ly1, lx2, ly2);
  // The header ends with the opening quote; the host takes the next record as the text.
  SendMem(RecordBuilder(detail::TextKeyOf(detail::kDimensionTextCode))
              .Real(tx1)
              .Real(ty1)
              .Real(tx2)
              .Real(ty2)
              .QuotedText({})
              .Take());
  if (ShowsNothing(m)) {
    // A blank dimension text shows the length of the dimension line (DimensionLength.h).
    const double length = RoundedDimensionLength(MyFunc::Distance(lx1, ly1, lx2, ly2));
    SendMem(RecordBuilder().Real(length).Take());
  } else {
    SendMem(RecordBuilder().GluedText(m).Take());
  }
}

// ---- Solids -------------------------------------------------------------------------------------

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
  if (SameOutPoint(x1, y1, x2, y2)) return;
  SendMem(RecordBuilder(u"sl").Real(x1).Real(y1).Real(x2).Real(y2).Take());
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (SameOutPoint(x1, y1, x2, y2) || SameOutPoint(x2, y2, x3, y3) ||
      SameOutPoint(x3, y3, x1, y1)) {
    return;
  }
  SendMem(RecordBuilder(u"sl").Real(x1).Real(y1).Real(x2).Real(y2).Real(x3).Real(y3).Take());
}

// A quadrilateral with a repeated neighbouring corner is a triangle; one whose opposite corners
// coincide has no area and is dropped. The first rule that holds decides.
void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
  if (SameOutPoint(x2, y2, x1, y1)) return S_Solid3(x1, y1, x3, y3, x4, y4);
  if (SameOutPoint(x3, y3, x1, y1)) return;
  if (SameOutPoint(x4, y4, x1, y1)) return S_Solid3(x1, y1, x2, y2, x3, y3);
  if (SameOutPoint(x3, y3, x2, y2)) return S_Solid3(x1, y1, x2, y2, x4, y4);
  if (SameOutPoint(x4, y4, x2, y2)) return;
  if (SameOutPoint(x4, y4, x3, y3)) return S_Solid3(x1, y1, x2, y2, x3, y3);
  SendMem(RecordBuilder(u"sl")
              .Real(x1)
              .Real(y1)
              .Real(x2)
              .Real(y2)
              .Real(x3)
              .Real(y3)
              .Real(x4)
              .Real(y4)
              .Take());
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int32_t cod) {
  if (!CircularSolidShows(r, h)) return;
  if (!detail::KnownFillCodeC(cod)) return;
  RecordBuilder b(u"sc");
  SendMem(RoundFields(b, x, y, r, h, ka, sa, da).Int(cod).Take());
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int32_t cod) {
  if (!CircularSolidShows(r, h)) return;
  if (!detail::KnownFillCodeE(cod)) return;
  RecordBuilder b(u"se");
  SendMem(RoundFields(b, x, y, r, h, ka, sa, da).Int(cod).Take());
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (!RingShows(r, h, ri)) return;
  RecordBuilder b(u"so");
  SendMem(RoundFields(b, x, y, r, h, ka, sa, da).Real(ri).Take());
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (!RingShows(r, h, ri)) return;
  RecordBuilder b(u"sg");
  SendMem(RoundFields(b, x, y, r, h, ka, sa, da).Real(ri).Take());
}

}  // namespace JwwGaibu
