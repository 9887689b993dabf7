// Unit Host: the host's side of a run, for people who write tools for it.
//
// The host registers a tool through a batch file (a registration file): its leading REM lines are
// directives that tell the host what to ask the user, where to put the exchange file and what to
// write into it; then the host runs the batch file and reads the exchange file back. This unit
// knows those rules in one place, for three jobs of the command tovrin-host (host/main.cpp):
//
//   make   a registration file kept in UTF-8 with LF (readable in diffs) becomes the host's form,
//          code page 932 with CR LF and no mark, refused where the host could not read it;
//   check  a registration file read as the host reads it: what it breaks (an error: the host
//          refuses or misreads it), what is legal but unwise (a warning), what the checker does not
//          know (published files use more directives than it describes), and, for a good file,
//          what the host will show, ask and call;
//   run    the host's side of one run: the exchange file written as the host would write it from
//          a drawing and the user's answers, the batch file run (cmd.exe, Wine's cmd, or a native
//          build of the tool through a small interpreter of batch files), the file read back and
//          told as the host would take it.
//
// Texts of files are UTF-16 (std::u16string) as in the rest of the system; messages for the
// developer who reads them are UTF-8.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "TextFile.h"

namespace Host {

// ---- Code page 932, strictly
// ---------------------------------------------------------------------

// The host reads and writes its files in code page 932 (Shift_JIS as Windows has it), whatever
// the machine's own code page is. These never guess: a byte sequence that is no character, or a
// character without a form of its own (one that would come back as another), is refused.
// On failure `bad` is the index of the first byte (decoding) or unit (encoding) that fails.
// (The shared converter of the text layer, strictly, in code page 932.)
inline bool DecodeCp932(std::string_view bytes, std::u16string& text, std::size_t& bad) {
  return MyFunc::DecodeCodePageStrict(bytes, MyFunc::CodePage::Cp932, text, bad);
}
inline bool EncodeCp932(std::u16string_view text, std::string& bytes, std::size_t& bad) {
  return MyFunc::EncodeCodePageStrict(text, MyFunc::CodePage::Cp932, bytes, bad);
}
// For what the host writes from a drawing: anything without a form becomes "?".
inline std::string EncodeCp932Lossy(std::u16string_view text) {
  return MyFunc::EncodeCodePage(text, MyFunc::CodePage::Cp932);
}
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
inline bool DecodeUtf8(std::string_view bytes, std::u16string& text, std::size_t& bad) {
  return MyFunc::DecodeUtf8Strict(bytes, text, bad);
}

inline std::string Utf8(std::u16string_view text) {
  return MyFunc::Utf16ToUtf8(text);
}

// ---- Findings
// ------------------------------------------------------------------------------------

enum class TLevel {
  Error,    // the host refuses or misreads it
  Warning,  // legal, but probably not what the author wants
  Unknown,  // a directive or record that the checker does not know; no verdict
};

struct TFinding {
  int line = 0;  // 1-based; 0 for the file as a whole
  TLevel level = TLevel::Error;
  std::string text;  // what is wrong, and what to write instead
};

bool HasErrors(const std::vector<TFinding>& findings);
// "line 7: error: ..." lines, in line order (the file's own findings first).
std::string FindingsText(const std::vector<TFinding>& findings);

// ---- Registration files
// --------------------------------------------------------------------------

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
  std::u16string mark;                // "", "-" or "/" (rubber band), "ln", "ci", "ch"
  bool numbered = false;              // #N%d: the prompt shown as "[No.N]..."
  std::u16string prompt;              // the prompt, without the prefix part
  std::u16string prefix;              // Typed/Choice: "/_XXX" puts XXX before the answer
  std::vector<std::u16string> items;  // Choice: the buttons
  int line = 0;

  // "hp3", "hp1-", "hp2ln": the key of the record the host writes for the point.
  std::u16string PointKey(int n) const;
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
  int item = 0;                          // 0: the file without a menu
  std::optional<std::string> selection;  // "h0" ... "h5"; none: the host's default, #h1
  std::u16string selectionPrompt;        // #hc after the #h line
  std::optional<int> layerGroups;        // #g0 / #g1
  std::vector<TAsk> asks;
  int line = 0;
};

// A line of the batch file that starts a program.
struct TCall {
  int line = 0;
  std::u16string text;     // the line as written
  std::u16string program;  // the program as named (quotes removed)
  bool start = false;      // through "start": the batch file does not wait for it
};

struct TRegistration {
  std::string name;                         // the file's name (UTF-8)
  std::vector<std::u16string> lines;        // the file's lines, decoded as the host reads them
  std::u16string memo;                      // line 1, shown in the host's file chooser
  bool jww = false;                         // #jww or #jw: offered at all
  bool oldForm = false;                     // #jw: the old DOS form of the data
  bool cd = false;                          // #cd: the exchange file beside the batch file
  std::vector<std::string> headerRequests;  // #hf, #zs, #bz, #hp, #gn, #zz, #zk, #zw, #zc
  std::vector<std::string> keepOnDelete;    // #ht...
  bool repeat = false;                      // #hr
  std::u16string chain;                     // #h/NAME.BAT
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

// What the host will show and ask, in order, and how it calls the tool (for a good file), after
// the findings.
std::string DescribeRegistration(const TRegistration& reg);

// The host's form of a registration file source (UTF-8 with LF). The bytes are empty when the
// source is refused: it cannot become code page 932 with CR LF, or the file it would make breaks
// a rule of the host (the findings say which, with their lines).
struct TMade {
  std::string bytes;
  std::vector<TFinding> findings;
};
TMade MakeRegistration(const std::string& name, std::string_view source);

// ---- The statements of a batch file
// --------------------------------------------------------------

// One line of a batch file, as far as this unit needs to know it.
struct TStatement {
  enum class TKind { Empty, Comment, Label, Echo, Goto, If, Set, Local, Exit, Shift, Call, Other };
  TKind kind = TKind::Empty;
  bool quiet = false;   // "@" before it
  std::u16string word;  // Label/Goto: the label; Set: the name; Exit: the status
  std::u16string rest;  // Echo: the text; Set: the value; Call: the whole command
  // If: the condition and the statement it guards.
  bool negate = false;
  bool ignoreCase = false;
  std::u16string left, op, right;  // op "==", "exist", "defined", "errorlevel"
  std::u16string then;             // the guarded command line
};
TStatement ParseStatement(std::u16string_view line);

// The program a command line starts and its arguments, split as the C runtime splits them.
struct TCommand {
  std::u16string program;  // quotes removed
  std::vector<std::u16string> args;
  bool start = false;  // "start" first: run without waiting
};
TCommand ParseCommand(std::u16string_view line);

// ---- The host's side of a run
// --------------------------------------------------------------------

// The host's current state, written into the exchange file: its defaults unless told otherwise.
struct THostState {
  double axis = 0.0;  // axis angle, degrees
  int32_t layerGroup = 0, layer = 0, colour = 1, lineType = 1, width = 0;
};

// One answer of the user, in the order the file asks.
struct TAnswer {
  enum class TKind { Point, Pick, Select, Type };
  TKind kind = TKind::Point;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Point/Pick: (x1, y1); Select: the range
  std::u16string text;                    // Type
};

// What the host writes before it runs the batch file, and what it knows of the run.
struct THostFile {
  std::vector<std::u16string> records;  // "hq" first
  std::vector<std::u16string> args;     // %1, %2, ...: the menu item, typed values, choices
  // The entities handed over (a range selection or picked ones): order-list positions in the
  // drawing, and whether they were selected (which "hd" deletes) or picked.
  std::vector<int32_t> selected;
  std::vector<int32_t> picked;
  std::vector<std::string> notes;  // what the stand-in plays differently from the host
};

// Plays the user: walks the asks of the chosen section with the answers, and writes the exchange
// file as the host would. On a mismatch (an answer of the wrong kind, one too few or too many)
// returns nothing and says why in `error`.
std::optional<THostFile> WriteHostFile(const TRegistration& reg, int menuItem,
                                       const JwwGaibu::TJGdata& drawing,
                                       const std::u16string& drawingPath,
                                       const std::vector<TAnswer>& answers, const THostState& state,
                                       std::string& error);

// Copies entities of a drawing (order-list positions) with their attributes into the store of
// another exchange object, in that order.
void CopyEntities(const JwwGaibu::TJGdata& from, const std::vector<int32_t>& which,
                  JwwGaibu::TJGdata& to);

// The exchange file's bytes as the host writes them: code page 932, CR LF, no mark.
std::string HostFileBytes(const THostFile& file);

// What the host takes from the exchange file after the run.
struct TResult {
  bool exists = false;
  bool notExecuted = false;            // "hq" is still the first line (or the file is gone)
  std::string encoding;                // "code page 932", "UTF-8 with a mark", ...
  std::vector<TFinding> findings;      // records the host cannot take, or may not
  std::vector<std::u16string> notes;   // h#
  std::vector<std::u16string> errors;  // he
  bool deletesSelection = false;       // hd
  bool repeat = false;                 // hr
  std::u16string chain;                // h/NAME
  int records = 0;
};
TResult ReadResult(const std::optional<std::string>& bytes);

// The summary of a result: what the host would draw (read through the library), what it does with
// the selection, its notes and errors.
std::string DescribeResult(const TResult& result, const JwwGaibu::TJGdata& drawn,
                           const THostFile& sent);

// ---- Running a batch file
// ------------------------------------------------------------------------

struct TRunOptions {
  bool native = false;   // a native build of the tool through the batch interpreter
  bool pressOk = false;  // Windows: press the default button of a window the tool opens
  double timeout = 0;    // seconds; 0: wait as long as it takes
  std::u16string wine;   // POSIX: the Wine program (empty: "wine" on the PATH)
};

struct TRunOutcome {
  bool started = false;
  int status = 0;       // the batch file's exit status
  std::string output;   // what it printed (UTF-8 as far as it is)
  std::string failure;  // why the run could not be made (empty: it was)
  std::vector<std::string> notes;
};

// Runs the batch file `bat` with the arguments, from the working folder `cwd`, as the host does:
// cmd.exe on Windows, Wine's cmd elsewhere, or the batch interpreter with the native tool.
TRunOutcome RunBatchFile(const std::u16string& bat, const std::vector<std::u16string>& args,
                         const std::u16string& cwd, const TRunOptions& options);

// The interpreter behind --native: runs the statements of the batch file itself and starts each
// program it calls as the native build beside it (its name without ".exe"). `exec` starts one
// program (the path, the arguments, the working folder) and gives its exit status, or a negative
// value when it could not start it.
using TExec = int (*)(const std::u16string& program, const std::vector<std::u16string>& args,
                      const std::u16string& cwd, std::string& output, std::string& failure,
                      void* context);
struct TInterpreted {
  int status = 0;
  std::string output;
  std::string failure;  // a statement the interpreter does not know, or a program not found
  std::vector<std::u16string> started;  // the command lines of the programs started
};
TInterpreted InterpretBatchFile(const std::vector<std::u16string>& lines,
                                const std::u16string& batPath,
                                const std::vector<std::u16string>& args, const std::u16string& cwd,
                                TExec exec, void* context);

}  // namespace Host
