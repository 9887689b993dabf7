// The entity store: attribute setters, entity adders and ColToRGB.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "PrivateAccess.h"

namespace JwwGaibu {
namespace {

using I = TJGdataAccess;

// ---- ColToRGB ---------------------------------------------------------------------------------

TEST(ColToRGB, EveryCodeOfTheTableAndTheCodesWithoutColour) {
  // The expected value packs red in the lowest byte, green in the next and blue in the third. Code
  // 9 with 255, 128, 255 gives 255 + 256 * 128 + 65536 * 255 = 16744703.
  struct Case {
    int32_t code, r, g, b;
  };
  // Codes 2, 101 and 108 are black, so they give the same 0 as a code that has no colour. A caller
  // can't tell the two apart from the result alone.
  const Case cases[] = {
      {1, 0, 192, 192},
      {2, 0, 0, 0},
      {3, 0, 192, 0},
      {4, 192, 192, 0},
      {5, 192, 0, 192},
      {6, 0, 0, 255},
      {7, 0, 128, 128},
      {8, 255, 0, 128},
      {9, 255, 128, 255},
      {101, 0, 0, 0},
      {102, 255, 0, 0},
      {103, 0, 255, 0},
      {104, 0, 0, 255},
      {105, 255, 255, 0},
      {106, 255, 0, 255},
      {107, 0, 255, 255},
      {108, 0, 0, 0},
      {109, 192, 0, 128},
      {110, 192, 128, 64},
      {111, 255, 128, 0},
      {112, 128, 192, 128},
      {113, 0, 128, 255},
      {114, 128, 64, 255},
      {115, 192, 192, 192},
      {116, 128, 128, 128},
      // No colour: 0, the RGB solid code 10, the gap up to 100, beyond 116, negative codes
      // (compared as unsigned numbers).
      {0, 0, 0, 0},
      {10, 0, 0, 0},
      {55, 0, 0, 0},
      {100, 0, 0, 0},
      {117, 0, 0, 0},
      {-1, 0, 0, 0},
      {INT32_MIN, 0, 0, 0},
  };
  TJGdata d;
  for (const Case& c : cases) {
    EXPECT_EQ(I::ColToRGB(d, c.code), c.r + 256 * c.g + 65536 * c.b) << "code " << c.code;
  }
}

// ---- Attribute setters -------------------------------------------------------------------------

TEST(AttributeSetters, WidthTakesTheHostsForMinusOneAndZeroOutsideTheRange) {
  // The host's width is 7 in all of these cases, so 7 can only come from the argument -1. The
  // range includes its upper end: 30000 is kept and 30001 becomes 0. Of the negative arguments
  // here, only -1 stands for the host's width, and -2 is simply out of range.
  struct Case {
    int32_t arg, stored;
  } const cases[] = {{-1, 7}, {0, 0}, {30000, 30000}, {30001, 0}, {-2, 0}, {15, 15}};
  for (const Case& c : cases) {
    // A fresh object for each case keeps the width stored by one case from passing for the result
    // of the next.
    TJGdata d;
    d.CurWid = 7;
    d.A_Wid(c.arg);
    EXPECT_EQ(I::w_Wid(d), c.stored) << "A_Wid(" << c.arg << ")";
  }
  // A host width that is itself out of range is not corrected a second time round.
  TJGdata d;
  // The host's width is put in for -1 first and the range test comes after it, so 40000 ends as 0
  // just as if it had been the argument.
  d.CurWid = 40000;
  d.A_Wid(-1);
  EXPECT_EQ(I::w_Wid(d), 0);
}

TEST(AttributeSetters, MarksKeepBitsOneToFiveAndFiveWinsOverFour) {
  struct Case {
    // The argument is cut to its low five bits, then 8 is dropped when 16 is set as well. So 24 =
    // 16 + 8 leaves 16, 31 leaves 16 + 4 + 2 + 1 = 23, 32 has no bit in the range and leaves 0,
    // and -1, with every bit set, behaves like 31.
    int32_t arg, stored;
  } const cases[] = {{24, 16}, {8, 8}, {32, 0}, {31, 23}, {7, 7}, {-1, 23}, {15, 15}};
  for (const Case& c : cases) {
    TJGdata d;
    d.A_Attr(c.arg);
    EXPECT_EQ(I::w_Attr(d), c.stored) << "A_Attr(" << c.arg << ")";
  }
}

TEST(AttributeSetters, CcValueFontAndSolidColourAreClampedOrDefaulted) {
  TJGdata d;
  // The host's font has to be known before A_Font runs, because both "<>" and the empty name are
  // replaced by it during the call.
  d.CurFont = u"ＭＳ 明朝";
  d.A_Mbs(8);
  EXPECT_EQ(I::w_Mbs(d), 8);
  d.A_Mbs(9);
  EXPECT_EQ(I::w_Mbs(d), 0);
  d.A_Mbs(-1);
  EXPECT_EQ(I::w_Mbs(d), 0);

  d.A_Font(u"Arial");
  EXPECT_EQ(I::w_Font(d), u"Arial");
  d.A_Font(u"<>");
  EXPECT_EQ(I::w_Font(d), u"ＭＳ 明朝");
  // Arial is set again so that the empty name has something to replace. Without this step the
  // host's font would still be there from the call before, and a setter that ignored the empty
  // name would pass.
  d.A_Font(u"Arial");
  d.A_Font(u"");
  EXPECT_EQ(I::w_Font(d), u"ＭＳ 明朝");

  // 16777215 is 2^24 - 1, the largest value three colour bytes can hold. One more falls outside
  // and gives 0, not a value cut to 24 bits. The public aSCol follows the working value in both
  // cases.
  d.A_SCol(16777215);
  EXPECT_EQ(I::w_SlCol(d), 16777215);
  EXPECT_EQ(d.aSCol, 16777215);
  d.A_SCol(16777216);
  EXPECT_EQ(I::w_SlCol(d), 0);
  EXPECT_EQ(d.aSCol, 0);
  d.A_SCol(-5);
  EXPECT_EQ(I::w_SlCol(d), 0);

  d.A_SColRGB(255, 128, 1);
  EXPECT_EQ(I::w_SlCol(d), 255 + 128 * 256 + 65536);
  EXPECT_EQ(d.aSCol, I::w_SlCol(d));
  // Each component is tested by itself: 256 and -1 turn into 0 while blue stays 3, which gives 3 *
  // 65536 = 196608.
  d.A_SColRGB(256, -1, 3);  // out-of-range components become 0, the others stay
  EXPECT_EQ(I::w_SlCol(d), 3 * 65536);
  // The solid colour never touches the colour code: RGB solids need A_Col(10, 0) besides.
  EXPECT_EQ(I::w_Col(d), 1);
}

// The second argument chooses how the first is read. In mode 1 it is a dialog index that gets
// translated, with 0 taking the host's current value; in mode 0 it is the code itself. The same 10
// therefore ends as colour 101 or 10, and as line type 11 or 10.
TEST(AttributeSetters, ColourLineTypeAndPointColourMapDialogIndexesInModeOne) {
  TJGdata d;
  d.CurCol = 4;
  d.CurLtp = 6;
  d.A_Col(0, 1);  // dialog index 0 stands for the host's current colour
  EXPECT_EQ(I::w_Col(d), 4);
  // aCol receives the RGB value of the resolved code, not of the argument: index 0 became colour
  // 4, whose table entry is 192, 192, 0.
  EXPECT_EQ(d.aCol, 192 + 192 * 256);
  d.A_Col(10, 1);  // dialog index 10 is SXF colour 101
  EXPECT_EQ(I::w_Col(d), 101);
  d.A_Col(102, 0);  // mode 0 passes the code through
  EXPECT_EQ(I::w_Col(d), 102);
  EXPECT_EQ(d.aCol, 255);
  d.A_Col(10, 0);
  EXPECT_EQ(I::w_Col(d), 10);
  // Code 10 has no entry in the colour table, so aCol drops to 0 although the code itself is
  // stored.
  EXPECT_EQ(d.aCol, 0);

  d.A_Ltp(0, 1);
  EXPECT_EQ(I::w_Ltp(d), 6);
  d.A_Ltp(10, 1);
  EXPECT_EQ(I::w_Ltp(d), 11);
  d.A_Ltp(19, 1);
  EXPECT_EQ(I::w_Ltp(d), 31);
  d.A_Ltp(10, 0);
  EXPECT_EQ(I::w_Ltp(d), 10);

  // A_PCol reports through the same aCol as A_Col but keeps its code in a separate working field.
  // After this call aCol describes the point colour, while the line colour is still 10 from above.
  d.A_PCol(2, 1);
  EXPECT_EQ(I::w_PtCol(d), 2);
  EXPECT_EQ(d.aCol, 0);
  d.A_PCol(6, 0);
  EXPECT_EQ(I::w_PtCol(d), 6);
  EXPECT_EQ(d.aCol, 255 * 65536);
  EXPECT_EQ(I::w_Col(d), 10) << "A_PCol must leave the line colour alone";

  d.A_LGrp(-3);  // no range test on layer group and layer
  d.A_Lay(99);
  EXPECT_EQ(I::w_LGrp(d), -3);
  EXPECT_EQ(I::w_Lay(d), 99);
}

// Three outcomes are told apart: a valid kind keeps everything the caller gave, an invalid kind
// with a free-size host takes the host's size and colour too, and an invalid kind with a numbered
// host kind takes only the kind.
TEST(AttributeSetters, TextKindFallsBackToTheHostsAndItsFreeSize) {
  {  // A valid kind keeps the given free size and colour as well.
    TJGdata d;
    d.A_Mjs(3, 4.5, 5.5, 0.5, 8, 0);
    EXPECT_EQ(I::w_Mjs(d), 3);
    EXPECT_EQ(I::w_MjsW(d), 4.5);
    EXPECT_EQ(I::w_MjsH(d), 5.5);
    EXPECT_EQ(I::w_MjsD(d), 0.5);
    EXPECT_EQ(I::w_MjsC(d), 8);
    EXPECT_EQ(d.aCol, 255 + 128 * 65536);
  }
  {  // Kind 11 while the host's kind is the free size: the host's size and colour come with it.
    TJGdata d;
    d.CurMjs = 0;
    d.CurMjsW = 7.0;
    d.CurMjsH = 8.0;
    d.CurMjsD = 1.0;
    d.CurMjsC = 3;
    // Kind 11 is out of range, so the host's kind 0 replaces it. Because 0 means the free size,
    // the host's 7, 8, 1 and colour 3 displace all four values passed here, and aCol is the green
    // of code 3.
    d.A_Mjs(11, 4.5, 5.5, 0.5, 8, 1);
    EXPECT_EQ(I::w_Mjs(d), 0);
    EXPECT_EQ(I::w_MjsW(d), 7.0);
    EXPECT_EQ(I::w_MjsH(d), 8.0);
    EXPECT_EQ(I::w_MjsD(d), 1.0);
    EXPECT_EQ(I::w_MjsC(d), 3);
    EXPECT_EQ(d.aCol, 192 * 256);
  }
  {  // Kind -1 while the host's kind is 5: kind 5 with the caller's size; the colour is mapped.
    TJGdata d;
    d.CurMjs = 5;
    // The host's kind 5 has its own size, so the free size passed by the caller is left in place.
    // Colour 10 in mode 1 is mapped to 101 as in A_Col.
    d.A_Mjs(-1, 4.5, 5.5, 0.5, 10, 1);
    EXPECT_EQ(I::w_Mjs(d), 5);
    EXPECT_EQ(I::w_MjsW(d), 4.5);
    EXPECT_EQ(I::w_MjsC(d), 101);
  }
}

TEST(AttributeSetters, TouchNeitherWriteFlagsNorOutput) {
  TJGdata d;
  // After S_Init the write flags are up. Two of them are then lowered by hand, so the checks below
  // catch a setter that raises a flag as well as one that lowers it.
  d.S_Init();
  I::w_FlgCol(d) = false;
  I::w_FlgLGrp(d) = false;
  d.A_LGrp(3);
  d.A_Lay(4);
  d.A_Col(5, 0);
  d.A_Ltp(2, 0);
  d.A_Wid(3);
  d.A_Mjs(0, 1, 1, 0, 2, 0);
  d.A_Mbs(2);
  d.A_Font(u"x");
  d.A_PCol(3, 0);
  d.A_SCol(9);
  d.A_SColRGB(1, 2, 3);
  d.A_Attr(1);
  EXPECT_FALSE(I::w_FlgCol(d));
  EXPECT_FALSE(I::w_FlgLGrp(d));
  EXPECT_TRUE(I::w_FlgLay(d));
  EXPECT_TRUE(I::w_FlgMjs(d));
  EXPECT_EQ(d.t_MemN, 0);
}

// ---- Entity adders: what is rejected ----------------------------------------------------------

struct AdderCase {
  const char* what;
  // Runs on a store that already holds one point and adds at most one entity, which is why the
  // checks expect an entity count of 1 or 2.
  std::function<void(TJGdata&)> add;
  int32_t kind;  // kind code stored, 0 for nothing
};

// The cases fix the tolerance at 1e-10: coordinates that differ by 5e-11 count as equal, a radius
// of exactly 1e-10 is still rejected, and 2e-10 is accepted. A rejected entity may leave neither a
// record nor an entry in the order list.
TEST(EntityAdders, DegenerateEntitiesLeaveNoTrace) {
  // The same odd value is treated differently by kind. A ratio of 0 is accepted for an arc, which
  // stores 1 instead, but rejects a circular solid. A negative radius is rejected, while a
  // negative ratio of -1 passes for a ring. A_SolidD stores its entity under kind SolidE.
  const AdderCase cases[] = {
      {"line of two equal points", [](TJGdata& d) { d.A_Line(1, 2, 1, 2); }, 0},
      {"line shorter than the tolerance", [](TJGdata& d) { d.A_Line(1, 2, 1 + 5e-11, 2 - 5e-11); },
       0},
      {"line just above the tolerance", [](TJGdata& d) { d.A_Line(0, 0, 2e-10, 0); }, kKindLine},
      {"point", [](TJGdata& d) { d.A_Ten(0, 0); }, kKindPoint},
      {"mark", [](TJGdata& d) { d.A_Mark(0, 0, 0, 0, 99); }, kKindMark},
      {"circle of radius -5", [](TJGdata& d) { d.A_Circle(0, 0, -5); }, 0},
      {"circle of radius 1e-10", [](TJGdata& d) { d.A_Circle(0, 0, 1e-10); }, 0},
      {"circle", [](TJGdata& d) { d.A_Circle(0, 0, 2e-10); }, kKindCircle},
      {"arc of radius 0", [](TJGdata& d) { d.A_Arc(0, 0, 0, 0, 1, 1, 0); }, 0},
      {"arc of ratio 0", [](TJGdata& d) { d.A_Arc(0, 0, 1, 0, 1, 0, 0); }, kKindArc},
      {"text of blanks", [](TJGdata& d) { d.A_Text(0, 0, 0, 1, 0, u" \u3000\t "); }, 0},
      {"text without vector", [](TJGdata& d) { d.A_Text(0, 0, 0, 0, 0, u"A"); }, 0},
      {"text with vector (0, 1)", [](TJGdata& d) { d.A_Text(0, 0, 0, 0, 1, u"A"); }, kKindText},
      {"dimension of a point", [](TJGdata& d) { d.A_Dim(1, 1, 1, 1, 0, 0, 1, 0, u"A"); }, 0},
      {"dimension without text vector",
       [](TJGdata& d) { d.A_Dim(0, 0, 1, 1, 0, 0, 1e-11, -1e-11, u"A"); }, 0},
      {"dimension with blank text", [](TJGdata& d) { d.A_Dim(0, 0, 1, 1, 0, 0, 1, 0, u" "); },
       kKindDim},
      {"solid of two equal points", [](TJGdata& d) { d.A_Solid2(3, 3, 3, 3); }, 0},
      {"solid of two points", [](TJGdata& d) { d.A_Solid2(3, 3, 3, 4); }, kKindSolid2},
      {"triangle p1 = p2", [](TJGdata& d) { d.A_Solid3(0, 0, 0, 0, 1, 1); }, 0},
      {"triangle p2 = p3", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 1, 1, 1); }, 0},
      {"triangle p3 = p1", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 1, 0, 0); }, 0},
      {"collinear triangle", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 1, 2, 2); }, kKindSolid3},
      {"circular solid C code 3", [](TJGdata& d) { d.A_SolidC(0, 0, 1, 1, 0, 0, 0, 3); }, 0},
      {"circular solid C code -1", [](TJGdata& d) { d.A_SolidC(0, 0, 1, 1, 0, 0, 0, -1); },
       kKindSolidC},
      {"circular solid C ratio 0", [](TJGdata& d) { d.A_SolidC(0, 0, 1, 0, 0, 0, 0, 0); }, 0},
      {"circular solid C radius 0", [](TJGdata& d) { d.A_SolidC(0, 0, 0, 1, 0, 0, 0, 0); }, 0},
      {"circular solid D code 5", [](TJGdata& d) { d.A_SolidD(0, 0, 1, 1, 0, 0, 0, 5); }, 0},
      {"circular solid D code 100", [](TJGdata& d) { d.A_SolidD(0, 0, 1, 1, 0, 0, 0, 100); },
       kKindSolidE},
      {"ring of inner = outer", [](TJGdata& d) { d.A_SolidO(0, 0, 2, 1, 0, 0, 0, 2); }, 0},
      {"ring of inner within tolerance of outer",
       [](TJGdata& d) { d.A_SolidO(0, 0, 2, 1, 0, 0, 0, 2 - 5e-11); }, 0},
      {"ring of inner 0", [](TJGdata& d) { d.A_SolidG(0, 0, 2, 1, 0, 0, 0, 0); }, 0},
      {"ring of ratio 1e-10", [](TJGdata& d) { d.A_SolidG(0, 0, 2, -1e-10, 0, 0, 0, 1); }, 0},
      {"ring O", [](TJGdata& d) { d.A_SolidO(0, 0, 2, 1, 0, 0, 0, 1); }, kKindSolidO},
      {"ring G", [](TJGdata& d) { d.A_SolidG(0, 0, 2, -1, 0, 0, 0, 1); }, kKindSolidG},
  };
  for (const AdderCase& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata d;
    d.A_Ten(9, 9);  // something in the store already, so the index of a new entry is 1
    c.add(d);
    EXPECT_EQ(d.t_MemN, 0) << "adders never write output";
    if (c.kind == 0) {
      // The point put in first must be all that is left. The sum over the other kinds also catches
      // an adder that raised its own count before it gave up.
      EXPECT_EQ(d.EntN, 1);
      EXPECT_EQ(d.EntPntN, 1);
      EXPECT_EQ(d.EntLineN + d.EntCircN + d.EntArcN + d.EntTextN + d.EntMarkN + d.EntDimN +
                    d.EntSld2N + d.EntSld3N + d.EntSld4N + d.EntSldCN + d.EntSldEN + d.EntSldON +
                    d.EntSldGN,
                0);
    } else {
      ASSERT_EQ(d.EntN, 2);
      EXPECT_EQ(d.EntNo[1].yn, c.kind);
      // The order list holds an index within the kind's own array, not a running number. A second
      // point is therefore number 1, while the first entity of another kind is number 0.
      EXPECT_EQ(d.EntNo[1].no, c.kind == kKindPoint ? 1 : 0);
    }
  }
}

// ---- Entity adders: what is stored --------------------------------------------------------------

// A store with every working attribute set to something recognisable.
void SetWorking(TJGdata& d) {
  // Line colour 4 and point colour 8 differ, so a check can tell which of the two an adder
  // stamped. The marks 1 | 4 contain neither 8 nor 16, so A_Attr stores them unchanged as 5.
  I::w_IPNo(d) = 7;
  d.A_LGrp(2);
  d.A_Lay(3);
  d.A_Col(4, 0);
  d.A_Ltp(5, 0);
  d.A_Wid(6);
  d.A_Attr(1 | 4);
  d.A_PCol(8, 0);
  d.A_SCol(0x123456);
}

// The numbers repeat those set in SetWorking, so the two must be changed together. Only the colour
// is a parameter, because it depends on the kind: the line colour, the point colour, or a text's
// own colour.
void ExpectAttr(const TJwwEntAttr& a, int32_t col, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(a.IPNo, 7);
  EXPECT_EQ(a.LGrp, 2);
  EXPECT_EQ(a.Lay, 3);
  EXPECT_EQ(a.Col, col);
  EXPECT_EQ(a.Ltp, 5);
  EXPECT_EQ(a.Wid, 6);
  EXPECT_EQ(a.Attr, 5);
}

TEST(EntityAdders, StampTheWorkingAttributesAndKeepThem) {
  TJGdata d;
  SetWorking(d);
  d.A_Line(0, 0, 1, 1);
  d.A_Circle(0, 0, 1);
  d.A_Ten(1, 2);
  d.A_Mark(1, 2, 0, 30, 12);
  d.A_Arc(0, 0, 1, 10, 20, 0, 3);
  d.A_Solid2(0, 0, 1, 0);
  d.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  d.A_SolidC(0, 0, 1, 1, 2, 3, 4, 5);
  d.A_SolidD(0, 0, 1, 1, 2, 3, 4, 100);
  d.A_SolidO(0, 0, 2, 1, 2, 3, 4, 1);
  d.A_SolidG(0, 0, 2, 1, 2, 3, 4, 1.5);
  // A second line after ten entities of other kinds shows that the working attributes survive
  // every adder in between, and that the line array goes on counting from its own last index.
  d.A_Line(5, 5, 6, 6);

  // The marks and the indicated-point number stay for the next entity: adders change no
  // working attribute.
  EXPECT_EQ(I::w_Attr(d), 5);
  EXPECT_EQ(I::w_IPNo(d), 7);

  // Pairs of kind code and index within that kind's array, in the order of the calls above. The
  // last pair is the second line.
  const TJwwEntNo order[] = {{1, 0},  {2, 0},  {5, 0},  {6, 0},  {3, 0},  {9, 0},
                             {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {1, 1}};
  ASSERT_EQ(d.EntN, 12);
  for (int32_t i = 0; i < 12; ++i) {
    EXPECT_EQ(d.EntNo[i].yn, order[i].yn) << i;
    EXPECT_EQ(d.EntNo[i].no, order[i].no) << i;
  }

  ExpectAttr(d.EntLine[1].att, 4, "line");
  EXPECT_EQ(d.EntLine[1].CrvNo, 0);
  EXPECT_EQ(d.EntLine[1].x1, 5);
  EXPECT_EQ(d.EntLine[1].y2, 6);
  ExpectAttr(d.EntCirc[0].att, 4, "circle");
  EXPECT_EQ(d.EntCirc[0].cr, 1);
  ExpectAttr(d.EntPnt[0].att, 8, "point: colour is the point colour");
  EXPECT_EQ(d.EntPnt[0].py, 2);

  // A mark takes the point colour, as a point does, not the line colour.
  ExpectAttr(d.EntMark[0].att, 8, "mark");
  EXPECT_EQ(d.EntMark[0].bai, 1.0) << "a zero scale becomes 1";
  EXPECT_EQ(d.EntMark[0].ang, 30);
  EXPECT_EQ(d.EntMark[0].cod, -3) << "code 12 is out of -7 ... 11";

  ExpectAttr(d.EntArc[0].att, 4, "arc");
  EXPECT_EQ(d.EntArc[0].sa, 10);
  EXPECT_EQ(d.EntArc[0].ea, 20);
  EXPECT_EQ(d.EntArc[0].he, 1.0) << "a zero ratio becomes 1";
  EXPECT_EQ(d.EntArc[0].ka, 3);

  // A solid carries two colours: the attribute keeps the line colour code 4, and the record's own
  // Color holds the RGB value set with A_SCol.
  ExpectAttr(d.EntSld2[0].att, 4, "solid 2");
  EXPECT_EQ(d.EntSld2[0].Color, 0x123456);
  EXPECT_EQ(d.EntSld4[0].Color, 0x123456);
  EXPECT_EQ(d.EntSld4[0].x3, 1);
  EXPECT_EQ(d.EntSld4[0].y4, 1);
  const TJwwEntSldC& c = d.EntSldC[0];
  ExpectAttr(c.att, 4, "solid C");
  EXPECT_EQ(c.Color, 0x123456);
  EXPECT_EQ(c.he, 1);
  EXPECT_EQ(c.ka, 2);
  EXPECT_EQ(c.sa, 3);
  EXPECT_EQ(c.da, 4);
  EXPECT_EQ(c.fl, 5);
  EXPECT_EQ(d.EntSldE[0].fl, 100);
  EXPECT_EQ(d.EntSldO[0].ri, 1);
  EXPECT_EQ(d.EntSldG[0].ri, 1.5);
  EXPECT_EQ(d.EntSldG[0].Color, 0x123456);
}

TEST(EntityAdders, TextTakesItsKindsSizeAndColourOrTheFreeSize) {
  TJGdata d;
  SetWorking(d);
  // Size and colour of text kind 3. The nines passed to A_Mjs below differ from all of them, so a
  // text that wrongly took the free size would show.
  d.Mojisyu[3] = {4.0, 5.0, 0.5, 6};
  d.A_Font(u"Arial");
  d.A_Mbs(2);
  d.A_Mjs(3, 9, 9, 9, 9, 0);
  d.A_Text(10, 1, 2, 3, 4, u"  abc  ");  // code 10 is out of 0 ... 9
  // Kind 0 selects the free size, so this time the values given here reach the text. The font and
  // the Mbs value set earlier stay in force.
  d.A_Mjs(0, 2.5, 3.5, 0.25, 7, 0);
  d.A_Text(9, 1, 2, 3, 4, u"x");

  ASSERT_EQ(d.EntTextN, 2);
  const TJwwEntText& k = d.EntText[0];
  ExpectAttr(k.att, 6, "text of kind 3: the kind's colour");
  EXPECT_EQ(k.no, 0);
  EXPECT_EQ(k.cc, 2);
  EXPECT_EQ(k.cn, 3);
  EXPECT_EQ(k.mw, 4.0);
  EXPECT_EQ(k.mh, 5.0);
  EXPECT_EQ(k.md, 0.5);
  EXPECT_EQ(k.x1, 1);
  EXPECT_EQ(k.y2, 4);
  EXPECT_EQ(k.fo, u"Arial");
  EXPECT_EQ(k.st, u"  abc  ") << "the text is kept with its blanks";

  const TJwwEntText& f = d.EntText[1];
  ExpectAttr(f.att, 7, "free-size text: the free-size colour");
  EXPECT_EQ(f.no, 9);
  EXPECT_EQ(f.cn, 0);
  EXPECT_EQ(f.mw, 2.5);
  EXPECT_EQ(f.mh, 3.5);
  EXPECT_EQ(f.md, 0.25);
}

TEST(EntityAdders, DimensionKeepsLineAndTextApartAndMeasuresABlankText) {
  TJGdata d;
  SetWorking(d);
  d.A_Mjs(0, 2.5, 3.5, 0.25, 7, 0);
  // An empty text asks for the measured length. The line from (0, 0) to (3, 4) is 5 long.
  d.A_Dim(0, 0, 3, 4, 10, 11, 1, 0, u"");
  d.A_Dim(0, 0, 0.1 + 0.2, 0, 10, 11, 1, 0, u"\u3000");  // 0.30000000000000004 long
  d.A_Dim(0, 0, 1, 0, 10, 11, 1, 0, u" 12 ");

  ASSERT_EQ(d.EntDimN, 3);
  // A dimension holds three sets of attributes: its own, those of its line and those of its text.
  // The first two carry the line colour 4, the text carries the free-size text colour 7.
  const TJwwEntDim& m = d.EntDim[0];
  ExpectAttr(m.att, 4, "dimension");
  ExpectAttr(m.lin.att, 4, "dimension line");
  ExpectAttr(m.txt.att, 7, "dimension text: the text colour");
  EXPECT_EQ(m.lin.CrvNo, 0);
  EXPECT_EQ(m.lin.x2, 3);
  EXPECT_EQ(m.lin.y2, 4);
  EXPECT_EQ(m.txt.no, 2) << "the dimension text record is cs";
  EXPECT_EQ(m.txt.x1, 10);
  EXPECT_EQ(m.txt.y1, 11);
  EXPECT_EQ(m.txt.mw, 2.5);
  EXPECT_EQ(m.txt.st, MyFunc::FloatToText(5.0));
  EXPECT_EQ(d.EntDim[1].txt.st, u"0.3") << "noise below the tolerance does not show";
  EXPECT_EQ(d.EntDim[2].txt.st, u" 12 ") << "a text that is not blank is kept as given";
}

TEST(EntityAdders, QuadrilateralsWithRepeatedCornersShrinkOrVanish) {
  // Corners: a = (0, 0), b = (1, 0), c = (1, 1), e = (0, 1).
  struct P {
    double x, y;
  };
  // What happens depends on which corners coincide. Two neighbours, p4 and p1 included, leave a
  // triangle of the remaining corners in their order. Two opposite corners, p1 and p3 or p2 and
  // p4, leave nothing. With both p1 = p2 and p3 = p4 the reduced triangle is a, c, c, which is
  // rejected in turn.
  const P a{0, 0}, b{1, 0}, c{1, 1}, e{0, 1};
  struct Case {
    const char* what;
    P p1, p2, p3, p4;
    int32_t kind;
    P q1, q2, q3;  // the corners of a reduced triangle
  } const cases[] = {
      {"p1 = p2", a, a, c, e, kKindSolid3, a, c, e},
      {"p1 = p2 and p3 = p4: the triangle still has two equal corners", a, a, c, c, 0, {}, {}, {}},
      {"p3 = p1", a, b, a, e, 0, {}, {}, {}},
      {"p4 = p1", a, b, c, a, kKindSolid3, a, b, c},
      {"p3 = p2", a, b, b, e, kKindSolid3, a, b, e},
      {"p4 = p2", a, b, c, b, 0, {}, {}, {}},
      {"p4 = p3", a, b, c, c, kKindSolid3, a, b, c},
      {"four distinct corners", a, b, c, e, kKindSolid4, {}, {}, {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    TJGdata d;
    d.A_Solid4(t.p1.x, t.p1.y, t.p2.x, t.p2.y, t.p3.x, t.p3.y, t.p4.x, t.p4.y);
    if (t.kind == 0) {
      EXPECT_EQ(d.EntN, 0);
      continue;
    }
    ASSERT_EQ(d.EntN, 1);
    EXPECT_EQ(d.EntNo[0].yn, t.kind);
    // The result is stored once, as a triangle or as a quadrilateral, and never as both.
    EXPECT_EQ(d.EntSld3N + d.EntSld4N, 1);
    if (t.kind == kKindSolid3) {
      const TJwwEntSld3& s = d.EntSld3[0];
      EXPECT_EQ(s.x1, t.q1.x);
      EXPECT_EQ(s.y1, t.q1.y);
      EXPECT_EQ(s.x2, t.q2.x);
      EXPECT_EQ(s.y2, t.q2.y);
      EXPECT_EQ(s.x3, t.q3.x);
      EXPECT_EQ(s.y3, t.q3.y);
    }
  }
}

TEST(EntityAdders, ArraysAndOrderListGrowInStepsOfAThousand) {
  TJGdata d;
  // Exactly 1000 circles fill the first step without starting the next, so the growth to 2000 has
  // to come from the one circle added afterwards.
  for (int32_t i = 0; i < 1000; ++i) d.A_Circle(i, 0, 1);
  EXPECT_EQ(d.EntCircN, 1000);
  EXPECT_EQ(d.EntCirc.size(), 1000u);
  EXPECT_EQ(d.EntNo.size(), 1000u);
  d.A_Circle(0, 0, 1);
  // From here on the array length and the number of entities differ, so loops over the store must
  // stop at the count.
  EXPECT_EQ(d.EntCircN, 1001);
  EXPECT_EQ(d.EntCirc.size(), 2000u);
  EXPECT_EQ(d.EntN, 1001);
  EXPECT_EQ(d.EntNo.size(), 2000u);
  EXPECT_EQ(d.EntNo[1000].no, 1000);
  EXPECT_EQ(d.EntCirc[1000].cr, 1);
  EXPECT_EQ(d.EntCirc[1001].cr, 0) << "room beyond the count is zero";
  d.A_Line(0, 0, 1, 1);  // another kind starts its own array
  EXPECT_EQ(d.EntLine.size(), 1000u);
  EXPECT_EQ(d.EntNo[1001].no, 0);
}

TEST(EntityViews, ARangeForWalksTheCountedElementsOnly) {
  TJGdata d;
  d.A_Line(0, 0, 1, 0);
  d.A_Line(0, 0, 2, 0);
  d.A_Circle(0, 0, 1);
  ASSERT_EQ(d.EntLine.size(), 1000u) << "the array is padded";
  // The sum is 1 + 2 = 3. Zeroed padding would add nothing to it, so it is the write to y2 below
  // that shows where the walk ends: the third record, beyond the count, must stay 0.
  double length = 0;
  for (const TJwwEntLine& l : d.EntLines()) length += l.x2 - l.x1;
  EXPECT_EQ(length, 3);
  for (TJwwEntLine& l : d.EntLines()) l.y2 = 5;  // the views write into the store
  EXPECT_EQ(d.EntLine[1].y2, 5);
  EXPECT_EQ(d.EntLine[2].y2, 0);

  const TJGdata& c = d;
  ASSERT_EQ(c.EntNos().size(), 3u);
  EXPECT_EQ(c.EntNos()[2].yn, kKindCircle);
  EXPECT_EQ(c.EntCircs().size(), 1u);
  // Equal addresses show that a view refers to the store's own records and holds no copies.
  EXPECT_EQ(&c.EntCircs()[0], &d.EntCirc[0]);
  EXPECT_TRUE(c.EntArcs().empty()) << "a kind without entities, without an array";

  // Every kind's view has exactly that kind's count, also when a file filled the store.
  TJGdata f;
  // How many numbers follow the keyword decides the kind: "ci" with 3 is a circle and with 7 an
  // arc, "pt" with 2 is a point and with 5 a mark, and "sl" with 4, 6 or 8 is a solid of two,
  // three or four corners. The lines "msg", "0 0 1 0" and "cs" together make one dimension, so 17
  // lines give 15 entities.
  for (std::u16string_view line :
       {u"ci 1 2 3", u"ci 1 2 3 4 5 6 7", u"ch 0 0 1 0 \"t", u"pt 1 2", u"pt 1 2 3 4 5",
        u"BL 1 2 b", u"msg", u"0 0 1 0", u"cs 0 0 1 0 \"d", u"sl 0 0 1 0", u"sl 0 0 1 0 1 1",
        u"sl 0 0 1 0 1 1 0 1", u"sc 0 0 5 1 0 0 360 0", u"se 0 0 5 1 0 0 360 0",
        u"so 0 0 5 1 0 0 360 2", u"sg 0 0 5 1 0 0 360 2", u"1 2 3 4"})
    I::ParseLine(f, line);
  const std::pair<std::size_t, int32_t> sizes[] = {
      {f.EntNos().size(), f.EntN},       {f.EntLines().size(), f.EntLineN},
      {f.EntCircs().size(), f.EntCircN}, {f.EntArcs().size(), f.EntArcN},
      {f.EntTexts().size(), f.EntTextN}, {f.EntPnts().size(), f.EntPntN},
      {f.EntMarks().size(), f.EntMarkN}, {f.EntDims().size(), f.EntDimN},
      {f.EntBlks().size(), f.EntBlkN},   {f.EntSld2s().size(), f.EntSld2N},
      {f.EntSld3s().size(), f.EntSld3N}, {f.EntSld4s().size(), f.EntSld4N},
      {f.EntSldCs().size(), f.EntSldCN}, {f.EntSldEs().size(), f.EntSldEN},
      {f.EntSldOs().size(), f.EntSldON}, {f.EntSldGs().size(), f.EntSldGN},
  };
  for (std::size_t k = 0; k < std::size(sizes); ++k) {
    EXPECT_EQ(sizes[k].first, static_cast<std::size_t>(sizes[k].second)) << "view " << k;
    // The first pair is the order list with all 15 entities; each other pair is a kind with a
    // single one. The "0 0 1 0" that belongs to the dimension is not counted as a line.
    EXPECT_EQ(sizes[k].second, k == 0 ? 15 : 1) << "view " << k;
  }

  // Counts that the arrays no longer back (released by DataFree) give empty views.
  f.DataFree();
  EXPECT_TRUE(f.EntLines().empty());
  EXPECT_TRUE(f.EntNos().empty());
}

}  // namespace
}  // namespace JwwGaibu
