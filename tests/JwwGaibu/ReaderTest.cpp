// Reading the exchange file line by line: the tokenizer's record forms, the dispatch order, and the
// header, layer, attribute, group and indicated-point records.
#include <gtest/gtest.h>

#include <bit>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "PrivateAccess.h"

using JwwGaibu::TJGdata;
using I = JwwGaibu::TJGdataAccess;

namespace {

// Feeds the lines to a fresh exchange object as the file reader would.
void Feed(TJGdata& d, std::initializer_list<std::u16string_view> lines) {
  for (auto line : lines) I::ParseLine(d, line);
}

// ---- Tokenizer ----------------------------------------------------------------------------------

TEST(Tokenizer, EmptyLinesDoNothing) {
  TJGdata d;
  // Record forms that must leave the object as it was.
  Feed(d, {u"", u"   ", u"\t\t", u"\"", u" \" ", u"\x01\x02", u"\r"});
  EXPECT_EQ(d.EntN, 0);
  EXPECT_EQ(d.ZumenFile, u"");
  // A key that matches no row, with two values, changes nothing either.
  Feed(d, {u"qq 1 2"});
  EXPECT_EQ(d.EntN, 0);
}

TEST(Tokenizer, BlanksAndTabsSeparateTrailingBlankCountsAToken) {
  TJGdata d;
  Feed(d, {
              u"ci 1 2 3",            // four tokens: a circle
              u"   ci   4\t5  \t 6",  // leading blanks, runs of blanks and tabs: the same
              u"ci 7 8 9 ",           // a trailing blank starts a fifth, empty token: nothing
              u"ci 1\u30002 3 4",     // a full-width blank separates nothing: 4 tokens "1　2"
          });
  ASSERT_EQ(d.EntCircN, 3);
  EXPECT_EQ(d.EntCirc[0].cx, 1);
  EXPECT_EQ(d.EntCirc[0].cr, 3);
  EXPECT_EQ(d.EntCirc[1].cx, 4);
  EXPECT_EQ(d.EntCirc[1].cr, 6);
  // "1　2" is no number, so it reads as 0; the remaining values shift into place.
  EXPECT_EQ(d.EntCirc[2].cx, 0);
  EXPECT_EQ(d.EntCirc[2].cy, 3);
  EXPECT_EQ(d.EntCirc[2].cr, 4);
}

TEST(Tokenizer, DoubleQuoteTakesTheRestOfTheLineLiterally) {
  TJGdata d;
  Feed(d,
       {
           u"ch 1 2 3 4 \"a  text \"with\" = quotes",
           u"cv 1 2 3 4 \"",               // nothing after the quote: an empty, counted token
           u"cr 1 2 3 4 \"tab\there\x01",  // tabs and control characters dropped in literal mode
           u"co 1 2 3 4 \"\U0001F600 \uFF76\uFF85",  // surrogate pair whole; half-width kana kept
           u"cp 1 2 3 4\"glued",                     // a quote right after a value: appended to it
       });
  ASSERT_EQ(d.EntTextN, 4);
  EXPECT_EQ(d.EntText[0].st, u"a  text \"with\" = quotes");
  EXPECT_EQ(d.EntText[0].no, 0);
  EXPECT_EQ(d.EntText[1].st, u"");
  EXPECT_EQ(d.EntText[1].no, 1);
  EXPECT_EQ(d.EntText[2].st, u"tabhere");
  EXPECT_EQ(d.EntText[3].st, u"\U0001F600 \uFF76\uFF85");
  // "cp" with the quote glued to its last value has only five tokens: no text. It fell through
  // the table and, having five tokens, is no line either.
  EXPECT_EQ(d.EntLineN, 0);
}

TEST(Tokenizer, EqualsSignKeepsTheWholeLineInTheKey) {
  TJGdata d;
  Feed(d, {u"file=C:\\My Drawings\\plan 1.jww"});
  EXPECT_EQ(d.ZumenFile, u"C:\\My Drawings\\plan 1.jww");
  Feed(d, {u"cn\"$ＭＳ 明朝 Bold"});
  EXPECT_EQ(d.CurFont, u"ＭＳ 明朝 Bold");
}

TEST(Tokenizer, ExtraTokensBeyondFourHundredAreIgnored) {
  TJGdata d;
  std::u16string line = u"hrgb";
  for (int k = 0; k < 500; ++k) line += u" " + std::u16string(1, u'0' + k % 10);
  Feed(d, {line});
  EXPECT_EQ(d.RGB[0], 0);
  EXPECT_EQ(d.RGB[1], 1);
  EXPECT_EQ(d.RGB[355], 5);  // value 356 is "5"; the table ends there
  // A double quote or a control character after the 400th token changes nothing either.
  for (const char16_t* tail : {u" \"text", u" \x01", u"\x01 7"}) {
    TJGdata e;
    Feed(e, {line + tail});
    EXPECT_EQ(e.RGB, d.RGB);
  }
}

// Lines of plain tokens (no double quote, equals sign or control character) are sliced by a
// fast path in blocks of units, which hands over to the full walk at the first unit that needs
// it. A control character is dropped wherever it stands, so a line must give the same tokens
// as-is, with a control character somewhere in it (the walk takes over there) and with one at its
// start (the walk does it all). Now and then a line holds a unit that the fast path must hand
// over itself. A layer group name joins all of its tokens with blanks (a trailing empty token
// shows as a trailing blank), so it shows them exactly. A line that is all ASCII reads the same
// from its bytes, as the text layer hands such lines over, as from UTF-16.
TEST(Tokenizer, PlainLinesSplitLikeTheFullWalk) {
  std::mt19937 rng(11);
  const std::u16string pieces[] = {u"0",      u"7",      u"-12.5",  u"1234567890123456",
                                   u"ci",     u"\u7DDA", u"\uFF76", u"\U0001F600",
                                   u"\u3000", u"\u007F", u"!",      u"\"",
                                   u"=",      u"\x02"};
  auto separators = [&](int least, int most) {
    std::u16string gap;
    for (int k = least + static_cast<int>(rng() % (most - least + 1)); k > 0; --k)
      gap += rng() % 3 ? u' ' : u'\t';
    return gap;
  };
  for (int round = 0; round < 3000; ++round) {
    // Mostly short lines, sometimes near and beyond the 400 tokens that a line can hold.
    const int tokens =
        round % 50 == 0 ? 395 + static_cast<int>(rng() % 12) : static_cast<int>(rng() % 24);
    std::u16string line = separators(0, 2) + u"lgn";
    for (int t = 0; t < tokens; ++t) {
      line += separators(t == 0 ? 0 : 1, 3);
      for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k)
        line += pieces[rng() % 40 ? rng() % 10 : 10 + rng() % 4];  // rarely "!", '"', "=", 02
    }
    line += separators(0, 3);
    TJGdata plain, walked, handedOver;
    Feed(plain, {line});
    Feed(walked, {u"\x01" + line});
    std::u16string withControl = line;
    withControl.insert(rng() % (line.size() + 1), u"\x01");
    Feed(handedOver, {withControl});
    ASSERT_EQ(plain.LGrpName[0], walked.LGrpName[0]) << "round " << round;
    ASSERT_EQ(handedOver.LGrpName[0], walked.LGrpName[0]) << "round " << round;
    std::u16string ascii = withControl;
    for (char16_t& c : ascii)
      if (c >= 0x80) c = u'x';
    TJGdata fromUnits, fromBytes;
    Feed(fromUnits, {ascii});
    I::ParseAsciiLine(fromBytes, std::string(ascii.begin(), ascii.end()));
    ASSERT_EQ(fromBytes.LGrpName[0], fromUnits.LGrpName[0]) << "round " << round;
    // A line of numbers alone is a line record when it has four tokens.
    std::u16string numbers = separators(0, 2);
    for (int t = 0; t < 4; ++t) numbers += (t > 0 ? separators(1, 3) : u"") + pieces[rng() % 4];
    numbers += separators(0, 1);
    Feed(plain, {numbers});
    Feed(walked, {u"\x01" + numbers});
    I::ParseAsciiLine(fromBytes, std::string(numbers.begin(), numbers.end()));
    ASSERT_EQ(plain.EntLineN, walked.EntLineN) << "round " << round;
    ASSERT_EQ(fromBytes.EntLineN, walked.EntLineN) << "round " << round;
    if (plain.EntLineN > 0) {
      const auto &a = plain.EntLine[0], &b = walked.EntLine[0], &c = fromBytes.EntLine[0];
      ASSERT_EQ(std::vector<double>({a.x1, a.y1, a.x2, a.y2}),
                std::vector<double>({b.x1, b.y1, b.x2, b.y2}))
          << "round " << round;
      ASSERT_EQ(std::vector<double>({c.x1, c.y1, c.x2, c.y2}),
                std::vector<double>({b.x1, b.y1, b.x2, b.y2}))
          << "round " << round;
    }
  }
}

// The numbers of a line record of an ASCII line are read from its bytes, the usual coordinate in
// one piece; each must come out as ToFloat reads it alone, whatever the others are: every length
// and point position of the usual coordinate, signs, and texts of other forms.
TEST(Tokenizer, FourNumbersOfALineReadAsEachAlone) {
  std::mt19937 rng(5);
  const char* const fixed[] = {"123456789",
                               "1234567890123456",
                               "12345678901234567",
                               ".123456789012345",
                               "1.23456789012345",
                               "12345678.9012345",
                               "123456789.012345",
                               "1234567.",
                               "-0.00000000000001",
                               "+99999999.9999999",
                               "12.34.56789",
                               "1234567e1",
                               "1 234567890",
                               "12a",
                               "-",
                               "00000000000000.5",
                               "9999999999999999",
                               "123456789012.3456"};
  auto randomNumber = [&]() {
    std::string s;
    if (rng() % 3 == 0) s += rng() % 2 ? '-' : '+';
    const int digits = 7 + static_cast<int>(rng() % 11);           // around the fast form's limits
    const int point = static_cast<int>(rng() % (digits + 2)) - 1;  // -1: none
    for (int k = 0; k < digits; ++k) {
      if (k == point) s += '.';
      s += static_cast<char>('0' + rng() % 10);
    }
    // Now and then a second point, a letter or a sign inside.
    if (rng() % 10 == 0) s[rng() % s.size()] = "x.-e."[rng() % 5];
    return s;
  };
  for (int round = 0; round < 4000; ++round) {
    std::string numbers[4], line;
    for (int k = 0; k < 4; ++k) {
      numbers[k] = rng() % 8 ? randomNumber() : fixed[rng() % std::size(fixed)];
      line += (k ? " " : "") + numbers[k];
    }
    TJGdata d;
    I::ParseAsciiLine(d, line);
    if (d.EntLineN != 1) {
      // A number that is no token of its own ("1 234567890") makes no line of four tokens.
      continue;
    }
    const auto& e = d.EntLine[0];
    const double read[4] = {e.x1, e.y1, e.x2, e.y2};
    for (int k = 0; k < 4; ++k) {
      const double alone = MyFunc::ToFloat(std::u16string(numbers[k].begin(), numbers[k].end()));
      ASSERT_EQ(std::bit_cast<uint64_t>(read[k]), std::bit_cast<uint64_t>(alone))
          << "\"" << numbers[k] << "\" in \"" << line << "\"";
    }
  }
}

// ---- Dispatch order -----------------------------------------------------------------------------

TEST(Dispatch, KeysThatFailTheirCountFallThroughToTheLineRow) {
  struct Case {
    const char16_t* line;
    double x1, y1, x2, y2;
    const char* why;
  } cases[] = {
      {u"hn 1 2 3", 0, 1, 2, 3, "an area with three values is a line from (0, 1)"},
      {u"pt 1 2 3", 0, 1, 2, 3, "a point record with three values is a line"},
      {u"hs 5 6 7", 0, 5, 6, 7, "scales with three values are a line"},
      {u"sl 1 2 3", 0, 1, 2, 3, "a solid with three values is a line"},
      {u"10 20 30 40", 10, 20, 30, 40, "the plain line record"},
      {u"-1.5 2e3 .5 7", -1.5, 2000, 0.5, 7, "numbers in every valid form"},
  };
  for (const auto& c : cases) {
    TJGdata d;
    Feed(d, {c.line});
    ASSERT_EQ(d.EntLineN, 1) << c.why;
    EXPECT_EQ(d.EntLine[0].x1, c.x1) << c.why;
    EXPECT_EQ(d.EntLine[0].y1, c.y1) << c.why;
    EXPECT_EQ(d.EntLine[0].x2, c.x2) << c.why;
    EXPECT_EQ(d.EntLine[0].y2, c.y2) << c.why;
  }
  // Keys that begin like an attribute record are taken by that row whatever their count.
  TJGdata d;
  Feed(d, {u"lc3 1 2 3", u"hp2 10", u"hk"});
  EXPECT_EQ(d.EntLineN, 0);
  EXPECT_EQ(d.CurCol, 3);
  EXPECT_FALSE(d.IPoints[2].flg);  // one coordinate: no indicated point, and too short for a line
  EXPECT_EQ(d.Jikukaku, 0.0);
}

TEST(Dispatch, KeysThatOnlyBeginWithAnExactKeyAreNotThatRecord) {
  TJGdata d;
  Feed(d, {u"hkx 45", u"bzz", u"plx", u"msgx", u"#1", u"z12", u"ptx 1 2", u"chx 1 2 3 4 \"t",
           u"slx 1 2 3 4 5 6 7 8"});
  EXPECT_EQ(d.Jikukaku, 0.0);
  EXPECT_FALSE(d.Zusun);
  EXPECT_EQ(I::w_CrvNo(d), 0);
  EXPECT_FALSE(I::w_DimFl(d));
  EXPECT_EQ(I::w_Attr(d), 0);
  EXPECT_EQ(d.EntN, 0);
  // With four tokens such a key is a line record.
  Feed(d, {u"cix 1 2 3"});
  EXPECT_EQ(d.EntCircN, 0);
  ASSERT_EQ(d.EntLineN, 1);
  EXPECT_EQ(d.EntLine[0].y1, 1);
}

TEST(Dispatch, OverlappingKeysTakeTheLongerRowFirst) {
  TJGdata d;
  Feed(d, {u"lg1", u"lgnWalls", u"ly2", u"lynDoors and", u"cn\"$Arial", u"cn3"});
  EXPECT_EQ(d.LGrpName[1], u"Walls");
  EXPECT_EQ(d.CurLGrp, 1);  // "lgn" did not count as a layer group record
  EXPECT_EQ(d.LayName[1 * 16 + 2], u"Doors and");
  EXPECT_EQ(d.CurFont, u"Arial");
  EXPECT_EQ(d.CurMjs, 3);  // the font record is no text kind record
  // "file=" anywhere in a key makes the file name record, also after a digit.
  TJGdata f;
  Feed(f, {u"12file=3 4 5"});
  EXPECT_EQ(f.ZumenFile, u"e=3 4 5");  // the key from position 5
}

// ---- Header records -----------------------------------------------------------------------------

TEST(HeaderRecords, FillTheHeaderFields) {
  TJGdata d;
  Feed(d, {
              u"hk 30.5",
              u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16",
              u"hzs 420 297",
              u"hcw 1 2 3 4 5 6 7 8 9 10",
              u"hch 11 12 13 14 15 16 17 18 19 20",
              u"hcd 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1",
              u"hcc 1 2 3 4 5 6 7 8 9 $A",
              u"bz",
              u"hn -10 -20 30 40",
              u"hrgb 1 2 3 4 5 6 7 8",
          });
  EXPECT_EQ(d.Jikukaku, 30.5);
  EXPECT_EQ(d.LGrpScale[0], 1);
  EXPECT_EQ(d.LGrpScale[15], 16);
  EXPECT_EQ(d.ZumenXsize, 420);
  EXPECT_EQ(d.ZumenYsize, 297);
  EXPECT_EQ(d.Mojisyu[1].mw, 1);
  EXPECT_EQ(d.Mojisyu[10].mh, 20);
  EXPECT_EQ(d.Mojisyu[3].md, 0.3);
  EXPECT_EQ(d.Mojisyu[10].mc, 10);
  EXPECT_TRUE(d.Zusun);
  EXPECT_EQ(d.AreaX1, -10);
  EXPECT_EQ(d.AreaY2, 40);
  EXPECT_EQ(d.RGB[0], 1);
  EXPECT_EQ(d.RGB[7], 8);
  EXPECT_EQ(d.RGB[8], 0);
}

TEST(HeaderRecords, ShortRecordsChangeNothing) {
  TJGdata d;
  Feed(d, {u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", u"hrgb 1 2 3 4 5 6 7", u"hcw 1 2"});
  EXPECT_EQ(d.LGrpScale[0], 1.0);  // the default, not the first value
  EXPECT_EQ(d.LGrpScale[14], 1.0);
  EXPECT_EQ(d.RGB[0], 0);
  EXPECT_EQ(d.Mojisyu[1].mw, 3.0);
  // "hrgb" with eight values fills entries 0 ... 7 and leaves the rest.
  Feed(d, {u"hrgb 9 9 9 9 9 9 9 9", u"hrgb 1 2 3 4 5 6 7 8 9"});
  EXPECT_EQ(d.RGB[8], 9);
  EXPECT_EQ(d.RGB[7], 8);
}

// ---- Layers -------------------------------------------------------------------------------------

TEST(LayerRecords, FirstValueSetsTheHostsCurrentValueOnly) {
  TJGdata d;
  Feed(d, {u"lg3", u"lgA", u"lyF 2", u"ly1"});
  EXPECT_EQ(d.CurLGrp, 3);
  EXPECT_EQ(I::w_LGrp(d), 10);
  EXPECT_EQ(d.CurLay, 15);
  EXPECT_EQ(I::w_Lay(d), 1);
  EXPECT_EQ(d.LayStat[10 * 16 + 15], 2);
  Feed(d, {u"lgZ"});
  EXPECT_EQ(I::w_LGrp(d), 0);  // no hexadecimal digit
  Feed(d, {u"lg1 7", u"lyF 2"});
  EXPECT_EQ(d.LGrpStat[1], 7);
  EXPECT_EQ(d.LayStat[31], 2);
}

TEST(LayerRecords, NamesJoinTheValuesWithBlanks) {
  TJGdata d;
  Feed(d, {u"lg2", u"lgn A B", u"ly4", u"lynABC"});
  EXPECT_EQ(d.LGrpName[2], u" A B");
  EXPECT_EQ(d.LayName[2 * 16 + 4], u"ABC");
}

TEST(LayerRecords, NamesOfAWorkingLayerOutsideTheTablesAreSkipped) {
  TJGdata d;
  // A tool may set any layer group before reading; the reader must not write past its tables.
  d.S_Init();
  I::w_LGrp(d) = 40;
  I::w_Lay(d) = -3;
  Feed(d, {u"lgnX", u"lynY"});
  for (const auto& n : d.LGrpName) EXPECT_EQ(n, u"");
  for (const auto& n : d.LayName) EXPECT_EQ(n, u"");
}

// ---- Attributes ---------------------------------------------------------------------------------

TEST(AttributeRecords, ColourLineTypeWidth) {
  TJGdata d;
  Feed(d, {u"lc10 255", u"lc5", u"lt2", u"lt9", u"lw3", u"lw7"});
  EXPECT_EQ(d.CurCol, 10);
  EXPECT_EQ(I::w_Col(d), 5);
  EXPECT_EQ(I::w_SlCol(d), 255);
  EXPECT_EQ(d.CurLtp, 2);
  EXPECT_EQ(I::w_Ltp(d), 9);
  EXPECT_EQ(d.CurWid, 3);  // the host's width is the first width record, not the last
  EXPECT_EQ(I::w_Wid(d), 7);
  EXPECT_TRUE(d.WidF);
  Feed(d, {u"lc10"});
  EXPECT_EQ(I::w_SlCol(d), 255);  // colour 10 without a value keeps the solid colour
}

// The first record of each attribute fixes the host's current value; every later one changes the
// working attribute only. Each case gives two different values, so that a reader keeping the last
// one, or none, is caught.
TEST(AttributeRecords, TheFirstRecordOfEachAttributeIsTheHostsCurrentValue) {
  struct Case {
    const char* attribute;
    std::u16string_view first, second;
    int32_t TJGdata::*current;
    int32_t& (*working)(TJGdata&);
    int32_t firstValue, secondValue;
  };
  const Case cases[] = {
      {"layer group", u"lg3", u"lgA", &TJGdata::CurLGrp, &I::w_LGrp, 3, 10},
      {"layer", u"lyF", u"ly1", &TJGdata::CurLay, &I::w_Lay, 15, 1},
      {"colour", u"lc4", u"lc6", &TJGdata::CurCol, &I::w_Col, 4, 6},
      {"line type", u"lt2", u"lt9", &TJGdata::CurLtp, &I::w_Ltp, 2, 9},
      {"width", u"lw3", u"lw7", &TJGdata::CurWid, &I::w_Wid, 3, 7},
      {"text kind", u"cn5", u"cn8", &TJGdata::CurMjs, &I::w_Mjs, 5, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    TJGdata d;
    Feed(d, {c.first, c.second, c.second});
    EXPECT_EQ(d.*c.current, c.firstValue);
    EXPECT_EQ(c.working(d), c.secondValue);
  }

  // The free size of the first text kind record is the host's as well; a later one is not.
  TJGdata d;
  Feed(d, {u"cn0 2.5 3 0.5 4", u"cn0 6 7 1 9"});
  EXPECT_EQ(d.CurMjsW, 2.5);
  EXPECT_EQ(d.CurMjsH, 3);
  EXPECT_EQ(d.CurMjsD, 0.5);
  EXPECT_EQ(d.CurMjsC, 4);
  EXPECT_EQ(I::w_MjsW(d), 6);
  EXPECT_EQ(I::w_MjsC(d), 9);
}

TEST(AttributeRecords, TextKindFontCcMarksPointColour) {
  TJGdata d;
  Feed(d, {u"cn0 2.5 2.5 0 3", u"cn3"});
  EXPECT_EQ(d.CurMjs, 0);
  EXPECT_EQ(d.CurMjsW, 2.5);
  EXPECT_EQ(d.CurMjsH, 2.5);
  EXPECT_EQ(d.CurMjsD, 0);
  EXPECT_EQ(d.CurMjsC, 3);
  EXPECT_EQ(I::w_Mjs(d), 3);
  EXPECT_EQ(I::w_MjsW(d), 2.5);  // kind 3 keeps the free size
  Feed(d, {u"cn0 1"});           // kind 0 with too few values keeps the free size too
  EXPECT_EQ(I::w_Mjs(d), 0);
  EXPECT_EQ(I::w_MjsC(d), 3);

  Feed(d, {u"cn\"$", u"cn\"$Gothic", u"cn\"$Mincho"});
  EXPECT_EQ(d.CurFont, u"Gothic");  // the first non-empty font name
  EXPECT_EQ(I::w_Font(d), u"Mincho");

  Feed(d, {u"cc5"});
  EXPECT_EQ(I::w_Mbs(d), 5);
  Feed(d, {u"cc9"});
  EXPECT_EQ(I::w_Mbs(d), 0);

  Feed(d, {u"z1", u"z3", u"z1"});
  EXPECT_EQ(I::w_Attr(d), 5);
  Feed(d, {u"pn7"});
  EXPECT_EQ(I::w_PtCol(d), 7);
}

// ---- Indicated points ---------------------------------------------------------------------------

TEST(IndicatedPoints, NumberMarkAndRange) {
  TJGdata d;
  Feed(d, {u"hp2 10 20", u"hp3ln 1 1", u"hp4- 1 1", u"hp5ci 1 1", u"hp6ch 1 1", u"hp0 1 1",
           u"hp100 1 1", u"hp99 -5 -6"});
  EXPECT_TRUE(d.IPoints[2].flg);
  EXPECT_EQ(d.IPoints[2].x, 10);
  EXPECT_EQ(d.IPoints[2].y, 20);
  EXPECT_EQ(d.IPoints[2].sta, 0);
  EXPECT_EQ(d.IPoints[3].sta, 2);
  EXPECT_EQ(d.IPoints[4].sta, 1);
  EXPECT_EQ(d.IPoints[5].sta, 3);
  EXPECT_EQ(d.IPoints[6].sta, 4);
  EXPECT_FALSE(d.IPoints[0].flg);
  EXPECT_EQ(d.IPoints[99].y, -6);
  EXPECT_EQ(d.IPointN, 6);
  Feed(d, {u"hp2 30 40"});  // given twice: counted twice, the later values win
  EXPECT_EQ(d.IPointN, 7);
  EXPECT_EQ(d.IPoints[2].x, 30);
}

TEST(IndicatedPoints, NextEntityPointNumber) {
  TJGdata d;
  Feed(d, {u"hhp12ln"});
  EXPECT_EQ(I::w_IPNo(d), 12);
  Feed(d, {u"hhp7"});
  EXPECT_EQ(I::w_IPNo(d), 7);
  Feed(d, {u"hhp5", u"ci 0 0 1", u"ci 0 0 2"});
  EXPECT_EQ(d.EntCirc[0].att.IPNo, 5);
  EXPECT_EQ(d.EntCirc[1].att.IPNo, 0);
}

}  // namespace
