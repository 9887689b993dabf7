// The records that set header data, the layer tables, the working attributes and the reader's
// state: drawing file name, axis angle, scales, sheet size, text kinds, colour table, layer groups
// and layers with their names and states, colour, line type, width, text settings, font, entity
// marks, point colour, the polyline and dimension group markers, and the indicated points. The
// dispatch table (ReaderDispatch.cpp) says which record is which.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "AttributeRules.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Reader.h"

namespace JwwGaibu {

namespace {

using R = TJGdataReader;
using detail::F;
using detail::I;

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

// ---- Layer groups and layers --------------------------------------------------------------------

namespace {
// The name is the rest of the key and every value, each after one blank.
std::u16string NameOf(const Tokens& t) {
  std::u16string name(KeyFrom(t.key(), 3));
  for (int32_t k = 1; k < t.c; ++k) {
    name.push_back(u' ');
    name.append(t.Text(k));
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

// ---- Attributes ---------------------------------------------------------------------------------

void R::Colour(TJGdata& d, const Tokens& t) {
  const int32_t v = I(KeyFrom(t.key(), 2));
  TOVRIN_FIRST_VALUE(w_FlgCol, CurCol, v)
  d.w_Col = v;
  // The solid colour code carries the RGB value of the solids that follow.
  if (v == detail::kSolidColourCode && t.c >= 2) d.w_SlCol = I(t[1]);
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

// ---- Groups -------------------------------------------------------------------------------------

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

// ---- Indicated points ---------------------------------------------------------------------------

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
