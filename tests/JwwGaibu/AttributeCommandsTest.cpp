// Attribute commands: which records they write, when they stay silent, how they normalise their
// values and how their write flags act on each other.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "OutputRecords.h"
#include "PrivateAccess.h"

namespace JwwGaibu {
namespace {

using I = TJGdataAccess;

// A fresh exchange object, prepared for output as a run prepares it.
class AttributeCommands : public ::testing::Test {
 protected:
  // Both members are built before this body runs, so out is already watching jg when S_Init is
  // called. Tests that compare the first New() with command records alone therefore also rely on
  // S_Init adding no record.
  AttributeCommands() { jg.S_Init(); }
  // Declared before out because out is initialised with it; members are built in declaration
  // order.
  TJGdata jg;
  OutputWatch out{jg};
};

// ---- The change-tracked write rule, command by command ------------------------------------------

struct TrackedCase {
  const char* command;
  std::function<void(TJGdata&)> first;   // a call with the value S_Init leaves in force
  std::function<void(TJGdata&)> second;  // the same command with another value
  // Expected three times per case: from the first call, on the return from the second value, and
  // after S_Init is called again.
  std::string firstRecord;
  std::string secondRecord;
};

// The calls per case run first, first, second, second, first, S_Init, first. For S_LGrp the values
// 0, 0, 3, 3, 0, then 0 must give lg0, nothing, lg3, nothing, lg0 and, after S_Init, lg0 once
// more.
TEST_F(AttributeCommands, EachCommandWritesAfterInitThenOnlyOnChange) {
  // Values whose record looks different from the argument: layer 12 is the hexadecimal C, and the
  // components 0, 128, 255 become 0 + 128 * 256 + 255 * 65536 = 16744448.
  const std::vector<TrackedCase> cases = {
      {"S_LGrp", [](TJGdata& d) { d.S_LGrp(0); }, [](TJGdata& d) { d.S_LGrp(3); }, "lg0", "lg3"},
      {"S_Lay", [](TJGdata& d) { d.S_Lay(0); }, [](TJGdata& d) { d.S_Lay(12); }, "ly0", "lyC"},
      {"S_Col", [](TJGdata& d) { d.S_Col(1, 0); }, [](TJGdata& d) { d.S_Col(5, 0); }, "lc1", "lc5"},
      {"S_Ltp", [](TJGdata& d) { d.S_Ltp(1, 0); }, [](TJGdata& d) { d.S_Ltp(31, 0); }, "lt1",
       "lt31"},
      {"S_Wid", [](TJGdata& d) { d.S_Wid(0); }, [](TJGdata& d) { d.S_Wid(50); }, "lw0", "lw50"},
      {"S_Mjs", [](TJGdata& d) { d.S_Mjs(1, 0, 0, 0, 0, 0); },
       [](TJGdata& d) { d.S_Mjs(7, 0, 0, 0, 0, 0); }, "cn1", "cn7"},
      {"S_Mbs", [](TJGdata& d) { d.S_Mbs(0); }, [](TJGdata& d) { d.S_Mbs(4); }, "cc0", "cc4"},
      {"S_Font", [](TJGdata& d) { d.S_Font(u"<ＭＳ ゴシック>"); },
       [](TJGdata& d) { d.S_Font(u"ＭＳ 明朝"); }, "cn\"$<ＭＳ ゴシック>", "cn\"$ＭＳ 明朝"},
      {"S_PCol", [](TJGdata& d) { d.S_PCol(1, 0); }, [](TJGdata& d) { d.S_PCol(8, 0); }, "pn1",
       "pn8"},
      {"S_SCol", [](TJGdata& d) { d.S_SCol(0); }, [](TJGdata& d) { d.S_SCol(255); }, "lc10 0",
       "lc10 255"},
      {"S_SColRGB", [](TJGdata& d) { d.S_SColRGB(0, 0, 0); },
       [](TJGdata& d) { d.S_SColRGB(0, 128, 255); }, "lc10 0", "lc10 16744448"},
  };
  for (const TrackedCase& c : cases) {
    SCOPED_TRACE(c.command);
    // Each case gets its own object, so the flags that one command sets or clears for another
    // cannot change the result of the next case.
    TJGdata d;
    d.WidF = true;  // S_Wid is silent for a host that sent no width
    d.S_Init();
    OutputWatch w(d);
    c.first(d);
    EXPECT_EQ(w.New(), Records{c.firstRecord}) << "the first call after S_Init always writes";
    c.first(d);
    EXPECT_EQ(w.New(), Records{}) << "an unchanged value writes nothing";
    c.second(d);
    EXPECT_EQ(w.New(), Records{c.secondRecord});
    c.second(d);
    EXPECT_EQ(w.New(), Records{});
    c.first(d);
    EXPECT_EQ(w.New(), Records{c.firstRecord}) << "going back is a change too";
    // The value of first is already in force here, so a record can only come from the write flags
    // that S_Init raises, not from a difference in value.
    d.S_Init();
    c.first(d);
    EXPECT_EQ(w.New(), Records{c.firstRecord}) << "S_Init demands every record again";
  }
}

// ---- Layer group and layer: hexadecimal, and the group forcing the layer ------------------------

TEST_F(AttributeCommands, LayerGroupAndLayerAreUpperCaseHexOfUnsigned32Bits) {
  // Negative numbers are written as their two's complement bit pattern without leading zeros or a
  // sign: -16 is 2^32 - 16, hence FFFFFFF0.
  const struct {
    int32_t value;
    const char* hex;
  } cases[] = {
      {0, "0"},
      {9, "9"},
      {10, "A"},
      {15, "F"},
      {16, "10"},
      {255, "FF"},
      {4096, "1000"},
      {-1, "FFFFFFFF"},
      {-16, "FFFFFFF0"},
      {INT_MIN, "80000000"},
      {INT_MAX, "7FFFFFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    jg.S_Init();
    jg.S_LGrp(c.value);
    jg.S_Lay(c.value);
    EXPECT_EQ(out.New(), (Records{std::string("lg") + c.hex, std::string("ly") + c.hex}));
  }
}

TEST_F(AttributeCommands, NewLayerGroupForcesTheLayerAgain) {
  jg.S_LGrp(1);
  jg.S_Lay(4);
  EXPECT_EQ(out.New(), (Records{"lg1", "ly4"}));

  // The layer number stays 4 while the group changes. The group record has to raise the layer
  // flag, or ly4 would be left out and the host would not be told the layer within the new group.
  jg.S_LGrp(2);
  jg.S_Lay(4);
  EXPECT_EQ(out.New(), (Records{"lg2", "ly4"})) << "layer 4 of group 2 is another layer";

  jg.S_LGrp(2);
  EXPECT_FALSE(I::w_FlgLay(jg)) << "an unchanged group must not force the layer";
  jg.S_Lay(4);
  EXPECT_EQ(out.New(), Records{});
}

// ---- Colour and line type: dialog indexes -------------------------------------------------------

TEST_F(AttributeCommands, ColCodeMapsDialogIndexesToHostColours) {
  // A current colour that differs from the fallback rows' own indexes shows that index 0 and below
  // really take CurCol. From index 10 on the code is the index plus 91, so 30 gives 121, and
  // INT_MAX wraps around to INT_MIN + 90.
  jg.CurCol = 7;
  const struct {
    int32_t index, code;
  } cases[] = {
      {INT_MIN, 7},
      {-1, 7},
      {0, 7},  // the host's current colour
      {1, 1},
      {9, 9},  // colours 1 ... 9
      {10, 101},
      {11, 102},
      {30, 121},                // SXF colours
      {INT_MAX, INT_MIN + 90},  // no upper bound, and no overflow trap either
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(I::ColCode(jg, c.index), c.code);
  }
}

TEST_F(AttributeCommands, LtpCodeMapsDialogIndexesToHostLineTypes) {
  // Three ranges follow the fallback to CurLtp: 1 to 9 stay as they are, 10 to 18 move up by 1,
  // and from 19 on the code is the index plus 12. The rows sit on both sides of each step, such as
  // 18 to 19 and 19 to 31.
  jg.CurLtp = 4;
  const struct {
    int32_t index, code;
  } cases[] = {
      {-3, 4},
      {0, 4},  // the host's current line type
      {1, 1},
      {9, 9},  // line types 1 ... 9
      {10, 11},
      {14, 15},
      {15, 16},
      {18, 19},  // random and double-length types
      {19, 31},
      {20, 32},  // SXF types
      {INT_MAX, INT_MIN + 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(I::LtpCode(jg, c.index), c.code);
  }
}

TEST_F(AttributeCommands, ModeOneTakesDialogIndexesOtherModesTakeHostCodes) {
  // Different current values for colour and line type reveal a command that falls back to the
  // wrong one. The point colour shares CurCol, so its index 0 gives pn6.
  jg.CurCol = 6;
  jg.CurLtp = 2;
  const struct {
    const char* what;
    std::function<void(TJGdata&)> call;
    const char* record;
  } cases[] = {
      {"colour index 0", [](TJGdata& d) { d.S_Col(0, 1); }, "lc6"},
      {"colour index 10", [](TJGdata& d) { d.S_Col(10, 1); }, "lc101"},
      {"colour code 10", [](TJGdata& d) { d.S_Col(10, 0); }, "lc10"},
      {"colour code 0, mode 2", [](TJGdata& d) { d.S_Col(0, 2); }, "lc0"},
      {"line-type index 9", [](TJGdata& d) { d.S_Ltp(9, 1); }, "lt9"},
      {"line-type index 10", [](TJGdata& d) { d.S_Ltp(10, 1); }, "lt11"},
      {"line-type index 18", [](TJGdata& d) { d.S_Ltp(18, 1); }, "lt19"},
      {"line-type index 19", [](TJGdata& d) { d.S_Ltp(19, 1); }, "lt31"},
      {"line-type index 0", [](TJGdata& d) { d.S_Ltp(0, 1); }, "lt2"},
      {"line-type code 10", [](TJGdata& d) { d.S_Ltp(10, 0); }, "lt10"},
      {"point colour index 12", [](TJGdata& d) { d.S_PCol(12, 1); }, "pn103"},
      {"point colour index 0", [](TJGdata& d) { d.S_PCol(0, 1); }, "pn6"},
      {"point colour code -4", [](TJGdata& d) { d.S_PCol(-4, 0); }, "pn-4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Raises the write flags again, so a row's record does not depend on what the rows before it
    // left in force.
    jg.S_Init();
    c.call(jg);
    EXPECT_EQ(out.New(), Records{c.record});
  }
}

TEST_F(AttributeCommands, MappedValueIsWhatTheChangeTestSees) {
  jg.CurCol = 3;
  jg.S_Col(3, 0);
  // Takes the lc3 record out of the way, so the next New() shows only what the mapped call adds.
  out.New();
  jg.S_Col(0, 1);  // index 0 is the current colour, 3, which is already in force
  EXPECT_EQ(out.New(), Records{});
}

// ---- Width --------------------------------------------------------------------------------------

TEST_F(AttributeCommands, WidthIsSilentWhenTheHostSentNone) {
  ASSERT_FALSE(jg.WidF);
  // A tracked width that matches neither argument, nor the 0 an out-of-range value turns into, so
  // a call that stored anything would be noticed.
  I::w_Wid(jg) = 7;
  jg.S_Wid(12);
  jg.S_Wid(-1);
  EXPECT_EQ(out.New(), Records{});
  EXPECT_EQ(I::w_Wid(jg), 7);
  EXPECT_TRUE(I::w_FlgWid(jg)) << "the flag must wait for a host that takes widths";
}

TEST_F(AttributeCommands, WidthNormalisation) {
  jg.WidF = true;
  const struct {
    int32_t curWid, wid;
    const char* record;
  } cases[] = {
      {25, -1, "lw25"},    // -1 is the host's current width
      {40000, -1, "lw0"},  // ... which is normalised like any other
      {-5, -1, "lw0"},    {0, 0, "lw0"},  {0, 30000, "lw30000"},
      {0, 30001, "lw0"},  {0, -2, "lw0"}, {0, INT_MIN, "lw0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wid);
    // CurWid has to be set before S_Wid, which reads it for -1. The limits apply after that
    // replacement: 40000 from the host is above 30000 and becomes 0.
    jg.CurWid = c.curWid;
    // Several rows in a row end in lw0; without S_Init the second of them would count as unchanged
    // and write nothing.
    jg.S_Init();
    jg.S_Wid(c.wid);
    EXPECT_EQ(out.New(), Records{c.record});
  }
  jg.S_Init();
  jg.S_Wid(0);
  jg.S_Wid(30001);
  EXPECT_EQ(out.New(), Records{"lw0"}) << "30001 is 0 after normalisation: no change";
}

// ---- Text kind ----------------------------------------------------------------------------------

TEST_F(AttributeCommands, FreeTextSizeIsTrackedValueByValue) {
  jg.S_Mjs(0, 2.5, 2.5, 0, 3, 0);
  EXPECT_EQ(out.New(), Records{"cn0 2.5 2.5 0 3"});
  jg.S_Mjs(0, 2.5, 2.5, 0, 3, 0);
  EXPECT_EQ(out.New(), Records{});

  // The rows build on each other and S_Init is not called in between: each differs from the one
  // before in a single value, starting from 2.5 2.5 0 3. Reordering them would make several values
  // change at once and hide a comparison that leaves one out.
  const struct {
    double mw, mh, md;
    int32_t col;
    const char* record;
  } changes[] = {
      {2.5, 2.5, 0.5, 3, "cn0 2.5 2.5 0.5 3"},  // spacing only
      {2.5, 4, 0.5, 3, "cn0 2.5 4 0.5 3"},      // height only
      {1.25, 4, 0.5, 3, "cn0 1.25 4 0.5 3"},    // width only
      {1.25, 4, 0.5, -2, "cn0 1.25 4 0.5 -2"},  // colour only, written as a real
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.record);
    jg.S_Mjs(0, c.mw, c.mh, c.md, c.col, 0);
    EXPECT_EQ(out.New(), Records{c.record});
  }
  EXPECT_EQ(I::w_MjsW(jg), 1.25);
  EXPECT_EQ(I::w_MjsH(jg), 4.0);
  EXPECT_EQ(I::w_MjsD(jg), 0.5);
  EXPECT_EQ(I::w_MjsC(jg), -2);
}

TEST_F(AttributeCommands, TextKindOneToTenIgnoresSizeAndKeepsTheFreeSize) {
  jg.S_Mjs(0, 2.5, 2.5, 0, 3, 0);
  // The size and colour arguments differ from the free size on purpose: if a kind record stored
  // them, the tracked 2.5 and 3 checked below would turn into 9.
  jg.S_Mjs(5, 9, 9, 9, 9, 0);
  EXPECT_EQ(out.New(), (Records{"cn0 2.5 2.5 0 3", "cn5"}));
  EXPECT_EQ(I::w_MjsW(jg), 2.5) << "a kind record leaves the free size alone";
  EXPECT_EQ(I::w_MjsC(jg), 3);

  jg.S_Mjs(5, 1, 1, 1, 1, 0);
  EXPECT_EQ(out.New(), Records{}) << "size and colour play no part for kinds 1 ... 10";

  // Size and colour are the same as in the first cn0 record, so only the kind, 5 to 0, can cause
  // this one.
  jg.S_Mjs(0, 2.5, 2.5, 0, 3, 0);
  EXPECT_EQ(out.New(), Records{"cn0 2.5 2.5 0 3"}) << "back to the free size is a change of kind";
}

// A kind outside 0 to 10 is replaced by CurMjs. If that is 0, the size, spacing and colour come
// from the host's values too and the arguments are dropped; if it is 1 to 10, the bare kind record
// is enough.
TEST_F(AttributeCommands, TextKindOutOfRangeFallsBackToTheHostsKind) {
  jg.CurMjs = 0;
  jg.CurMjsW = 3.5;
  jg.CurMjsH = 4.5;
  jg.CurMjsD = 0.25;
  // Colour 10 tells the two treatments apart: mapped as a dialog index it would become 101, as a
  // host code it stays 10.
  jg.CurMjsC = 10;
  jg.S_Mjs(11, 1, 1, 1, 1, 0);
  EXPECT_EQ(out.New(), Records{"cn0 3.5 4.5 0.25 10"});

  jg.S_Init();
  jg.S_Mjs(-1, 1, 1, 1, 2, 1);
  EXPECT_EQ(out.New(), Records{"cn0 3.5 4.5 0.25 10"})
      << "the host's colour is a host code already: mode 1 does not map it again";

  jg.CurMjs = 4;
  jg.S_Init();
  jg.S_Mjs(-1, 1, 1, 1, 2, 0);
  EXPECT_EQ(out.New(), Records{"cn4"});
}

TEST_F(AttributeCommands, FreeTextSizeColourTakesDialogIndexInModeOne) {
  jg.CurCol = 5;
  // In mode 1 only the colour is mapped, by the same rule as for lines: index 10 gives 101, and
  // index 0 gives CurCol, here 5. The sizes are written as passed.
  jg.S_Mjs(0, 2, 2, 0, 10, 1);
  EXPECT_EQ(out.New(), Records{"cn0 2 2 0 101"});
  jg.S_Mjs(0, 2, 2, 0, 0, 1);
  EXPECT_EQ(out.New(), Records{"cn0 2 2 0 5"});
}

// ---- cc value and font --------------------------------------------------------------------------

TEST_F(AttributeCommands, CcValueOutsideZeroToEightIsZero) {
  const struct {
    int32_t mbs;
    const char* record;
  } cases[] = {{0, "cc0"}, {8, "cc8"}, {9, "cc0"}, {-1, "cc0"}, {INT_MAX, "cc0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mbs);
    // Needed because 9, -1 and INT_MAX all end as 0 one after the other; an unchanged cc0 would
    // not be written again.
    jg.S_Init();
    jg.S_Mbs(c.mbs);
    EXPECT_EQ(out.New(), Records{c.record});
  }
}

TEST_F(AttributeCommands, FontRecord) {
  jg.CurFont = u"ＭＳ Ｐゴシック";
  const struct {
    const char* what;
    std::u16string fnt;
    const char* record;
  } cases[] = {
      {"a name", u"Arial Narrow", "cn\"$Arial Narrow"},
      {"<> is the host's font", u"<>", "cn\"$ＭＳ Ｐゴシック"},
      {"the empty name is the host's font", u"", "cn\"$ＭＳ Ｐゴシック"},
      {"<x> is a name", u"<x>", "cn\"$<x>"},
      {"line breaks cannot split the record", u"Ari\r\nal", "cn\"$Arial"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The <> row and the empty name give the same font in succession, so the second would be
    // silent without a fresh start.
    jg.S_Init();
    jg.S_Font(c.fnt);
    EXPECT_EQ(out.New(), Records{c.record});
  }
}

TEST_F(AttributeCommands, FontComparisonIsCaseSensitiveAndEmptyCurrentFontGivesBareKey) {
  jg.S_Font(u"Arial");
  jg.S_Font(u"Arial");
  jg.S_Font(u"arial");
  EXPECT_EQ(out.New(), (Records{"cn\"$Arial", "cn\"$arial"}));

  // With no current font, <> is replaced by an empty name and the record is the key alone. The
  // empty name that follows resolves to the same value, so the comparison takes place after the
  // replacement.
  jg.CurFont.clear();
  jg.S_Font(u"<>");
  EXPECT_EQ(out.New(), Records{"cn\"$"});
  jg.S_Font(u"");
  EXPECT_EQ(out.New(), Records{}) << "the empty font is now in force";
}

// ---- Solid colour and the colour flags ----------------------------------------------------------

TEST_F(AttributeCommands, SolidColourOutOfRangeIsBlack) {
  // The valid range is 0 to 16777215, which is 2^24 - 1, the largest value three colour bytes can
  // hold. A value outside it becomes 0 as a whole; it is not cut down to its lower bytes.
  const struct {
    int32_t col;
    const char* record;
  } cases[] = {
      {-5, "lc10 0"}, {16777215, "lc10 16777215"}, {16777216, "lc10 0"}, {255, "lc10 255"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    jg.S_Init();
    jg.S_SCol(c.col);
    EXPECT_EQ(out.New(), Records{c.record});
  }
}

TEST_F(AttributeCommands, SolidColourSwitchesTheLineColourToTen) {
  jg.S_SCol(255);
  EXPECT_EQ(out.New(), Records{"lc10 255"});
  // The solid colour record begins with lc10, so the tracked line colour has to follow it to 10
  // with its flag cleared. Otherwise S_Col(10, 0) would write a record for a colour already in
  // force.
  EXPECT_EQ(I::w_Col(jg), 10);
  EXPECT_FALSE(I::w_FlgCol(jg));

  jg.S_Col(10, 0);
  EXPECT_EQ(out.New(), Records{}) << "colour 10 is in force already";

  jg.S_Col(3, 0);
  jg.S_SCol(255);
  EXPECT_EQ(out.New(), (Records{"lc3", "lc10 255"}))
      << "same RGB value, but the line colour left 10 in between";
}

TEST_F(AttributeCommands, LineColourClearsTheSolidColourFlag) {
  // After S_Init the solid colour flag asks for a record, but a line colour record takes that
  // demand away: with colour 10 and the RGB value of S_Init nothing more is written.
  jg.S_Col(10, 0);
  EXPECT_FALSE(I::w_FlgSCol(jg));
  jg.S_SCol(0);
  EXPECT_EQ(out.New(), Records{"lc10"});
  // The line colour is still 10 and the flag is clear, so the changed RGB value alone is enough to
  // write a record.
  jg.S_SCol(1);
  EXPECT_EQ(out.New(), Records{"lc10 1"});
}

TEST_F(AttributeCommands, SolidColourFromComponents) {
  // The value is r + g * 256 + b * 65536, and a component outside 0 to 255 counts as 0 without
  // affecting the others: 1, 256, 3 gives 1 + 0 + 196608 = 196609, and -1, 2, 0 gives 512.
  const struct {
    int32_t r, g, b;
    const char* record;
  } cases[] = {
      {255, 0, 0, "lc10 255"}, {0, 0, 255, "lc10 16711680"}, {256, 0, 0, "lc10 0"},
      {-1, 2, 0, "lc10 512"},  {1, 256, 3, "lc10 196609"},   {255, 255, 255, "lc10 16777215"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    jg.S_Init();
    jg.S_SColRGB(c.r, c.g, c.b);
    EXPECT_EQ(out.New(), Records{c.record});
  }
}

// The components' record switches the host to colour 10 just like S_SCol; if the tracking did not
// know, going back to the previous line colour would be taken for no change and the next lines
// would come out in the solid colour.
TEST_F(AttributeCommands, SolidColourFromComponentsKeepsTheLineColourTrackingRight) {
  jg.S_Col(3, 0);
  jg.S_SColRGB(255, 0, 0);
  jg.S_Col(3, 0);
  EXPECT_EQ(out.New(), (Records{"lc3", "lc10 255", "lc3"}));

  jg.S_SColRGB(255, 0, 0);
  EXPECT_EQ(out.New(), Records{"lc10 255"}) << "same RGB value after a line colour";
}

// ---- Entity marks -------------------------------------------------------------------------------

TEST_F(AttributeCommands, MarksFromBits) {
  // Bits 1, 2, 4, 8 and 16 stand for z1 to z5, written in ascending order. In 24 both 8 and 16 are
  // set and only z5 remains; -1 has all bits set and so gives the same records as 31.
  const struct {
    int32_t att;
    Records records;
  } cases[] = {
      {0, {}},
      {1, {"z1"}},
      {4, {"z3"}},
      {8, {"z4"}},
      {24, {"z5"}},  // mark 5 excludes mark 4
      {31, {"z1", "z2", "z3", "z5"}},
      {15, {"z1", "z2", "z3", "z4"}},
      {32, {}},  // higher bits mean nothing
      {-1, {"z1", "z2", "z3", "z5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.att);
    jg.S_Attr(c.att);
    EXPECT_EQ(out.New(), c.records);
  }
}

TEST_F(AttributeCommands, MarksFromFiveArgumentsAndNotTracked) {
  jg.S_Attr(true, false, true, true, false);
  jg.S_Attr(true, false, true, true, false);
  EXPECT_EQ(out.New(), (Records{"z1", "z3", "z4", "z1", "z3", "z4"}))
      << "marks belong to one entity and are written again for the next";

  // The arguments set marks 2, 4 and 5, with -1 counting as set; mark 5 then suppresses mark 4,
  // just as it does for the bit form.
  jg.S_Attr(0, 7, 0, -1, 2);
  EXPECT_EQ(out.New(), (Records{"z2", "z5"})) << "any non-zero Integer sets its mark";
  jg.S_Attr(false, false, false, false, false);
  EXPECT_EQ(out.New(), Records{});
}

}  // namespace
}  // namespace JwwGaibu
