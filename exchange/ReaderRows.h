// Internal to unit JwwGaibu: the record rows of the exchange-file reader.
//
// ParseLine cuts a line into tokens (Tokenizer.cpp) and hands them to the dispatch table
// (Reader.cpp), which tests its rows from top to bottom and runs the first row whose key test and
// count test both hold. The rows for header, layer, attribute, group and indicated-point records
// live in Reader.cpp, the entity rows in EntityRecords.cpp.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "HugePages.h"
#include "JwwGaibu.h"

namespace JwwGaibu {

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
  // the line row (Reader.cpp).
  static bool FourPlainTokensAreALine(char16_t first);

  // After every entity of the keyed rows: marks and the point number belonged to it, and it ends
  // an open polyline or dimension group.
  static void EndKeyedEntity(TJGdata& d);

  // Appends one element to the array of a kind: the order-list entry first (with the index the
  // element will have), then the count with the growth rule, then the element, reset and stamped
  // with the working attributes.
  template <typename T>
  static T& Store(TJGdata& d, int32_t kind, std::vector<T>& array, int32_t& count) {
    d.AddEntNo(kind, count);
    // Only near the end of the capacity (GrowFor lengthens by at most 1000).
    if (static_cast<std::size_t>(count) + 1000 > array.capacity()) MoveToLargerBlock(array, count);
    GrowFor(array, count);
    T& e = array[static_cast<std::size_t>(count - 1)];
    e = T{};
    e.att = d.CurAttr();
    return e;
  }
  // Before GrowFor lengthens an array beyond its capacity (count is the count before the
  // increment): an array that has grown beyond a few thousand elements moves to a block of at
  // least twice the capacity, as the vector itself would move it, but one whose pages are
  // provided at once, before anything is written to it; a big file's texts, circles and arcs
  // would otherwise cost a page fault per 4 KiB of every block they pass through (a block that
  // the heap places at its top cannot take huge pages on a fault). A large array's block is made
  // of whole huge pages and advised to be backed by them. Only the capacity changes; the length
  // stays for GrowFor to set.
  template <typename T>
  static void MoveToLargerBlock(std::vector<T>& a, int32_t count) {
    const std::size_t need = (static_cast<std::size_t>(count) / 1000 + 1) * 1000;
    if (count < 0 || need <= a.capacity()) return;
    const std::size_t atLeast = std::max(need, 2 * a.capacity());
    if (atLeast > a.max_size() / 2 || atLeast * sizeof(T) < kGrownArray) return;
    const bool huge = atLeast * sizeof(T) >= kLargeArray;
    std::vector<T> larger;
    larger.reserve(huge ? MyFunc::HugePageBlockSize(atLeast * sizeof(T)) / sizeof(T) : atLeast);
    if (huge) MyFunc::AdviseHugePages(larger.data(), larger.capacity() * sizeof(T));
    MyFunc::ProvidePages(larger.data(), larger.capacity() * sizeof(T));
    larger.insert(larger.end(), std::make_move_iterator(a.begin()),
                  std::make_move_iterator(a.end()));
    a.swap(larger);
  }
  // From this size on an array's blocks are provided at once.
  static constexpr std::size_t kGrownArray = std::size_t{256} << 10;
  // From this size on they are made of huge pages: rounding a smaller block up to a huge page
  // would cost more memory than it saves.
  static constexpr std::size_t kLargeArray = std::size_t{1} << 20;

  // The fields of a text (or dimension text) after its att, from the working text attributes.
  static void FillText(const TJGdata& d, TJwwEntText& e, int32_t no, const Tokens& t);
  static void StoreSolid2(TJGdata& d, double x1, double y1, double x2, double y2);
  static void StoreSolid3(TJGdata& d, double x1, double y1, double x2, double y2, double x3,
                          double y3);
};

}  // namespace JwwGaibu
