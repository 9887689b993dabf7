// The second half of ParseLine: what a tokenized line of the exchange file means.
//
// The dispatch is the table below, tested from the top: the first row whose key test and count
// test both hold is carried out and the line is done. A key that passes its key test but fails its
// count test goes on down the table, so any line of exactly four tokens that no earlier row took
// ends in the last row as a line record, whatever its key. Rows whose keys overlap are ordered so
// that the longer key comes first ("lgn" before "lg", "cn$" before "cn").
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "ReaderRows.h"

namespace JwwGaibu {

namespace {

using R = TJGdataReader;

enum class KeyTest { Is, BeginsWith, Contains, IsOneOf, Any };
enum class CountTest { Any, Equal, AtLeast };

struct DispatchRow {
  KeyTest keyTest;
  std::array<std::u16string_view, 10> keys;
  CountTest countTest;
  int32_t count;
  TJGdataReader::Row run;
};

using KT = KeyTest;
using CT = CountTest;

// clang-format off
const DispatchRow kRows[] = {
  /*  1 */ {KT::Contains,   {u"file="}, CT::Any,      0, &R::FileName},
  /*  2 */ {KT::Is,         {u"hk"},    CT::AtLeast,  2, &R::AxisAngle},
  /*  3 */ {KT::Is,         {u"hs"},    CT::AtLeast, 17, &R::LayerGroupScales},
  /*  4 */ {KT::Is,         {u"hzs"},   CT::AtLeast,  3, &R::SheetSize},
  /*  5 */ {KT::Is,         {u"hcw"},   CT::AtLeast, 11, &R::TextKindWidths},
  /*  6 */ {KT::Is,         {u"hch"},   CT::AtLeast, 11, &R::TextKindHeights},
  /*  7 */ {KT::Is,         {u"hcd"},   CT::AtLeast, 11, &R::TextKindSpacings},
  /*  8 */ {KT::Is,         {u"hcc"},   CT::AtLeast, 11, &R::TextKindColours},
  /*  9 */ {KT::Is,         {u"bz"},    CT::Any,      0, &R::SheetFlag},
  /* 10 */ {KT::Is,         {u"hn"},    CT::AtLeast,  5, &R::Area},
  /* 11 */ {KT::Is,         {u"hrgb"},  CT::AtLeast,  9, &R::ColourTable},
  /* 12 */ {KT::BeginsWith, {u"lgn"},   CT::Any,      0, &R::LayerGroupName},
  /* 13 */ {KT::BeginsWith, {u"lyn"},   CT::Any,      0, &R::LayerName},
  /* 14 */ {KT::BeginsWith, {u"lg"},    CT::Any,      0, &R::LayerGroup},
  /* 15 */ {KT::BeginsWith, {u"ly"},    CT::Any,      0, &R::Layer},
  /* 16 */ {KT::BeginsWith, {u"lc"},    CT::Any,      0, &R::Colour},
  /* 17 */ {KT::BeginsWith, {u"lt"},    CT::Any,      0, &R::LineType},
  /* 18 */ {KT::BeginsWith, {u"lw"},    CT::Any,      0, &R::LineWidth},
  /* 19 */ {KT::BeginsWith, {u"cn$"},   CT::Any,      0, &R::Font},
  /* 20 */ {KT::BeginsWith, {u"cn"},    CT::Any,      0, &R::TextKind},
  /* 21 */ {KT::BeginsWith, {u"cc"},    CT::Any,      0, &R::TextCc},
  /* 22 */ {KT::IsOneOf,    {u"z1", u"z2", u"z3", u"z4", u"z5"}, CT::Any, 0, &R::EntityMark},
  /* 23 */ {KT::BeginsWith, {u"pn"},    CT::Any,      0, &R::PointColour},
  /* 24 */ {KT::Is,         {u"pl"},    CT::Any,      0, &R::PolylineStart},
  /* 25 */ {KT::Is,         {u"msg"},   CT::Any,      0, &R::DimensionStart},
  /* 26 */ {KT::Is,         {u"#"},     CT::Any,      0, &R::GroupEnd},
  /* 27 */ {KT::BeginsWith, {u"hp"},    CT::AtLeast,  3, &R::IndicatedPoint},
  /* 28 */ {KT::BeginsWith, {u"hhp"},   CT::Any,      0, &R::NextEntityPoint},
  /* 29 */ {KT::Is,         {u"ci"},    CT::Equal,    4, &R::Circle},
  /* 30 */ {KT::Is,         {u"ci"},    CT::AtLeast,  8, &R::Arc},
  /* 31 */ {KT::IsOneOf,    {u"ch", u"cv", u"cs", u"cr", u"co", u"cp", u"ct", u"ck", u"cz", u"c2"},
                                        CT::AtLeast,  6, &R::TextOrDimension},
  /* 32 */ {KT::Is,         {u"pt"},    CT::Equal,    3, &R::Point},
  /* 33 */ {KT::Is,         {u"pt"},    CT::AtLeast,  6, &R::Mark},
  /* 34 */ {KT::Is,         {u"BL"},    CT::AtLeast,  4, &R::Block},
  /* 35 */ {KT::Is,         {u"sl"},    CT::Equal,    5, &R::Solid2},
  /* 36 */ {KT::Is,         {u"sl"},    CT::Equal,    7, &R::Solid3},
  /* 37 */ {KT::Is,         {u"sl"},    CT::AtLeast,  9, &R::Solid4},
  /* 38 */ {KT::Is,         {u"sc"},    CT::AtLeast,  9, &R::SolidC},
  /* 39 */ {KT::Is,         {u"se"},    CT::AtLeast,  9, &R::SolidE},
  /* 40 */ {KT::Is,         {u"so"},    CT::AtLeast,  9, &R::SolidO},
  /* 41 */ {KT::Is,         {u"sg"},    CT::AtLeast,  9, &R::SolidG},
  /* 42 */ {KT::Any,        {},         CT::Equal,    4, &R::LineOrDimensionLine},
};
// clang-format on
constexpr int32_t kRowCount = static_cast<int32_t>(sizeof kRows / sizeof kRows[0]);

bool KeyPasses(const DispatchRow& row, std::u16string_view key) {
  // Tested in the order of how often the rows are met.
  if (row.keyTest == KT::Any) return true;
  if (row.keyTest == KT::Is) return key == row.keys[0];
  if (row.keyTest == KT::BeginsWith) return key.substr(0, row.keys[0].size()) == row.keys[0];
  if (row.keyTest == KT::IsOneOf) {
    for (std::u16string_view k : row.keys)
      if (!k.empty() && key == k) return true;
    return false;
  }
  return key.find(row.keys[0]) != std::u16string_view::npos;  // KT::Contains
}

// The first four units of a key, one per 16-bit lane, the first in the lowest; zeros after the
// key's end. Without branches that depend on the key's length.
uint64_t FirstFour(std::u16string_view key) {
  const std::size_t n = key.size();
  if (n == 0) return 0;
  uint64_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const uint64_t unit = key[std::min(i, n - 1)];
    v |= (i < n ? unit : 0) << (16 * i);
  }
  return v;
}

// The token counts that pass a row's count test, as a range.
struct CountRange {
  int32_t least;
  int32_t most;
};

CountRange CountsOf(const DispatchRow& row) {
  switch (row.countTest) {
    case CT::Equal:
      return {row.count, row.count};
    case CT::AtLeast:
      return {row.count, INT32_MAX};
    case CT::Any:
      break;
  }
  return {INT32_MIN, INT32_MAX};
}

// Most keys can pass only a few rows' key tests: the rows worth testing for each first unit of a
// key, in table order, each with the counts that pass its count test. Keys of the tokenizer's
// plain lines hold no double quote and no equals sign, so rows whose key text holds one ("file=")
// are left out for them. This keeps the common line record (a number as its key) down to the one
// row that takes it, without changing which row wins.
//
// Key texts of up to four units (all but "file=") are compared as one word each: the key's first
// four units packed into 16-bit lanes (FirstFour), masked to the text's length for "begins with".
// A row that is one of several keys gives one candidate per key. Comparing unit by unit would
// mispredict a branch at a different unit for every other key.
class RowIndex {
 public:
  struct Candidate {
    const DispatchRow* row;
    CountRange counts;
    KeyTest test;        // the row's, Is for each key of IsOneOf
    bool packed;         // text and mask below stand for the key text
    std::size_t length;  // of the key text
    uint64_t text;
    uint64_t mask;
  };

  // Out of line: built once, it should not weigh on every look-up's registers.
  [[gnu::noinline]] RowIndex() {
    for (int plain = 0; plain <= 1; ++plain) {
      for (int first = 0; first <= kOther; ++first) {
        std::vector<Candidate>& rows =
            rows_[static_cast<std::size_t>(plain)][static_cast<std::size_t>(first)];
        for (int32_t r = 0; r < kRowCount; ++r)
          if (Possible(kRows[r], first, plain != 0)) AddCandidates(rows, kRows[r], first);
      }
    }
    // No row before the line row can take four plain tokens with such a key when the first
    // candidate whose count test four tokens pass is the line row itself.
    for (int first = 0; first <= kOther; ++first) {
      for (const Candidate& c : rows_[1][static_cast<std::size_t>(first)]) {
        if (4 < c.counts.least || 4 > c.counts.most) continue;
        fourAreALine_[static_cast<std::size_t>(first)] = c.row->run == &R::LineOrDimensionLine;
        break;
      }
    }
  }
  const std::vector<Candidate>& For(const Tokens& t) const {
    const std::u16string_view key = t.key();
    const char16_t c = key.empty() ? 0 : key[0];
    return rows_[t.plain ? 1 : 0][c < kOther ? c : kOther];
  }
  bool FourPlainTokensAreALine(char16_t first) const {
    return fourAreALine_[first < kOther ? first : kOther];
  }

 private:
  static constexpr int kOther = 128;  // every first unit from U+0080 on

  static void AddCandidates(std::vector<Candidate>& rows, const DispatchRow& row, int first) {
    const Candidate whole{&row, CountsOf(row), row.keyTest, false, 0, 0, 0};
    if (row.keyTest == KT::Any || row.keyTest == KT::Contains) {
      rows.push_back(whole);
      return;
    }
    for (std::u16string_view k : row.keys) {
      // Only the keys that such a first unit can begin.
      if (k.empty() || !(k[0] == first || (first == kOther && k[0] >= kOther))) continue;
      if (k.size() > 4) {
        rows.push_back(whole);
        return;
      }
      const uint64_t mask = k.size() == 4 ? ~uint64_t{0} : (uint64_t{1} << (16 * k.size())) - 1;
      const KeyTest test = row.keyTest == KT::IsOneOf ? KT::Is : row.keyTest;
      rows.push_back({&row, CountsOf(row), test, true, k.size(), FirstFour(k), mask});
    }
  }

  static bool Possible(const DispatchRow& row, int first, bool plain) {
    for (std::u16string_view k : row.keys)
      if (plain && k.find_first_of(u"\"=") != std::u16string_view::npos) return false;
    if (row.keyTest == KT::Any || row.keyTest == KT::Contains) return true;
    for (std::u16string_view k : row.keys)
      if (!k.empty() && (k[0] == first || (first == kOther && k[0] >= kOther))) return true;
    return false;
  }

  std::array<std::array<std::vector<Candidate>, kOther + 1>, 2> rows_;
  std::array<bool, kOther + 1> fourAreALine_{};
};

const RowIndex& TheRowIndex() {
  static const RowIndex index;
  return index;
}

double F(std::u16string_view s) {
  return MyFunc::ToFloat(s);
}
int32_t I(std::u16string_view s) {
  return MyFunc::ToInt(s);
}

// The key without its first n units.
std::u16string_view KeyFrom(std::u16string_view key, std::size_t n) {
  return n < key.size() ? key.substr(n) : std::u16string_view();
}

// A layer group or layer number from the key's unit 2 read as one hexadecimal digit; 0 when it is
// none.
int32_t HexDigitAt2(std::u16string_view key) {
  std::u16string text = u"$";
  if (key.size() > 2) text.push_back(key[2]);
  const int32_t v = I(text);
  return v >= 0 && v <= 15 ? v : 0;
}

template <typename T>
void SetIfInRange(std::vector<T>& a, int32_t index, T value) {
  // The working layer group and layer are 0 ... 15 when the reader set them, but a tool may have
  // set others through the output or store commands before reading; such records are skipped.
  if (index >= 0 && static_cast<std::size_t>(index) < a.size())
    a[static_cast<std::size_t>(index)] = std::move(value);
}

}  // namespace

void TJGdata::ParseRecord(const std::u16string_view* tokens, int32_t count) {
  R::Dispatch(*this, Tokens{tokens, count});
}

void R::Dispatch(TJGdata& d, const Tokens& t) {
  const RowIndex& index = TheRowIndex();
  const std::u16string_view key = t.key();
  const uint64_t four = FirstFour(key);
  // The count test first: it is the cheaper one, and both must hold.
  for (const RowIndex::Candidate& c : index.For(t)) {
    if (t.c < c.counts.least || t.c > c.counts.most) continue;
    bool passes;
    if (c.test == KT::Any) {
      passes = true;
    } else if (c.packed) {
      const bool length = c.test == KT::Is ? key.size() == c.length : key.size() >= c.length;
      passes = length & ((four & c.mask) == c.text);
    } else {
      passes = KeyPasses(*c.row, key);
    }
    if (passes) {
      c.row->run(d, t);
      return;
    }
  }
}

bool R::FourPlainTokensAreALine(char16_t first) {
  return TheRowIndex().FourPlainTokensAreALine(first);
}

// ---- Header records ----------------------------------------------------------------------------

void R::FileName(TJGdata& d, const Tokens& t) {
  // The equals sign switched the tokenizer to literal mode, so the key is the whole line.
  d.ZumenFile = std::u16string(KeyFrom(t.key(), 5));
}

void R::AxisAngle(TJGdata& d, const Tokens& t) {
  d.Jikukaku = F(t[1]);
}

void R::LayerGroupScales(TJGdata& d, const Tokens& t) {
  for (int32_t k = 0; k < 16; ++k) d.LGrpScale[static_cast<std::size_t>(k)] = F(t[k + 1]);
}

void R::SheetSize(TJGdata& d, const Tokens& t) {
  d.ZumenXsize = F(t[1]);
  d.ZumenYsize = F(t[2]);
}

void R::TextKindWidths(TJGdata& d, const Tokens& t) {
  for (int32_t k = 1; k <= 10; ++k) d.Mojisyu[static_cast<std::size_t>(k)].mw = F(t[k]);
}

void R::TextKindHeights(TJGdata& d, const Tokens& t) {
  for (int32_t k = 1; k <= 10; ++k) d.Mojisyu[static_cast<std::size_t>(k)].mh = F(t[k]);
}

void R::TextKindSpacings(TJGdata& d, const Tokens& t) {
  for (int32_t k = 1; k <= 10; ++k) d.Mojisyu[static_cast<std::size_t>(k)].md = F(t[k]);
}

void R::TextKindColours(TJGdata& d, const Tokens& t) {
  for (int32_t k = 1; k <= 10; ++k) d.Mojisyu[static_cast<std::size_t>(k)].mc = I(t[k]);
}

void R::SheetFlag(TJGdata& d, const Tokens&) {
  d.Zusun = true;
}

void R::Area(TJGdata& d, const Tokens& t) {
  d.AreaX1 = F(t[1]);
  d.AreaY1 = F(t[2]);
  d.AreaX2 = F(t[3]);
  d.AreaY2 = F(t[4]);
}

void R::ColourTable(TJGdata& d, const Tokens& t) {
  // As many entries as the record has values, from entry 0 on; values past the table's 356
  // entries are ignored.
  const int32_t n = std::min<int32_t>(t.c - 1, static_cast<int32_t>(d.RGB.size()));
  for (int32_t k = 1; k <= n; ++k) d.RGB[static_cast<std::size_t>(k - 1)] = I(t[k]);
}

// ---- Layer groups and layers
// ----------------------------------------------------------------------

namespace {
// The name is the rest of the key and every value, each after one blank.
std::u16string NameOf(const Tokens& t) {
  std::u16string name(KeyFrom(t.key(), 3));
  for (int32_t k = 1; k < t.c; ++k) {
    name.push_back(u' ');
    name.append(t[k]);
  }
  return name;
}
}  // namespace

void R::LayerGroupName(TJGdata& d, const Tokens& t) {
  SetIfInRange(d.LGrpName, d.w_LGrp, NameOf(t));
}

void R::LayerName(TJGdata& d, const Tokens& t) {
  SetIfInRange(d.LayName, d.w_LGrp * 16 + d.w_Lay, NameOf(t));
}

// The first record of each attribute in the file is also the host's current value.
#define TOVRIN_FIRST_VALUE(flag, current, value) \
  if (d.flag) {                                  \
    d.current = (value);                         \
    d.flag = false;                              \
  }

void R::LayerGroup(TJGdata& d, const Tokens& t) {
  const int32_t v = HexDigitAt2(t.key());
  TOVRIN_FIRST_VALUE(w_FlgLGrp, CurLGrp, v)
  d.w_LGrp = v;
  if (t.c >= 2) SetIfInRange(d.LGrpStat, d.w_LGrp, I(t[1]));
  d.w_CrvFl = false;
}

void R::Layer(TJGdata& d, const Tokens& t) {
  const int32_t v = HexDigitAt2(t.key());
  TOVRIN_FIRST_VALUE(w_FlgLay, CurLay, v)
  d.w_Lay = v;
  if (t.c >= 2) SetIfInRange(d.LayStat, d.w_LGrp * 16 + d.w_Lay, I(t[1]));
  d.w_CrvFl = false;
}

// ---- Attributes
// ----------------------------------------------------------------------------------

void R::Colour(TJGdata& d, const Tokens& t) {
  const int32_t v = I(KeyFrom(t.key(), 2));
  TOVRIN_FIRST_VALUE(w_FlgCol, CurCol, v)
  d.w_Col = v;
  // Colour 10 is a solid colour; its value is the RGB value.
  if (v == 10 && t.c >= 2) d.w_SlCol = I(t[1]);
  d.w_CrvFl = false;
}

void R::LineType(TJGdata& d, const Tokens& t) {
  const int32_t v = I(KeyFrom(t.key(), 2));
  TOVRIN_FIRST_VALUE(w_FlgLtp, CurLtp, v)
  d.w_Ltp = v;
  d.w_CrvFl = false;
}

void R::LineWidth(TJGdata& d, const Tokens& t) {
  const int32_t v = I(KeyFrom(t.key(), 2));
  TOVRIN_FIRST_VALUE(w_FlgWid, CurWid, v)
  d.w_Wid = v;
  d.WidF = true;
  d.w_CrvFl = false;
}

#undef TOVRIN_FIRST_VALUE

void R::Font(TJGdata& d, const Tokens& t) {
  // Written as cn, a double quote, "$" and the name; the tokenizer dropped the quote.
  std::u16string f(KeyFrom(t.key(), 3));
  if (d.CurFont.empty()) d.CurFont = f;
  // The same name again keeps the copy that the texts so far share.
  if (d.w_Font != f) d.w_Font = std::move(f);
  d.w_CrvFl = false;
}

void R::TextKind(TJGdata& d, const Tokens& t) {
  const int32_t v = I(KeyFrom(t.key(), 2));
  const bool freeSize = v == 0 && t.c >= 5;
  if (d.w_FlgMjs) {
    d.CurMjs = v;
    if (freeSize) {
      d.CurMjsW = F(t[1]);
      d.CurMjsH = F(t[2]);
      d.CurMjsD = F(t[3]);
      d.CurMjsC = I(t[4]);
    }
    d.w_FlgMjs = false;
  }
  d.w_Mjs = v;
  if (freeSize) {
    d.w_MjsW = F(t[1]);
    d.w_MjsH = F(t[2]);
    d.w_MjsD = F(t[3]);
    d.w_MjsC = I(t[4]);
  }
  d.w_CrvFl = false;
}

void R::TextCc(TJGdata& d, const Tokens& t) {
  const std::u16string_view digit = t.key().size() > 2 ? t.key().substr(2, 1) : u"";
  const int32_t v = I(digit);
  d.w_Mbs = v >= 0 && v <= 8 ? v : 0;
  d.w_CrvFl = false;
}

void R::EntityMark(TJGdata& d, const Tokens& t) {
  // "z1" ... "z5" set the bits 1, 2, 4, 8, 16 for the next entity.
  d.w_Attr |= 1 << (t.key()[1] - u'1');
}

void R::PointColour(TJGdata& d, const Tokens& t) {
  d.w_PtCol = I(KeyFrom(t.key(), 2));
  d.w_CrvFl = false;
}

// ---- Groups
// ----------------------------------------------------------------------------------------

void R::PolylineStart(TJGdata& d, const Tokens&) {
  ++d.w_CrvNo;
  d.w_CrvFl = true;
  d.w_DimFl = false;
}

void R::DimensionStart(TJGdata& d, const Tokens&) {
  d.w_DimFl = true;
  d.w_CrvFl = false;
}

void R::GroupEnd(TJGdata& d, const Tokens&) {
  d.w_CrvFl = false;
  d.w_DimFl = false;
}

// ---- Indicated points
// --------------------------------------------------------------------------------

void R::IndicatedPoint(TJGdata& d, const Tokens& t) {
  // "hp", the point number, then optionally how the host marked it.
  const std::u16string_view key = t.key();
  std::u16string_view num = KeyFrom(key, 2);
  int32_t sta = 0;
  static constexpr std::u16string_view kMarks[] = {u"-", u"ln", u"ci", u"ch"};
  for (int32_t m = 0; m < 4; ++m) {
    const int32_t p = MyFunc::FindIn(kMarks[m], key);
    if (p >= 0) {
      num = p > 2 ? key.substr(2, static_cast<std::size_t>(p - 2)) : std::u16string_view();
      sta = m + 1;
    }
  }
  const int32_t n = I(num);
  if (n >= 1 && n <= 99 && static_cast<std::size_t>(n) < d.IPoints.size()) {
    d.IPoints[static_cast<std::size_t>(n)] = TJwwIndPoint{true, F(t[1]), F(t[2]), sta};
    ++d.IPointN;
  }
}

void R::NextEntityPoint(TJGdata& d, const Tokens& t) {
  // "hhp", a number, then optionally "ln", "ci" or "ch".
  const std::u16string_view key = t.key();
  std::size_t e = key.size();
  for (std::u16string_view mark : {u"ln", u"ci", u"ch"}) {
    const int32_t p = MyFunc::FindIn(mark, key);
    if (p >= 3) e = static_cast<std::size_t>(p - 3);
  }
  d.w_IPNo = I(KeyFrom(key, 3).substr(0, e));
}

}  // namespace JwwGaibu
