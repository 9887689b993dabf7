// The records of an exchange file one line at a time: the row of the reader's table that takes a
// line, its kind, the fields that are not what the writer writes, the host's own records, the
// state carried from line to line; and, over every exchange file among the fixtures, agreement
// with what the reader does with each line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "PrivateAccess.h"
#include "Records.h"
#include "TextFile.h"

namespace JwwGaibu {

void PrintTo(TRecordKind k, std::ostream* os) {
  *os << RecordKindName(k);
}

namespace {

using K = TRecordKind;
using P = TFieldProblemKind;
using I = TJGdataAccess;

struct Problem {
  int index;
  P what;
  bool operator==(const TFieldProblem& p) const { return index == p.index && what == p.what; }
};

struct Case {
  const char16_t* line;
  K kind;
  int row;
  std::vector<Problem> problems = {};
  const char16_t* text = u"";
};

std::string Show(const char16_t* s) {
  return MyFunc::Utf16ToUtf8(s);
}

void ExpectRecord(const Case& c, const TRecord& r) {
  SCOPED_TRACE("\"" + Show(c.line) + "\"");
  EXPECT_EQ(r.kind, c.kind);
  EXPECT_EQ(r.row, c.row);
  ASSERT_EQ(r.problems.size(), c.problems.size());
  for (std::size_t i = 0; i < c.problems.size(); ++i) {
    EXPECT_TRUE(c.problems[i] == r.problems[i])
        << "problem " << i << ": token " << r.problems[i].index << ", "
        << FieldProblemText(r.problems[i].what);
  }
  EXPECT_EQ(r.text, std::u16string(c.text));
}

// One line each, at the start of a file. Every row of the table has a line of its own here.
const std::vector<Case> kLines = {
    {u"file=C:\\図面\\平面図 1", K::FileName, 1},
    {u"hk 30", K::AxisAngle, 2},
    {u"hk 30 40", K::AxisAngle, 2, {{2, P::Extra}}},
    {u"hs 1 2 1 1 1 1 1 1 1 1 1 1 1 1 1 1", K::LayerGroupScales, 3},
    {u"hzs 420 297", K::SheetSize, 4},
    {u"hcw 1 2 3.5 4 5 6 7 8 9 10", K::TextKindWidths, 5},
    {u"hch 1 2 4.5 4 5 6 7 8 9 10", K::TextKindHeights, 6},
    {u"hcd 0 0 0.5 0 0 0 0 0 0 0", K::TextKindSpacings, 7},
    {u"hcc 1 2 3 4 5 6 7 8 9 1", K::TextKindColours, 8},
    {u"hcc 1 2.5 3 4 5 6 7 8 9 x", K::TextKindColours, 8, {{2, P::NotWhole}, {10, P::NotANumber}}},
    {u"bz", K::SheetFlag, 9},
    {u"hn 0 0 100 100", K::Area, 10},
    {u"hrgb 0 255 65280 16711680 0 0 0 0", K::ColourTable, 11},
    {u"hrgb 0 0 0 0 0 0 0 0 0 0.5", K::ColourTable, 11, {{10, P::NotWhole}}},
    {u"lgn外構", K::LayerGroupName, 12},
    {u"lyn 柱 壁", K::LayerName, 13},
    {u"lg1", K::LayerGroup, 14},
    {u"lgA 1", K::LayerGroup, 14},
    {u"lgZ", K::LayerGroup, 14, {{0, P::BadKey}}},
    {u"lg12", K::LayerGroup, 14, {{0, P::BadKey}}},
    {u"lyF", K::Layer, 15},
    {u"lc2", K::Colour, 16},
    {u"lc10 255", K::Colour, 16},
    {u"lc10", K::Colour, 16},
    {u"lc10 1.5", K::Colour, 16, {{1, P::NotWhole}}},
    {u"lc3 255", K::Colour, 16, {{1, P::Extra}}},
    {u"lc", K::Colour, 16, {{0, P::BadKey}}},
    {u"lt1", K::LineType, 17},
    {u"lw3", K::LineWidth, 18},
    {u"lwx", K::LineWidth, 18, {{0, P::BadKey}}},
    {u"cn\"$ＭＳ 明朝", K::Font, 19},
    {u"cn3", K::TextKind, 20},
    {u"cn0 2.5 2.5 0.5 7", K::TextKind, 20},
    {u"cn0 2.5 2.5", K::TextKind, 20, {{3, P::TooFew}}},
    {u"cn0 2.5 2.5 0.5 7.5", K::TextKind, 20, {{4, P::NotWhole}}},
    {u"cc1", K::TextCc, 21},
    {u"cc9", K::TextCc, 21, {{0, P::BadKey}}},
    {u"z1", K::EntityMark, 22},
    {u"pn4", K::PointColour, 23},
    {u"pl", K::PolylineStart, 24},
    {u"msg", K::DimensionStart, 25},
    {u"#", K::GroupEnd, 26},
    {u"# 1", K::GroupEnd, 26, {{1, P::Extra}}},
    {u"hp1 10 20", K::IndicatedPoint, 27},
    {u"hp2ln 30 40", K::IndicatedPoint, 27},
    {u"hp3- 1 2", K::IndicatedPoint, 27},
    {u"hp100 1 2", K::IndicatedPoint, 27, {{0, P::BadKey}}},
    {u"hp1 INF 2", K::IndicatedPoint, 27, {{1, P::NotFinite}}},
    {u"hhp1", K::NextEntityPoint, 28},
    {u"hhp5ci", K::NextEntityPoint, 28},
    {u"hhp5xy", K::NextEntityPoint, 28, {{0, P::BadKey}}},
    {u"ci 50 50 10", K::Circle, 29},
    {u"ci 50 50 20 0 90 1 0", K::Arc, 30},
    {u"ci 50 50 20 0 90 1 0 5", K::Arc, 30, {{8, P::Extra}}},
    {u"ch 0 0 1 0 \"文字 テキスト", K::Text, 31},
    {u"cs 0 -10 1 0 \"寸法でない \"cs\"", K::Text, 31},
    {u"ch 0 0 1 0 5 \"x", K::Text, 31, {{6, P::Extra}}},
    {u"pt 5 5", K::Point, 32},
    {u"pt 6 6 2 45 3", K::Mark, 33},
    {u"pt 6 6 2 45 3.5", K::Mark, 33, {{5, P::NotWhole}}},
    {u"BL 1 1 ブロック", K::Block, 34},
    {u"sl 0 0 10 0", K::Solid2, 35},
    {u"sl 0 0 10 0 10 10", K::Solid3, 36},
    {u"sl 0 0 10 0 10 10 0 10", K::Solid4, 37},
    {u"sl 0 0 10 0 10 10 0 10 3", K::Solid4, 37, {{9, P::Extra}}},
    {u"sc 0 0 5 1 0 0 360 0", K::SolidC, 38},
    {u"se 0 0 5 1 0 0 360 100", K::SolidE, 39},
    {u"so 0 0 5 1 0 0 360 2", K::SolidO, 40},
    {u"sg 0 0 5 1 0 0 360 3", K::SolidG, 41},
    {u"sg 0 0 5 1 0 0 360 NAN", K::SolidG, 41, {{8, P::NotFinite}}},
    {u"0 0 100 0", K::Line, 42},
    {u"-1.5E-5 +2 3. .5", K::Line, 42},
    // Whatever four tokens no earlier row took make a line to the reader, the key a number.
    {u"hn 1 2 3", K::Line, 42, {{0, P::NotANumber}}},
    {u"1e400 0 0 0", K::Line, 42, {{0, P::NotFinite}}},
    {u"0 0 2147483648 x1", K::Line, 42, {{3, P::NotANumber}}},
    // Lines no row takes.
    {u"", K::Empty, 0},
    {u"   \t ", K::Empty, 0},
    {u"\"", K::Empty, 0},
    {u"ci 50 50 10 ", K::None, 0},
    {u"xyz 1 2", K::None, 0},
    {u"pt 1 2 3 4", K::None, 0},
    // The host's records. The row is still what the reader would do with the line.
    {u"h#v1.2  a note", K::Note, 0, {}, u"v1.2  a note"},
    {u"h#file=x", K::Note, 1, {}, u"file=x"},
    {u"heSomething went wrong", K::ErrorMessage, 0, {}, u"Something went wrong"},
    {u"he 1 2 3", K::ErrorMessage, 42, {}, u" 1 2 3"},
    {u"hd", K::DeleteSelection, 0},
    {u"hd 1", K::DeleteSelection, 0, {{1, P::Extra}}},
    {u"hr", K::Repeat, 0},
    {u"h/sub/NEXT.bat", K::Chain, 0, {}, u"sub/NEXT.bat"},
    {u"h/", K::Chain, 0, {{0, P::BadKey}}},
    {u"hq", K::EmptyOutput, 0},
    {u"hq 1.5 -2", K::EmptyOutput, 0, {{1, P::Extra}}},
};

TEST(ClassifyRecord, EachLineItsRowKindAndProblems) {
  for (const Case& c : kLines) ExpectRecord(c, ClassifyRecord(c.line));
}

TEST(ClassifyRecord, EveryRowOfTheTableHasALineAbove) {
  const std::span<const TRecordKind> rows = RecordRowKinds();
  ASSERT_EQ(rows.size(), 42u);
  std::set<int> covered;
  for (const Case& c : kLines) {
    const std::size_t row = static_cast<std::size_t>(c.row);
    // The kind of a table row's line is that row's, but for the host's records.
    if (c.row != 0 && c.kind < K::Note) {
      covered.insert(c.row);
      EXPECT_EQ(rows[row - 1], c.kind) << "row " << c.row;
    }
  }
  for (int row = 1; row <= static_cast<int>(rows.size()); ++row)
    EXPECT_TRUE(covered.count(row)) << "row " << row << " has no line in kLines";
}

TEST(ClassifyRecord, TokensAreTheReadersTokens) {
  const TRecord r = ClassifyRecord(u"  ch\t1  2 3 4 \"a \"b\"\t c");
  const std::vector<std::u16string> want{u"ch", u"1", u"2", u"3", u"4", u"a \"b\" c"};
  EXPECT_EQ(r.tokens, want);
  EXPECT_TRUE(ClassifyRecord(u" ").tokens.empty());
}

// Lines after each other: the groups and the dimension text on a line of its own.
TEST(RecordClassifier, CarriesTheReadersStateFromLineToLine) {
  const struct {
    std::vector<Case> lines;
    const char* why;
  } sequences[] = {
      {{{u"msg", K::DimensionStart, 25},
        {u"0 -20 30 -20", K::DimensionLine, 42},
        {u"cs 15 -22 1 0 \"30", K::Dimension, 31},
        {u"0 0 1 0", K::Line, 42}},
       "a dimension group: its line, its text record, then an ordinary line"},
      {{{u"msg", K::DimensionStart, 25},
        {u"cs 15 -22 1 0 \"", K::Dimension, 31},
        {u" 30 mm", K::DimensionText, 0, {}, u" 30 mm"}},
       "the library's writer puts the text on the next line"},
      {{{u"msg", K::DimensionStart, 25},
        {u"cs 1 1 1 0 \"", K::Dimension, 31},
        {u"hd", K::DimensionText, 0, {}, u"hd"}},
       "that line is the text even when it reads as a host's record"},
      {{{u"msg", K::DimensionStart, 25},
        {u"cs 1 1 1 0 \"", K::Dimension, 31},
        {u"#", K::GroupEnd, 26},
        {u"30", K::None, 0}},
       "a line that a row takes stays that record, and the wait is over"},
      {{{u"msg", K::DimensionStart, 25},
        {u"cs 1 1 1 0 \"", K::Dimension, 31},
        {u"", K::Empty, 0},
        {u"30", K::None, 0}},
       "an empty line ends the wait"},
      {{{u"msg", K::DimensionStart, 25},
        {u"ch 0 0 1 0 \"x", K::Text, 31},
        {u"cs 0 0 1 0 \"y", K::Text, 31},
        {u"0 0 1 0", K::Line, 42}},
       "a text of another key ends the dimension group"},
      {{{u"msg", K::DimensionStart, 25},
        {u"lc3", K::Colour, 16},
        {u"0 0 1 0", K::DimensionLine, 42},
        {u"pl", K::PolylineStart, 24},
        {u"0 0 1 0", K::Line, 42}},
       "attribute records leave a dimension group open; pl ends it"},
  };
  for (const auto& s : sequences) {
    SCOPED_TRACE(s.why);
    TRecordClassifier c;
    for (const Case& line : s.lines) ExpectRecord(line, c.Next(line.line));
  }
}

TEST(RecordClassifier, KnowsWhenAPolylineGroupEnds) {
  const struct {
    const char16_t* line;
    bool polyline;
  } lines[] = {
      {u"pl", true},        {u"0 0 1 0", true}, {u"z1", true},   {u"1 0 2 0", true},
      {u"lc3", false},      {u"pl", true},      {u"#", false},   {u"pl", true},
      {u"ci 0 0 1", false}, {u"pl", true},      {u"msg", false},
  };
  TRecordClassifier c;
  for (const auto& l : lines) {
    c.Next(l.line);
    EXPECT_EQ(c.InPolyline(), l.polyline) << "after " << Show(l.line);
  }
  EXPECT_TRUE(c.InDimension());
}

// ---- Agreement with the reader over the fixtures ------------------------------------------------

// The entity kinds that the reader may store for a record of a kind: a solid whose corners
// coincide is stored with fewer.
std::vector<int32_t> Stores(TRecordKind k) {
  switch (k) {
    case K::Line:
      return {kKindLine};
    case K::Circle:
      return {kKindCircle};
    case K::Arc:
      return {kKindArc};
    case K::Text:
      return {kKindText};
    case K::Point:
      return {kKindPoint};
    case K::Mark:
      return {kKindMark};
    case K::Dimension:
      return {kKindDim};
    case K::Block:
      return {kKindBlock};
    case K::Solid2:
      return {kKindSolid2};
    case K::Solid3:
      return {kKindSolid2, kKindSolid3};
    case K::Solid4:
      return {kKindSolid2, kKindSolid3, kKindSolid4};
    case K::SolidC:
      return {kKindSolidC};
    case K::SolidE:
      return {kKindSolidE};
    case K::SolidO:
      return {kKindSolidO};
    case K::SolidG:
      return {kKindSolidG};
    default:
      return {};
  }
}

std::vector<std::filesystem::path> ExchangeFixtures() {
  namespace fs = std::filesystem;
  const fs::path data(TOVRIN_TEST_DATA_DIR);
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(data)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".txt" || ext == ".TXT")) files.push_back(e.path());
  }
  for (const auto& e : fs::directory_iterator(data / ".." / ".." / "fuzz" / "corpus" / "exchange"))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Line by line through the reader and the classifier side by side: after each line the reader
// has stored an entity exactly when the classifier named an entity record, of a kind that record
// stores; a dimension text on its own line became the last dimension's text; and the groups and
// the wait for a text stand as the reader's own flags say.
TEST(RecordClassifier, AgreesWithTheReaderOnEveryFixture) {
  const auto files = ExchangeFixtures();
  ASSERT_GT(files.size(), 20u);
  int entities = 0, texts = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    MyFunc::TextEncoding encoding;
    std::vector<std::u16string> lines;
    ASSERT_TRUE(MyFunc::ReadTextFile(file.u16string(), encoding, lines));
    TJGdata d;
    TRecordClassifier c;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      SCOPED_TRACE("line " + std::to_string(n + 1) + ": " + MyFunc::Utf16ToUtf8(lines[n]));
      const int32_t before = d.EntN;
      I::ParseLine(d, lines[n]);
      const TRecord r = c.Next(lines[n]);
      EXPECT_EQ(c.InPolyline(), I::w_CrvFl(d));
      EXPECT_EQ(c.InDimension(), I::w_DimFl(d));
      EXPECT_EQ(c.WaitsForText(), I::w_DimTxtNo(d) != 0);
      // A host's record on a line that a row takes: the reader did what the row says, which the
      // table of single lines covers.
      if (r.kind >= K::Note && r.row != 0) continue;
      const std::vector<int32_t> stores = Stores(r.kind);
      if (stores.empty()) {
        EXPECT_EQ(d.EntN, before) << RecordKindName(r.kind);
      } else {
        ASSERT_EQ(d.EntN, before + 1) << RecordKindName(r.kind);
        EXPECT_NE(std::find(stores.begin(), stores.end(), d.EntNo[before].yn), stores.end())
            << RecordKindName(r.kind) << " stored as kind " << d.EntNo[before].yn;
        ++entities;
      }
      if (r.kind == K::DimensionText) {
        EXPECT_EQ(d.EntDim[d.EntDimN - 1].txt.st, r.text);
        ++texts;
      }
    }
  }
  // The fixtures hold entities of every kind, a dimension text on a line of its own among them.
  EXPECT_GT(entities, 100);
  EXPECT_GT(texts, 0);
}

// What the library writes, with every output command and the replay of every kind, is never a
// record that only the host writes: a tool that writes through the library hands the host nothing
// of its own input back.
TEST(RecordWriter, TheLibraryWritesNoRecordThatOnlyTheHostWrites) {
  TJGdata d;
  d.S_Init();
  d.A_Line(0, 0, 10, 0);
  d.A_Circle(0, 0, 5);
  d.A_Arc(0, 0, 5, 0, 90, 1, 0);
  d.A_Text(1, 0, 0, 1, 0, u"文字");
  d.A_Ten(1, 1);
  d.A_Mark(1, 1, 1, 0, 3);
  d.A_Dim(0, 0, 10, 0, 5, 1, 1, 0, u"10");
  d.A_Solid2(0, 0, 1, 0);
  d.A_Solid3(0, 0, 1, 0, 0, 1);
  d.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  d.A_SolidC(0, 0, 1, 1, 0, 0, 360, 0);
  d.A_SolidD(0, 0, 1, 1, 0, 0, 360, 0);
  d.A_SolidO(0, 0, 2, 1, 0, 0, 360, 1);
  d.A_SolidG(0, 0, 2, 1, 0, 0, 360, 1);
  d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  d.S_PLineStart();
  d.S_PLineSet(0, 0, 1, 1);
  d.S_PLineEnd();
  d.S_Area();
  d.S_Comment(u"メモ");
  d.S_Error(u"エラー");
  d.S_Delete();
  TRecordClassifier classify;
  std::set<TRecordWriter> writers;
  for (int32_t i = 0; i < d.t_MemN; ++i) {
    const TRecord r = classify.Next(d.t_Mem[static_cast<std::size_t>(i)]);
    EXPECT_NE(RecordWriter(r.kind), TRecordWriter::Host)
        << MyFunc::Utf16ToUtf8(d.t_Mem[static_cast<std::size_t>(i)]);
    writers.insert(RecordWriter(r.kind));
  }
  EXPECT_EQ(writers, (std::set<TRecordWriter>{TRecordWriter::Tool, TRecordWriter::Both}));
  // And what only the host writes.
  for (const char16_t* host : {u"hk 30", u"hp1 0 0", u"hhp1ln", u"file=C:\\a.jww", u"BL 1 1 扉"})
    EXPECT_EQ(RecordWriter(ClassifyRecord(host).kind), TRecordWriter::Host)
        << MyFunc::Utf16ToUtf8(host);
}

}  // namespace
}  // namespace JwwGaibu
