// The writer and the reader agree: records written by the output commands, saved to an exchange
// file and read back by a fresh exchange object give the same entities with the same attributes.
// A key, a field order or a blank that only one side gets right shows up here.
//
// What the file cannot carry back, by design of the format:
// - the dimension text stands on a record of its own after the text header, and the reader does
//   not take it into the dimension (it reads the header's empty text); the rest of the dimension
//   comes back;
// - marks 4 and 5 exclude each other, so bits 8 and 16 together come back as 16;
// - a text's colour comes back as the colour of its text kind (a kind 1 ... 10 has its colour in
//   the host's table, the free size the colour of its "cn0 " record).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "TempDir.h"

namespace JwwGaibu {
namespace {

std::string AttrText(const TJwwEntAttr& a) {
  return "IPNo " + std::to_string(a.IPNo) + ", LGrp " + std::to_string(a.LGrp) + ", Lay " +
         std::to_string(a.Lay) + ", Col " + std::to_string(a.Col) + ", Ltp " +
         std::to_string(a.Ltp) + ", Wid " + std::to_string(a.Wid) + ", Attr " +
         std::to_string(a.Attr);
}

std::string OrderText(const TJGdata& d) {
  std::string s;
  for (int32_t i = 0; i < d.EntN; ++i) {
    const TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(i)];
    s += (i ? " " : "") + std::to_string(e.yn) + ":" + std::to_string(e.no);
  }
  return s;
}

// The attributes that every case below writes before its entity.
constexpr TJwwEntAttr kCommon{0, 10, 15, 5, 11, 25, 0};

TJwwEntAttr With(TJwwEntAttr a, int32_t TJwwEntAttr::*field, int32_t value) {
  a.*field = value;
  return a;
}

// Written with the encoding parameter: false ANSI code page, true UTF-8 with a mark.
class Agreement : public ::testing::TestWithParam<bool> {
 protected:
  Agreement() {
    w.MojiCode = GetParam();
    w.WidF = true;  // the writer's host took widths
    w.S_Init();
  }

  void WriteCommonAttributes() {
    w.S_LGrp(kCommon.LGrp);
    w.S_Lay(kCommon.Lay);
    w.S_Col(kCommon.Col, 0);
    w.S_Ltp(kCommon.Ltp, 0);
    w.S_Wid(kCommon.Wid);
  }

  // Saves what w wrote and reads it into r.
  void ReadBack() {
    const std::u16string fn = dir.U16("JWC_TEMP.TXT");
    w.SaveTempFile(fn);
    r = std::make_unique<TJGdata>();
    r->OpenTempFile(fn);
    ASSERT_EQ(r->MojiCode, GetParam()) << "the file was not read in the encoding it was written in";
  }

  tovrin_test::TempDir dir;
  TJGdata w;
  std::unique_ptr<TJGdata> r;
};

// ---- Lines --------------------------------------------------------------------------------------

TEST_P(Agreement, LineWithItsAttributes) {
  WriteCommonAttributes();
  w.S_Attr(5);
  w.S_Line(0, -0.001, 100, 50.25);
  w.S_Line(-1e-5, 123456789012345, 1e15, 2);
  ReadBack();

  ASSERT_EQ(OrderText(*r), "1:0 1:1");
  const TJwwEntLine& a = r->EntLine[0];
  EXPECT_EQ(AttrText(a.att), AttrText(With(kCommon, &TJwwEntAttr::Attr, 5)));
  EXPECT_EQ(a.CrvNo, 0);
  EXPECT_EQ(a.x1, 0.0);
  EXPECT_EQ(a.y1, -0.001);
  EXPECT_EQ(a.x2, 100.0);
  EXPECT_EQ(a.y2, 50.25);
  const TJwwEntLine& b = r->EntLine[1];
  EXPECT_EQ(AttrText(b.att), AttrText(kCommon)) << "marks belong to one entity";
  EXPECT_EQ(b.x1, -1e-5);
  EXPECT_EQ(b.y1, 123456789012345.0);
  EXPECT_EQ(b.x2, 1e15);
  EXPECT_EQ(b.y2, 2.0);
}

TEST_P(Agreement, LineOfComputedCoordinatesComesBackToFifteenDigits) {
  const double x = 1.0 / 3, y = -2.0 / 3 * 1000, len = std::sqrt(2.0) * 1e-4;
  w.S_Line(x, y, len, 7);
  ReadBack();

  // Fifteen significant digits: within half a unit of the 15th digit.
  auto within = [](double v) { return 5e-15 * std::fabs(v); };
  ASSERT_EQ(r->EntLineN, 1);
  EXPECT_NEAR(r->EntLine[0].x1, x, within(x));
  EXPECT_NEAR(r->EntLine[0].y1, y, within(y));
  EXPECT_NEAR(r->EntLine[0].x2, len, within(len));
}

TEST_P(Agreement, PolylineGroupsComeBackNumbered) {
  WriteCommonAttributes();
  w.S_PLineSet(0, 0, 1, 0);
  w.S_PLineSet(1, 0, 1, 1);
  w.S_PLine();
  w.S_Line(5, 5, 6, 6);  // outside any group
  w.S_PLineStart();
  w.S_Line(0, 0, 2, 0);
  w.S_PLineEnd();
  ReadBack();

  ASSERT_EQ(r->EntLineN, 4);
  const int32_t groups[] = {1, 1, 0, 2};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(r->EntLine[static_cast<std::size_t>(k)].CrvNo, groups[k]);
    EXPECT_EQ(AttrText(r->EntLine[static_cast<std::size_t>(k)].att), AttrText(kCommon));
  }
  EXPECT_EQ(r->EntLine[1].x2, 1.0);
  EXPECT_EQ(r->EntLine[1].y2, 1.0);
}

// ---- Circles, arcs, points, marks ---------------------------------------------------------------

TEST_P(Agreement, CircleAndArc) {
  WriteCommonAttributes();
  w.S_Attr(2 | 8);
  w.S_Circle(1, 2, 5);
  w.S_Ltp(2, 0);
  w.S_Attr(31);
  w.S_Arc(-3, 4.5, 2.5, 30, 120, -0.5, 15);
  ReadBack();

  ASSERT_EQ(OrderText(*r), "2:0 3:0");
  const TJwwEntCircle& c = r->EntCirc[0];
  EXPECT_EQ(AttrText(c.att), AttrText(With(kCommon, &TJwwEntAttr::Attr, 10)));
  EXPECT_EQ(c.cx, 1.0);
  EXPECT_EQ(c.cy, 2.0);
  EXPECT_EQ(c.cr, 5.0);

  const TJwwEntArc& a = r->EntArc[0];
  TJwwEntAttr want = With(kCommon, &TJwwEntAttr::Ltp, 2);
  want.Attr = 1 | 2 | 4 | 16;  // marks 4 and 5 exclude each other
  EXPECT_EQ(AttrText(a.att), AttrText(want));
  EXPECT_EQ(a.cx, -3.0);
  EXPECT_EQ(a.cy, 4.5);
  EXPECT_EQ(a.cr, 2.5);
  EXPECT_EQ(a.sa, 30.0);
  EXPECT_EQ(a.ea, 120.0);
  EXPECT_EQ(a.he, -0.5);
  EXPECT_EQ(a.ka, 15.0);
}

TEST_P(Agreement, PointAndMarkTakeThePointColour) {
  WriteCommonAttributes();
  w.S_PCol(6, 0);
  w.S_Ten(1.5, -2);
  w.S_Mark(3, 4, 2.5, 45, 7);
  w.S_Mark(3, 4, 0, -90, 12);
  ReadBack();

  ASSERT_EQ(OrderText(*r), "5:0 6:0 6:1");
  const TJwwEntAttr want = With(kCommon, &TJwwEntAttr::Col, 6);
  EXPECT_EQ(AttrText(r->EntPnt[0].att), AttrText(want));
  EXPECT_EQ(r->EntPnt[0].px, 1.5);
  EXPECT_EQ(r->EntPnt[0].py, -2.0);

  const TJwwEntMark& m = r->EntMark[0];
  EXPECT_EQ(AttrText(m.att), AttrText(want));
  EXPECT_EQ(m.px, 3.0);
  EXPECT_EQ(m.py, 4.0);
  EXPECT_EQ(m.bai, 2.5);
  EXPECT_EQ(m.ang, 45.0);
  EXPECT_EQ(m.cod, 7);
  EXPECT_EQ(r->EntMark[1].bai, 1.0) << "factor 0 is written as 1";
  EXPECT_EQ(r->EntMark[1].ang, -90.0);
  EXPECT_EQ(r->EntMark[1].cod, -3) << "an unknown mark code is written as -3";
}

// ---- Texts and dimensions -----------------------------------------------------------------------

TEST_P(Agreement, TextOfFreeSizeWithFontAndCcValue) {
  const std::u16string text = u"  寸法 \"A\" = 5  ";
  WriteCommonAttributes();
  w.S_Mjs(0, 2.5, 3, 0.5, 4, 0);
  w.S_Mbs(3);
  w.S_Font(u"ＭＳ 明朝");
  w.S_Text(1, 10, 20, 5, -0.25, text);
  ReadBack();

  ASSERT_EQ(OrderText(*r), "4:0");
  const TJwwEntText& t = r->EntText[0];
  EXPECT_EQ(AttrText(t.att), AttrText(With(kCommon, &TJwwEntAttr::Col, 4)))
      << "a text carries its text colour";
  EXPECT_EQ(t.no, 1);
  EXPECT_EQ(t.cc, 3);
  EXPECT_EQ(t.cn, 0);
  EXPECT_EQ(t.mw, 2.5);
  EXPECT_EQ(t.mh, 3.0);
  EXPECT_EQ(t.md, 0.5);
  EXPECT_EQ(t.x1, 10.0);
  EXPECT_EQ(t.y1, 20.0);
  EXPECT_EQ(t.x2, 5.0);
  EXPECT_EQ(t.y2, -0.25);
  EXPECT_EQ(t.fo, u"ＭＳ 明朝");
  EXPECT_EQ(t.st, text) << "the text comes back with its blanks and quotes";
}

TEST_P(Agreement, TextKindAndKeyOfEveryTextRecord) {
  w.S_Mjs(3, 0, 0, 0, 0, 0);
  for (int32_t no = 0; no <= 9; ++no) w.S_Text(no, no, 0, 1, 0, u"x");
  ReadBack();

  ASSERT_EQ(r->EntTextN, 10);
  for (int32_t no = 0; no <= 9; ++no) {
    SCOPED_TRACE(no);
    const TJwwEntText& t = r->EntText[static_cast<std::size_t>(no)];
    EXPECT_EQ(t.no, no);
    EXPECT_EQ(t.x1, static_cast<double>(no));
    EXPECT_EQ(t.cn, 3);
    EXPECT_EQ(t.mw, r->Mojisyu[3].mw);
    EXPECT_EQ(t.att.Col, r->Mojisyu[3].mc) << "kind 3 brings its colour from the host's table";
  }
}

TEST_P(Agreement, DimensionComesBackWithItsText) {
  WriteCommonAttributes();
  w.S_Mjs(0, 2, 2, 0, 7, 0);
  w.S_Dim(0, 0, 30, 40, 15, 22, 1, 0, u"50 mm");
  w.S_Dim(0, 0, 3, 4, 1, 2, 0, 1, u"");  // the text is the length, 5
  ReadBack();

  ASSERT_EQ(OrderText(*r), "7:0 7:1") << "the text records must not come back as entities";
  const TJwwEntDim& d = r->EntDim[0];
  EXPECT_EQ(AttrText(d.att), AttrText(kCommon));
  EXPECT_EQ(AttrText(d.lin.att), AttrText(kCommon));
  EXPECT_EQ(d.lin.CrvNo, 0);
  EXPECT_EQ(d.lin.x1, 0.0);
  EXPECT_EQ(d.lin.y1, 0.0);
  EXPECT_EQ(d.lin.x2, 30.0);
  EXPECT_EQ(d.lin.y2, 40.0);
  EXPECT_EQ(d.txt.no, 2);
  EXPECT_EQ(AttrText(d.txt.att), AttrText(With(kCommon, &TJwwEntAttr::Col, 7)));
  EXPECT_EQ(d.txt.x1, 15.0);
  EXPECT_EQ(d.txt.y1, 22.0);
  EXPECT_EQ(d.txt.x2, 1.0);
  EXPECT_EQ(d.txt.y2, 0.0);
  EXPECT_EQ(d.txt.mw, 2.0);
  EXPECT_EQ(d.txt.st, u"50 mm") << "the text stands on a line of its own after its record";

  const TJwwEntDim& e = r->EntDim[1];
  EXPECT_EQ(e.lin.x2, 3.0);
  EXPECT_EQ(e.lin.y2, 4.0);
  EXPECT_EQ(e.txt.x2, 0.0);
  EXPECT_EQ(e.txt.y2, 1.0);
  EXPECT_EQ(e.txt.st, u"5");
}

// ---- Solids -------------------------------------------------------------------------------------

TEST_P(Agreement, SolidsCarryTheirRgbColour) {
  WriteCommonAttributes();
  w.S_SCol(255);
  w.S_Solid2(0, 0, 1, 1);
  w.S_Solid3(0, 0, 10, 0, 10, 10);
  w.S_Solid4(0, 0, 10, 0, 10, 10, 0, 10);
  w.S_Solid4(0, 0, 10, 0, 10, 10, 0, 0);  // shrinks to three points
  w.S_SColRGB(0, 128, 255);
  w.S_SolidC(1, 2, 5, 1, 0, 0, 360, 5);
  w.S_SolidD(1, 2, 5, -1, 10, 20, 90, 100);
  w.S_SolidO(1, 2, 5, 0.5, 30, 10, 90, 2.5);
  w.S_SolidG(-1, -2, 4, 1, 0, 0, 360, 0.75);
  ReadBack();

  ASSERT_EQ(OrderText(*r), "9:0 10:0 11:0 10:1 12:0 13:0 14:0 15:0");
  const TJwwEntAttr want = With(kCommon, &TJwwEntAttr::Col, 10);
  EXPECT_EQ(AttrText(r->EntSld2[0].att), AttrText(want));
  EXPECT_EQ(r->EntSld2[0].Color, 255);
  EXPECT_EQ(r->EntSld2[0].x2, 1.0);
  EXPECT_EQ(r->EntSld2[0].y2, 1.0);

  const TJwwEntSld3& t = r->EntSld3[0];
  EXPECT_EQ(t.Color, 255);
  EXPECT_EQ(t.x2, 10.0);
  EXPECT_EQ(t.y3, 10.0);
  const TJwwEntSld4& q = r->EntSld4[0];
  EXPECT_EQ(AttrText(q.att), AttrText(want));
  EXPECT_EQ(q.Color, 255);
  EXPECT_EQ(q.x3, 10.0);
  EXPECT_EQ(q.y3, 10.0);
  EXPECT_EQ(q.x4, 0.0);
  EXPECT_EQ(q.y4, 10.0);
  EXPECT_EQ(r->EntSld3[1].x3, 10.0);
  EXPECT_EQ(r->EntSld3[1].y3, 10.0);

  const int32_t rgb = 128 * 256 + 255 * 65536;
  const TJwwEntSldC& c = r->EntSldC[0];
  EXPECT_EQ(AttrText(c.att), AttrText(want));
  EXPECT_EQ(c.Color, rgb);
  EXPECT_EQ(c.cx, 1.0);
  EXPECT_EQ(c.cr, 5.0);
  EXPECT_EQ(c.he, 1.0);
  EXPECT_EQ(c.da, 360.0);
  EXPECT_EQ(c.fl, 5);
  const TJwwEntSldC& e = r->EntSldE[0];
  EXPECT_EQ(e.Color, rgb);
  EXPECT_EQ(e.he, -1.0);
  EXPECT_EQ(e.ka, 10.0);
  EXPECT_EQ(e.sa, 20.0);
  EXPECT_EQ(e.da, 90.0);
  EXPECT_EQ(e.fl, 100);
  const TJwwEntSldD& o = r->EntSldO[0];
  EXPECT_EQ(o.Color, rgb);
  EXPECT_EQ(o.he, 0.5);
  EXPECT_EQ(o.ka, 30.0);
  EXPECT_EQ(o.ri, 2.5);
  const TJwwEntSldD& g = r->EntSldG[0];
  EXPECT_EQ(AttrText(g.att), AttrText(want));
  EXPECT_EQ(g.cx, -1.0);
  EXPECT_EQ(g.cy, -2.0);
  EXPECT_EQ(g.cr, 4.0);
  EXPECT_EQ(g.ri, 0.75);
}

// ---- Attributes written only on change ----------------------------------------------------------

// The writer leaves out records of unchanged attributes; the reader must still give every entity
// the attributes the writer meant.
TEST_P(Agreement, AttributesCarryOverToLaterEntities) {
  w.S_LGrp(1);
  w.S_Lay(2);
  w.S_Col(3, 0);
  w.S_Line(0, 0, 1, 0);
  w.S_Col(3, 0);
  w.S_Lay(4);
  w.S_Line(0, 0, 2, 0);
  w.S_LGrp(2);
  w.S_Lay(4);  // the same layer number in another group
  w.S_Line(0, 0, 3, 0);
  w.S_SCol(65280);
  w.S_Solid2(0, 0, 1, 1);
  w.S_Col(3, 0);  // back to the line colour after the solid colour
  w.S_Line(0, 0, 4, 0);
  w.S_SColRGB(1, 2, 3);
  w.S_Col(3, 0);
  w.S_Line(0, 0, 5, 0);
  ReadBack();

  ASSERT_EQ(OrderText(*r), "1:0 1:1 1:2 9:0 1:3 1:4");
  const struct {
    int32_t lgrp, lay, col;
  } lines[] = {{1, 2, 3}, {1, 4, 3}, {2, 4, 3}, {2, 4, 3}, {2, 4, 3}};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const TJwwEntLine& l = r->EntLine[static_cast<std::size_t>(k)];
    EXPECT_EQ(l.x2, k + 1.0);
    EXPECT_EQ(l.att.LGrp, lines[k].lgrp);
    EXPECT_EQ(l.att.Lay, lines[k].lay);
    EXPECT_EQ(l.att.Col, lines[k].col);
    EXPECT_EQ(l.att.Ltp, 1) << "the line type of S_Init";
  }
  EXPECT_EQ(r->EntSld2[0].att.Col, 10);
  EXPECT_EQ(r->EntSld2[0].Color, 65280);
}

TEST_P(Agreement, AreaRecord) {
  w.AreaX1 = -10.5;
  w.AreaY1 = 0;
  w.AreaX2 = 841;
  w.AreaY2 = 594.25;
  w.S_Area();
  ReadBack();

  EXPECT_EQ(r->AreaX1, -10.5);
  EXPECT_EQ(r->AreaY1, 0.0);
  EXPECT_EQ(r->AreaX2, 841.0);
  EXPECT_EQ(r->AreaY2, 594.25);
  EXPECT_EQ(r->EntN, 0);
}

INSTANTIATE_TEST_SUITE_P(Encodings, Agreement, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "Utf8" : "Ansi";
                         });

}  // namespace
}  // namespace JwwGaibu
