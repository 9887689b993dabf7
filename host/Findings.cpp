/*
 * Holds one compile-time table with a row for each finding code, giving its printed id, its level,
 * a title and a fix, and turns lists of findings into counts and text. A finding carries only its
 * code, so its level is looked up in the table whenever it is needed, and changing a row's level
 * changes both what counts as an error and how it is printed. Lookup is plain indexing by the
 * enum's value, which rests on a check made while compiling. The functions keep no state between
 * calls and leave the lists given to them unchanged.
 */
#include "Findings.h"

#include <algorithm>

namespace Host {

namespace {

using L = TLevel;
using C = TCode;

// clang-format off
constexpr TCodeInfo kCodes[] = {
  {C::F01, "F01", L::Error, "the file is UTF-16",
   "Save it in code page 932 (Shift_JIS) with CR LF and no byte-order mark; tovrin-host make writes that form from a UTF-8 source."},
  {C::F02, "F02", L::Error, "a UTF-8 byte-order mark",
   "cmd.exe takes the mark for part of the first line. Save the file without it, in code page 932."},
  {C::F03, "F03", L::Error, "the file is empty",
   "Write at least a memo line, #jww, the other directives and the call of the tool."},
  {C::F04, "F04", L::Error, "a line ends in LF or CR alone",
   "The host wants CR LF at the end of every line; tovrin-host make writes it. Keep the made files byte for byte (a .gitattributes line \"*.bat -text\")."},
  {C::F05, "F05", L::Warning, "the last line has no line break",
   "End the last line with CR LF."},
  {C::F06, "F06", L::Error, "the file is UTF-8",
   "The host reads code page 932 and shows other characters. Keep the source in UTF-8 and make the file with tovrin-host make."},
  {C::F07, "F07", L::Error, "bytes that are no code page 932",
   "Keep every text in characters that code page 932 holds."},
  {C::M01, "M01", L::Warning, "line 1 is no REM line",
   "The host shows line 1 as the file's memo in its file chooser: begin with @REM and a short description."},
  {C::M02, "M02", L::Warning, "a # within the first 10 bytes of line 1",
   "The host takes the memo for a directive as well: write the description first, the directives on the lines below."},
  {C::M03, "M03", L::Warning, "the memo is empty",
   "Say after @REM on line 1 what the tool does."},
  {C::D01, "D01", L::Warning, "a directive after #e",
   "#e ends the directives and the host reads none after it: move the directive above #e."},
  {C::D02, "D02", L::Warning, "a directive outside every menu section",
   "With #hm, each item's directives stand between its #:n and its #e."},
  {C::D03, "D03", L::Warning, "#cd after #hm",
   "The host documents #cd before #hm."},
  {C::D04, "D04", L::Warning, "a second #h line",
   "Which one the host takes is not known: keep one #h line per section."},
  {C::D05, "D05", L::Error, "#h5 is unsupported",
   "The host marks the crossing selection unsupported: use #h2, a range and the lines crossing it."},
  {C::D06, "D06", L::Warning, "#hc away from its #h line",
   "#hc is the prompt of the #h line (or #hm) directly above it."},
  {C::D07, "D07", L::Warning, "#hc without a selection",
   "#hc prompts for a range selection, but #h0 asks for none: drop it, or ask for a range."},
  {C::D08, "D08", L::Warning, "#g0 or #g1 away from its #h line",
   "The host documents #g0 and #g1 directly after the #h line or its #hc; what it does elsewhere is not known."},
  {C::D09, "D09", L::Warning, "#h/ names no batch file",
   "Write the batch file to go on with after #h/, as in #h/NEXT.BAT."},
  {C::D10, "D10", L::Warning, "a directive of the DOS version",
   "The Windows host ignores or refuses #gc, #mc, #gf, #N+ and #N<: leave them out."},
  {C::D11, "D11", L::Unknown, "a directive the checker does not know",
   "The host may know it: published files use more directives than the checker's facts describe. Check it on the host."},
  {C::D12, "D12", L::Warning, "a second #hm",
   "Which menu the host shows is not known: keep one."},
  {C::D13, "D13", L::Warning, "#hm names no items",
   "Write the items between bars after the title: #hm TITLE |first|second|."},
  {C::D14, "D14", L::Error, "more than 9 menu items",
   "The host shows up to 9 items."},
  {C::D15, "D15", L::Warning, "a menu section without #hm",
   "#:n begins the section of menu item n: add the menu (#hm) or drop the section."},
  {C::D16, "D16", L::Warning, "a menu section given twice",
   "Keep one #:n ... #e section per item."},
  {C::D17, "D17", L::Warning, "a prompt longer than 50 bytes",
   "Longer prompts are not documented for the current host (a full-width character takes 2 bytes): shorten it."},
  {C::D18, "D18", L::Warning, "a choice without buttons",
   "Write the buttons between bars: #i TEXT|first|second|."},
  {C::D19, "D19", L::Warning, "more than 9 buttons",
   "The host documents up to 9 buttons."},
  {C::D20, "D20", L::Error, "an 11th typed value",
   "The host passes at most 10 values (%1 ... ): ask for fewer."},
  {C::D21, "D21", L::Warning, "#N# without a smaller point before it",
   "#N# goes on asking for points after the previous one, up to N: ask for a point with a smaller number first."},
  {C::D22, "D22", L::Warning, "#N# with a prompt",
   "#N# repeats the previous point's prompt and takes none of its own."},
  {C::D23, "D23", L::Warning, "#0 moves the origin",
   "#0 makes its point the origin (0, 0) of every coordinate the host writes and reads back, and is not written as hp0: for an ordinary point use #1 and on."},
  {C::D24, "D24", L::Warning, "a point asked twice",
   "The host writes both, and a tool reads the later one: number the points 1, 2, 3 ..."},
  {C::D25, "D25", L::Warning, "a point without a prompt",
   "The host then shows its default prompt: say what to click."},
  {C::D26, "D26", L::Error, "no #jww",
   "Without #jww (or #jw) the host does not offer the file at all: add REM #jww to the directives."},
  {C::D27, "D27", L::Warning, "no #e",
   "End the directives with REM #e; the usual frame jumps over them with goto."},
  {C::D28, "D28", L::Warning, "no #cd",
   "Without #cd the host writes and reads the exchange file in its own program folder, not beside the batch file: add REM #cd for a tool that reads it beside itself."},
  {C::D29, "D29", L::Warning, "a menu item without its section",
   "Each item of #hm needs a section #:n ... #e (an item written ## is hidden and needs none)."},
  {C::D30, "D30", L::Warning, "a section of no menu item",
   "#:n belongs to item n of #hm: the menu has fewer items."},
  {C::D31, "D31", L::Warning, "no #h line",
   "Without one the host asks for a range selection (#h1): write REM #h0 when the tool needs none."},
  {C::B01, "B01", L::Warning, "a program run through start",
   "start does not wait: the batch file ends and the host reads the exchange file back before the tool has written it. Call the program directly."},
  {C::B02, "B02", L::Warning, "the program's path is not quoted",
   "Folders with blanks in their names occur: write \"%~dp0tool.exe\"."},
  {C::B03, "B03", L::Warning, "the batch file starts no program",
   "Call the tool below the directives."},
  {C::B04, "B04", L::Warning, "a %n that the host never passes",
   "The host passes one value per #c, #f, #i or #k (and the menu item first): ask for the value, or drop the %n."},
  {C::B05, "B05", L::Error, "a jump to a missing label before any program runs",
   "cmd ends the batch file at a goto or call whose label is not there, so the file does nothing: write the label, or correct the jump."},
  {C::B06, "B06", L::Warning, "a jump to a missing label after a program ran",
   "cmd ends the batch file there: what the program wrote stands, but the rest is never run. Write the label, or end the file with goto :EOF."},
  {C::B07, "B07", L::Warning, "a statement that run --native cannot play",
   "tovrin-host run --native stops there; run the file under Wine or on Windows to play it."},
  {C::S01, "S01", L::Warning, "a byte-order mark in the source",
   "The source is UTF-8 either way and the file is made without the mark; save the source without one."},
  {C::S02, "S02", L::Warning, "CR LF in the source",
   "The file is made with CR LF either way; keep the source in LF (a .gitattributes line \"*.bat.in text eol=lf\")."},
  {C::S03, "S03", L::Error, "the source is no UTF-8",
   "Keep the source in UTF-8."},
  {C::S04, "S04", L::Error, "a character without a form in code page 932",
   "The host reads code page 932: write the text with characters that it holds."},
  {C::S05, "S05", L::Error, "a source's name does not end in .bat.in",
   "Name the source after the file it makes, with .in added: TOOL.bat.in makes TOOL.bat."},
  {C::X01, "X01", L::Error, "the exchange file is UTF-16",
   "The host reads back code page 932, or UTF-8 with a mark. The library writes a file that it read in UTF-16 back in code page 932."},
  {C::X02, "X02", L::Error, "bytes that are no code page 932 (or UTF-8)",
   "Write the file through the library (SaveTempFile), which keeps the encoding the host wrote."},
  {C::X03, "X03", L::Error, "a line that is no record",
   "The host cannot take it: write records through the library's commands (S_Line, S_Text, ...)."},
  {C::X04, "X04", L::Error, "a value that is no number",
   "The host cannot take the record: write numbers through the library (FloatToText, IntToText)."},
  {C::X05, "X05", L::Error, "a number that is not finite",
   "The host cannot take the record: leave out an entity whose coordinates are not finite."},
  {C::X06, "X06", L::Error, "a value that must be a whole number",
   "The host cannot take the record: a colour, line type, width, layer or code is a whole number (the layer group and layer in hexadecimal)."},
  {C::X07, "X07", L::Warning, "a record of the host's own input",
   "Whether the host takes such a record back is not known: write only drawing records and h#, he, hd, hr, h/."},
  {C::X08, "X08", L::Warning, "hq below the first line",
   "The host looks for hq on the first line only."},
  {C::X09, "X09", L::Warning, "the file ends before a dimension's text",
   "A dimension's text follows its cs record on a line of its own; S_Dim writes both."},
  {C::X10, "X10", L::Warning, "no exchange file after the run",
   "The host finds nothing to read back: the tool deleted the exchange file, or never kept it."},
  {C::X11, "X11", L::Warning, "a record with values the writer does not write",
   "The host may not take them: write the record through the library's command."},
};
// clang-format on

// The table is indexed by the enum: a row out of place would give a finding another's text.
constexpr bool InEnumOrder() {
  // Number of rows passed so far, which is also the enum value that the next row must have.
  std::size_t i = 0;
  // The comparison takes the old value of i and then counts the row. A row left out in the middle
  // shows at the row after it: without D05 (value 14), D06 (value 15) would stand at index 14 and
  // fail. A code given twice fails at its second row, whose value is then one less than its index.
  for (const TCodeInfo& c : kCodes)
    if (static_cast<std::size_t>(c.code) != i++) return false;
  // Rows missing at the end pass the loop, since those before them are in place, so the count is
  // compared as well: X11 has the value 63, and 64 rows are needed. X11 stands here for the last
  // enumerator; a code added behind it in TCode has to take its place in this line, or the count
  // no longer covers the whole enum.
  return i == static_cast<std::size_t>(TCode::X11) + 1;
}
// Stops the build when the table and TCode differ, so a new code needs its enumerator and its row
// at the same position in both. InfoOf relies on this and checks nothing while running.
static_assert(InEnumOrder(), "kCodes lists every code once, in the order of TCode");

}  // namespace

// The span borrows the table and copies no rows. The table has static storage and its texts are
// literals, so the view and the texts in it stay valid for the whole run.
std::span<const TCodeInfo> Codes() {
  return kCodes;
}

// The code must be one of TCode's enumerators: a value cast from some other number would index
// outside the table. The reference points into the static table, so callers may keep it.
const TCodeInfo& InfoOf(TCode code) {
  // An enum class does not convert to an index by itself, hence the cast. F01 is 0, and D05 gives
  // 14, after seven F codes, three M codes and D01 to D04.
  return kCodes[static_cast<std::size_t>(code)];
}

// Only the level Error counts here. A list that holds nothing but warnings and Unknown findings
// gives false, as does an empty one.
bool HasErrors(const std::vector<TFinding>& findings) {
  return CountOf(findings, TLevel::Error) > 0;
}

// Each finding's level comes from the table through TFinding::level(), so the caller cannot give a
// single finding a level of its own. An empty list gives 0.
int CountOf(const std::vector<TFinding>& findings, TLevel level) {
  // count_if returns the iterator's signed difference type, which is narrowed to int here.
  return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                        [level](const TFinding& f) { return f.level() == level; }));
}

// Writes one line per finding, with its own text and the id from the table; the table's title and
// fix are not printed. An empty list gives an empty string, without a heading.
std::string FindingsText(const std::vector<TFinding>& findings) {
  // The sort works on a copy, because the list is const and the caller's order has to stay as it
  // is.
  std::vector<TFinding> sorted = findings;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TFinding& a, const TFinding& b) { return a.line < b.line; });
  std::string out;
  for (const TFinding& f : sorted) {
    out += "  ";
    if (f.line > 0) out += "line " + std::to_string(f.line) + ": ";
    const TCodeInfo& info = InfoOf(f.code);
    out += info.level == TLevel::Error     ? "error "
           : info.level == TLevel::Warning ? "warning "
                                           : "not known to the checker ";
    // The id is a string_view, which has no + with a character literal, so it becomes a
    // std::string first and the rest of the line joins on to that.
    out += std::string(info.id) + ": " + f.text + "\n";
  }
  return out;
}

}  // namespace Host
