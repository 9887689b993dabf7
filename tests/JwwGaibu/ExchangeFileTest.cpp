// The exchange object's initial state, its output buffer and the frame of the exchange file.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "PrivateAccess.h"
#include "TempDir.h"
#include "TextFile.h"

using namespace JwwGaibu;
using I = TJGdataAccess;
using tovrin_test::ReadBytes;
using tovrin_test::TempDir;
using tovrin_test::WriteBytes;

namespace {

const char kBom[] = "\xEF\xBB\xBF";

TEST(ExchangeObject, CreateSetsEveryInitialValue) {
  TJGdata d;
  for (bool flag :
       {I::w_FlgLGrp(d), I::w_FlgLay(d), I::w_FlgCol(d), I::w_FlgLtp(d), I::w_FlgWid(d),
        I::w_FlgMjs(d), I::w_FlgMbs(d), I::w_FlgFont(d), I::w_FlgPCol(d), I::w_FlgSCol(d)})
    EXPECT_TRUE(flag);
  EXPECT_EQ(I::w_Col(d), 1);
  EXPECT_EQ(I::w_Ltp(d), 1);
  EXPECT_EQ(I::w_Mjs(d), 1);
  EXPECT_EQ(I::w_MjsC(d), 1);
  EXPECT_EQ(I::w_PtCol(d), 1);
  EXPECT_EQ(I::w_MjsW(d), 2.0);
  EXPECT_EQ(I::w_Font(d), u"<ＭＳ ゴシック>");
  EXPECT_EQ(d.ZumenXsize, 1189.0);
  EXPECT_EQ(d.ZumenYsize, 841.0);
  for (double s : d.LGrpScale) EXPECT_EQ(s, 1.0);
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(d.Mojisyu[k].mw, 3.0);
    EXPECT_EQ(d.Mojisyu[k].mc, 2);
  }
  EXPECT_EQ(d.CurCol, 1);
  EXPECT_EQ(d.CurMjsW, 2.0);
  EXPECT_EQ(d.LGrpName.size(), 16u);
  EXPECT_EQ(d.LayStat.size(), 256u);
  EXPECT_EQ(d.IPoints.size(), 100u);
  EXPECT_EQ(d.EntSunLine.att.Col, 1);
  EXPECT_EQ(d.EntSunLine.att.Ltp, 1);
  EXPECT_EQ(d.EntSunLine.x2, 1.0);
  EXPECT_EQ(d.EntN, 0);
  EXPECT_TRUE(d.EntNo.empty());
  EXPECT_EQ(d.t_MemN, 0);
  EXPECT_FALSE(d.WidF);
}

TEST(ExchangeObject, DataInitResetsEverythingButTheColourTable) {
  TJGdata d;
  I::ParseLine(d, u"hrgb 1 2 3 4 5 6 7 8");
  I::ParseLine(d, u"lc7");
  I::ParseLine(d, u"0 0 1 1");
  d.SendMem(u"x");
  d.DataInit();
  EXPECT_EQ(d.RGB[0], 1);
  EXPECT_EQ(d.CurCol, 1);
  EXPECT_EQ(d.EntLineN, 0);
  EXPECT_TRUE(d.EntLine.empty());
  EXPECT_EQ(d.t_MemN, 0);
  EXPECT_TRUE(I::w_FlgCol(d));
}

TEST(OutputBuffer, GrowsInStepsOfAThousand) {
  TJGdata d;
  for (int k = 0; k < 1000; ++k) d.SendMem(u"r");
  EXPECT_EQ(d.t_Mem.size(), 1000u);
  d.SendMem(u"last");
  EXPECT_EQ(d.t_MemN, 1001);
  EXPECT_EQ(d.t_Mem.size(), 2000u);
  EXPECT_EQ(d.t_Mem[1000], u"last");
}

TEST(OutputBuffer, CommentStopAndInit) {
  TJGdata d;
  d.S_Comment(u"note 1");
  ASSERT_EQ(d.t_MemN, 1);
  EXPECT_EQ(d.t_Mem[0], u"h#note 1");
  d.StopJwwGaibu();
  EXPECT_EQ(d.t_MemN, 0);
  EXPECT_TRUE(d.t_Mem.empty());

  // S_Init prepares the output but keeps what was read.
  I::ParseLine(d, u"hp1 5 6");
  I::ParseLine(d, u"lg3");
  I::ParseLine(d, u"cn\"$Arial");
  I::ParseLine(d, u"0 0 1 1");
  I::ParseLine(d, u"z1");
  I::w_IPNo(d) = 4;
  d.S_Init();
  EXPECT_TRUE(d.IPoints[1].flg);
  EXPECT_EQ(d.CurLGrp, 3);
  EXPECT_EQ(d.CurFont, u"Arial");
  EXPECT_EQ(d.EntLineN, 1);
  EXPECT_EQ(I::w_LGrp(d), 0);
  EXPECT_EQ(I::w_Font(d), u"<ＭＳ ゴシック>");
  EXPECT_TRUE(I::w_FlgLGrp(d));
  EXPECT_EQ(I::w_Attr(d), 1);  // marks and point number are left for the next entity
  EXPECT_EQ(I::w_IPNo(d), 4);
}

TEST(OutputBuffer, NoteErrorAndDeletionAreRecordsOfTheirOwnThatTheReaderSkips) {
  TJGdata d;
  d.S_Delete();
  d.S_Comment(u"メモ 1");
  d.S_Error(u"線がありません");
  d.S_Error(u"");
  ASSERT_EQ(d.t_MemN, 4);
  EXPECT_EQ(d.t_Mem[0], u"hd");
  EXPECT_EQ(d.t_Mem[1], u"h#メモ 1");
  EXPECT_EQ(d.t_Mem[2], u"he線がありません");
  EXPECT_EQ(d.t_Mem[3], u"he");

  // What a tool tells the host is no drawing: read back, it changes nothing.
  TJGdata back;
  for (int32_t i = 0; i < d.t_MemN; ++i) I::ParseLine(back, d.t_Mem[i]);
  EXPECT_EQ(back.EntN, 0);
  EXPECT_EQ(back.IPointN, 0);
  EXPECT_EQ(back.CurLGrp, 0);
}

// A text with a line break would make the rest of it a record of its own, which the host obeys:
// "0 0 500 500" on a line of its own is a line. The note and the error record keep their text on
// one line, every run of control characters a blank.
TEST(OutputBuffer, ANoteOrAnErrorNeverBecomesASecondRecord) {
  TJGdata d;
  d.S_Comment(u"a\r\n0 0 500 500");
  d.S_Error(u"x\n0 0 500 500\r\nx\t.dat");
  ASSERT_EQ(d.t_MemN, 2);
  EXPECT_EQ(d.t_Mem[0], u"h#a 0 0 500 500");
  EXPECT_EQ(d.t_Mem[1], u"hex 0 0 500 500 x .dat");

  TempDir t;
  const std::u16string fn = t.U16("JWC_TEMP.TXT");
  ASSERT_TRUE(d.SaveTempFile(fn));
  EXPECT_EQ(ReadBytes(t / "JWC_TEMP.TXT"), "h#a 0 0 500 500\r\nhex 0 0 500 500 x .dat\r\n");
  ASSERT_TRUE(DiscardTempFile(fn, u"reason\r\n0 0 500 500", false));
  EXPECT_EQ(ReadBytes(t / "JWC_TEMP.TXT"), "hereason 0 0 500 500\r\n");
}

TEST(ExchangeObject, CopyEntAttrCopiesAllSevenFields) {
  TJwwEntAttr a{};
  const TJwwEntAttr b{1, 2, 3, 4, 5, 6, 7};
  TJGdata::CopyEntAttr(a, b);
  EXPECT_EQ(a.IPNo, 1);
  EXPECT_EQ(a.Attr, 7);
  EXPECT_EQ(a.Wid, 6);
}

// ---- The frame ----------------------------------------------------------------------------------

TEST(ExchangeFrame, MissingFileChangesNothingAndSavesHq) {
  TempDir dir;
  TJGdata d;
  d.MojiCode = true;
  EXPECT_FALSE(d.OpenTempFile(dir.U16("JWC_TEMP.TXT")));
  EXPECT_FALSE(d.MojiCode);
  EXPECT_FALSE(d.OpenTempFile(u""));
  EXPECT_TRUE(d.SaveTempFile(dir.U16("JWC_TEMP.TXT")));
  EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), "hq\r\n");
}

TEST(ExchangeFrame, WrittenBackInTheEncodingItWasReadIn) {
  struct Case {
    std::string input;
    bool mojiCode;
    std::string output;  // for the buffered records "1 2 3 4" and the text record
    const char* why;
  } cases[] = {
      {std::string(kBom) + "hp1 1 2\r\n", true,
       std::string(kBom) + "1 2 3 4\r\nch 0 0 1 0 \"\xE7\xB7\x9A\r\n", "UTF-8 with its mark"},
      {"hp1 1 2\n", false, "1 2 3 4\r\nch 0 0 1 0 \"\x90\xFC\r\n", "no mark: the ANSI code page"},
      {std::string("\xFF\xFE"
                   "h\0p\0"
                   "1\0 \0"
                   "1\0 \0"
                   "2\0",
                   16),
       false, "1 2 3 4\r\nch 0 0 1 0 \"\x90\xFC\r\n",
       "UTF-16 is written back in the ANSI code page"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteBytes(dir / "JWC_TEMP.TXT", c.input);
    TJGdata d;
    EXPECT_TRUE(d.OpenTempFile(dir.U16("JWC_TEMP.TXT"))) << c.why;
    EXPECT_EQ(d.MojiCode, c.mojiCode) << c.why;
    EXPECT_TRUE(d.IPoints[1].flg) << c.why;
    d.S_Init();
    d.SendMem(u"1 2 3 4");
    d.SendMem(u"ch 0 0 1 0 \"線");
    EXPECT_TRUE(d.SaveTempFile(dir.U16("JWC_TEMP.TXT"))) << c.why;
    EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), c.output) << c.why;
  }
}

// The same records give the same data in every encoding that the host may write, and the output
// goes back in the file's encoding (UTF-16 in the ANSI code page): records longer than a machine
// word, which the text layer reads several bytes at a time, keep every character in its place.
// UTF-16 without a mark is no UTF-16 to the reader: it reads in the ANSI code page, one character
// per byte. Its records still count, because the tokenizer drops the zero bytes (control
// characters) between their characters, but a text's character outside ASCII becomes the two
// characters of its two bytes, in the file's byte order.
TEST(ExchangeFrame, EveryEncodingReadsTheSameRecords) {
  if (MyFunc::EncodeAnsi(u"線") != "\x90\xFC") GTEST_SKIP() << "the ANSI code page is not CP932";
  const std::u16string records =
      u"lc2147483647\r\nhk -123456.789\r\nhp1 -1234567.125 0.300000000000001\r\n"
      u"13903.1393854697 -36372.7316367563 -0.3 1E-5\r\nch 1 2 3 4 \"線 ABCDEFGHIJKL\r\n";
  auto utf16 = [&records](bool bigEndian) {
    std::string bytes;
    for (char16_t u : records) {
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
  };
  const std::string ascii =
      "lc2147483647\r\nhk -123456.789\r\nhp1 -1234567.125 0.300000000000001\r\n"
      "13903.1393854697 -36372.7316367563 -0.3 1E-5\r\n";
  const std::string written = "lc2147483647\r\n13903.1393854697 -36372.7316367563 -0.3 1E-5\r\n";
  struct Case {
    const char* why;
    std::string input;
    std::u16string text;
    std::string output;
  } const cases[] = {
      {"UTF-8 with its mark", kBom + ascii + "ch 1 2 3 4 \"\xE7\xB7\x9A ABCDEFGHIJKL\r\n",
       u"線 ABCDEFGHIJKL", kBom + written + "ch 1 2 3 4 \"\xE7\xB7\x9A ABCDEFGHIJKL\r\n"},
      {"ANSI", ascii + "ch 1 2 3 4 \"\x90\xFC ABCDEFGHIJKL\r\n", u"線 ABCDEFGHIJKL",
       written + "ch 1 2 3 4 \"\x90\xFC ABCDEFGHIJKL\r\n"},
      {"UTF-16 little-endian with its mark", "\xFF\xFE" + utf16(false), u"線 ABCDEFGHIJKL",
       written + "ch 1 2 3 4 \"\x90\xFC ABCDEFGHIJKL\r\n"},
      {"UTF-16 big-endian with its mark", "\xFE\xFF" + utf16(true), u"線 ABCDEFGHIJKL",
       written + "ch 1 2 3 4 \"\x90\xFC ABCDEFGHIJKL\r\n"},
      {"UTF-16 little-endian without a mark: 線 is DA 7D", utf16(false), u"ﾚ} ABCDEFGHIJKL",
       written + "ch 1 2 3 4 \"\xDA} ABCDEFGHIJKL\r\n"},
      {"UTF-16 big-endian without a mark: 線 is 7D DA", utf16(true), u"}ﾚ ABCDEFGHIJKL",
       written + "ch 1 2 3 4 \"}\xDA ABCDEFGHIJKL\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    WriteBytes(dir / "JWC_TEMP.TXT", c.input);
    TJGdata d;
    ASSERT_TRUE(d.OpenTempFile(dir.U16("JWC_TEMP.TXT")));
    EXPECT_EQ(d.CurCol, 2147483647);
    EXPECT_EQ(d.Jikukaku, -123456.789);
    EXPECT_TRUE(d.IPoints[1].flg);
    EXPECT_EQ(d.IPoints[1].x, -1234567.125);
    EXPECT_EQ(d.IPoints[1].y, 0.300000000000001);
    ASSERT_EQ(d.EntLineN, 1);
    EXPECT_EQ(d.EntLine[0].x1, 13903.1393854697);
    EXPECT_EQ(d.EntLine[0].y1, -36372.7316367563);
    EXPECT_EQ(d.EntLine[0].x2, -0.3);
    EXPECT_EQ(d.EntLine[0].y2, 1e-5);
    ASSERT_EQ(d.EntTextN, 1);
    EXPECT_EQ(d.EntText[0].st, c.text);

    // What the reader took, written back: the colour and the line as read, the text as read.
    d.S_Init();
    d.S_Col(d.CurCol, 0);
    const TJwwEntLine l = d.EntLine[0];
    d.S_Line(l.x1, l.y1, l.x2, l.y2);
    d.SendMem(u"ch 1 2 3 4 \"" + d.EntText[0].st);
    ASSERT_TRUE(d.SaveTempFile(dir.U16("JWC_TEMP.TXT")));
    EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), c.output);
  }
}

TEST(ExchangeFrame, LineBreaksOfEveryKindAndQuotedRecordsStayLines) {
  TempDir dir;
  WriteBytes(dir / "in.txt", "hp1 1 1\nhp2 2 2\rhp3 3 3\r\n\r\nhp4 4 4");
  TJGdata d;
  ASSERT_TRUE(d.OpenTempFile(dir.U16("in.txt")));
  EXPECT_EQ(d.IPointN, 4);
  d.SendMem(u"cs 1 2 3 4 \"");
  d.SendMem(u"5");
  d.SendMem(u"");
  ASSERT_TRUE(d.SaveTempFile(dir.U16("out.txt")));
  EXPECT_EQ(ReadBytes(dir / "out.txt"), "cs 1 2 3 4 \"\r\n5\r\n\r\n");
}

TEST(ExchangeFrame, ReadingTwiceAddsToTheStore) {
  TempDir dir;
  WriteBytes(dir / "a.txt", "0 0 1 1\r\n");
  TJGdata d;
  d.OpenTempFile(dir.U16("a.txt"));
  d.OpenTempFile(dir.U16("a.txt"));
  EXPECT_EQ(d.EntLineN, 2);
}

TEST(ExchangeFrame, ReadingAFileKeepsTheGrowthRule) {
  // Reading makes room for the whole file in the order list and the line array before the first
  // line; their lengths still step by 1000 as the entities arrive, also when a second file adds
  // to the first.
  TempDir dir;
  std::string text;
  for (int k = 0; k < 2500; ++k) text += std::to_string(k) + " 2 3 4\r\n";
  text += "ci 0 0 1\r\n";
  WriteBytes(dir / "many.txt", text);
  TJGdata d;
  ASSERT_TRUE(d.OpenTempFile(dir.U16("many.txt")));
  EXPECT_EQ(d.EntLineN, 2500);
  EXPECT_EQ(d.EntLine.size(), 3000u);
  EXPECT_EQ(d.EntN, 2501);
  EXPECT_EQ(d.EntNo.size(), 3000u);
  EXPECT_EQ(d.EntCirc.size(), 1000u);
  ASSERT_TRUE(d.OpenTempFile(dir.U16("many.txt")));
  EXPECT_EQ(d.EntLineN, 5000);
  EXPECT_EQ(d.EntLine.size(), 5000u);
  EXPECT_EQ(d.EntN, 5002);
  EXPECT_EQ(d.EntNo.size(), 6000u);
  EXPECT_EQ(d.EntLine[2499].x1, 2499);
  EXPECT_EQ(d.EntLine[4999].x1, 2499);
  EXPECT_EQ(d.EntNo[5001].yn, kKindCircle);
  EXPECT_EQ(d.EntNo[5001].no, 1);
}

// Line records of ASCII lines are read straight from the file's bytes; every other line is
// widened and parsed. Reading a file must leave the object exactly as parsing its lines one by
// one does: lines of every shape, with the records that change how a line is stored (polyline
// and dimension groups, marks, point numbers) between them.
TEST(ExchangeFrame, ReadingAFileEqualsParsingItsLines) {
  std::mt19937 rng(3);
  const char16_t* const numbers[] = {u"0",
                                     u"-12.5",
                                     u"13903.1393854697",
                                     u"-36372.7316367563",
                                     u"1e3",
                                     u".5",
                                     u"+7",
                                     u"-",
                                     u".",
                                     u"1.2.3",
                                     u"00012",
                                     u"5!"};
  const char16_t* const others[] = {u"msg",
                                    u"#",
                                    u"pl",
                                    u"z1",
                                    u"z3",
                                    u"hhp5",
                                    u"lc3",
                                    u"lg2",
                                    u"ci 1 2 3",
                                    u"cs 1 2 3 4 \"t",
                                    u"ch 1 2 3 4 \"\u6587\u5B57",
                                    u"hn 1 2 3",
                                    u"pt 1 2 3",
                                    u"",
                                    u"   ",
                                    u"1=2 3 4",
                                    u"1 2\"3 4",
                                    u"1=2 3 4 5",
                                    u"1 2\x01 3 4",
                                    u"1 2 3\t4"};
  const char16_t* const gaps[] = {u" ", u" ", u" ", u"  ", u"\t", u" \t "};
  std::vector<std::u16string> lines;
  for (int k = 0; k < 20000; ++k) {
    if (rng() % 3 == 0) {
      lines.push_back(others[rng() % std::size(others)]);
      continue;
    }
    // Mostly four numbers; sometimes three or five, a leading or a trailing blank.
    const int count = rng() % 10 == 0 ? 3 + static_cast<int>(rng() % 3) : 4;
    std::u16string line = rng() % 20 == 0 ? u" " : u"";
    for (int t = 0; t < count; ++t) {
      if (t > 0) line += gaps[rng() % std::size(gaps)];
      line += numbers[rng() % 4 == 0 ? rng() % std::size(numbers) : 2 + rng() % 2];
    }
    if (rng() % 20 == 0) line += u" ";
    lines.push_back(line);
  }
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
    std::string bytes = utf8 ? kBom : "";
    for (const auto& line : lines)
      bytes += (utf8 ? MyFunc::EncodeUtf8(line) : MyFunc::EncodeAnsi(line)) + "\r\n";
    TempDir dir;
    WriteBytes(dir / "mixed.txt", bytes);
    TJGdata read, parsed;
    ASSERT_TRUE(read.OpenTempFile(dir.U16("mixed.txt")));
    for (const auto& line : lines) I::ParseLine(parsed, line);

    ASSERT_EQ(read.EntN, parsed.EntN);
    for (int32_t i = 0; i < read.EntN; ++i) {
      ASSERT_EQ(read.EntNo[i].yn, parsed.EntNo[i].yn) << "entry " << i;
      ASSERT_EQ(read.EntNo[i].no, parsed.EntNo[i].no) << "entry " << i;
    }
    ASSERT_EQ(read.EntLineN, parsed.EntLineN);
    auto same = [](const TJwwEntLine& a, const TJwwEntLine& b) {
      return a.att.IPNo == b.att.IPNo && a.att.Col == b.att.Col && a.att.Attr == b.att.Attr &&
             a.att.LGrp == b.att.LGrp && a.CrvNo == b.CrvNo && a.x1 == b.x1 && a.y1 == b.y1 &&
             a.x2 == b.x2 && a.y2 == b.y2;
    };
    for (int32_t i = 0; i < read.EntLineN; ++i)
      ASSERT_TRUE(same(read.EntLine[i], parsed.EntLine[i])) << "line " << i;
    ASSERT_EQ(read.EntDimN, parsed.EntDimN);
    for (int32_t i = 0; i < read.EntDimN; ++i)
      ASSERT_TRUE(same(read.EntDim[i].lin, parsed.EntDim[i].lin)) << "dimension " << i;
    EXPECT_TRUE(same(read.EntSunLine, parsed.EntSunLine));
    EXPECT_EQ(read.EntCircN, parsed.EntCircN);
    EXPECT_EQ(read.EntTextN, parsed.EntTextN);
    EXPECT_EQ(read.ZumenFile, parsed.ZumenFile);
    EXPECT_EQ(I::w_Attr(read), I::w_Attr(parsed));
    EXPECT_EQ(I::w_IPNo(read), I::w_IPNo(parsed));
    EXPECT_EQ(I::w_CrvNo(read), I::w_CrvNo(parsed));
    EXPECT_EQ(I::w_CrvFl(read), I::w_CrvFl(parsed));
    EXPECT_EQ(I::w_DimFl(read), I::w_DimFl(parsed));
    // The file has lines of every kind, and most are line records.
    EXPECT_GT(read.EntLineN, 10000);
    EXPECT_GT(read.EntDimN, 50);
  }
}

TEST(ExchangeFrame, StoppedOutputSavesHq) {
  TempDir dir;
  TJGdata d;
  d.SendMem(u"1 2 3 4");
  d.StopJwwGaibu();
  ASSERT_TRUE(d.SaveTempFile(dir.U16("x.txt")));
  EXPECT_EQ(ReadBytes(dir / "x.txt"), "hq\r\n");
}

TEST(ExchangeFrame, AFailedSaveLeavesTheHostNothingToDraw) {
  // The host must never read its own input back as commands: when the new file cannot be
  // written, "nothing to draw" takes the old one's place (a file that is gone altogether would
  // leave the host to guess), and no temporary file stays. Every ask of the step fails here, so
  // "hq" cannot be written afresh either: the old file is overwritten in place, its mark kept.
  for (auto step : {MyFunc::FileStep::Open, MyFunc::FileStep::Write, MyFunc::FileStep::Flush,
                    MyFunc::FileStep::Move}) {
    SCOPED_TRACE(static_cast<int>(step));
    TempDir dir;
    WriteBytes(dir / "JWC_TEMP.TXT", "\xEF\xBB\xBFhp1 1 1\r\n");
    TJGdata d;
    d.OpenTempFile(dir.U16("JWC_TEMP.TXT"));
    d.SendMem(u"1 2 3 4");
    static MyFunc::FileStep failing;
    failing = step;
    MyFunc::SetFileFaultHookForTesting([](MyFunc::FileStep s) { return s == failing; });
    EXPECT_FALSE(d.SaveTempFile(dir.U16("JWC_TEMP.TXT")));
    MyFunc::SetFileFaultHookForTesting(nullptr);
    EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), "\xEF\xBB\xBFhq\r\n");
    EXPECT_EQ(tovrin_test::EntryCount(dir.path()), 1u);
  }
}

}  // namespace
