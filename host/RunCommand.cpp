// tovrin-host run: parse the options, play the run, report it with its verdict.
#include <array>
#include <filesystem>

#include "Commands.h"
#include "MyFunc.h"
#include "Play.h"
#include "TextFile.h"

namespace Host {

namespace {

// Parses the arguments of run into a request, hands it to Play and prints the report or only its
// verdict. The table is used twice: Cli::Parse checks the arguments against it, and ParseRun then
// tells the options apart by comparing their names as strings, so a name changed here has to
// change there as well. A failed parse comes back as a reason, which RunCommand turns into a
// verdict line and the status of Usage without reaching Play. The array's size is written out and
// has to follow the number of entries.
constexpr std::array<Cli::TOption, 20> kOptions{{
    {"--point", "X,Y", "a point the user indicates (#N)", true},
    {"--pick", "X,Y",
     "a click on the drawing: the line (#Nln), circle or arc (#Nci) or\n"
     "text (#Nch) nearest to X,Y; the click is the point",
     true},
    {"--select", "X1,Y1,X2,Y2", "a range selection (#h1, #h2, #h3)", true},
    {"--type", "TEXT",
     "a typed value (#c, #f) or a button's number (#i, #k); --type \"\"\n"
     "for a value left empty (one not given is not passed at all)",
     true},
    {"--menu", "N", "the item of the file's menu (#hm), 1 ... 9"},
    {"--drawing", "FILE",
     "an exchange file of entities: a capture from the host or a file\n"
     "a tool wrote (default: an empty drawing)"},
    {"--axis", "DEG", "the host's axis angle (default 0)"},
    {"--layer-group", "N", "the current layer group, 0 ... 15 (default 0)"},
    {"--layer", "N", "the current layer, 0 ... 15 (default 0)"},
    {"--colour", "N", "the current colour (default 1)"},
    {"--line-type", "N", "the current line type (default 1)"},
    {"--width", "N", "the current line width (default 0)"},
    {"--native", "",
     "the programs of this machine, through tovrin-host's interpreter of\n"
     "batch files: \"tool.exe\" is the native build \"tool\"; a bare name\n"
     "is looked for in the working folder, then on the PATH; python and\n"
     "py are this machine's python3 (not on Windows)"},
    {"--wine", "PROGRAM", "the Wine program (default: wine on the PATH; not on Windows)"},
    {"--press-ok", "",
     "press the default button of a window that the tool opens, as a\n"
     "user's OK (the Windows build: on Windows or under Wine)"},
    {"--timeout", "SECONDS", "give the run up after that long (default: wait for it)"},
    {"--out", "DIR",
     "keep the exchange file before and after the run (before.txt,\n"
     "after.txt) and a picture of the run (picture.svg)"},
    {"--expect", "FILE",
     "compare the exchange file after the run with FILE, byte for byte:\n"
     "the verdict says that it is the same (status 0) or where it\n"
     "differs (status 6)"},
    {"--quiet", "", "print the verdict only"},
    {"--help", "", "this help"},
}};

// Callers index the result up to n - 1 with no check of their own, so a value returned from here
// has to hold n numbers.
std::optional<std::vector<double>> Numbers(const std::string& v, std::size_t n) {
  return Cli::Numbers(v, n);
}

// Wrong arguments end a run too, with its verdict.
int RunUsage(const std::string& message) {
  // The verdict line has the same prefix as the one --quiet prints, so a caller that looks for it
  // finds it for wrong arguments too; Usage then supplies the status.
  Cli::Print("verdict: wrong arguments: " + message + "\n");
  return Usage("run: " + message);
}

}  // namespace

// A span refers to kOptions without copying it, which holds because the array lives as long as the
// program. It stands outside the unnamed namespace, where a header's extern declaration can name
// it.
const std::span<const Cli::TOption> kRunOptions = kOptions;

namespace {

// quiet and help concern only what RunCommand prints, so they stay beside the request and Play
// does not receive them.
struct TRunArguments {
  TRunRequest request;
  bool quiet = false;
  bool help = false;
};

// Parse: the options of run as its table has them, into a request.
Cli::Expected<TRunArguments> ParseRun(const std::vector<std::string>& args) {
  using Cli::Reason;
  const auto parsed = Cli::Parse(kOptions, args);
  if (!parsed) return Reason(parsed.reason());
  TRunArguments run;
  TRunRequest& request = run.request;
  // Points, picks, selections and typed texts go into one list of answers in the order met here,
  // so the options must not be sorted or grouped by kind. The chain has no final else: an option
  // added to the table also needs a branch.
  for (const auto& [option, value] : parsed->options) {
    const std::string_view name = option->name;
    if (name == "--help") {
      // Returning at once lets help work without a registration file. Options earlier in the list
      // have been checked by then, later ones are not.
      run.help = true;
      return run;
    } else if (name == "--point" || name == "--pick") {
      const auto n = Numbers(value, 2);
      if (!n) return Reason(std::string(name) + " takes X,Y");
      TAnswer a;
      a.kind = name == "--point" ? TAnswer::TKind::Point : TAnswer::TKind::Pick;
      a.x1 = (*n)[0];
      a.y1 = (*n)[1];
      request.answers.push_back(a);
    } else if (name == "--select") {
      const auto n = Numbers(value, 4);
      if (!n) return Reason("--select takes X1,Y1,X2,Y2");
      TAnswer a;
      a.kind = TAnswer::TKind::Select;
      a.x1 = (*n)[0];
      a.y1 = (*n)[1];
      a.x2 = (*n)[2];
      a.y2 = (*n)[3];
      request.answers.push_back(a);
    } else if (name == "--type") {
      // An empty value still appends an answer, with an empty text, which keeps it apart from no
      // --type at all.
      TAnswer a;
      a.kind = TAnswer::TKind::Type;
      a.text = MyFunc::Utf8ToUtf16(value);
      request.answers.push_back(a);
    } else if (name == "--menu") {
      const auto n = Cli::Integer(value);
      if (!n || *n < 1 || *n > 9) return Reason("--menu takes an item's number, 1 ... 9");
      request.menu = *n;
    } else if (name == "--drawing") {
      request.drawing = Cli::PathArgument(value);
    } else if (name == "--out") {
      request.out = Cli::PathArgument(value);
    } else if (name == "--expect") {
      request.expect = Cli::PathArgument(value);
    } else if (name == "--axis") {
      const auto n = Numbers(value, 1);
      if (!n) return Reason("--axis takes an angle in degrees");
      request.state.axis = (*n)[0];
    } else if (name == "--layer-group" || name == "--layer" || name == "--colour" ||
               name == "--line-type" || name == "--width") {
      const auto n = Cli::Integer(value);
      if (!n) return Reason(std::string(name) + " takes a whole number");
      // Only the two layer numbers have a range: 16 is refused for --layer and accepted for
      // --colour. The conditional chain below yields the field itself, so one assignment serves
      // five options; its last arm takes whatever name is left, so a sixth name needs its own arm
      // or it would set the width.
      if ((name == "--layer-group" || name == "--layer") && (*n < 0 || *n > 15))
        return Reason(std::string(name) + " takes 0 ... 15");
      (name == "--layer-group" ? request.state.layerGroup
       : name == "--layer"     ? request.state.layer
       : name == "--colour"    ? request.state.colour
       : name == "--line-type" ? request.state.lineType
                               : request.state.width) = *n;
    } else if (name == "--native") {
      request.launch.native = true;
    } else if (name == "--press-ok") {
      request.launch.pressOk = true;
    } else if (name == "--wine") {
      request.launch.wine = MyFunc::Utf8ToUtf16(value);
    } else if (name == "--timeout") {
      const auto n = Numbers(value, 1);
      // Fractions pass, such as 0.5; zero and negative values are refused, since waiting without a
      // limit is asked for by leaving the option out.
      if (!n || (*n)[0] <= 0) return Reason("--timeout takes a number of seconds");
      request.launch.timeout = (*n)[0];
    } else if (name == "--quiet") {
      run.quiet = true;
    }
  }
  // Checked after the loop, so that --help and a wrong option value are answered before a missing
  // file is.
  if (parsed->positional.empty()) return Reason("name the registration file");
  if (parsed->positional.size() > 1)
    return Reason("one registration file at a time (" + parsed->positional[1] + ")");
  // With an error_code, absolute reports a file system error through it and does not throw one.
  std::error_code ec;
  request.bat = MyFunc::PathText(
      std::filesystem::absolute(MyFunc::FsPath(Cli::PathArgument(parsed->positional[0])), ec));
  return run;
}

}  // namespace

int RunCommand(const std::vector<std::string>& args) {
  const auto run = ParseRun(args);
  if (!run) return RunUsage(run.reason());
  if (run->help) {
    Cli::Print(HelpText());
    return kOk;
  }
  const TPlayReport report = Play(run->request);
  Cli::Print(run->quiet ? "verdict: " + report.verdict.text + "\n" : ReportText(report));
  return report.verdict.status;
}

}  // namespace Host
