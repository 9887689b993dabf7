// The statements of a batch file as cmd.exe reads them, and the interpreter that plays a
// registration file with native programs (tovrin-host run --native): the statements of published
// registration files, redirections, copies and moves of the exchange file, and the programs they
// call, a script's interpreter among them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Host {

// A redirection of a statement: "> f", ">> f", "< f", "2> f", "2>&1", "1>&2".
struct TRedirect {
  enum class TKind { Input, Output, Append, Duplicate };
  TKind kind = TKind::Output;
  int handle = 1;         // 0 standard input, 1 standard output, 2 standard error, 3 ... 9 others
  std::u16string target;  // the file (quotes removed); none for Duplicate
  int to = 1;             // Duplicate: the handle it joins
};

// One line of a batch file, as far as a registration file needs cmd to know it.
struct TStatement {
  enum class TKind {
    Empty,
    Comment,       // REM, ::
    Label,         // :NAME
    Echo,          // echo TEXT, echo. (echo on/off print nothing)
    Goto,          // goto NAME, goto :EOF
    CallLabel,     // call :NAME
    If,            // if [/i] [not] a==b | exist f | defined v | errorlevel n, then a statement
    Set,           // set NAME=VALUE
    Local,         // setlocal, endlocal
    Exit,          // exit [/b] [n]
    Shift,         // shift
    Copy,          // copy SOURCE TARGET
    Move,          // move SOURCE TARGET
    Delete,        // del, erase
    ChangeFolder,  // cd, chdir, pushd, popd
    MakeFolder,    // md, mkdir
    Program,       // anything else: a program that cmd finds and starts
    Other,         // a built-in command of cmd that the interpreter does not play
  };
  enum class TCondition { Equal, Exist, Defined, ErrorLevel };

  TKind kind = TKind::Empty;
  bool quiet = false;   // "@" before it
  std::u16string word;  // Label/Goto/CallLabel: the label; Set: the name; Exit: the status;
                        // ChangeFolder: the command (cd, pushd, popd); Other: the command
  std::u16string rest;  // Echo: the text; Set: the value; Program: the command line;
                        // Other: the statement
  std::vector<std::u16string> operands;  // Copy, Move, Delete, ChangeFolder, MakeFolder: the
                                         // paths, without switches
  bool wildcards = false;                // Copy, Move, Delete: "*", "?" or "+" in an operand
  // If: the condition and the statement it guards.
  bool negate = false;
  bool ignoreCase = false;
  TCondition condition = TCondition::Equal;
  std::u16string left, right;
  std::u16string then;
  std::vector<TRedirect> redirects;  // in the order written
};
TStatement ParseStatement(std::u16string_view line);

// Why the interpreter cannot play a statement (a sentence), or nothing when it can.
std::optional<std::string> NotPlayable(const TStatement& statement);

// The program a command line starts and its arguments, split as the C runtime splits them.
struct TCommand {
  std::u16string program;  // quotes removed
  std::vector<std::u16string> args;
  bool start = false;  // "start" first: run without waiting
};
TCommand ParseCommand(std::u16string_view line);

// %0 ... %9 (with the modifiers ~, d, p, n, x, f), %*, %NAME% and %% in a line, as cmd expands a
// line before it reads it. `vars` are the batch file's own variables (lower-case names), then the
// environment.
std::u16string ExpandLine(std::u16string_view line, const std::u16string& batPath,
                          const std::vector<std::u16string>& args,
                          const std::vector<std::pair<std::u16string, std::u16string>>& vars);

// ---- The interpreter
// ----------------------------------------------------------------------------------------------

// Where a program's output goes.
struct TStream {
  enum class TKind { Capture, File, SameAsOutput, Discard };
  TKind kind = TKind::Capture;  // Capture: into what the batch file printed
  std::u16string path;          // File
  bool append = false;
};

// One program to start, found already.
struct TProcessRequest {
  std::u16string program;  // its path
  std::vector<std::u16string> args;
  std::u16string cwd;
  std::optional<std::u16string> input;  // a file for standard input; none: nothing to read
  TStream output, error;
  std::vector<std::pair<std::string, std::string>> environment;  // settings added for it
};

struct TProcessResult {
  bool started = false;
  std::string failure;  // why it did not start
  int status = 0;       // its exit status
  int signal = 0;       // the signal that ended it, 0 for none
  bool timedOut = false;
};

// Starts a program and waits for it; what it prints where the request says Capture is appended to
// `captured`.
using TRunProcess = std::function<TProcessResult(const TProcessRequest&, std::string& captured)>;

struct TInterpreterSetup {
  std::vector<std::u16string> lines;  // the batch file's lines, decoded
  std::u16string batPath;             // %0
  std::vector<std::u16string> args;   // %1, %2, ... as cmd hands them over (quoted)
  std::u16string cwd;                 // the working folder
  std::u16string path;                // the PATH to search, separated by ':'
  std::u16string exchange;            // the exchange file: a name of it in any case is it
  TRunProcess run;
};

// What one program call came to.
struct TProgramRun {
  int line = 0;
  std::u16string commandLine;  // as started, or as written when the program was not found
  bool found = false;
  std::string note;  // how it was found, when not as written ("python: this machine's python3")
  TProcessResult result;
};

struct TInterpreted {
  int status = 0;       // the batch file's exit status: the error level at its end
  std::string output;   // what it printed (UTF-8)
  std::string refused;  // "line N: ...": a statement the interpreter cannot play; it stopped there
  std::string stopped;  // "line N: ...": cmd ended the batch file early there (a missing label)
  std::vector<TProgramRun> programs;
  bool timedOut = false;
};

TInterpreted InterpretBatchFile(const TInterpreterSetup& setup);

// The file of a folder that the host's machines would open for the name: the name itself when
// it is there, otherwise an entry whose name differs only in the case of ASCII letters, each
// part of a relative path in turn. The host's machines do not tell JWC_TEMP.TXT from jwc_temp.txt.
std::u16string CaseInsensitivePath(const std::u16string& folder, std::u16string_view path);

}  // namespace Host
