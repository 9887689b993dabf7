// Internal to unit JwwGaibu: the reader of the exchange file.
//
// ParseLine cuts a line into tokens (Tokenizer.cpp) and hands them to the dispatch table
// (ReaderDispatch.cpp), which tests its rows from top to bottom and runs the first row whose key
// test and count test both hold. The rows for header, layer, attribute, group and indicated-point
// records live in ReaderStateRecords.cpp, the entity rows in ReaderEntityRecords.cpp; entities
// join the store through TJGdataStore (EntityStore.h), as those of the A_* commands do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "DecimalText.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Records.h"

namespace JwwGaibu {

// One token of a line: a slice of bytes when the line came as ASCII, of UTF-16 units otherwise.
struct Token {
  const char* bytes = nullptr;      // an ASCII line's token, or null
  const char16_t* units = nullptr;  // any other line's token
  std::size_t n = 0;                // units

  std::size_t size() const { return n; }
  bool empty() const { return n == 0; }
  // The unit at index i (< size), as a UTF-16 unit.
  char16_t operator[](std::size_t i) const {
    return bytes ? static_cast<char16_t>(static_cast<unsigned char>(bytes[i])) : units[i];
  }
};

namespace detail {
// A value of a record: the token read as a real or an integer, 0 when it is none. Both forms of
// a token give the same value.
[[gnu::always_inline]] inline double F(const Token& t) {
  return t.bytes ? MyFunc::detail::ToFloatQuick(std::string_view(t.bytes, t.n))
                 : MyFunc::ToFloat(std::u16string_view(t.units, t.n));
}
inline int32_t I(const Token& t) {
  return t.bytes ? MyFunc::ToInt(std::string_view(t.bytes, t.n))
                 : MyFunc::ToInt(std::u16string_view(t.units, t.n));
}
inline double F(std::u16string_view s) {
  return MyFunc::ToFloat(s);
}
inline int32_t I(std::u16string_view s) {
  return MyFunc::ToInt(s);
}
}  // namespace detail

// The tokens of one line: t[0] is the key, t[1 .. c-1] the values; tokens beyond the count read
// as the empty text. They are in the form the line came in (bytes of an ASCII line, or UTF-16):
// the rows read numbers from either with F and I, and take texts (keys, names, the text of a
// text record) through Text, which gives UTF-16 in both cases.
class Tokens {
 public:
  static constexpr int32_t kMaxTokens = 400;

  Tokens(const std::string_view* bytes, int32_t count, bool plainLine)
      : c(count), plain(plainLine), bytes_(bytes), line_(NextLine()) {}
  Tokens(const std::u16string_view* units, int32_t count, bool plainLine)
      : c(count), plain(plainLine), units_(units) {}

  int32_t c;
  // True when no token holds a double quote, an equals sign or a control character (the
  // tokenizer's plain lines): then no key test that looks for such a unit can pass, and the
  // dispatch skips those rows.
  bool plain = false;

  Token operator[](int32_t k) const {
    if (k < 0 || k >= c) return {};
    if (bytes_) return Token{bytes_[k].data(), nullptr, bytes_[k].size()};
    return Token{nullptr, units_[k].data(), units_[k].size()};
  }
  // Token k as UTF-16. A token of an ASCII line is widened on the first call and stays valid, as
  // every other, while the line is read.
  std::u16string_view Text(int32_t k) const;
  std::u16string_view key() const { return Text(0); }

 private:
  // A number for each line of bytes, so that Text knows which of its widened tokens are of this
  // line without clearing anything per line.
  static uint64_t NextLine();

  const std::string_view* bytes_ = nullptr;
  const std::u16string_view* units_ = nullptr;
  uint64_t line_ = 0;
};

namespace detail {

// What a key holds after the text that its row's key test looks for, as the library's writer (or,
// for the host's input, the host) writes it.
enum class KeyForm : uint8_t {
  Exact,        // nothing more: the row's key test takes the whole key
  Text,         // any text: a path, a name, a font
  HexDigit,     // one hexadecimal digit ("lg2", "lyA")
  Decimal,      // a whole number ("lc3", "lt2", "lw5", "cn4", "pn2")
  CcDigit,      // one digit that the reader keeps, 0 ... 8 ("cc3")
  PointNumber,  // a point number 1 ... 99 and a mark "-", "ln", "ci" or "ch", or none ("hp2ln")
  NextPoint,    // a number and a mark "ln", "ci" or "ch", or none ("hhp1ln")
  Number,       // no key: the first of the values stands in its place (the line of four numbers)
};

enum class ValueForm : uint8_t { Real, Integer, Text };

// The values after the key, in order: their forms, and which counts the writer writes. Built in
// the table as it reads: V().R(4).T() is four reals and a text, V().I(1).Opt(u"lc10") one integer
// that stands after "lc10" only and may be left out there too.
struct ValueForms {
  static constexpr std::size_t kMost = 16;
  std::array<ValueForm, kMost> forms{};
  uint8_t n = 0;
  bool optional = false;          // all of them may be left out together
  bool more = false;              // the last form repeats: any number of further values
  std::u16string_view onlyAfter;  // when set, they stand after this key only; after others, none

  constexpr ValueForms R(int k) const { return Add(ValueForm::Real, k); }
  constexpr ValueForms I(int k) const { return Add(ValueForm::Integer, k); }
  constexpr ValueForms T() const { return Add(ValueForm::Text, 1); }
  // The values may be left out, all together; with a key, they stand after that key only.
  constexpr ValueForms Opt(std::u16string_view key = {}) const {
    ValueForms v = *this;
    v.optional = true;
    v.onlyAfter = key;
    return v;
  }
  constexpr ValueForms More() const {
    ValueForms v = *this;
    v.more = true;
    return v;
  }

 private:
  constexpr ValueForms Add(ValueForm f, int k) const {
    ValueForms v = *this;
    for (; k > 0; --k) v.forms[v.n++] = f;
    return v;
  }
};
constexpr ValueForms V() {
  return {};
}

}  // namespace detail

// What a row of the dispatch table reads: the kind of record, the form of its key after the text
// its key test looks for (fixed), and its values.
struct TRowMeaning {
  TRecordKind kind;
  detail::KeyForm key;
  std::u16string_view fixed;
  detail::ValueForms values;
};

struct TJGdataReader {
  using Row = void (*)(TJGdata& d, const Tokens& t);

  // The dispatch (the second half of ParseLine): carries out the first row of the table whose key
  // test and count test both hold. False when no row holds.
  static bool Dispatch(TJGdata& d, const Tokens& t);
  // The row that Dispatch carries out for the tokens, found the same way: 1 ... RowCount(), 0 for
  // none.
  static int32_t FindRow(const Tokens& t);
  static int32_t RowCount();
  // What row r (1 ... RowCount()) reads.
  static const TRowMeaning& Meaning(int32_t row);

  // Cuts a line into tokens as ParseLine does and hands them to take(context, tokens); false,
  // without calling it, for an empty line, else what take answers. The tokens are valid during the
  // call only.
  static bool CutLine(std::u16string_view line, bool (*take)(void* context, const Tokens& t),
                      void* context);
  // The whole line as the text of a record, as literal mode takes the rest of a line: every unit
  // from U+0020 up, every control character (the tab included) dropped.
  static std::u16string LiteralText(std::u16string_view line);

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

  // After every entity of the keyed rows: marks and the point number belonged to it, and it ends
  // an open polyline or dimension group.
  static void EndKeyedEntity(TJGdata& d);
  // The text of dimension number dim (1 + its index), from the line after its text record.
  static void TakeDimensionText(TJGdata& d, int32_t dim, std::u16string text);

  // The fields of a text (or dimension text) after its att, from the working text attributes.
  static void FillText(const TJGdata& d, TJwwEntText& e, int32_t no, const Tokens& t);
  static void StoreSolid2(TJGdata& d, double x1, double y1, double x2, double y2);
  static void StoreSolid3(TJGdata& d, double x1, double y1, double x2, double y2, double x3,
                          double y3);
};

}  // namespace JwwGaibu
