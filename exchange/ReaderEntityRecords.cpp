// The entity records of the exchange file: lines, circles, arcs, texts, dimensions, points, marks,
// blocks and solids. Each becomes one element of the entity store, stamped with the working
// attributes that the attribute records before it set, and gets an entry in the order list.
#include <cstddef>
#include <string>
#include <utility>

#include "EntityRules.h"
#include "EntityStore.h"
#include "JwwGaibu.h"
#include "Reader.h"

namespace JwwGaibu {

namespace {

using R = TJGdataReader;
using S = TJGdataStore;
using detail::F;
using detail::I;

struct Pt {
  double x, y;
};

// The reader's own tolerance decides which corners of a solid record coincide.
bool Same(Pt a, Pt b) {
  return detail::SameReadPoint(a.x, a.y, b.x, b.y);
}

// Corner n (1 ... 4) of a solid record.
Pt Corner(const Tokens& t, int32_t n) {
  return Pt{F(t[2 * n - 1]), F(t[2 * n])};
}

// The seven values that every circular solid record opens with, and the solid colour.
template <typename T>
void ReadRound(T& e, int32_t color, const Tokens& t) {
  S::SetRound(e, color, F(t[1]), F(t[2]), F(t[3]), F(t[4]), F(t[5]), F(t[6]), F(t[7]));
}

}  // namespace

void R::EndKeyedEntity(TJGdata& d) {
  d.w_Attr = 0;
  d.w_IPNo = 0;
  d.w_CrvFl = false;
  d.w_DimFl = false;
}

void R::Circle(TJGdata& d, const Tokens& t) {
  auto& e = S::Append(d, kKindCircle, d.EntCirc, d.EntCircN);
  e.cx = F(t[1]);
  e.cy = F(t[2]);
  e.cr = F(t[3]);
  EndKeyedEntity(d);
}

void R::Arc(TJGdata& d, const Tokens& t) {
  auto& e = S::Append(d, kKindArc, d.EntArc, d.EntArcN);
  e.cx = F(t[1]);
  e.cy = F(t[2]);
  e.cr = F(t[3]);
  e.sa = F(t[4]);
  e.ea = F(t[5]);
  e.he = F(t[6]);
  e.ka = F(t[7]);
  EndKeyedEntity(d);
}

void R::FillText(const TJGdata& d, TJwwEntText& e, int32_t no, const Tokens& t) {
  // The text is the rest of the line after the blank and the double quote.
  d.FillText(e, no, F(t[1]), F(t[2]), F(t[3]), F(t[4]), t.Text(5));
}

void R::TextOrDimension(TJGdata& d, const Tokens& t) {
  if (d.w_DimFl && t.key() == detail::kTextKeys[detail::kDimensionTextCode]) {
    // The text of an open dimension group: the dimension takes the pending dimension line.
    auto& e = S::Append(d, kKindDim, d.EntDim, d.EntDimN);
    e.lin.att = d.EntSunLine.att;
    e.lin.CrvNo = 0;
    e.lin.x1 = d.EntSunLine.x1;
    e.lin.y1 = d.EntSunLine.y1;
    e.lin.x2 = d.EntSunLine.x2;
    e.lin.y2 = d.EntSunLine.y2;
    e.txt.att = d.CurAttr();
    FillText(d, e.txt, detail::kDimensionTextCode, t);
    EndKeyedEntity(d);
    // Without a text here, the text may follow on a line of its own (the library's form).
    if (e.txt.st.empty()) d.w_DimTxtNo = d.EntDimN;
    return;
  }
  auto& e = S::Append(d, kKindText, d.EntText, d.EntTextN);
  FillText(d, e, detail::TextCodeOf(t.key()), t);
  EndKeyedEntity(d);
}

void R::TakeDimensionText(TJGdata& d, int32_t dim, std::u16string text) {
  if (dim < 1 || dim > d.EntDimN || static_cast<std::size_t>(dim) > d.EntDim.size()) return;
  d.EntDim[static_cast<std::size_t>(dim - 1)].txt.st = std::move(text);
}

void R::Point(TJGdata& d, const Tokens& t) {
  auto& e = S::Append(d, kKindPoint, d.EntPnt, d.EntPntN);
  e.att.Col = d.w_PtCol;
  e.px = F(t[1]);
  e.py = F(t[2]);
  EndKeyedEntity(d);
}

void R::Mark(TJGdata& d, const Tokens& t) {
  auto& e = S::Append(d, kKindMark, d.EntMark, d.EntMarkN);
  e.att.Col = d.w_PtCol;
  e.px = F(t[1]);
  e.py = F(t[2]);
  e.bai = F(t[3]);
  e.ang = F(t[4]);
  e.cod = I(t[5]);
  EndKeyedEntity(d);
}

void R::Block(TJGdata& d, const Tokens& t) {
  auto& e = S::Append(d, kKindBlock, d.EntBlk, d.EntBlkN);
  e.px = F(t[1]);
  e.py = F(t[2]);
  e.nam = std::u16string(t.Text(3));
  EndKeyedEntity(d);
}

void R::StoreSolid2(TJGdata& d, double x1, double y1, double x2, double y2) {
  auto& e = S::Append(d, kKindSolid2, d.EntSld2, d.EntSld2N);
  e.Color = d.w_SlCol;
  e.x1 = x1;
  e.y1 = y1;
  e.x2 = x2;
  e.y2 = y2;
}

void R::StoreSolid3(TJGdata& d, double x1, double y1, double x2, double y2, double x3, double y3) {
  auto& e = S::Append(d, kKindSolid3, d.EntSld3, d.EntSld3N);
  e.Color = d.w_SlCol;
  e.x1 = x1;
  e.y1 = y1;
  e.x2 = x2;
  e.y2 = y2;
  e.x3 = x3;
  e.y3 = y3;
}

void R::Solid2(TJGdata& d, const Tokens& t) {
  const Pt p1 = Corner(t, 1), p2 = Corner(t, 2);
  StoreSolid2(d, p1.x, p1.y, p2.x, p2.y);
  EndKeyedEntity(d);
}

void R::Solid3(TJGdata& d, const Tokens& t) {
  const Pt p1 = Corner(t, 1), p2 = Corner(t, 2), p3 = Corner(t, 3);
  // Coinciding corners make a solid of fewer points; every record stores exactly one solid.
  if (Same(p1, p2)) {
    StoreSolid2(d, p1.x, p1.y, p3.x, p3.y);
  } else if (Same(p2, p3)) {
    StoreSolid2(d, p1.x, p1.y, p2.x, p2.y);
  } else {
    StoreSolid3(d, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  }
  EndKeyedEntity(d);
}

void R::Solid4(TJGdata& d, const Tokens& t) {
  const Pt p1 = Corner(t, 1), p2 = Corner(t, 2), p3 = Corner(t, 3), p4 = Corner(t, 4);
  // The first rule that holds decides; the points keep their order.
  if (Same(p1, p2) && Same(p1, p3)) {
    StoreSolid2(d, p1.x, p1.y, p4.x, p4.y);
  } else if (Same(p2, p3) && Same(p2, p4)) {
    StoreSolid2(d, p1.x, p1.y, p2.x, p2.y);
  } else if (Same(p1, p2) && Same(p3, p4)) {
    StoreSolid2(d, p1.x, p1.y, p3.x, p3.y);
  } else if (Same(p4, p1) || Same(p4, p2) || Same(p4, p3)) {
    StoreSolid3(d, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  } else if (Same(p3, p1) || Same(p3, p2)) {
    StoreSolid3(d, p1.x, p1.y, p2.x, p2.y, p4.x, p4.y);
  } else if (Same(p2, p1)) {
    StoreSolid3(d, p1.x, p1.y, p3.x, p3.y, p4.x, p4.y);
  } else {
    auto& e = S::Append(d, kKindSolid4, d.EntSld4, d.EntSld4N);
    e.Color = d.w_SlCol;
    e.x1 = p1.x;
    e.y1 = p1.y;
    e.x2 = p2.x;
    e.y2 = p2.y;
    e.x3 = p3.x;
    e.y3 = p3.y;
    e.x4 = p4.x;
    e.y4 = p4.y;
  }
  EndKeyedEntity(d);
}

void R::SolidC(TJGdata& d, const Tokens& t) {
  auto& e = S::Append(d, kKindSolidC, d.EntSldC, d.EntSldCN);
  ReadRound(e, d.w_SlCol, t);
  e.fl = I(t[8]);
  EndKeyedEntity(d);
}

void R::SolidE(TJGdata& d, const Tokens& t) {
  auto& e = S::Append(d, kKindSolidE, d.EntSldE, d.EntSldEN);
  ReadRound(e, d.w_SlCol, t);
  e.fl = I(t[8]);
  EndKeyedEntity(d);
}

void R::SolidO(TJGdata& d, const Tokens& t) {
  auto& e = S::Append(d, kKindSolidO, d.EntSldO, d.EntSldON);
  ReadRound(e, d.w_SlCol, t);
  e.ri = F(t[8]);
  EndKeyedEntity(d);
}

void R::SolidG(TJGdata& d, const Tokens& t) {
  auto& e = S::Append(d, kKindSolidG, d.EntSldG, d.EntSldGN);
  ReadRound(e, d.w_SlCol, t);
  e.ri = F(t[8]);
  EndKeyedEntity(d);
}

void R::LineOrDimensionLine(TJGdata& d, const Tokens& t) {
  // Four numbers without a key: the first number stands where a key would.
  StoreLineRecord(d, F(t[0]), F(t[1]), F(t[2]), F(t[3]));
}

void R::StoreLineRecord(TJGdata& d, double x1, double y1, double x2, double y2) {
  if (d.w_DimFl) {
    // Inside a dimension group the line is the dimension line that the next "cs" record takes.
    d.EntSunLine.att = d.CurAttr();
    d.EntSunLine.CrvNo = 0;
    d.EntSunLine.x1 = x1;
    d.EntSunLine.y1 = y1;
    d.EntSunLine.x2 = x2;
    d.EntSunLine.y2 = y2;
  } else {
    auto& e = S::Append(d, kKindLine, d.EntLine, d.EntLineN);
    e.CrvNo = d.w_CrvFl ? d.w_CrvNo : 0;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
  }
  // A polyline or dimension group survives its lines.
  d.w_Attr = 0;
  d.w_IPNo = 0;
}

}  // namespace JwwGaibu
