/*
 * Turns the text of one directive into a TParsedDirective by way of a single static table, which
 * also supplies the texts that describe each form. ParseDirective first tries the table's fixed
 * keywords, then the forms that carry a number or a path, and leaves directives beginning with a
 * digit to ParsePoint. A result points to its table row, found by keyword or by the exact text of
 * the row's form, so those texts serve as keys. Input that fits nothing keeps the directive
 * Unknown. SelectionForm and PointKey go the other way, from parsed values back to text.
 */
#include "Directives.h"
#include "Text.h"

#include <algorithm>

#include "MyFunc.h"

namespace Host {

namespace {

using D = TDirective;
using H = THeaderWrite;

// clang-format off
constexpr TDirectiveRow kRows[] = {
  {D::Jww, "#jww", "jww", false, "offers the file in its chooser at all; the data in the current form", "", ""},
  {D::Jw, "#jw", "jw", false, "like #jww, with the data in the old DOS form (no font names; blocks and dimension figures exploded)", "", "run writes the current form and says so"},
  {D::Cd, "#cd", "cd", false, "makes the batch file's folder the working folder, where it writes and reads back the exchange file", "", "JWC_TEMP.TXT beside the batch file (without #cd: in the host's program folder; run uses a temporary folder)"},
  {D::End, "#e", "e", false, "ends the directives, or a menu item's section", "", ""},
  {D::Selection, "#h0", "h0", false, "asks for no selection", "", "no entities"},
  {D::Selection, "#h1", "h1", false, "asks for a range; the entities wholly inside it are handed over (the host's default without an #h line)", "--select X1,Y1,X2,Y2", "each entity's attribute records, then its record"},
  {D::Selection, "#h2", "h2", false, "like #h1, plus the lines crossing the range", "--select X1,Y1,X2,Y2", "as #h1"},
  {D::Selection, "#h3", "h3", false, "asks for a range of texts only", "--select X1,Y1,X2,Y2", "the texts inside, with their attributes"},
  {D::Selection, "#h4", "h4", false, "hands over every readable entity of the drawing without asking", "", "every entity but blocks"},
  {D::Selection, "#h5", "h5", false, "a crossing selection, marked unsupported by the host", "", "(not played)"},
  {D::SelectionPrompt, "#hc TEXT", "hc", true, "the prompt during the range selection of the #h line above it, or of the menu of the #hm above it", "", ""},
  {D::LayerGroups, "#g0", "g0", false, "selects from the write layer group only (the default)", "", ""},
  {D::LayerGroups, "#g1", "g1", false, "selects from every layer group", "", "(run selects from every layer group either way)"},
  {D::DrawingPath, "#hf", "hf", false, "writes the drawing's full path", "--drawing FILE", "file=PATH", H::DrawingPath},
  {D::PaperSize, "#zs", "zs", false, "writes the paper size", "", "hzs WIDTH HEIGHT", H::PaperSize},
  {D::PaperFlag, "#bz", "bz", false, "writes the paper units", "", "bz", H::PaperFlag},
  {D::PaperCorner, "#hp", "hp", false, "writes the base point at the paper's corner", "", "(not played: the form of its records is not known)", H::NotPlayed},
  {D::LayerStates, "#gn", "gn", false, "writes the layer states and names", "", "(not played)", H::NotPlayed},
  {D::HatchAttributes, "#zz", "zz", false, "writes the hatch and dimension attributes", "", "(not played)", H::NotPlayed},
  {D::Shadows, "#zk", "zk", false, "writes the shadow conditions", "", "(not played)", H::NotPlayed},
  {D::LineWidths, "#zw", "zw", false, "writes the line widths", "", "(not played)", H::NotPlayed},
  {D::TextBasePoints, "#zc", "zc", false, "writes the text base-point codes", "", "(not played)", H::NotPlayed},
  {D::Keep, "#htN", "", false, "with N = 1 ... 4 or 10 ... 40: keeps blocks, curves, dimension figures or solids from being deleted (or deletes and writes them) when the tool writes hd", "", ""},
  {D::Repeat, "#hr", "hr", false, "runs the file again after it ends (a tool can also write hr)", "", ""},
  {D::Chain, "#h/NAME.BAT", "", false, "goes on with another batch file afterwards (a relative path may name it)", "", ""},
  {D::Menu, "#hm TITLE |a|b|...|", "hm", true, "shows a menu of up to 9 items before anything else (left click: item 1, right click: item 2; an item ## is hidden); the title may follow #hm directly", "--menu N", "%1: the item's number; the item's section (#:N) says what is asked then"},
  {D::Section, "#:N", "", false, "begins the section of menu item N, which runs to its own #e", "", ""},
  {D::Point, "#N TEXT", "", false, "with N = 1 ... 99: asks for point N with the prompt; left click takes the cursor position, right click snaps to a point", "--point X,Y", "hpN X Y"},
  {D::Point, "#N", "", false, "point N with the host's default prompt", "--point X,Y", "hpN X Y"},
  {D::Point, "#N%d TEXT", "", false, "point N, the prompt shown as \"[No.N]TEXT\" (%d combines with the marks below: #N-%d TEXT)", "--point X,Y", "hpN X Y"},
  {D::Point, "#N- TEXT", "", false, "point N, then a rubber band from it while the user indicates the next", "--point X,Y", "hpN- X Y"},
  {D::Point, "#N/ TEXT", "", false, "like #N-, in 15-degree steps at first", "--point X,Y", "hpN- X Y"},
  {D::Point, "#Nln TEXT", "", false, "the user clicks a line at point N", "--pick X,Y (the line nearest to it)", "hhpNln, the line's attribute records and record, hpNln X Y"},
  {D::Point, "#Nci TEXT", "", false, "the user clicks a circle or an arc at point N", "--pick X,Y", "hhpNci, the circle or arc with its attributes, hpNci X Y"},
  {D::Point, "#Nch TEXT", "", false, "the user clicks a text at point N", "--pick X,Y", "hhpNch, the text with its attributes, hpNch X Y"},
  {D::More, "#N#", "", false, "goes on asking for points with the previous prompt, up to number N; the user may stop early", "--point X,Y, as many as the user gives", "hpK X Y for each point given"},
  {D::Origin, "#0 TEXT", "", false, "a point that becomes the origin (0, 0) of every coordinate written and read back; not written as hp0", "", "(not played)"},
  {D::Typed, "#c TEXT", "c", true, "asks for a typed value; a trailing /_XXX puts XXX before what is typed", "--type TEXT", "%n, the next value passed to the batch file (at most 10)"},
  {D::Typed, "#f TEXT", "f", true, "like #c, with the Japanese input method switched on", "--type TEXT", "%n"},
  {D::Typed, "#c&& TEXT", "c&&", true, "a variant of #c", "--type TEXT", "%n"},
  {D::Typed, "#f&& TEXT", "f&&", true, "a variant of #f", "--type TEXT", "%n"},
  {D::Choice, "#i TEXT|a|b|.../_XX", "i", true, "an option chosen by buttons (up to 9)", "--type N (the button's number)", "%n: XX and the button's number"},
  {D::Choice, "#k TEXT|a|b|", "k", true, "like #i, chosen by a left (1) or right (2) click", "--type N", "%n"},
  {D::DosOnly, "#gc", "gc", false, "the DOS version only: the Windows host ignores or refuses it", "", ""},
  {D::DosOnly, "#mc", "mc", false, "the DOS version only", "", ""},
  {D::DosOnly, "#gf", "gf", false, "the DOS version only", "", ""},
  {D::DosOnly, "#N+, #N<", "", false, "the DOS version only", "", ""},
};
// clang-format on

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Saturates at 100000, so a long run of digits cannot overflow: the largest intermediate value is
// 100000 * 10 + 9. "123456" gives 100000, an empty text 0. The caller must have checked that there
// are only digits.
int Number(std::u16string_view digits) {
  int n = 0;
  for (char16_t c : digits) n = std::min(n * 10 + (c - u'0'), 100000);
  return n;
}

// The sizes are compared first because std::equal reads word.size() units of the text. The
// comparison is exact, so "#CD" is not "#cd", and the word has to be ASCII, as its chars are
// compared with UTF-16 units.
bool Is(std::u16string_view text, std::string_view word) {
  return text.size() == word.size() && std::equal(word.begin(), word.end(), text.begin());
}

bool StartsWith(std::u16string_view text, std::string_view word) {
  return text.size() >= word.size() && std::equal(word.begin(), word.end(), text.begin());
}

// The form is matched letter for letter, so a form edited in the table must be edited in the calls
// as well; otherwise the result is null, which RowOfMark dereferences.
const TDirectiveRow* FindForm(std::string_view form) {
  for (const TDirectiveRow& r : kRows)
    if (r.form == form) return &r;
  return nullptr;
}

// The point forms: a number of one or two digits, then marks in any combination ("-", "/", "%d",
// "ln", "ci", "ch"), "#" alone for a continuation; a prompt after a blank, or glued on when it
// begins with a character that no mark does.
void ParsePoint(std::u16string_view body, TParsedDirective& r) {
  // Counts up to three digits, one more than allowed, so that "#123" is seen to be too long and
  // stays unknown instead of being read as point 12 with something after it.
  std::size_t k = 0;
  while (k < body.size() && k < 3 && IsDigit(body[k])) ++k;
  if (k == 0 || k > 2) return;
  r.number = Number(body.substr(0, k));
  std::u16string_view rest = body.substr(k);
  bool more = false, dos = false;
  int picks = 0, bands = 0;
  // Takes marks off the front of the rest until a prompt begins, so their order does not matter:
  // "#2-%d" and "#2%d-" both give a numbered rubber band.
  for (;;) {
    if (rest.empty() || IsBlank(rest.front())) break;
    if (StartsWith(rest, "%d")) {
      r.numbered = true;
      rest.remove_prefix(2);
    } else if (rest.front() == u'-' || rest.front() == u'/') {
      r.mark = rest.front() == u'-' ? TMark::RubberBand : TMark::RubberBand15;
      ++bands;
      rest.remove_prefix(1);
    } else if (StartsWith(rest, "ln") || StartsWith(rest, "ci") || StartsWith(rest, "ch")) {
      // The second letter is enough to tell the three apart: n for ln, i for ci, h for ch.
      r.mark = rest[1] == u'n' ? TMark::Line : rest[1] == u'i' ? TMark::CircleOrArc : TMark::Text;
      ++picks;
      rest.remove_prefix(2);
    } else if (rest.front() == u'#') {
      more = true;
      rest.remove_prefix(1);
    } else if (rest.front() == u'+' || rest.front() == u'<') {
      dos = true;
      rest.remove_prefix(1);
    } else if (rest.front() >= 0x80) {
      // Marks are all ASCII, so a unit from 0x80 up can only begin a prompt.
      break;  // a prompt written right after the directive
    } else {
      // For example "#1abc". The number is set already, and ParseDirective clears it.
      return;  // something else: a directive the checker does not know
    }
  }
  // A point has at most one mark of these two kinds, because r.mark holds only the last one read:
  // "#1ln-" and "#1--" are both refused. "%d" is not counted, as it combines with any of them.
  if (picks + bands > 1) return;
  r.arg = std::u16string(Trim(rest));
  // Tested first, so a DOS mark decides whatever the number or another mark says: "#0+" is
  // DosOnly, not Origin.
  if (dos) {
    r.directive = D::DosOnly;
    r.row = FindForm("#N+, #N<");
  } else if (more) {
    // A continuation takes over the previous prompt, so it has no mark or numbering of its own:
    // "#5#" is More with number 5, "#5-#" stays unknown.
    if (picks + bands > 0 || r.numbered) return;
    r.directive = D::More;
    r.row = FindForm("#N#");
  } else if (r.number == 0) {
    if (picks + bands > 0) return;
    r.directive = D::Origin;
    r.row = FindForm("#0 TEXT");
  } else {
    r.directive = D::Point;
    // The address may be kept because the rows are static.
    r.row = &RowOfMark(r.mark, r.numbered);
  }
}

}  // namespace

std::span<const TDirectiveRow> DirectiveRows() {
  return kRows;
}

// Gives the first row where several share a directive: for Selection that is "#h0", whichever one
// was written. A directive without a row, such as Unknown, gets the first row of the table,
// because a reference has to refer to something.
const TDirectiveRow& RowOf(TDirective directive) {
  for (const TDirectiveRow& r : kRows)
    if (r.directive == directive) return r;
  return kRows[0];
}

// Numbering matters only without a mark: a numbered rubber band still gets the "#N- TEXT" row. The
// prompt plays no part either, so a bare "#3" gets "#N TEXT".
const TDirectiveRow& RowOfMark(TMark mark, bool numbered) {
  std::string_view form = "#N TEXT";
  switch (mark) {
    case TMark::None:
      form = numbered ? "#N%d TEXT" : "#N TEXT";
      break;
    case TMark::RubberBand:
      form = "#N- TEXT";
      break;
    case TMark::RubberBand15:
      form = "#N/ TEXT";
      break;
    case TMark::Line:
      form = "#Nln TEXT";
      break;
    case TMark::CircleOrArc:
      form = "#Nci TEXT";
      break;
    case TMark::Text:
      form = "#Nch TEXT";
      break;
  }
  return *FindForm(form);
}

TParsedDirective ParseDirective(std::u16string_view directive) {
  TParsedDirective r;
  r.text = std::u16string(Trim(directive));
  // Drops the first character without looking at it; the caller must pass a text that is not
  // blank, since substr(1) throws on an empty one. The view points into r.text, which therefore
  // must not change below.
  const std::u16string_view body = std::u16string_view(r.text).substr(1);
  // The directive's word, and what follows it after a blank.
  const std::size_t blank = body.find_first_of(u" \t");
  const std::u16string_view head = body.substr(0, blank);
  const std::u16string_view rest =
      blank == std::u16string_view::npos ? std::u16string_view() : Trim(body.substr(blank));

  // The words of the table, as they stand.
  for (const TDirectiveRow& row : kRows) {
    // Rows without a keyword are recognised further down. Without this test a lone "#" would equal
    // the empty keyword and be taken for "#htN".
    if (row.keyword.empty()) continue;
    // Only a menu's title may touch its keyword. The argument is then cut from the body, not the
    // head, because the title may contain blanks: "#hmMy title |a|b|" has the head "hmMy" but the
    // argument "My title |a|b|".
    const bool glued = row.directive == D::Menu && StartsWith(head, row.keyword) &&
                       head.size() > row.keyword.size();
    if (!Is(head, row.keyword) && !glued) continue;
    if (!row.takesText && !rest.empty()) break;  // "#cd x": not the word
    r.directive = row.directive;
    r.row = &row;
    r.arg = glued ? std::u16string(Trim(body.substr(row.keyword.size()))) : std::u16string(rest);
    if (row.directive == D::Selection) {
      // The keyword matched exactly, so head[1] is a digit from 0 to 5. The cast needs
      // TSelection's values to equal these digits, as does the index in SelectionForm.
      r.number = head[1] - u'0';
      r.selection = static_cast<TSelection>(r.number);
    }
    if (row.directive == D::LayerGroups) r.number = head[1] - u'0';
    return r;
  }
  if (StartsWith(head, "ht") && IsDigits(head.substr(2)) && rest.empty()) {
    const int n = Number(head.substr(2));
    // Any other number, such as 5 or 15, returns with the directive still unknown and no number
    // set.
    if ((n >= 1 && n <= 4) || n == 10 || n == 20 || n == 30 || n == 40) {
      r.directive = D::Keep;
      r.row = FindForm("#htN");
      r.number = n;
    }
    return r;
  }
  // Looks at the body rather than the head, so a path with blanks stays whole: "#h/MY TOOL.BAT"
  // gives "MY TOOL.BAT".
  if (StartsWith(body, "h/")) {
    r.directive = D::Chain;
    r.row = FindForm("#h/NAME.BAT");
    r.arg = std::u16string(Trim(body.substr(2)));
    return r;
  }
  // The size test asks for at least one digit after the colon. The number is not limited to the
  // menu's nine items here: "#:12" gives 12.
  if (head.size() >= 2 && head[0] == u':' && IsDigits(head.substr(1)) && rest.empty()) {
    r.directive = D::Section;
    r.row = FindForm("#:N");
    r.number = Number(head.substr(1));
    return r;
  }
  if (!head.empty() && IsDigit(head[0])) {
    ParsePoint(body, r);
    // ParsePoint stores the number before it has read the marks, so a refusal such as "#1abc"
    // would otherwise leave 1 behind.
    if (r.directive == D::Unknown) r.number = 0;
  }
  return r;
}

// The value is used as an index without a check, so the array must list the forms in the order of
// TSelection's values, 0 to 5.
std::string_view SelectionForm(TSelection selection) {
  static constexpr std::string_view kForms[] = {"#h0", "#h1", "#h2", "#h3", "#h4", "#h5"};
  return kForms[static_cast<std::size_t>(selection)];
}

// Builds the key from the number and the mark: 3 without a mark gives "hp3", 2 with Line gives
// "hp2ln". Both rubber bands end in "-", so the key does not tell which of the two was asked for.
std::u16string PointKey(int n, TMark mark) {
  std::u16string key = u"hp" + MyFunc::IntToText(n);
  switch (mark) {
    case TMark::None:
      break;
    case TMark::RubberBand:
    case TMark::RubberBand15:
      key += u"-";
      break;
    case TMark::Line:
      key += u"ln";
      break;
    case TMark::CircleOrArc:
      key += u"ci";
      break;
    case TMark::Text:
      key += u"ch";
      break;
  }
  return key;
}

}  // namespace Host
