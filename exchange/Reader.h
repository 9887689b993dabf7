// Internal to unit JwwGaibu: the reader of the exchange file.
//
// ParseLine cuts a line into tokens (Tokenizer.cpp) and hands them to the dispatch table
// (ReaderDispatch.cpp), which tests its rows from top to bottom and runs the first row whose key
// test and count test both hold. The rows for header, layer, attribute, group and indicated-point
// records live in ReaderStateRecords.cpp, the entity rows in ReaderEntityRecords.cpp; entities
// join the store through TJGdataStore (EntityStore.h), as those of the A_* commands do.
#pragma once

#include <cstdint>
#include <string_view>

#include "JwwGaibu.h"
#include "MyFunc.h"

namespace JwwGaibu {

namespace detail {
// A value of a record: the token read as a real or an integer, 0 when it is none.
inline double F(std::u16string_view s) {
  return MyFunc::ToFloat(s);
}
inline int32_t I(std::u16string_view s) {
  return MyFunc::ToInt(s);
}
}  // namespace detail

// The tokens of one line: t[0] is the key, t[1 .. c-1] the values. Tokens beyond the count read
// as the empty text.
struct Tokens {
  const std::u16string_view* t;
  int32_t c;
  // True when no token holds a double quote, an equals sign or a control character (the
  // tokenizer's plain lines): then no key test that looks for such a unit can pass, and the
  // dispatch skips those rows.
  bool plain = false;
  std::u16string_view operator[](int32_t k) const {
    return k >= 0 && k < c ? t[k] : std::u16string_view();
  }
  std::u16string_view key() const { return t[0]; }
};

struct TJGdataReader {
  using Row = void (*)(TJGdata& d, const Tokens& t);

  // The dispatch (the second half of ParseLine): carries out the first row of the table whose key
  // test and count test both hold.
  static void Dispatch(TJGdata& d, const Tokens& t);

  // Header, layer, attribute, group and indicated-point records.
  static void FileName(TJGdata& d, const Tokens& t);
  static void AxisAngle(TJGdata& d, const Tokens& t);
  static void LayerGroupScales(TJGdata& d, const Tokens& t);
  static void SheetSize(TJGdata& d, const Tokens& t);
  static void TextKindWidths(TJGdata& d, const Tokens& t);
  static void TextKindHeights(TJGdata& d, const Tokens& t);
  static void TextKindSpacings(TJGdata& d, const Tokens& t);
  static void TextKindColours(TJGdata& d, const Tokens& t);
  static void SheetFlag(TJGdata& d, const Tokens& t);
  static void Area(TJGdata& d, const Tokens& t);
  static void ColourTable(TJGdata& d, const Tokens& t);
  static void LayerGroupName(TJGdata& d, const Tokens& t);
  static void LayerName(TJGdata& d, const Tokens& t);
  static void LayerGroup(TJGdata& d, const Tokens& t);
  static void Layer(TJGdata& d, const Tokens& t);
  static void Colour(TJGdata& d, const Tokens& t);
  static void LineType(TJGdata& d, const Tokens& t);
  static void LineWidth(TJGdata& d, const Tokens& t);
  static void Font(TJGdata& d, const Tokens& t);
  static void TextKind(TJGdata& d, const Tokens& t);
  static void TextCc(TJGdata& d, const Tokens& t);
  static void EntityMark(TJGdata& d, const Tokens& t);
  static void PointColour(TJGdata& d, const Tokens& t);
  static void PolylineStart(TJGdata& d, const Tokens& t);
  static void DimensionStart(TJGdata& d, const Tokens& t);
  static void GroupEnd(TJGdata& d, const Tokens& t);
  static void IndicatedPoint(TJGdata& d, const Tokens& t);
  static void NextEntityPoint(TJGdata& d, const Tokens& t);

  // Entity records.
  static void Circle(TJGdata& d, const Tokens& t);
  static void Arc(TJGdata& d, const Tokens& t);
  static void TextOrDimension(TJGdata& d, const Tokens& t);
  static void Point(TJGdata& d, const Tokens& t);
  static void Mark(TJGdata& d, const Tokens& t);
  static void Block(TJGdata& d, const Tokens& t);
  static void Solid2(TJGdata& d, const Tokens& t);
  static void Solid3(TJGdata& d, const Tokens& t);
  static void Solid4(TJGdata& d, const Tokens& t);
  static void SolidC(TJGdata& d, const Tokens& t);
  static void SolidE(TJGdata& d, const Tokens& t);
  static void SolidO(TJGdata& d, const Tokens& t);
  static void SolidG(TJGdata& d, const Tokens& t);
  static void LineOrDimensionLine(TJGdata& d, const Tokens& t);
  // The line row's work, from the four values.
  static void StoreLineRecord(TJGdata& d, double x1, double y1, double x2, double y2);

  // The common line record read straight from the bytes of an ASCII line (Tokenizer.cpp): true
  // when the line is plain and has exactly four tokens whose key the dispatch gives to the line
  // row; the record is then stored as ParseLine would store it. False, changing nothing, for any
  // other line, which then goes the usual way.
  static bool NumericLine(TJGdata& d, std::string_view line);
  // True when the dispatch gives every plain line of four tokens whose key begins with first to
  // the line row (ReaderDispatch.cpp).
  static bool FourPlainTokensAreALine(char16_t first);

  // After every entity of the keyed rows: marks and the point number belonged to it, and it ends
  // an open polyline or dimension group.
  static void EndKeyedEntity(TJGdata& d);

  // The fields of a text (or dimension text) after its att, from the working text attributes.
  static void FillText(const TJGdata& d, TJwwEntText& e, int32_t no, const Tokens& t);
  static void StoreSolid2(TJGdata& d, double x1, double y1, double x2, double y2);
  static void StoreSolid3(TJGdata& d, double x1, double y1, double x2, double y2, double x3,
                          double y3);
};

}  // namespace JwwGaibu
