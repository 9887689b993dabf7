// The records of an exchange file one line at a time (Records.h): the row of the reader's table
// that takes a line, found by the reader's own search, and its fields held against the form in
// which the writer writes them.
#include "Records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "DoubleRounding.h"
#include "EntityRules.h"
#include "MyFunc.h"
#include "Reader.h"

namespace JwwGaibu {

namespace {

using detail::KeyForm;
using detail::ValueForm;
using P = TFieldProblemKind;

// ---- Numbers as the writer writes them ----------------------------------------------------------

enum class NumberText {
  Whole,      // digits with an optional sign, within 32 bits
  Real,       // any other finite decimal: a fraction, an exponent, or a whole number beyond 32 bits
  NotFinite,  // INF, NAN, INFINITY (any case, with a sign), or beyond the range of a double
  None,       // no number at all
};

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

bool EqualsIgnoringCase(std::u16string_view s, std::u16string_view lower) {
  if (s.size() != lower.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i] >= u'A' && s[i] <= u'Z' ? static_cast<char16_t>(s[i] + 32) : s[i];
    if (c != lower[i]) return false;
  }
  return true;
}

// The grammar is the reader's (ToFloat): an optional sign, digits with an optional point and
// fraction (at least one digit in all), an optional exponent. Whatever else ToFloat reads as 0.
NumberText NumberTextOf(std::u16string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
  const std::u16string_view body = s.substr(i);
  if (EqualsIgnoringCase(body, u"inf") || EqualsIgnoringCase(body, u"infinity") ||
      EqualsIgnoringCase(body, u"nan"))
    return NumberText::NotFinite;
  std::size_t digits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  bool whole = true;
  if (i < s.size() && s[i] == u'.') {
    whole = false;
    for (++i; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  }
  if (digits == 0) return NumberText::None;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    whole = false;
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    std::size_t exponent = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) ++exponent;
    if (exponent == 0) return NumberText::None;
  }
  if (i != s.size()) return NumberText::None;
  // All ASCII now: the range of a double decides what ToFloat reads as 0. (from_chars takes no
  // "+".)
  const std::u16string_view text = s[0] == u'+' ? s.substr(1) : s;
  const std::string narrow(text.begin(), text.end());
  double v = 0.0;
  const char* const end = narrow.data() + narrow.size();
  const auto r = MyFunc::detail::DoubleFromChars(narrow.data(), end, v);
  if (r.ec != std::errc() || !std::isfinite(v)) return NumberText::NotFinite;
  if (r.ptr != end) return NumberText::None;
  if (whole && v >= -2147483648.0 && v <= 2147483647.0) return NumberText::Whole;
  return NumberText::Real;
}

// The problem of a value of the given form, if any.
bool ValueProblem(ValueForm form, std::u16string_view token, P& what) {
  if (form == ValueForm::Text) return false;
  switch (NumberTextOf(token)) {
    case NumberText::Whole:
      return false;
    case NumberText::Real:
      if (form == ValueForm::Real) return false;
      what = P::NotWhole;
      return true;
    case NumberText::NotFinite:
      what = P::NotFinite;
      return true;
    case NumberText::None:
      what = P::NotANumber;
      return true;
  }
  return false;
}

// ---- Keys ---------------------------------------------------------------------------------------

bool IsHexDigit(char16_t c) {
  return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// A point number and one of the marks after it, or none: the indicated points' keys after "hp"
// and "hhp". The reader reads any number; the host's are 1 ... 99 ("hp"), and what the writer
// writes.
bool IsPointNumber(std::u16string_view s, std::initializer_list<std::u16string_view> marks,
                   int most) {
  std::size_t n = 0;
  while (n < s.size() && IsDigit(s[n])) ++n;
  if (n == 0 || n > 9) return false;
  const std::u16string_view mark = s.substr(n);
  if (!mark.empty() && std::find(marks.begin(), marks.end(), mark) == marks.end()) return false;
  const int32_t v = MyFunc::ToInt(s.substr(0, n));
  return v >= 1 && v <= most;
}

bool KeyFits(KeyForm form, std::u16string_view rest) {
  switch (form) {
    case KeyForm::Exact:
    case KeyForm::Text:
    case KeyForm::Number:
      return true;
    case KeyForm::HexDigit:
      return rest.size() == 1 && IsHexDigit(rest[0]);
    case KeyForm::Decimal:
      return NumberTextOf(rest) == NumberText::Whole;
    case KeyForm::CcDigit:
      return rest.size() == 1 && rest[0] >= u'0' && rest[0] <= u'8';
    case KeyForm::PointNumber:
      return IsPointNumber(rest, {u"-", u"ln", u"ci", u"ch"}, 99);
    case KeyForm::NextPoint:
      return IsPointNumber(rest, {u"ln", u"ci", u"ch"}, INT32_MAX);
  }
  return true;
}

// ---- A line held against its row --------------------------------------------------------------

void AddProblem(TRecord& r, int index, P what) {
  r.problems.push_back(TFieldProblem{index, what});
}

// The fields of the tokens that are not what the writer writes for the row's record.
void CheckFields(const TRowMeaning& m, TRecord& r) {
  const std::vector<std::u16string>& t = r.tokens;
  const int c = static_cast<int>(t.size());
  const std::u16string_view key = t[0];
  int first = 1;  // the first value's token
  if (m.key == KeyForm::Number) {
    // The line of four numbers: the first is where a key would stand.
    first = 0;
  } else if (!KeyFits(m.key, key.substr(std::min(key.size(), m.fixed.size())))) {
    AddProblem(r, 0, P::BadKey);
  }
  const detail::ValueForms& v = m.values;
  const bool valuesHere = v.onlyAfter.empty() || key == v.onlyAfter;
  const int given = c - first;
  const int due = valuesHere ? v.n : 0;
  if (given == 0 && (v.optional || due == 0)) return;
  const int checked = std::min(given, due);
  for (int k = 0; k < checked; ++k) {
    P what;
    if (ValueProblem(v.forms[static_cast<std::size_t>(k)], t[static_cast<std::size_t>(first + k)],
                     what))
      AddProblem(r, first + k, what);
  }
  if (given < due) {
    AddProblem(r, first + given, P::TooFew);
  } else if (given > due) {
    if (valuesHere && v.more && due > 0) {
      for (int k = due; k < given; ++k) {
        P what;
        if (ValueProblem(v.forms[static_cast<std::size_t>(due - 1)],
                         t[static_cast<std::size_t>(first + k)], what))
          AddProblem(r, first + k, what);
      }
    } else {
      AddProblem(r, first + due, P::Extra);
    }
  }
}

// ---- What a tool writes for the host ------------------------------------------------------------

struct HostRecord {
  std::u16string_view prefix;
  bool whole;  // the key is exactly the prefix (else it begins with it)
  TRecordKind kind;
};

// Tested before the reader's table, in this order; the first whose key test holds decides.
constexpr HostRecord kHostRecords[] = {
    {u"h#", false, TRecordKind::Note},           {u"he", false, TRecordKind::ErrorMessage},
    {u"hd", true, TRecordKind::DeleteSelection}, {u"hr", true, TRecordKind::Repeat},
    {u"h/", false, TRecordKind::Chain},          {u"hq", true, TRecordKind::EmptyOutput},
};

const HostRecord* HostRecordOf(std::u16string_view key) {
  for (const HostRecord& h : kHostRecords) {
    if (h.whole ? key == h.prefix : key.substr(0, h.prefix.size()) == h.prefix) return &h;
  }
  return nullptr;
}

// The text of a note, an error message or a chain: what follows the two units of the key's prefix
// on the line, as literal mode takes it.
std::u16string HostText(std::u16string_view line, const TRecord& r, std::u16string_view prefix) {
  const std::u16string literal = TJGdataReader::LiteralText(line);
  const std::size_t start = literal.find_first_not_of(u' ');
  if (start != std::u16string::npos && literal.compare(start, prefix.size(), prefix) == 0)
    return literal.substr(start + prefix.size());
  // A double quote inside the key (dropped by the tokenizer): the tokens are all there is.
  std::u16string text = r.tokens[0].substr(prefix.size());
  for (std::size_t k = 1; k < r.tokens.size(); ++k) text += u' ' + r.tokens[k];
  return text;
}

void CheckHostRecord(const HostRecord& h, std::u16string_view line, TRecord& r) {
  if (h.kind == TRecordKind::Note || h.kind == TRecordKind::ErrorMessage ||
      h.kind == TRecordKind::Chain) {
    r.text = HostText(line, r, h.prefix);
    if (h.kind == TRecordKind::Chain && MyFunc::StripBlanks(r.text).empty())
      AddProblem(r, 0, P::BadKey);
    return;
  }
  if (r.tokens.size() > 1) AddProblem(r, 1, P::Extra);
}

// ---- Cutting and finding the row --------------------------------------------------------------

// The tokens of the line and the row that the reader carries out for them.
TRecord Cut(std::u16string_view line) {
  TRecord r;
  TJGdataReader::CutLine(
      line,
      [](void* context, const Tokens& t) {
        TRecord& rec = *static_cast<TRecord*>(context);
        rec.tokens.reserve(static_cast<std::size_t>(t.c));
        for (int32_t k = 0; k < t.c; ++k) rec.tokens.emplace_back(t.Text(k));
        rec.row = TJGdataReader::FindRow(t);
        return true;
      },
      &r);
  r.kind = r.tokens.empty() ? TRecordKind::Empty : TRecordKind::None;
  return r;
}

}  // namespace

TRecord TRecordClassifier::Next(std::u16string_view line) {
  TRecord r = Cut(line);
  const bool textDue = std::exchange(waitsForText_, false);
  if (r.row == 0) {
    // The line after a dimension's text record without a text: the reader takes it as that text
    // when no row takes it and it is not blank (an empty line included, which ends the wait).
    if (textDue) {
      std::u16string text = TJGdataReader::LiteralText(line);
      if (!MyFunc::StripBlanks(text).empty()) {
        r.kind = TRecordKind::DimensionText;
        r.text = std::move(text);
        return r;
      }
    }
    if (r.kind == TRecordKind::Empty) return r;
  }

  // The row's own record, and the state the reader keeps after it.
  TRecordKind rowKind = TRecordKind::None;
  if (r.row != 0) {
    const TRowMeaning& m = TJGdataReader::Meaning(r.row);
    rowKind = m.kind;
    if (rowKind == TRecordKind::Text && dimension_ &&
        r.tokens[0] == detail::kTextKeys[detail::kDimensionTextCode]) {
      rowKind = TRecordKind::Dimension;
    } else if (rowKind == TRecordKind::Line && dimension_) {
      rowKind = TRecordKind::DimensionLine;
    }
    Follow(rowKind);
    // The library's writer puts a dimension's text on the line after its record.
    if (rowKind == TRecordKind::Dimension && r.tokens.size() > 5 && r.tokens[5].empty())
      waitsForText_ = true;
  }

  // What the host makes of a line: its own records first. Not on the line after a dimension's
  // text record without a text, which is that text to the host whatever it reads like; the reader
  // takes it as the text only when no row takes it, and the row then says what it is.
  if (!textDue) {
    if (const HostRecord* h = HostRecordOf(r.tokens[0])) {
      r.kind = h->kind;
      CheckHostRecord(*h, line, r);
      return r;
    }
  }
  if (r.row != 0) {
    r.kind = rowKind;
    CheckFields(TJGdataReader::Meaning(r.row), r);
  }
  return r;
}

void TRecordClassifier::Follow(TRecordKind rowKind) {
  // As the reader's rows set its group flags: "pl" opens a polyline group and ends a dimension
  // group, "msg" the other way round, "#" ends both; the attribute records end a polyline group;
  // every entity record but the line of four numbers ends both; the line leaves both as they are.
  switch (rowKind) {
    case TRecordKind::PolylineStart:
      polyline_ = true;
      dimension_ = false;
      return;
    case TRecordKind::DimensionStart:
      dimension_ = true;
      polyline_ = false;
      return;
    case TRecordKind::GroupEnd:
      polyline_ = dimension_ = false;
      return;
    case TRecordKind::LayerGroup:
    case TRecordKind::Layer:
    case TRecordKind::Colour:
    case TRecordKind::LineType:
    case TRecordKind::LineWidth:
    case TRecordKind::Font:
    case TRecordKind::TextKind:
    case TRecordKind::TextCc:
    case TRecordKind::PointColour:
      polyline_ = false;
      return;
    case TRecordKind::Circle:
    case TRecordKind::Arc:
    case TRecordKind::Text:
    case TRecordKind::Dimension:
    case TRecordKind::Point:
    case TRecordKind::Mark:
    case TRecordKind::Block:
    case TRecordKind::Solid2:
    case TRecordKind::Solid3:
    case TRecordKind::Solid4:
    case TRecordKind::SolidC:
    case TRecordKind::SolidE:
    case TRecordKind::SolidO:
    case TRecordKind::SolidG:
      polyline_ = dimension_ = false;
      return;
    // Every other record leaves both groups as they are; the line of four numbers survives them
    // both. (No default: a new kind is named here by the compiler until its place is decided.)
    case TRecordKind::None:
    case TRecordKind::Empty:
    case TRecordKind::FileName:
    case TRecordKind::AxisAngle:
    case TRecordKind::LayerGroupScales:
    case TRecordKind::SheetSize:
    case TRecordKind::TextKindWidths:
    case TRecordKind::TextKindHeights:
    case TRecordKind::TextKindSpacings:
    case TRecordKind::TextKindColours:
    case TRecordKind::SheetFlag:
    case TRecordKind::Area:
    case TRecordKind::ColourTable:
    case TRecordKind::LayerGroupName:
    case TRecordKind::LayerName:
    case TRecordKind::EntityMark:
    case TRecordKind::IndicatedPoint:
    case TRecordKind::NextEntityPoint:
    case TRecordKind::Line:
    case TRecordKind::DimensionLine:
    case TRecordKind::DimensionText:
    case TRecordKind::Note:
    case TRecordKind::ErrorMessage:
    case TRecordKind::DeleteSelection:
    case TRecordKind::Repeat:
    case TRecordKind::Chain:
    case TRecordKind::EmptyOutput:
      return;
  }
}

TRecord ClassifyRecord(std::u16string_view line) {
  return TRecordClassifier().Next(line);
}

std::span<const TRecordKind> RecordRowKinds() {
  static const std::vector<TRecordKind> kinds = [] {
    std::vector<TRecordKind> k;
    for (int32_t r = 1; r <= TJGdataReader::RowCount(); ++r)
      k.push_back(TJGdataReader::Meaning(r).kind);
    return k;
  }();
  return kinds;
}

TRecordWriter RecordWriter(TRecordKind kind) {
  // No default: a new kind is named here by the compiler until its writer is decided.
  switch (kind) {
    case TRecordKind::FileName:
    case TRecordKind::AxisAngle:
    case TRecordKind::LayerGroupScales:
    case TRecordKind::SheetSize:
    case TRecordKind::TextKindWidths:
    case TRecordKind::TextKindHeights:
    case TRecordKind::TextKindSpacings:
    case TRecordKind::TextKindColours:
    case TRecordKind::ColourTable:
    case TRecordKind::LayerGroupName:
    case TRecordKind::LayerName:
    case TRecordKind::IndicatedPoint:
    case TRecordKind::NextEntityPoint:
    case TRecordKind::Block:  // blocks are the host's own: no command writes one back
      return TRecordWriter::Host;
    case TRecordKind::Note:
    case TRecordKind::ErrorMessage:
    case TRecordKind::DeleteSelection:
    case TRecordKind::Repeat:
    case TRecordKind::Chain:
      return TRecordWriter::Tool;
    case TRecordKind::None:
    case TRecordKind::Empty:
    case TRecordKind::SheetFlag:  // the replay writes it back when the host sent it
    case TRecordKind::Area:       // S_Area
    case TRecordKind::LayerGroup:
    case TRecordKind::Layer:
    case TRecordKind::Colour:
    case TRecordKind::LineType:
    case TRecordKind::LineWidth:
    case TRecordKind::Font:
    case TRecordKind::TextKind:
    case TRecordKind::TextCc:
    case TRecordKind::EntityMark:
    case TRecordKind::PointColour:
    case TRecordKind::PolylineStart:
    case TRecordKind::DimensionStart:
    case TRecordKind::GroupEnd:
    case TRecordKind::Circle:
    case TRecordKind::Arc:
    case TRecordKind::Text:
    case TRecordKind::Dimension:
    case TRecordKind::Point:
    case TRecordKind::Mark:
    case TRecordKind::Solid2:
    case TRecordKind::Solid3:
    case TRecordKind::Solid4:
    case TRecordKind::SolidC:
    case TRecordKind::SolidE:
    case TRecordKind::SolidO:
    case TRecordKind::SolidG:
    case TRecordKind::Line:
    case TRecordKind::DimensionLine:
    case TRecordKind::DimensionText:
    case TRecordKind::EmptyOutput:  // the host's first line; a tool's when it has nothing to draw
      return TRecordWriter::Both;
  }
  return TRecordWriter::Both;
}

const char* RecordKindName(TRecordKind kind) {
  switch (kind) {
    case TRecordKind::None:
      return "no record";
    case TRecordKind::Empty:
      return "empty line";
    case TRecordKind::FileName:
      return "drawing file name";
    case TRecordKind::AxisAngle:
      return "axis angle";
    case TRecordKind::LayerGroupScales:
      return "layer group scales";
    case TRecordKind::SheetSize:
      return "sheet size";
    case TRecordKind::TextKindWidths:
      return "text kind widths";
    case TRecordKind::TextKindHeights:
      return "text kind heights";
    case TRecordKind::TextKindSpacings:
      return "text kind spacings";
    case TRecordKind::TextKindColours:
      return "text kind colours";
    case TRecordKind::SheetFlag:
      return "sheet flag";
    case TRecordKind::Area:
      return "area";
    case TRecordKind::ColourTable:
      return "colour table";
    case TRecordKind::LayerGroupName:
      return "layer group name";
    case TRecordKind::LayerName:
      return "layer name";
    case TRecordKind::LayerGroup:
      return "layer group";
    case TRecordKind::Layer:
      return "layer";
    case TRecordKind::Colour:
      return "colour";
    case TRecordKind::LineType:
      return "line type";
    case TRecordKind::LineWidth:
      return "line width";
    case TRecordKind::Font:
      return "font";
    case TRecordKind::TextKind:
      return "text kind";
    case TRecordKind::TextCc:
      return "text cc value";
    case TRecordKind::EntityMark:
      return "entity mark";
    case TRecordKind::PointColour:
      return "point colour";
    case TRecordKind::PolylineStart:
      return "polyline group start";
    case TRecordKind::DimensionStart:
      return "dimension group start";
    case TRecordKind::GroupEnd:
      return "group end";
    case TRecordKind::IndicatedPoint:
      return "indicated point";
    case TRecordKind::NextEntityPoint:
      return "indicated-point number of the next entity";
    case TRecordKind::Circle:
      return "circle";
    case TRecordKind::Arc:
      return "arc";
    case TRecordKind::Text:
      return "text";
    case TRecordKind::Dimension:
      return "dimension";
    case TRecordKind::Point:
      return "point";
    case TRecordKind::Mark:
      return "mark";
    case TRecordKind::Block:
      return "block";
    case TRecordKind::Solid2:
      return "solid of two points";
    case TRecordKind::Solid3:
      return "solid of three points";
    case TRecordKind::Solid4:
      return "solid of four points";
    case TRecordKind::SolidC:
      return "circular solid C";
    case TRecordKind::SolidE:
      return "circular solid E";
    case TRecordKind::SolidO:
      return "circular solid O";
    case TRecordKind::SolidG:
      return "circular solid G";
    case TRecordKind::Line:
      return "line";
    case TRecordKind::DimensionLine:
      return "dimension line";
    case TRecordKind::DimensionText:
      return "dimension text";
    case TRecordKind::Note:
      return "note";
    case TRecordKind::ErrorMessage:
      return "error message";
    case TRecordKind::DeleteSelection:
      return "deletion of the selection";
    case TRecordKind::Repeat:
      return "repeat";
    case TRecordKind::Chain:
      return "chained batch file";
    case TRecordKind::EmptyOutput:
      return "empty output";
  }
  return "unknown record";
}

const char* FieldProblemText(TFieldProblemKind what) {
  switch (what) {
    case P::NotANumber:
      return "no number";
    case P::NotFinite:
      return "no finite number";
    case P::NotWhole:
      return "no whole number of 32 bits";
    case P::BadKey:
      return "a key not of its record's form";
    case P::TooFew:
      return "too few values";
    case P::Extra:
      return "more values than the record has";
  }
  return "unknown problem";
}

}  // namespace JwwGaibu
