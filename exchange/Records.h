// Unit JwwGaibu: the records of an exchange file, one line at a time, as the reader takes them.
//
// TJGdata reads a file into typed data and says nothing about the lines it read. A checker of a
// tool's output, a viewer or a test wants to know per line what it is: which row of the reader's
// table takes it, what kind of record that makes, and which of its fields are not what the
// library's writer writes (a number that is none, a count that does not fit). The classifier here
// finds the row with the reader's own table and the reader's own way of testing it, so that the
// two never disagree about which record a line is.
//
// Besides the records the reader interprets, a tool writes records for the host that the reader
// has no row for, or reads as something else: a note ("h#" and a text), an error message ("he" and
// a text), the deletion of the selection ("hd"), a repeat ("hr"), a chained batch file ("h/" and
// its name) and the empty output ("hq"). The classifier names these first, because that is what
// the host makes of them; the row still says what the reader would do with the same line (an
// error message of four words, such as "he 1 2 3", is a line of four numbers to the reader, which
// is read by a tool, not by the host, and must keep its table as it is).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace JwwGaibu {

enum class TRecordKind : int32_t {
  None,   // no row of the reader takes the line, and it is none of the host's records below
  Empty,  // a line of nothing: blanks, tabs, control characters or a lone double quote
  // The rows of the reader's table, in its order.
  FileName,          // "file=" and the drawing's path
  AxisAngle,         // "hk"
  LayerGroupScales,  // "hs"
  SheetSize,         // "hzs"
  TextKindWidths,    // "hcw"
  TextKindHeights,   // "hch"
  TextKindSpacings,  // "hcd"
  TextKindColours,   // "hcc"
  SheetFlag,         // "bz"
  Area,              // "hn"
  ColourTable,       // "hrgb"
  LayerGroupName,    // "lgn"
  LayerName,         // "lyn"
  LayerGroup,        // "lg" and a hexadecimal digit
  Layer,             // "ly" and a hexadecimal digit
  Colour,            // "lc" and a number
  LineType,          // "lt" and a number
  LineWidth,         // "lw" and a number
  Font,              // "cn$" and the font's name
  TextKind,          // "cn" and a number
  TextCc,            // "cc" and a digit
  EntityMark,        // "z1" ... "z5"
  PointColour,       // "pn" and a number
  PolylineStart,     // "pl"
  DimensionStart,    // "msg"
  GroupEnd,          // "#"
  IndicatedPoint,    // "hp", its number and mark
  NextEntityPoint,   // "hhp", its number and mark
  Circle,            // "ci" and three values
  Arc,               // "ci" and seven values
  Text,              // "ch", "cv", "cs", ... "c2": a text
  Dimension,         // "cs" inside a dimension group: the dimension's text record
  Point,             // "pt" and two values
  Mark,              // "pt" and five values
  Block,             // "BL"
  Solid2,            // "sl" and four values
  Solid3,            // "sl" and six values
  Solid4,            // "sl" and eight values
  SolidC,            // "sc"
  SolidE,            // "se"
  SolidO,            // "so"
  SolidG,            // "sg"
  Line,              // four numbers
  DimensionLine,     // four numbers inside a dimension group: the dimension's line
  DimensionText,     // the line after a dimension's text record that came without its text
  // What a tool writes for the host.
  Note,             // "h#" and a text the host shows
  ErrorMessage,     // "he" and a text the host shows as an error
  DeleteSelection,  // "hd": the host deletes what the user selected
  Repeat,           // "hr": the host runs the tool again
  Chain,            // "h/" and a batch file the host runs next
  EmptyOutput,      // "hq": nothing to draw (first on a line of its own, "not executed")
};

// A field that is not what the library's writer writes.
enum class TFieldProblemKind : int32_t {
  NotANumber,  // a number field holds no number (the reader reads 0)
  NotFinite,   // INF, NAN, or a number beyond the range of a double (the reader reads 0)
  NotWhole,    // a whole number of 32 bits is due: a fraction, an exponent, or too large
  BadKey,      // the key's own number or name is not of its form ("lgZ", "lc", "hp100")
  TooFew,      // values are missing (index: where the first missing one would stand)
  Extra,       // more values than the record has (index: the first of them)
};

struct TFieldProblem {
  int index = 0;  // of the token, 0 for the key
  TFieldProblemKind what = TFieldProblemKind::NotANumber;
};

struct TRecord {
  // From the row that the reader carries out for this line and the state before it; for the
  // host's records, what the host makes of the line.
  TRecordKind kind = TRecordKind::Empty;
  // The 1-based row of the reader's table that takes the line, 0 for none, whatever kind says.
  int row = 0;
  // The line cut as the reader's tokenizer cuts it, the key first; none for an empty line.
  std::vector<std::u16string> tokens;
  // The fields that are not what the writer writes, in the order of the tokens.
  std::vector<TFieldProblem> problems;
  // The text of a note, an error message, a chained batch file's name and a dimension text on a
  // line of its own; empty for every other kind (their texts are tokens).
  std::u16string text;
};

// One line on its own, with the reader's state at the start of a file.
TRecord ClassifyRecord(std::u16string_view line);

// Line by line, with the state that the reader keeps between lines: a "pl" group and a "msg"
// group until what ends each, and the dimension text that the library's writer puts on the line
// after a dimension's text record ("cs" inside a dimension group, with nothing after its double
// quote): that next line is the dimension's text (kind DimensionText) when no row of the table
// takes it and it is not blank.
class TRecordClassifier {
 public:
  TRecord Next(std::u16string_view line);
  // The next line may be a dimension's text.
  bool WaitsForText() const { return waitsForText_; }
  // Inside a polyline group: the lines that follow belong to it.
  bool InPolyline() const { return polyline_; }
  // Inside a dimension group: the next line of four numbers is the dimension's line.
  bool InDimension() const { return dimension_; }

 private:
  void Follow(TRecordKind rowKind);

  bool polyline_ = false;
  bool dimension_ = false;
  bool waitsForText_ = false;
};

// The record kind of each row of the reader's table, row r at index r - 1 (rows 31 and 42 say
// Text and Line, which a group makes Dimension and DimensionLine).
std::span<const TRecordKind> RecordRowKinds();

// Who writes a record: the host before a run (what it tells a tool of the drawing and of the
// user's answers), a tool after it (what it tells the host besides drawing), or both (the host
// hands a selection over in the same attribute and entity records that a tool writes back).
enum class TRecordWriter : int32_t { Host, Tool, Both };
TRecordWriter RecordWriter(TRecordKind kind);

// Names for reports, in English: "line", "indicated point", "error message" ...
const char* RecordKindName(TRecordKind kind);
const char* FieldProblemText(TFieldProblemKind what);

}  // namespace JwwGaibu
