// Entity records of the exchange file: each lands in the store with the attributes read before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "PrivateAccess.h"

using namespace JwwGaibu;
using I = TJGdataAccess;

namespace {

void Feed(TJGdata& d, std::initializer_list<std::u16string_view> lines) {
  for (auto line : lines) I::ParseLine(d, line);
}

// Every order-list entry points at a valid element of its kind, in arrival order.
void ExpectOrder(const TJGdata& d, std::initializer_list<TJwwEntNo> want) {
  ASSERT_EQ(d.EntN, static_cast<int32_t>(want.size()));
  int32_t i = 0;
  for (const auto& w : want) {
    EXPECT_EQ(d.EntNo[i].yn, w.yn) << "entry " << i;
    EXPECT_EQ(d.EntNo[i].no, w.no) << "entry " << i;
    ++i;
  }
}

TEST(EntityRecords, CountsDecideTheKind) {
  struct Case {
    const char16_t* line;
    int32_t kind;  // 0: nothing stored
    const char* why;
  } cases[] = {
      {u"ci 1 2 3", kKindCircle, "circle"},
      {u"ci 1 2 3 4", 0, "a four-value ci is taken by no row and is no line"},
      {u"ci 1 2 3 4 5", 0, "five values"},
      {u"ci 1 2 3 4 5 6", 0, "six values"},
      {u"ci 1 2 3 4 5 6 7", kKindArc, "arc"},
      {u"ci 1 2 3 ", 0, "a trailing blank makes five tokens"},
      {u"pt 1 2", kKindPoint, "point"},
      {u"pt 1 2 3 4", 0, "four values"},
      {u"pt 1 2 3 4 5", kKindMark, "mark"},
      {u"BL 1 2 name", kKindBlock, "block"},
      {u"sl 1 2 3 4", kKindSolid2, "two-point solid"},
      {u"sl 1 2 3 4 5", 0, "five values"},
      {u"sl 1 2 3 4 5 6", kKindSolid3, "three-point solid"},
      {u"sl 1 2 3 4 5 6 7", 0, "seven values"},
      {u"sl 1 2 3 4 5 6 7 8", kKindSolid4, "four-point solid"},
      {u"sc 1 2 3 4 5 6 7 8", kKindSolidC, "circular solid C"},
      {u"se 1 2 3 4 5 6 7 8", kKindSolidE, "circular solid E"},
      {u"so 1 2 3 4 5 6 7 8", kKindSolidO, "circular solid O"},
      {u"sg 1 2 3 4 5 6 7 8", kKindSolidG, "circular solid G"},
      {u"sg 1 2 3 4 5 6 7", 0, "seven values"},
      {u"ch 1 2 3 4 \"x", kKindText, "text"},
      {u"ch 1 2 3 \"x", 0, "a text with three numbers"},
      {u"1 2 3 4", kKindLine, "line"},
  };
  for (const auto& c : cases) {
    TJGdata d;
    Feed(d, {c.line});
    if (c.kind == 0) {
      EXPECT_EQ(d.EntN, 0) << c.why;
    } else {
      ASSERT_EQ(d.EntN, 1) << c.why;
      EXPECT_EQ(d.EntNo[0].yn, c.kind) << c.why;
      EXPECT_EQ(d.EntNo[0].no, 0) << c.why;
    }
  }
}

TEST(EntityRecords, FieldsInRecordOrder) {
  TJGdata d;
  Feed(d, {
              u"ci 1 2 3 4 5 6 7",
              u"pt 1.5 -2 0.5 45 3",
              u"BL 10 20 door with blanks",
              u"sc 1 2 3 4 5 6 7 8.9",
              u"so 1 2 3 4 5 6 7 8.5",
          });
  const auto& a = d.EntArc[0];
  EXPECT_EQ(a.cx, 1);
  EXPECT_EQ(a.cy, 2);
  EXPECT_EQ(a.cr, 3);
  EXPECT_EQ(a.sa, 4);
  EXPECT_EQ(a.ea, 5);
  EXPECT_EQ(a.he, 6);
  EXPECT_EQ(a.ka, 7);
  const auto& m = d.EntMark[0];
  EXPECT_EQ(m.px, 1.5);
  EXPECT_EQ(m.py, -2);
  EXPECT_EQ(m.bai, 0.5);
  EXPECT_EQ(m.ang, 45);
  EXPECT_EQ(m.cod, 3);
  EXPECT_EQ(d.EntBlk[0].nam, u"door");  // the name is one token
  const auto& c = d.EntSldC[0];
  EXPECT_EQ(c.cx, 1);
  EXPECT_EQ(c.he, 4);
  EXPECT_EQ(c.ka, 5);
  EXPECT_EQ(c.sa, 6);
  EXPECT_EQ(c.da, 7);
  EXPECT_EQ(c.fl, 0);  // "8.9" is no Integer
  EXPECT_EQ(d.EntSldO[0].ri, 8.5);
  ExpectOrder(d,
              {{kKindArc, 0}, {kKindMark, 0}, {kKindBlock, 0}, {kKindSolidC, 0}, {kKindSolidO, 0}});
}

TEST(EntityRecords, AttributesStampTheFollowingEntities) {
  TJGdata d;
  Feed(d, {
              u"lg2",
              u"ly3",
              u"lc5",
              u"lt4",
              u"lw7",
              u"pn6",
              u"lc10 16711680",
              u"z2",
              u"hhp9",
              u"0 0 1 1",  // takes the marks and point number, then clears them
              u"0 0 2 2",
              u"pt 5 5",  // a point takes the point colour
              u"sl 0 0 1 1",
          });
  const auto& l0 = d.EntLine[0].att;
  EXPECT_EQ(l0.LGrp, 2);
  EXPECT_EQ(l0.Lay, 3);
  EXPECT_EQ(l0.Col, 10);
  EXPECT_EQ(l0.Ltp, 4);
  EXPECT_EQ(l0.Wid, 7);
  EXPECT_EQ(l0.Attr, 2);
  EXPECT_EQ(l0.IPNo, 9);
  EXPECT_EQ(d.EntLine[1].att.Attr, 0);
  EXPECT_EQ(d.EntLine[1].att.IPNo, 0);
  EXPECT_EQ(d.EntPnt[0].att.Col, 6);
  EXPECT_EQ(d.EntSld2[0].Color, 16711680);
  EXPECT_EQ(d.EntSld2[0].att.Col, 10);
}

TEST(EntityRecords, TextsTakeTheirKindsSizeAndColour) {
  TJGdata d;
  Feed(d, {
              u"hcw 1 2 3.5 4 5 6 7 8 9 10",
              u"hch 1 2 4.5 4 5 6 7 8 9 10",
              u"hcd 0 0 0.25 0 0 0 0 0 0 0",
              u"hcc 1 2 7 4 5 6 7 8 9 10",
              u"lc3",
              u"cc4",
              u"cn\"$Mincho",
              u"cn3",
              u"c2 10 20 5 0 \"kind three",
              u"cn0 2.5 3.5 0.5 6",
              u"ch 10 20 5 0 \"free size",
          });
  ASSERT_EQ(d.EntTextN, 2);
  const auto& t0 = d.EntText[0];
  EXPECT_EQ(t0.no, 9);
  EXPECT_EQ(t0.cn, 3);
  EXPECT_EQ(t0.cc, 4);
  EXPECT_EQ(t0.mw, 3.5);
  EXPECT_EQ(t0.mh, 4.5);
  EXPECT_EQ(t0.md, 0.25);
  EXPECT_EQ(t0.att.Col, 7);  // the text colour of kind 3, not the line colour 3
  EXPECT_EQ(t0.fo, u"Mincho");
  EXPECT_EQ(t0.x1, 10);
  EXPECT_EQ(t0.y2, 0);
  EXPECT_EQ(t0.st, u"kind three");
  const auto& t1 = d.EntText[1];
  EXPECT_EQ(t1.no, 0);
  EXPECT_EQ(t1.cn, 0);
  EXPECT_EQ(t1.mw, 2.5);
  EXPECT_EQ(t1.mh, 3.5);
  EXPECT_EQ(t1.md, 0.5);
  EXPECT_EQ(t1.att.Col, 6);
}

TEST(EntityRecords, PolylineGroupsNumberTheirLines) {
  TJGdata d;
  Feed(d, {u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 1", u"#", u"0 0 5 5",  //
           u"pl", u"0 0 2 0", u"lc3", u"2 0 2 2",                        // a colour ends it
           u"pl", u"0 0 3 0", u"ci 0 0 1", u"3 0 3 3",                   // so does an entity
           u"pl", u"0 0 4 0", u"z1", u"hhp2", u"4 0 4 4"});              // marks don't
  const int32_t want[] = {1, 1, 1, 0, 2, 0, 3, 0, 4, 4};
  ASSERT_EQ(d.EntLineN, 10);
  for (int32_t k = 0; k < 10; ++k) EXPECT_EQ(d.EntLine[k].CrvNo, want[k]) << "line " << k;
}

TEST(EntityRecords, DimensionGroupTakesItsLineAndText) {
  TJGdata d;
  Feed(d, {u"lc4", u"msg", u"0 0 30 0", u"lc6", u"cs 15 1 1 0 \"30"});
  EXPECT_EQ(d.EntLineN, 0);
  ASSERT_EQ(d.EntDimN, 1);
  ExpectOrder(d, {{kKindDim, 0}});
  const auto& dim = d.EntDim[0];
  EXPECT_EQ(dim.lin.x2, 30);
  EXPECT_EQ(dim.lin.att.Col, 4);  // the line's own colour, read before it
  EXPECT_EQ(dim.lin.CrvNo, 0);
  EXPECT_EQ(dim.att.Col, 6);
  EXPECT_EQ(dim.txt.no, 2);
  EXPECT_EQ(dim.txt.st, u"30");
  EXPECT_EQ(dim.txt.x1, 15);

  // The group is over: the next line is an ordinary line and the next "cs" an ordinary text.
  Feed(d, {u"0 0 1 1", u"cs 0 0 1 0 \"t"});
  EXPECT_EQ(d.EntLineN, 1);
  EXPECT_EQ(d.EntTextN, 1);

  // Another text key ends the group as a text; the pending line is then no entity.
  Feed(d, {u"msg", u"5 5 6 6", u"ch 0 0 1 0 \"x", u"7 7 8 8"});
  EXPECT_EQ(d.EntDimN, 1);
  EXPECT_EQ(d.EntTextN, 2);
  EXPECT_EQ(d.EntLineN, 2);
  EXPECT_EQ(d.EntLine[1].x1, 7);

  // A "cs" in a group without a line takes the line read last, in any group.
  Feed(d, {u"msg", u"cs 0 0 1 0 \"y"});
  ASSERT_EQ(d.EntDimN, 2);
  EXPECT_EQ(d.EntDim[1].lin.x1, 5);
}

TEST(EntityRecords, DimensionWithoutAnyLineTakesTheInitialOne) {
  TJGdata d;
  Feed(d, {u"msg", u"cs 0 0 1 0 \"z"});
  ASSERT_EQ(d.EntDimN, 1);
  const auto& lin = d.EntDim[0].lin;
  EXPECT_EQ(lin.x1, 0);
  EXPECT_EQ(lin.x2, 1);
  EXPECT_EQ(lin.att.Col, 1);
  EXPECT_EQ(lin.att.Ltp, 1);
}

// The library's writer puts a dimension's text on the line after its "cs" record, which ends with
// the double quote; the host puts it after the quote. The next line is the text only when it is
// nothing else, so that whatever the host wrote reads as before.
TEST(EntityRecords, ADimensionTextOnTheLineAfterItsRecordIsTakenWhenItIsNothingElse) {
  struct Case {
    std::u16string_view header;  // the dimension's "cs" record
    std::u16string_view next;    // the line after it
    std::u16string_view text;    // the dimension's text afterwards
    int32_t lines;               // line entities afterwards
    int32_t layerGroup;          // CurLGrp afterwards
    const char* why;
  } cases[] = {
      {u"cs 1 2 1 0 \"", u"ABC", u"ABC", 0, 0, "the library's form"},
      {u"cs 1 2 1 0 \"", u"30.5", u"30.5", 0, 0, "a number alone is no record"},
      {u"cs 1 2 1 0 \"", u"寸法 \"A\" 1\t2", u"寸法 \"A\" 12", 0, 0,
       "the whole line, as literal mode takes it: quotes kept, the tab dropped"},
      {u"cs 1 2 1 0 \"", u"  x  ", u"  x  ", 0, 0, "blanks around the text stay"},
      {u"cs 1 2 1 0 \"", u"lg3", u"", 0, 3, "a record stays a record"},
      {u"cs 1 2 1 0 \"", u"5 6 7 8", u"", 1, 0, "four numbers stay a line"},
      {u"cs 1 2 1 0 \"", u"   ", u"", 0, 0, "a blank line is no text"},
      {u"cs 1 2 1 0 \"", u"", u"", 0, 0, "nor is an empty one"},
      {u"cs 1 2 1 0 \"T", u"ABC", u"T", 0, 0, "the host's form: the next line is left alone"},
      {u"cs 1 2 1 0 ", u"ABC", u"ABC", 0, 0, "no quote, no text: the same as the library's form"},
  };
  for (const Case& c : cases) {
    for (bool ascii : {false, true}) {
      SCOPED_TRACE(std::string(c.why) + (ascii ? ", lines as bytes" : ", lines as UTF-16"));
      TJGdata d;
      Feed(d, {u"msg", u"0 0 3 4"});
      for (std::u16string_view line : {c.header, c.next}) {
        const bool isAscii =
            std::all_of(line.begin(), line.end(), [](char16_t u) { return u < 0x80; });
        if (ascii && isAscii) {
          I::ParseAsciiLine(d, std::string(line.begin(), line.end()));
        } else {
          I::ParseLine(d, line);
        }
      }
      ASSERT_EQ(d.EntDimN, 1);
      EXPECT_EQ(d.EntDim[0].txt.st, c.text);
      EXPECT_EQ(d.EntLineN, c.lines);
      EXPECT_EQ(d.CurLGrp, c.layerGroup);
      EXPECT_EQ(d.EntN, 1 + c.lines);
    }
  }
  // Only the line right after the record; and a text record outside a dimension group waits for
  // nothing.
  TJGdata d;
  Feed(d, {u"msg", u"0 0 3 4", u"cs 1 2 1 0 \"", u"lg1", u"ABC", u"cs 0 0 1 0 \"", u"DEF"});
  ASSERT_EQ(d.EntDimN, 1);
  EXPECT_EQ(d.EntDim[0].txt.st, u"");
  ASSERT_EQ(d.EntTextN, 1);
  EXPECT_EQ(d.EntText[0].st, u"");
}

TEST(EntityRecords, SolidReductionWithTheReadersTolerance) {
  struct Case {
    const char16_t* line;
    int32_t kind;
    double want[8];
    const char* why;
  } cases[] = {
      {u"sl 0 0 1e-12 0 5 5", kKindSolid2, {0, 0, 5, 5}, "P1 = P2 within 1e-12: P1, P3"},
      {u"sl 0 0 2e-12 0 5 5", kKindSolid3, {0, 0, 2e-12, 0, 5, 5}, "2e-12 apart: three points"},
      {u"sl 0 0 5 5 5 5", kKindSolid2, {0, 0, 5, 5}, "P2 = P3: P1, P2"},
      {u"sl 0 0 0 0 0 0 9 9", kKindSolid2, {0, 0, 9, 9}, "P1 = P2 = P3: P1, P4"},
      {u"sl 0 0 1 1 1 1 1 1", kKindSolid2, {0, 0, 1, 1}, "P2 = P3 = P4: P1, P2"},
      {u"sl 0 0 0 0 3 3 3 3", kKindSolid2, {0, 0, 3, 3}, "P1 = P2, P3 = P4: P1, P3"},
      {u"sl 0 0 1 0 1 1 0 0", kKindSolid3, {0, 0, 1, 0, 1, 1}, "P4 = P1: P1, P2, P3"},
      {u"sl 0 0 1 0 0 0 1 1", kKindSolid3, {0, 0, 1, 0, 1, 1}, "P3 = P1: P1, P2, P4"},
      {u"sl 0 0 0 0 1 0 1 1", kKindSolid3, {0, 0, 1, 0, 1, 1}, "P2 = P1: P1, P3, P4"},
      {u"sl 0 0 1 0 1 1 0 1", kKindSolid4, {0, 0, 1, 0, 1, 1, 0, 1}, "four distinct"},
      {u"sl 2 2 2 2 2 2 2 2", kKindSolid2, {2, 2, 2, 2}, "all equal: still one solid"},
  };
  for (const auto& c : cases) {
    TJGdata d;
    Feed(d, {u"lc10 99", c.line});
    ASSERT_EQ(d.EntN, 1) << c.why;
    ASSERT_EQ(d.EntNo[0].yn, c.kind) << c.why;
    const double* w = c.want;
    if (c.kind == kKindSolid2) {
      const auto& s = d.EntSld2[0];
      EXPECT_EQ(s.Color, 99);
      EXPECT_EQ((std::array<double, 4>{s.x1, s.y1, s.x2, s.y2}),
                (std::array<double, 4>{w[0], w[1], w[2], w[3]}))
          << c.why;
    } else if (c.kind == kKindSolid3) {
      const auto& s = d.EntSld3[0];
      EXPECT_EQ((std::array<double, 6>{s.x1, s.y1, s.x2, s.y2, s.x3, s.y3}),
                (std::array<double, 6>{w[0], w[1], w[2], w[3], w[4], w[5]}))
          << c.why;
    } else {
      const auto& s = d.EntSld4[0];
      EXPECT_EQ((std::array<double, 8>{s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4}),
                (std::array<double, 8>{w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]}))
          << c.why;
    }
  }
}

TEST(EntityRecords, GrowthInStepsOfAThousand) {
  TJGdata d;
  for (int k = 0; k < 1000; ++k) Feed(d, {u"ci 0 0 1"});
  EXPECT_EQ(d.EntCirc.size(), 1000u);
  EXPECT_EQ(d.EntNo.size(), 1000u);
  Feed(d, {u"ci 0 0 1"});
  EXPECT_EQ(d.EntCircN, 1001);
  EXPECT_EQ(d.EntCirc.size(), 2000u);
  EXPECT_EQ(d.EntNo.size(), 2000u);
  EXPECT_EQ(d.EntNo[1000].no, 1000);
  // The capacity underneath grows geometrically, so appending stays amortised constant time.
  std::size_t reallocations = 0;
  const TJwwEntCircle* data = d.EntCirc.data();
  for (int k = 0; k < 200000; ++k) {
    Feed(d, {u"ci 0 0 1"});
    if (d.EntCirc.data() != data) {
      ++reallocations;
      data = d.EntCirc.data();
    }
  }
  EXPECT_LT(reallocations, 20u);
}

TEST(EntityRecords, LargeArraysKeepEveryElementWhenTheyMove) {
  // A large array moves to blocks of huge pages as it grows; its length still steps by 1000, and
  // every text, strings included, comes along.
  TJGdata d;
  constexpr int kTexts = 30000;
  for (int k = 0; k < kTexts; ++k) {
    const std::u16string n = MyFunc::IntToText(k);
    const std::u16string line = u"ch " + n + u" 0 1 0 \"text " + n;
    Feed(d, {line});
    if (k == 999 || k == 1000 || k == 4999) {
      EXPECT_EQ(d.EntText.size(), static_cast<std::size_t>((k / 1000 + 1) * 1000)) << k;
    }
  }
  ASSERT_EQ(d.EntTextN, kTexts);
  EXPECT_EQ(d.EntText.size(), static_cast<std::size_t>(kTexts));
  for (int k = 0; k < kTexts; ++k) {
    ASSERT_EQ(d.EntText[k].x1, k);
    ASSERT_EQ(d.EntText[k].st, u"text " + MyFunc::IntToText(k));
    ASSERT_EQ(d.EntText[k].fo, d.EntText[0].fo);
    ASSERT_EQ(d.EntNo[k].yn, kKindText);
    ASSERT_EQ(d.EntNo[k].no, k);
  }
}

}  // namespace
