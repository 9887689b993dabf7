// tovrin-host: the host's side of a run as a command (make, check and run a registration file).
#include <charconv>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DoubleRounding.h"
#include "Host.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Picture.h"
#include "TextFile.h"

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char kHelp[] =
    "usage: tovrin-host COMMAND ...\n"
    "The host's side of a run, for people who write tools for the host CAD program: make, check\n"
    "and run the registration files (batch files) through which the host starts a tool.\n"
    "\n"
    "tovrin-host make SOURCE.bat.in ... [-o DIR]\n"
    "    Makes each registration file from its source, kept in UTF-8 with LF, in the form the\n"
    "    host reads: code page 932 (Shift_JIS), CR LF, no byte-order mark. The file goes to DIR\n"
    "    (default: the working folder) under the source's name without \".in\". A source that\n"
    "    cannot become one, or whose file would break a rule of the host, is refused with its\n"
    "    line and the reason, and nothing is written for it.\n"
    "\n"
    "tovrin-host check FILE.bat ...\n"
    "    Reads each registration file as the host does and reports, with line numbers, what the\n"
    "    host refuses or misreads (errors), what is legal but probably not meant (warnings), and\n"
    "    directives the checker does not know (no verdict); for a file without errors, what the\n"
    "    host shows and asks, in order, and how the file calls the tool.\n"
    "\n"
    "tovrin-host run FILE.bat [ANSWER ...] [OPTION ...]\n"
    "    Plays the host for one run: writes the exchange file JWC_TEMP.TXT as the host would\n"
    "    (beside the batch file with #cd), runs the batch file, waits for it, and tells what the\n"
    "    host would take back: \"not executed\", every record it cannot take with its line,\n"
    "    notes and errors of the tool, and what it would draw.\n"
    "  answers, in the order the file asks:\n"
    "    --point X,Y            a point the user indicates\n"
    "    --pick X,Y             a click on the drawing: the line (#1ln), circle or arc (ci) or\n"
    "                           text (ch) nearest to X,Y; the click is the point\n"
    "    --select X1,Y1,X2,Y2   a range selection (#h1, #h2, #h3)\n"
    "    --type TEXT            a typed value or the number of a button (--type \"\" for a value\n"
    "                           left empty; a value that is not given is not passed at all)\n"
    "    --menu N               the item of the file's menu (#hm)\n"
    "  the drawing and the host's current state:\n"
    "    --drawing FILE         an exchange file of entities: a capture from the host or a file\n"
    "                           a tool wrote (default: an empty drawing)\n"
    "    --axis DEG  --layer-group N  --layer N  --colour N  --line-type N  --width N\n"
    "                           (defaults: 0, 0, 0, 1, 1, 0)\n"
    "  how:\n"
    "    --native               run the native build of the tool that the call line names,\n"
    "                           without \".exe\", through tovrin-host's own interpreter of batch\n"
    "                           files (not on Windows)\n"
    "    --wine PROGRAM         the Wine program (default: wine on the PATH; not on Windows)\n"
    "    --press-ok             press the default button of a window that the tool opens, as a\n"
    "                           user's OK (the Windows build: on Windows or under Wine)\n"
    "    --timeout SECONDS      give the run up after that long (default: wait for it)\n"
    "    --out DIR              keep the exchange file before and after the run (before.txt,\n"
    "                           after.txt) and a picture of the drawing with the result over it\n"
    "                           (picture.svg)\n"
    "\n"
    "tovrin-host --help | --version\n"
    "\n"
    "Without #cd the host keeps the exchange file in its own program folder; run then uses a\n"
    "temporary folder for it, which is also the working folder. Under Wine the tool runs with\n"
    "the Japanese code page (the locale ja_JP.UTF-8), as on the host's users' machines.\n"
    "\n"
    "exit status:\n"
    "  0  make, check: every file passes; run: the host takes the result\n"
    "  1  make, check: a file is refused or fails; run: the host shows an error (a record it\n"
    "     cannot take, or the tool's own \"he\")\n"
    "  2  wrong arguments, or a file that cannot be read; run: a registration file that does not\n"
    "     pass check, or answers that do not fit what it asks\n"
    "  3  run: not executed (\"hq\" still first, or no exchange file left)\n"
    "  4  run: the run could not be made (no Wine, the program not started, the time-out)\n";

enum Status { kOk = 0, kFails = 1, kUsage = 2, kNotExecuted = 3, kNotRun = 4 };

int Usage(const std::string& message) {
  std::fprintf(stderr, "tovrin-host: %s\n(tovrin-host --help tells how)\n", message.c_str());
  return kUsage;
}

// A path from the command line, in the library's UTF-16.
std::u16string PathArg(const std::string& arg) {
#ifdef _WIN32
  return MyFunc::Utf8ToUtf16(arg);  // the arguments came in UTF-16 (wmain)
#else
  return MyFunc::PathFromBytes(arg);
#endif
}

fs::path FsPath(const std::u16string& p) {
  return MyFunc::FsPath(p);
}

std::u16string U16(const fs::path& p) {
  return MyFunc::PathText(p);
}

std::string Shown(const fs::path& p) {
  return MyFunc::PathForDisplay(U16(p));
}

std::optional<std::string> ReadBytes(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

void Print(const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), stdout);
}

// ---- make
// ----------------------------------------------------------------------------------------

int Make(const std::vector<std::string>& args) {
  std::vector<std::string> sources;
  fs::path dir = ".";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 >= args.size()) return Usage("-o takes a folder");
      dir = FsPath(PathArg(args[++i]));
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return Usage("make: unknown option " + args[i]);
    } else {
      sources.push_back(args[i]);
    }
  }
  if (sources.empty()) return Usage("make: name at least one SOURCE.bat.in");
  std::error_code ec;
  fs::create_directories(dir, ec);
  int status = kOk;
  for (const std::string& s : sources) {
    const fs::path source = FsPath(PathArg(s));
    const std::string name = Shown(source.filename());
    if (name.size() < 7 ||
        (name.substr(name.size() - 7) != ".bat.in" && name.substr(name.size() - 7) != ".BAT.in")) {
      std::fprintf(
          stderr,
          "tovrin-host: %s: a source's name ends in .bat.in (the file is the name without .in)\n",
          s.c_str());
      status = kFails;
      continue;
    }
    const auto bytes = ReadBytes(source);
    if (!bytes) {
      std::fprintf(stderr, "tovrin-host: cannot read %s\n", s.c_str());
      status = kUsage;
      continue;
    }
    const std::string made = name.substr(0, name.size() - 3);
    const Host::TMade m = Host::MakeRegistration(made, *bytes);
    if (!m.findings.empty()) {
      std::fprintf(stderr, "%s%s:\n%s", s.c_str(), m.bytes.empty() ? " (refused)" : "",
                   Host::FindingsText(m.findings).c_str());
    }
    if (m.bytes.empty()) {
      status = kFails;
      continue;
    }
    if (!WriteBytes(dir / FsPath(MyFunc::Utf8ToUtf16(made)), m.bytes)) {
      std::fprintf(stderr, "tovrin-host: cannot write %s\n", Shown(dir / made).c_str());
      status = kFails;
    }
  }
  return status;
}

// ---- check
// ---------------------------------------------------------------------------------------

int Check(const std::vector<std::string>& args) {
  if (args.empty()) return Usage("check: name at least one registration file");
  int status = kOk;
  for (const std::string& a : args) {
    if (a.size() > 1 && a[0] == '-') return Usage("check: unknown option " + a);
    const fs::path file = FsPath(PathArg(a));
    const auto bytes = ReadBytes(file);
    if (!bytes) {
      std::fprintf(stderr, "tovrin-host: cannot read %s\n", a.c_str());
      status = std::max(status, static_cast<int>(kUsage));
      continue;
    }
    const Host::TRegistration reg = Host::ReadRegistration(Shown(file.filename()), *bytes);
    Print(Host::DescribeRegistration(reg));
    if (!reg.Passes()) status = std::max(status, static_cast<int>(kFails));
  }
  return status;
}

// ---- run
// -----------------------------------------------------------------------------------------

std::optional<std::vector<double>> Numbers(std::string_view s, std::size_t count) {
  std::vector<double> out;
  for (;;) {
    const std::size_t comma = s.find(',');
    const std::string_view part = s.substr(0, comma);
    double v = 0;
    const auto [end, ec] =
        MyFunc::detail::DoubleFromChars(part.data(), part.data() + part.size(), v);
    if (ec != std::errc() || end != part.data() + part.size() || part.empty()) return std::nullopt;
    out.push_back(v);
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  if (out.size() != count) return std::nullopt;
  return out;
}

std::optional<int32_t> Integer(const std::string& s) {
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

int Run(const std::vector<std::string>& args) {
  std::optional<std::string> batArg;
  std::vector<Host::TAnswer> answers;
  Host::THostState state;
  Host::TRunOptions options;
  std::optional<std::string> drawingArg, outArg;
  int menu = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    auto numbers = [&](std::size_t count) {
      const auto v = value();
      return v ? Numbers(*v, count) : std::nullopt;
    };
    if (a == "--point" || a == "--pick") {
      const auto n = numbers(2);
      if (!n) return Usage(a + " takes X,Y");
      Host::TAnswer ans;
      ans.kind = a == "--point" ? Host::TAnswer::TKind::Point : Host::TAnswer::TKind::Pick;
      ans.x1 = (*n)[0];
      ans.y1 = (*n)[1];
      answers.push_back(ans);
    } else if (a == "--select") {
      const auto n = numbers(4);
      if (!n) return Usage("--select takes X1,Y1,X2,Y2");
      Host::TAnswer ans;
      ans.kind = Host::TAnswer::TKind::Select;
      ans.x1 = (*n)[0];
      ans.y1 = (*n)[1];
      ans.x2 = (*n)[2];
      ans.y2 = (*n)[3];
      answers.push_back(ans);
    } else if (a == "--type") {
      const auto v = value();
      if (!v) return Usage("--type takes a text (\"\" for an empty one)");
      Host::TAnswer ans;
      ans.kind = Host::TAnswer::TKind::Type;
      ans.text = MyFunc::Utf8ToUtf16(*v);
      answers.push_back(ans);
    } else if (a == "--menu") {
      const auto v = value();
      const auto n = v ? Integer(*v) : std::nullopt;
      if (!n || *n < 1 || *n > 9) return Usage("--menu takes an item's number, 1 ... 9");
      menu = *n;
    } else if (a == "--drawing" || a == "--out") {
      const auto v = value();
      if (!v) return Usage(a + " takes a path");
      (a == "--drawing" ? drawingArg : outArg) = *v;
    } else if (a == "--axis") {
      const auto n = numbers(1);
      if (!n) return Usage("--axis takes an angle in degrees");
      state.axis = (*n)[0];
    } else if (a == "--layer-group" || a == "--layer" || a == "--colour" || a == "--line-type" ||
               a == "--width") {
      const auto v = value();
      const auto n = v ? Integer(*v) : std::nullopt;
      if (!n) return Usage(a + " takes a whole number");
      if ((a == "--layer-group" || a == "--layer") && (*n < 0 || *n > 15))
        return Usage(a + " takes 0 ... 15");
      (a == "--layer-group" ? state.layerGroup
       : a == "--layer"     ? state.layer
       : a == "--colour"    ? state.colour
       : a == "--line-type" ? state.lineType
                            : state.width) = *n;
    } else if (a == "--native") {
      options.native = true;
    } else if (a == "--press-ok") {
      options.pressOk = true;
    } else if (a == "--wine") {
      const auto v = value();
      if (!v) return Usage("--wine takes a program");
      options.wine = MyFunc::Utf8ToUtf16(*v);
    } else if (a == "--timeout") {
      const auto n = numbers(1);
      if (!n || (*n)[0] <= 0) return Usage("--timeout takes a number of seconds");
      options.timeout = (*n)[0];
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("run: unknown option " + a);
    } else if (!batArg) {
      batArg = a;
    } else {
      return Usage("run: one registration file at a time (" + a + ")");
    }
  }
  if (!batArg) return Usage("run: name the registration file");

  std::error_code ec;
  const fs::path bat = fs::absolute(FsPath(PathArg(*batArg)), ec);
  const auto batBytes = ReadBytes(bat);
  if (!batBytes) return Usage("cannot read " + *batArg);
  const Host::TRegistration reg = Host::ReadRegistration(Shown(bat.filename()), *batBytes);
  if (!reg.Passes()) {
    Print(Host::DescribeRegistration(reg));
    std::fprintf(stderr, "tovrin-host: %s does not pass check; the host would not run it so\n",
                 batArg->c_str());
    return kUsage;
  }
  std::string findings = Host::FindingsText(reg.findings);

  JwwGaibu::TJGdata drawing;
  std::u16string drawingPath;
  if (drawingArg) {
    drawingPath = U16(fs::absolute(FsPath(PathArg(*drawingArg)), ec));
    if (!drawing.OpenTempFile(drawingPath)) return Usage("cannot read the drawing " + *drawingArg);
  }
  std::string error;
  const auto sent = Host::WriteHostFile(reg, menu, drawing, drawingPath, answers, state, error);
  if (!sent) return Usage("run: " + error);

  // Where the host puts the exchange file: beside the batch file with #cd, else in its program
  // folder, which this run stands in for with a temporary one.
  fs::path folder = bat.parent_path();
  fs::path programFolder;
  if (!reg.cd) {
    programFolder = fs::temp_directory_path(ec) / ("tovrin-host-" + std::to_string(
#ifdef _WIN32
                                                                        GetCurrentProcessId()
#else
                                                                        getpid()
#endif
                                                                            ));
    fs::create_directories(programFolder, ec);
    folder = programFolder;
  }
  const fs::path exchange = folder / "JWC_TEMP.TXT";
  const std::string before = Host::HostFileBytes(*sent);
  if (!WriteBytes(exchange, before)) {
    std::fprintf(stderr, "tovrin-host: cannot write %s\n", Shown(exchange).c_str());
    return kNotRun;
  }

  std::string call = Shown(bat.filename());
  for (const auto& a : sent->args) call += " \"" + MyFunc::Utf16ToUtf8(a) + "\"";
  Print("run: " + call + "\n");
  if (!findings.empty()) Print(findings);
  Print("  exchange file: " + Shown(exchange) + " (" + std::to_string(sent->records.size()) +
        " records from the host" +
        (sent->selected.empty() ? "" : ", " + std::to_string(sent->selected.size()) + " selected") +
        ")\n");
  for (const auto& n : sent->notes) Print("  note: " + n + "\n");

  const Host::TRunOutcome outcome = Host::RunBatchFile(U16(bat), sent->args, U16(folder), options);
  for (const auto& n : outcome.notes) Print("  " + n + "\n");
  if (!outcome.output.empty()) {
    Print("  the batch file printed:\n");
    std::size_t from = 0;
    const std::string& o = outcome.output;
    while (from < o.size()) {
      std::size_t end = o.find('\n', from);
      std::string line = o.substr(from, end == std::string::npos ? std::string::npos : end - from);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Print("    | " + line + "\n");
      if (end == std::string::npos) break;
      from = end + 1;
    }
  }
  if (outcome.started)
    Print("  the batch file ended with status " + std::to_string(outcome.status) + "\n");

  const auto after = ReadBytes(exchange);
  const Host::TResult result = Host::ReadResult(after);
  JwwGaibu::TJGdata drawn;
  if (after && !result.notExecuted) drawn.OpenTempFile(U16(exchange));
  Print(Host::DescribeResult(result, drawn, *sent));

  if (outArg) {
    const fs::path out = FsPath(PathArg(*outArg));
    fs::create_directories(out, ec);
    bool written = WriteBytes(out / "before.txt", before);
    if (after) written = WriteBytes(out / "after.txt", *after) && written;
    // The drawing as the host then shows it: without the selection that "hd" deletes, with the
    // points the user gave, the result over it.
    JwwGaibu::TJGdata shown;
    std::vector<int32_t> kept;
    for (int32_t i = 0; i < drawing.EntN; ++i)
      if (!result.deletesSelection ||
          std::find(sent->selected.begin(), sent->selected.end(), i) == sent->selected.end())
        kept.push_back(i);
    Host::CopyEntities(drawing, kept, shown);
    JwwGaibu::TJGdata hostFile;
    hostFile.OpenTempFile(U16(out / "before.txt"));
    shown.IPoints = hostFile.IPoints;
    shown.Jikukaku = hostFile.Jikukaku;
    Picture::TPictureInput in;
    in.sent = &shown;
    if (after && !result.notExecuted) in.written = &drawn;
    in.title = call;
    in.width = 640;
    in.maxHeight = 480;
    written = WriteBytes(out / "picture.svg", Picture::DrawSvg(in)) && written;
    if (!written) std::fprintf(stderr, "tovrin-host: cannot write into %s\n", Shown(out).c_str());
    Print("  kept: " + Shown(out / "before.txt") + (after ? ", after.txt" : "") +
          ", picture.svg\n");
  }
  if (!programFolder.empty()) fs::remove_all(programFolder, ec);

  if (!outcome.failure.empty()) {
    std::fprintf(stderr, "tovrin-host: %s\n", outcome.failure.c_str());
    return kNotRun;
  }
  if (result.notExecuted) return kNotExecuted;
  if (Host::HasErrors(result.findings) || !result.errors.empty()) return kFails;
  return kOk;
}

int Main(const std::vector<std::string>& args) {
  if (args.empty()) return Usage("name a command: make, check or run");
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h" || command == "help") {
    Print(kHelp);
    return kOk;
  }
  if (command == "--version") {
    Print("tovrin-host " TOVRIN_VERSION "\n");
    return kOk;
  }
  if (command == "make") return Make(rest);
  if (command == "check") return Check(rest);
  if (command == "run") return Run(rest);
  return Usage("unknown command " + command);
}

}  // namespace

#ifdef _WIN32
// The command line in UTF-16, so that any file name and any typed value arrive; the report goes
// out in UTF-8, which the console shows when told so.
int wmain(int argc, wchar_t** argv) {
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(MyFunc::Utf16ToUtf8(std::u16string(argv[i], argv[i] + std::wcslen(argv[i]))));
  return Main(args);
}
#else
int main(int argc, char** argv) {
  return Main(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
