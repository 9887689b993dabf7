// The entity store: A_* commands that set working attributes and add entities of the caller's own
// to the same per-kind arrays and order list that the reader fills, and ColToRGB.
//
// Nothing here writes to the output buffer; S_EntAll / S_EntAllp write the store later. Entities
// that would describe nothing (a line of two equal points, a circle without radius ...) are dropped
// without a trace: no array, count or order-list entry changes.
#include <cmath>
#include <cstdint>

#include "AttributeRules.h"
#include "DimensionLength.h"
#include "EntityRules.h"
#include "EntityStore.h"
#include "JwwGaibu.h"
#include "MyFunc.h"

namespace JwwGaibu {

namespace {

using S = TJGdataStore;
using detail::ZeroMagnitude;
using detail::ZeroRadius;
using detail::ZeroVector;

// The store's sameness of two points is the output side's, so that what the store keeps the
// replay writes.
bool Same(double x1, double y1, double x2, double y2) {
  return detail::SameOutPoint(x1, y1, x2, y2);
}

}  // namespace

// The look of a new text as the working attributes give it.
void TJGdata::FillText(TJwwEntText& t, int32_t no, double x1, double y1, double x2, double y2,
                       std::u16string_view st) const {
  t.att = CurAttr();
  t.no = no;
  t.cc = w_Mbs;
  t.cn = w_Mjs;
  // Kinds 1 ... 10 take size and colour from the host's text kind table, any other kind the free
  // size: a text's att.Col is its text colour, not the line colour.
  if (w_Mjs >= 1 && w_Mjs <= 10) {
    const TJwwMojisyu& k = Mojisyu[static_cast<std::size_t>(w_Mjs)];
    t.mw = k.mw;
    t.mh = k.mh;
    t.md = k.md;
    t.att.Col = k.mc;
  } else {
    t.mw = w_MjsW;
    t.mh = w_MjsH;
    t.md = w_MjsD;
    t.att.Col = w_MjsC;
  }
  t.x1 = x1;
  t.y1 = y1;
  t.x2 = x2;
  t.y2 = y2;
  t.fo = w_Font;
  t.st = std::u16string(st);
}

// ---- Colour codes ---------------------------------------------------------------------------

int32_t TJGdata::ColToRGB(int32_t code) const {
  struct Rgb {
    int32_t r, g, b;
  };
  // Host colours 1 ... 9 (the screen colours) and 101 ... 116 (the SXF colours). 0 and the codes
  // between, 10 among them (the code that stands for an RGB solid colour), have no colour.
  static constexpr Rgb kBase[10] = {{0, 0, 0},     {0, 192, 192},  {0, 0, 0},   {0, 192, 0},
                                    {192, 192, 0}, {192, 0, 192},  {0, 0, 255}, {0, 128, 128},
                                    {255, 0, 128}, {255, 128, 255}};
  static constexpr Rgb kSxf[16] = {{0, 0, 0},     {255, 0, 0},    {0, 255, 0},     {0, 0, 255},
                                   {255, 255, 0}, {255, 0, 255},  {0, 255, 255},   {0, 0, 0},
                                   {192, 0, 128}, {192, 128, 64}, {255, 128, 0},   {128, 192, 128},
                                   {0, 128, 255}, {128, 64, 255}, {192, 192, 192}, {128, 128, 128}};
  // Compared as an unsigned number: negative codes fall out with the ones above 116.
  const auto u = static_cast<uint32_t>(code);
  Rgb c{0, 0, 0};
  if (u >= 1 && u <= 9) {
    c = kBase[u];
  } else if (u >= 101 && u <= 116) {
    c = kSxf[u - 101];
  }
  return MyFunc::RGBValue(c.r, c.g, c.b);
}

// ---- Attribute setters ----------------------------------------------------------------------

void TJGdata::A_LGrp(int32_t lgrp) {
  w_LGrp = lgrp;
}

void TJGdata::A_Lay(int32_t lay) {
  w_Lay = lay;
}

void TJGdata::A_Col(int32_t col, int32_t mode) {
  if (mode == 1) col = ColCode(col);
  w_Col = col;
  aCol = ColToRGB(col);
}

void TJGdata::A_Ltp(int32_t ltp, int32_t mode) {
  if (mode == 1) ltp = LtpCode(ltp);
  w_Ltp = ltp;
}

void TJGdata::A_Wid(int32_t wid) {
  w_Wid = detail::NormalWid(wid, CurWid);
}

void TJGdata::A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
  ResolveMjs(mjs, mw, mh, md, col, mode);
  w_MjsW = mw;
  w_MjsH = mh;
  w_MjsD = md;
  w_MjsC = col;
  w_Mjs = mjs;
  aCol = ColToRGB(col);
}

void TJGdata::A_Mbs(int32_t mbs) {
  w_Mbs = detail::NormalMbs(mbs);
}

void TJGdata::A_Font(std::u16string_view fnt) {
  if (detail::MeansCurrentFont(fnt)) {
    w_Font = CurFont;
  } else {
    w_Font = std::u16string(fnt);
  }
}

void TJGdata::A_PCol(int32_t col, int32_t mode) {
  if (mode == 1) col = ColCode(col);
  w_PtCol = col;
  aCol = ColToRGB(col);
}

void TJGdata::A_SCol(int32_t col) {
  col = detail::NormalRgb(col);
  w_SlCol = col;
  aSCol = col;
}

void TJGdata::A_SColRGB(int32_t r, int32_t g, int32_t b) {
  w_SlCol = MyFunc::RGBValue(detail::NormalRgbComponent(r), detail::NormalRgbComponent(g),
                             detail::NormalRgbComponent(b));
  aSCol = w_SlCol;
}

void TJGdata::A_Attr(int32_t att) {
  // The marks z1 ... z5; z4 and z5 exclude each other, and z5 wins.
  w_Attr = att & (1 | 2 | 4 | 16);
  if ((att & 8) != 0 && (att & 16) == 0) w_Attr |= 8;
}

// ---- Entity adders --------------------------------------------------------------------------

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
  if (Same(ax1, ay1, ax2, ay2)) return;
  TJwwEntLine& e = S::Append(*this, kKindLine, EntLine, EntLineN);
  // CrvNo stays 0: only the reader knows polyline groups.
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
}

void TJGdata::A_Ten(double ax, double ay) {
  TJwwEntPnt& e = S::Append(*this, kKindPoint, EntPnt, EntPntN);
  e.att.Col = w_PtCol;
  e.px = ax;
  e.py = ay;
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int32_t acod) {
  acod = detail::NormalMarkCode(acod);
  if (ZeroMagnitude(abai)) abai = 1.0;
  TJwwEntMark& e = S::Append(*this, kKindMark, EntMark, EntMarkN);
  e.att.Col = w_PtCol;
  e.px = ax;
  e.py = ay;
  e.bai = abai;
  e.ang = aang;
  e.cod = acod;
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
  if (ZeroRadius(ar)) return;
  TJwwEntCircle& e = S::Append(*this, kKindCircle, EntCirc, EntCircN);
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah,
                    double aka) {
  if (ZeroRadius(ar)) return;
  if (ZeroMagnitude(ah)) ah = 1.0;
  TJwwEntArc& e = S::Append(*this, kKindArc, EntArc, EntArcN);
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.sa = asa;
  e.ea = aea;
  e.he = ah;
  e.ka = aka;
}

void TJGdata::A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2,
                     std::u16string_view am) {
  if (ano < 0 || ano > 9) ano = 0;
  if (ZeroVector(ax2, ay2)) return;
  if (MyFunc::StripBlanks(am).empty()) return;
  TJwwEntText& e = S::Append(*this, kKindText, EntText, EntTextN);
  // The text is kept as given, blanks around it included; only the test ignores them.
  FillText(e, ano, ax1, ay1, ax2, ay2, am);
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, std::u16string_view m) {
  if (Same(lx1, ly1, lx2, ly2)) return;
  if (ZeroVector(tx2, ty2)) return;
  std::u16string t(m);
  if (MyFunc::StripBlanks(m).empty()) {
    // A blank text stands for the measured length, as S_Dim writes it (DimensionLength.h).
    t = MyFunc::FloatToText(RoundedDimensionLength(MyFunc::Distance(lx1, ly1, lx2, ly2)));
  }
  TJwwEntDim& e = S::Append(*this, kKindDim, EntDim, EntDimN);
  const TJwwEntAttr att = CurAttr();
  e.att = att;
  e.lin.att = att;
  e.lin.CrvNo = 0;
  e.lin.x1 = lx1;
  e.lin.y1 = ly1;
  e.lin.x2 = lx2;
  e.lin.y2 = ly2;
  FillText(e.txt, detail::kDimensionTextCode, tx1, ty1, tx2, ty2, t);
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
  if (Same(ax1, ay1, ax2, ay2)) return;
  TJwwEntSld2& e = S::Append(*this, kKindSolid2, EntSld2, EntSld2N);
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
  // Three distinct points are enough; collinear ones are the host's business.
  if (Same(ax1, ay1, ax2, ay2) || Same(ax2, ay2, ax3, ay3) || Same(ax3, ay3, ax1, ay1)) return;
  TJwwEntSld3& e = S::Append(*this, kKindSolid3, EntSld3, EntSld3N);
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.x3 = ax3;
  e.y3 = ay3;
}

void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                       double ax4, double ay4) {
  // A repeated neighbouring corner leaves a triangle; equal opposite corners leave nothing
  // fillable. The same order of tests as the output command, so both agree on every input.
  if (Same(ax1, ay1, ax2, ay2)) return A_Solid3(ax1, ay1, ax3, ay3, ax4, ay4);
  if (Same(ax3, ay3, ax1, ay1)) return;
  if (Same(ax4, ay4, ax1, ay1)) return A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
  if (Same(ax3, ay3, ax2, ay2)) return A_Solid3(ax1, ay1, ax2, ay2, ax4, ay4);
  if (Same(ax4, ay4, ax2, ay2)) return;
  if (Same(ax4, ay4, ax3, ay3)) return A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
  TJwwEntSld4& e = S::Append(*this, kKindSolid4, EntSld4, EntSld4N);
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.x3 = ax3;
  e.y3 = ay3;
  e.x4 = ax4;
  e.y4 = ay4;
}

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int32_t acod) {
  if (detail::CircularSolidIsEmpty(ar, ah) || !detail::KnownFillCodeC(acod)) return;
  TJwwEntSldC& e = S::Append(*this, kKindSolidC, EntSldC, EntSldCN);
  S::SetRound(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
  e.fl = acod;
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int32_t acod) {
  if (detail::CircularSolidIsEmpty(ar, ah) || !detail::KnownFillCodeE(acod)) return;
  TJwwEntSldC& e = S::Append(*this, kKindSolidE, EntSldE, EntSldEN);
  S::SetRound(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
  e.fl = acod;
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
  if (detail::RingIsEmpty(ar, ah, ari)) return;
  TJwwEntSldD& e = S::Append(*this, kKindSolidO, EntSldO, EntSldON);
  S::SetRound(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
  e.ri = ari;
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
  if (detail::RingIsEmpty(ar, ah, ari)) return;
  TJwwEntSldD& e = S::Append(*this, kKindSolidG, EntSldG, EntSldGN);
  S::SetRound(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
  e.ri = ari;
}

}  // namespace JwwGaibu
