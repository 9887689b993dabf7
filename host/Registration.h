// A registration file read as the host reads it and checked by the host's rules (check), what it
// makes the host show, ask and call (check's report), and the host's form made from a source kept
// in UTF-8 with LF (make).
//
// What is an error is what the host refuses or misreads: a file it does not offer (no #jww), bytes
// it reads as other characters (UTF-8, a byte-order mark, no code page 932), line ends that are not
// CR LF, a directive it marks unsupported, more typed values than it passes, a jump that ends the
// file before it does anything. What is legal but probably not meant is a warning. A directive
// that the checker does not know is reported as such and nothing more: published files use
// directives that the facts behind this checker do not describe, and a checker that calls a file
// wrong that the host accepts is of no use.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Directives.h"
#include "Findings.h"

namespace Host {

// One question of the host, in the order it asks.
struct TAsk {
  enum class TKind {
    Point,   // #N: a point, written "hpN"
    Pick,    // #Nln, #Nci, #Nch: an entity clicked at point N, written with "hhpN<mark>"
    More,    // #N#: further points with the previous prompt, up to number N; the user may stop
    Origin,  // #0: a point that becomes the origin of every coordinate written
    Typed,   // #c, #f: a typed value, passed as the next %n
    Choice,  // #i, #k: a choice among buttons, its number passed as the next %n
  };
  TKind kind = TKind::Point;
  int number = 0;                     // the point's number (Point, Pick, More)
  TMark mark = TMark::None;           // how the point is indicated
  bool numbered = false;              // #N%d: the prompt shown as "[No.N]..."
  std::u16string prompt;              // the prompt, without the prefix part
  std::u16string prefix;              // Typed/Choice: "/_XXX" puts XXX before the answer
  std::vector<std::u16string> items;  // Choice: the buttons
  int line = 0;
};

// A menu (#hm): the user chooses an item first, which reaches the batch file as %1, and each
// item has a section of directives of its own (#:n ... #e).
struct TMenu {
  std::u16string title;
  std::vector<std::u16string> items;  // up to 9; "##" hides an item
  std::u16string prompt;              // #hc right after #hm
  int line = 0;
};

struct TSection {
  int item = 0;                         // 0: the file without a menu
  std::optional<TSelection> selection;  // none: the host's default, #h1
  std::u16string selectionPrompt;       // #hc after the #h line
  std::optional<int> layerGroups;       // #g0 / #g1
  std::vector<TAsk> asks;
  int line = 0;

  TSelection SelectionOrDefault() const { return selection.value_or(TSelection::Range); }
};

// A line of the batch file that starts a program.
struct TCall {
  int line = 0;
  std::u16string text;     // the line as written
  std::u16string program;  // the program as named (quotes removed)
  bool start = false;      // through "start": the batch file does not wait for it
};

struct TRegistration {
  std::string name;                   // the file's name (UTF-8)
  std::vector<std::u16string> lines;  // the file's lines, decoded as the host reads them
  std::u16string memo;                // line 1, shown in the host's file chooser
  bool jww = false;                   // #jww or #jw: offered at all
  bool oldForm = false;               // #jw: the old DOS form of the data
  bool cd = false;                    // #cd: the exchange file beside the batch file
  std::vector<TDirective> headers;    // #hf, #zs, #bz, #hp, #gn, #zz, #zk, #zw, #zc
  std::vector<int> keepOnDelete;      // #ht...: the numbers
  bool repeat = false;                // #hr
  std::u16string chain;               // #h/NAME.BAT
  std::optional<TMenu> menu;
  std::vector<TSection> sections;  // one without a menu, one per menu item with one
  int typedCount = 0;              // the largest number of %n values a section passes
  std::vector<TCall> calls;
  std::vector<TFinding> findings;

  bool Passes() const { return !HasErrors(findings); }
  // The section that a run takes: the file's own, or menu item `item`'s. Null when there is none.
  const TSection* Section(int item) const;
};

// Reads a registration file as the host reads it and checks it by the host's rules.
TRegistration ReadRegistration(std::string name, std::string_view bytes);

// check's report: the verdict and findings, then, for a file without errors, what the host will
// show and ask, in order (for each menu item), and how the file calls the tool.
std::string DescribeRegistration(const TRegistration& reg);

// The host's form of a registration file source (UTF-8 with LF; CR LF and a byte-order mark are
// taken with a warning). No bytes when the source is refused: it cannot become code page 932, or
// the file it would make breaks a rule of the host (the findings say which, with their lines).
struct TMade {
  std::string bytes;
  std::vector<TFinding> findings;
};
TMade MakeRegistration(const std::string& name, std::string_view source);

}  // namespace Host
