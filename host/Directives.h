// The directives of a registration file, in one table: every form that check knows, what the host
// shows, asks or does for it, the run option that answers it, and what reaches the exchange file
// or the batch file. check reads files by it, run plays the host by it, and the reference for
// authors is printed from it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Host {

enum class TDirective {
  Jww,              // #jww
  Jw,               // #jw: the old DOS form of the data
  Cd,               // #cd
  End,              // #e
  Selection,        // #h0 ... #h5
  SelectionPrompt,  // #hc
  LayerGroups,      // #g0, #g1
  DrawingPath,      // #hf
  PaperSize,        // #zs
  PaperFlag,        // #bz
  PaperCorner,      // #hp
  LayerStates,      // #gn
  HatchAttributes,  // #zz
  Shadows,          // #zk
  LineWidths,       // #zw
  TextBasePoints,   // #zc
  Keep,             // #ht1 ... #ht4, #ht10 ... #ht40
  Repeat,           // #hr
  Chain,            // #h/NAME.BAT
  Menu,             // #hm
  Section,          // #:n
  Point,            // #N with its marks
  More,             // #N#
  Origin,           // #0
  Typed,            // #c, #f, #c&&, #f&&
  Choice,           // #i, #k
  DosOnly,          // #gc, #mc, #gf, #N+, #N<
  Unknown,
};

// The range selections of #h0 ... #h5, in that order.
enum class TSelection { None, Range, RangeAndCrossing, Texts, All, Crossing };

// How a point is indicated: plainly, with a rubber band to the next (#N-, #N/ with 15-degree
// steps at first), or by clicking an entity (#Nln a line, #Nci a circle or arc, #Nch a text).
enum class TMark { None, RubberBand, RubberBand15, Line, CircleOrArc, Text };

// What run writes into the exchange file for a header request.
enum class THeaderWrite {
  Nothing,      // no header request
  DrawingPath,  // file=PATH
  PaperSize,    // hzs W H
  PaperFlag,    // bz
  NotPlayed,    // the form of the records is not known: run writes none and says so
};

// One form of a directive, as an author writes it.
struct TDirectiveRow {
  TDirective directive;
  std::string_view form;     // "#hf", "#N- TEXT"
  std::string_view keyword;  // the word read as it stands ("hf"); empty for forms with numbers
  bool takesText;            // the keyword is followed by a text (a prompt, a title)
  std::string_view host;     // what the host shows, asks or does
  std::string_view answer;   // the run option that answers it; empty: nothing to answer
  std::string_view reaches;  // what reaches the exchange file or the batch file
  THeaderWrite header = THeaderWrite::Nothing;
};

std::span<const TDirectiveRow> DirectiveRows();
// The row of a directive that has one row; for the point forms, the row of their mark.
const TDirectiveRow& RowOf(TDirective directive);
const TDirectiveRow& RowOfMark(TMark mark, bool numbered);

// A directive as read: what it is, and its parts.
struct TParsedDirective {
  TDirective directive = TDirective::Unknown;
  const TDirectiveRow* row = nullptr;  // its row (the first mark's for a point)
  std::u16string text;                 // the whole directive, from "#"
  std::u16string arg;                  // the prompt, the menu's title and items, the name ...
  int number = 0;  // a point's number, a section's item, #g0/#g1, #h0 ... #h5, #htN
  TSelection selection = TSelection::Range;
  TMark mark = TMark::None;
  bool numbered = false;  // %d: the prompt shown as "[No.N]..."
};

// Reads one directive (the text of a REM line from its "#").
TParsedDirective ParseDirective(std::u16string_view directive);

// "#h0" ... "#h5".
std::string_view SelectionForm(TSelection selection);

// "hp3", "hp1-", "hp2ln": the key of the record the host writes for point n with the mark.
std::u16string PointKey(int n, TMark mark);

}  // namespace Host
