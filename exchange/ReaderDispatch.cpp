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

#include "EntityRules.h"
#include "JwwGaibu.h"
#include "Reader.h"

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
  // What the row reads, for those that look at records without reading them (Records.h): the
  // kind of record, and the form of its key and values as the writer writes them.
  TRecordKind kind;
  detail::KeyForm keyForm;
  detail::ValueForms values;
};

using KT = KeyTest;
using CT = CountTest;
using K = TRecordKind;
using KF = detail::KeyForm;
using detail::V;

// clang-format off
const DispatchRow kRows[] = {
  //       key test         keys        count test       reader's row              record kind          key form         values
  /*  1 */ {KT::Contains,   {u"file="}, CT::Any,      0, &R::FileName,             K::FileName,         KF::Text,        V()},
  /*  2 */ {KT::Is,         {u"hk"},    CT::AtLeast,  2, &R::AxisAngle,            K::AxisAngle,        KF::Exact,       V().R(1)},
  /*  3 */ {KT::Is,         {u"hs"},    CT::AtLeast, 17, &R::LayerGroupScales,     K::LayerGroupScales, KF::Exact,       V().R(16)},
  /*  4 */ {KT::Is,         {u"hzs"},   CT::AtLeast,  3, &R::SheetSize,            K::SheetSize,        KF::Exact,       V().R(2)},
  /*  5 */ {KT::Is,         {u"hcw"},   CT::AtLeast, 11, &R::TextKindWidths,       K::TextKindWidths,   KF::Exact,       V().R(10)},
  /*  6 */ {KT::Is,         {u"hch"},   CT::AtLeast, 11, &R::TextKindHeights,      K::TextKindHeights,  KF::Exact,       V().R(10)},
  /*  7 */ {KT::Is,         {u"hcd"},   CT::AtLeast, 11, &R::TextKindSpacings,     K::TextKindSpacings, KF::Exact,       V().R(10)},
  /*  8 */ {KT::Is,         {u"hcc"},   CT::AtLeast, 11, &R::TextKindColours,      K::TextKindColours,  KF::Exact,       V().I(10)},
  /*  9 */ {KT::Is,         {u"bz"},    CT::Any,      0, &R::SheetFlag,            K::SheetFlag,        KF::Exact,       V()},
  /* 10 */ {KT::Is,         {u"hn"},    CT::AtLeast,  5, &R::Area,                 K::Area,             KF::Exact,       V().R(4)},
  /* 11 */ {KT::Is,         {u"hrgb"},  CT::AtLeast,  9, &R::ColourTable,          K::ColourTable,      KF::Exact,       V().I(8).More()},
  /* 12 */ {KT::BeginsWith, {u"lgn"},   CT::Any,      0, &R::LayerGroupName,       K::LayerGroupName,   KF::Text,        V().T().More().Opt()},
  /* 13 */ {KT::BeginsWith, {u"lyn"},   CT::Any,      0, &R::LayerName,            K::LayerName,        KF::Text,        V().T().More().Opt()},
  /* 14 */ {KT::BeginsWith, {u"lg"},    CT::Any,      0, &R::LayerGroup,           K::LayerGroup,       KF::HexDigit,    V().I(1).Opt()},
  /* 15 */ {KT::BeginsWith, {u"ly"},    CT::Any,      0, &R::Layer,                K::Layer,            KF::HexDigit,    V().I(1).Opt()},
  /* 16 */ {KT::BeginsWith, {u"lc"},    CT::Any,      0, &R::Colour,               K::Colour,           KF::Decimal,     V().I(1).Opt(u"lc10")},
  /* 17 */ {KT::BeginsWith, {u"lt"},    CT::Any,      0, &R::LineType,             K::LineType,         KF::Decimal,     V()},
  /* 18 */ {KT::BeginsWith, {u"lw"},    CT::Any,      0, &R::LineWidth,            K::LineWidth,        KF::Decimal,     V()},
  /* 19 */ {KT::BeginsWith, {u"cn$"},   CT::Any,      0, &R::Font,                 K::Font,             KF::Text,        V()},
  /* 20 */ {KT::BeginsWith, {u"cn"},    CT::Any,      0, &R::TextKind,             K::TextKind,         KF::Decimal,     V().R(3).I(1).Opt(u"cn0")},
  /* 21 */ {KT::BeginsWith, {u"cc"},    CT::Any,      0, &R::TextCc,               K::TextCc,           KF::CcDigit,     V()},
  /* 22 */ {KT::IsOneOf,    {u"z1", u"z2", u"z3", u"z4", u"z5"},
                                        CT::Any,      0, &R::EntityMark,           K::EntityMark,       KF::Exact,       V()},
  /* 23 */ {KT::BeginsWith, {u"pn"},    CT::Any,      0, &R::PointColour,          K::PointColour,      KF::Decimal,     V()},
  /* 24 */ {KT::Is,         {u"pl"},    CT::Any,      0, &R::PolylineStart,        K::PolylineStart,    KF::Exact,       V()},
  /* 25 */ {KT::Is,         {u"msg"},   CT::Any,      0, &R::DimensionStart,       K::DimensionStart,   KF::Exact,       V()},
  /* 26 */ {KT::Is,         {u"#"},     CT::Any,      0, &R::GroupEnd,             K::GroupEnd,         KF::Exact,       V()},
  /* 27 */ {KT::BeginsWith, {u"hp"},    CT::AtLeast,  3, &R::IndicatedPoint,       K::IndicatedPoint,   KF::PointNumber, V().R(2)},
  /* 28 */ {KT::BeginsWith, {u"hhp"},   CT::Any,      0, &R::NextEntityPoint,      K::NextEntityPoint,  KF::NextPoint,   V()},
  /* 29 */ {KT::Is,         {u"ci"},    CT::Equal,    4, &R::Circle,               K::Circle,           KF::Exact,       V().R(3)},
  /* 30 */ {KT::Is,         {u"ci"},    CT::AtLeast,  8, &R::Arc,                  K::Arc,              KF::Exact,       V().R(7)},
  /* 31 */ {KT::IsOneOf,    detail::kTextKeys,
                                        CT::AtLeast,  6, &R::TextOrDimension,      K::Text,             KF::Exact,       V().R(4).T()},
  /* 32 */ {KT::Is,         {u"pt"},    CT::Equal,    3, &R::Point,                K::Point,            KF::Exact,       V().R(2)},
  /* 33 */ {KT::Is,         {u"pt"},    CT::AtLeast,  6, &R::Mark,                 K::Mark,             KF::Exact,       V().R(4).I(1)},
  /* 34 */ {KT::Is,         {u"BL"},    CT::AtLeast,  4, &R::Block,                K::Block,            KF::Exact,       V().R(2).T()},
  /* 35 */ {KT::Is,         {u"sl"},    CT::Equal,    5, &R::Solid2,               K::Solid2,           KF::Exact,       V().R(4)},
  /* 36 */ {KT::Is,         {u"sl"},    CT::Equal,    7, &R::Solid3,               K::Solid3,           KF::Exact,       V().R(6)},
  /* 37 */ {KT::Is,         {u"sl"},    CT::AtLeast,  9, &R::Solid4,               K::Solid4,           KF::Exact,       V().R(8)},
  /* 38 */ {KT::Is,         {u"sc"},    CT::AtLeast,  9, &R::SolidC,               K::SolidC,           KF::Exact,       V().R(7).I(1)},
  /* 39 */ {KT::Is,         {u"se"},    CT::AtLeast,  9, &R::SolidE,               K::SolidE,           KF::Exact,       V().R(7).I(1)},
  /* 40 */ {KT::Is,         {u"so"},    CT::AtLeast,  9, &R::SolidO,               K::SolidO,           KF::Exact,       V().R(8)},
  /* 41 */ {KT::Is,         {u"sg"},    CT::AtLeast,  9, &R::SolidG,               K::SolidG,           KF::Exact,       V().R(8)},
  /* 42 */ {KT::Any,        {},         CT::Equal,    4, &R::LineOrDimensionLine,  K::Line,             KF::Number,      V().R(4)},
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
template <typename Key>
uint64_t FirstFour(const Key& key) {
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
  }
  const std::vector<Candidate>& For(const Tokens& t, const Token& key) const {
    const char16_t c = key.empty() ? 0 : key[0];
    return rows_[t.plain ? 1 : 0][c < kOther ? c : kOther];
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
};

const RowIndex& TheRowIndex() {
  static const RowIndex index;
  return index;
}

// The first row whose key test and count test both hold, or null: the one search of the table,
// for the reader (Dispatch) and for those who only look at records (FindRow).
[[gnu::always_inline]] inline const DispatchRow* FindRowOf(const Tokens& t) {
  const RowIndex& index = TheRowIndex();
  // The key as it came (bytes or UTF-16): the packed tests need only its first four units and its
  // length, and only the few rows tested unit by unit ask for it as UTF-16.
  const Token key = t[0];
  // Taken when the first packed test needs it: the usual line record (a number as its key) has
  // none to pass.
  uint64_t four = 0;
  bool fourTaken = false;
  // The count test first: it is the cheaper one, and both must hold.
  for (const RowIndex::Candidate& c : index.For(t, key)) {
    if (t.c < c.counts.least || t.c > c.counts.most) continue;
    bool passes;
    if (c.test == KT::Any) {
      passes = true;
    } else if (c.packed) {
      if (!fourTaken) {
        four = FirstFour(key);
        fourTaken = true;
      }
      const bool length = c.test == KT::Is ? key.size() == c.length : key.size() >= c.length;
      passes = length & ((four & c.mask) == c.text);
    } else {
      passes = KeyPasses(*c.row, t.key());
    }
    if (passes) return c.row;
  }
  return nullptr;
}

// The meaning of each row, taken from the table once.
const std::array<TRowMeaning, kRowCount>& Meanings() {
  static const std::array<TRowMeaning, kRowCount> meanings = [] {
    std::array<TRowMeaning, kRowCount> m{};
    for (int32_t r = 0; r < kRowCount; ++r) {
      const DispatchRow& row = kRows[r];
      // The text that the key test looks for at the key's start, which the key form follows.
      const std::u16string_view fixed =
          row.keyTest == KT::BeginsWith || row.keyTest == KT::Contains ? row.keys[0] : u"";
      m[static_cast<std::size_t>(r)] = TRowMeaning{row.kind, row.keyForm, fixed, row.values};
    }
    return m;
  }();
  return meanings;
}

}  // namespace

bool R::Dispatch(TJGdata& d, const Tokens& t) {
  const DispatchRow* row = FindRowOf(t);
  if (row == nullptr) return false;
  row->run(d, t);
  return true;
}

int32_t R::FindRow(const Tokens& t) {
  const DispatchRow* row = FindRowOf(t);
  return row == nullptr ? 0 : static_cast<int32_t>(row - kRows) + 1;
}

int32_t R::RowCount() {
  return kRowCount;
}

const TRowMeaning& R::Meaning(int32_t row) {
  return Meanings()[static_cast<std::size_t>(std::clamp(row, 1, kRowCount) - 1)];
}

}  // namespace JwwGaibu
