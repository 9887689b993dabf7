// The interpreter behind tovrin-host run --native: runs the statements of a registration file as
// cmd.exe would, and starts each program it calls as a program of this machine: the native build
// of a tool beside its Windows name (the name without ".exe"), a program on the PATH, or, for a
// script tool registered as "python tool.py", this machine's Python 3.
//
// What it cannot play (a statement outside those of registration files) ends the run with a
// message that names the line: such a file runs under Wine or on Windows.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "Batch.h"
#include "MyFunc.h"
#include "Text.h"
#include "TextFile.h"

namespace Host {

namespace {

namespace fs = std::filesystem;

std::string Shown(const fs::path& p) {
  return MyFunc::PathForDisplay(MyFunc::PathText(p));
}

bool EndsWith(std::u16string_view s, std::u16string_view end) {
  return s.size() >= end.size() && Lower(s.substr(s.size() - end.size())) == end;
}

bool Executable(const fs::path& p) {
  std::error_code ec;
  const fs::file_status st = fs::status(p, ec);
  if (ec || !fs::is_regular_file(st)) return false;
  const auto perms = st.permissions();
  return (perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) !=
         fs::perms::none;
}

// An argument as a command line would show it: in double quotes when it is empty or holds a blank
// or a quote.
std::u16string Quoted(const std::u16string& a) {
  if (!a.empty() && a.find_first_of(u" \t\"") == std::u16string::npos) return a;
  std::u16string q = u"\"";
  for (char16_t c : a) {
    if (c == u'"') q += u'\\';
    q += c;
  }
  return q + u"\"";
}

// What cmd prints for a name it finds nowhere.
constexpr char kNotFound[] =
    "' is not recognized as an internal or external command,\noperable program or batch file.\n";
// cmd's error level for a program it cannot find.
constexpr int kNotFoundLevel = 9009;

struct Found {
  fs::path path;
  std::string note;
  bool python = false;
};

class Interpreter {
 public:
  explicit Interpreter(const TInterpreterSetup& s)
      : lines_(s.lines),
        bat_(s.batPath),
        args_(s.args),
        cwd_(s.cwd),
        path_(s.path),
        exchange_(s.exchange),
        run_(s.run) {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const TStatement st = ParseStatement(lines_[i]);
      if (st.kind == TStatement::TKind::Label) labels_.emplace(Lower(st.word), i);
    }
  }

  TInterpreted Run() {
    // A goto that loops for ever is cut off: no registration file needs so many steps.
    constexpr int kMostSteps = 100000;
    std::size_t pc = 0;
    for (int steps = 0; result_.refused.empty() && !result_.timedOut; ++steps) {
      if (pc >= lines_.size()) {
        if (!Return(pc)) break;
        continue;
      }
      if (steps == kMostSteps) {
        Refuse(pc, "the batch file runs for ever (a goto in a loop)");
        break;
      }
      const TStatement raw = ParseStatement(lines_[pc]);
      // Comments and labels are not expanded (cmd does not either).
      if (raw.kind == TStatement::TKind::Comment || raw.kind == TStatement::TKind::Label) {
        ++pc;
        continue;
      }
      const TStatement st = ParseStatement(ExpandLine(lines_[pc], bat_, args_, Vars()));
      const std::optional<std::size_t> next = Execute(st, pc);
      if (!next) {
        if (!ended_ && Return(pc)) continue;
        break;
      }
      pc = *next;
    }
    result_.status = errorlevel_;
    return result_;
  }

 private:
  struct Frame {
    std::size_t returnTo;
    std::vector<std::u16string> args;
  };

  // The batch file's variables, then cmd's dynamic ones.
  std::vector<std::pair<std::u16string, std::u16string>> Vars() const {
    std::vector<std::pair<std::u16string, std::u16string>> v(vars_.begin(), vars_.end());
    v.push_back({u"errorlevel", MyFunc::IntToText(errorlevel_)});
    v.push_back({u"cd", cwd_});
    return v;
  }

  void Refuse(std::size_t pc, const std::string& why) {
    result_.refused = "line " + std::to_string(pc + 1) + ": " + why;
  }

  void Print(const std::string& text) { result_.output += text; }

  // Back from a subroutine (call :label) at its end; false when there is none to go back from.
  bool Return(std::size_t& pc) {
    if (frames_.empty()) return false;
    pc = frames_.back().returnTo;
    args_ = std::move(frames_.back().args);
    frames_.pop_back();
    return true;
  }

  // A file that a statement names, as the host's machines find it: any spelling of an existing
  // name, and the exchange file whatever the case of its name, also while it is not there (moved
  // away, about to be written anew).
  std::u16string Resolve(std::u16string_view path) const {
    const std::u16string found = CaseInsensitivePath(cwd_, path);
    if (exchange_.empty()) return found;
    std::error_code ec;
    const fs::path p = fs::absolute(MyFunc::FsPath(found), ec).lexically_normal();
    const fs::path x = fs::absolute(MyFunc::FsPath(exchange_), ec).lexically_normal();
    if (p.parent_path() == x.parent_path() &&
        Lower(MyFunc::PathText(p.filename())) == Lower(MyFunc::PathText(x.filename())))
      return MyFunc::PathText(x);
    return found;
  }

  // Where the output and error of a statement go, after its redirections in order; files are
  // made (or emptied) as cmd makes them, before the statement runs.
  bool Streams(const TStatement& st, std::optional<std::u16string>& input, TStream& out,
               TStream& err) {
    std::map<int, TStream> handles{{1, TStream{}}, {2, TStream{}}};
    for (const TRedirect& r : st.redirects) {
      using K = TRedirect::TKind;
      if (r.kind == K::Input) {
        const std::u16string p = Resolve(r.target);
        if (!fs::is_regular_file(MyFunc::FsPath(p))) {
          Print("The system cannot find the file specified.\n");
          errorlevel_ = 1;
          return false;
        }
        input = p;
        continue;
      }
      if (r.kind == K::Duplicate) {
        handles[r.handle] =
            handles.count(r.to) ? handles[r.to] : TStream{TStream::TKind::Discard, {}, false};
        continue;
      }
      TStream s{TStream::TKind::File, Resolve(r.target), r.kind == K::Append};
      std::ofstream made(MyFunc::FsPath(s.path),
                         std::ios::binary | (s.append ? std::ios::app : std::ios::trunc));
      if (!made) {
        Print("The system cannot find the path specified.\n");
        errorlevel_ = 1;
        return false;
      }
      s.append = true;  // made now; what runs after writes on at its end
      handles[r.handle] = s;
    }
    out = handles[1];
    err = handles[2];
    if (out.kind == TStream::TKind::File && err.kind == TStream::TKind::File &&
        out.path == err.path)
      err = TStream{TStream::TKind::SameAsOutput, {}, false};
    return true;
  }

  // Text that cmd itself writes (echo): in the host's code page, lines ending in CR LF.
  void Write(const TStream& s, const std::u16string& text) {
    switch (s.kind) {
      case TStream::TKind::Capture:
        Print(Utf8(text) + "\n");
        return;
      case TStream::TKind::File: {
        std::ofstream f(MyFunc::FsPath(s.path), std::ios::binary | std::ios::app);
        f << MyFunc::EncodeCodePage(text, MyFunc::CodePage::Cp932) << "\r\n";
        return;
      }
      case TStream::TKind::SameAsOutput:
      case TStream::TKind::Discard:
        return;
    }
  }

  // The next line to run, or none when the batch file (or the subroutine) ends.
  std::optional<std::size_t> Execute(const TStatement& st, std::size_t pc) {
    using K = TStatement::TKind;
    if (const auto why = NotPlayable(st)) {
      Refuse(pc, *why +
                     " is not played by tovrin-host run --native (it plays the statements of "
                     "registration files); run the file under Wine or on Windows");
      return std::nullopt;
    }
    switch (st.kind) {
      case K::Empty:
      case K::Comment:
      case K::Label:
      case K::Local:
        return pc + 1;
      case K::Echo: {
        std::optional<std::u16string> input;
        TStream out, err;
        if (Streams(st, input, out, err)) Write(out, st.rest);
        return pc + 1;
      }
      case K::Goto:
        return Jump(st.word, pc);
      case K::CallLabel: {
        const std::optional<std::size_t> target = Jump(st.word, pc);
        if (!target) return std::nullopt;
        frames_.push_back({pc + 1, args_});
        args_ = ParseCommand(u"x " + st.rest).args;
        for (auto& a : args_) a = u"\"" + a + u"\"";
        return target;
      }
      case K::If: {
        if (Holds(st) == st.negate) return pc + 1;
        return Execute(ParseStatement(st.then), pc);
      }
      case K::Set:
        if (st.rest.empty()) {
          vars_.erase(Lower(st.word));
        } else {
          vars_[Lower(st.word)] = st.rest;
        }
        return pc + 1;
      case K::Exit:
        errorlevel_ = MyFunc::ToInt(st.word);
        return std::nullopt;
      case K::Shift:
        if (!args_.empty()) args_.erase(args_.begin());
        return pc + 1;
      case K::Copy:
      case K::Move:
        CopyOrMove(st);
        return pc + 1;
      case K::Delete:
        for (const auto& o : st.operands) {
          std::error_code ec;
          if (!fs::remove(MyFunc::FsPath(Resolve(o)), ec))
            Print("Could Not Find " + Utf8(o) + "\n");
        }
        return pc + 1;
      case K::MakeFolder:
        for (const auto& o : st.operands) {
          std::error_code ec;
          fs::create_directories(MyFunc::FsPath(Resolve(o)), ec);
        }
        return pc + 1;
      case K::ChangeFolder:
        ChangeFolder(st);
        return pc + 1;
      case K::Program:
        Program(st, pc);
        return result_.timedOut ? std::nullopt : std::optional<std::size_t>(pc + 1);
      case K::Other:
        break;  // refused above
    }
    return std::nullopt;
  }

  std::optional<std::size_t> Jump(const std::u16string& label, std::size_t pc) {
    if (Lower(label) == u"eof") return std::nullopt;
    const auto it = labels_.find(Lower(label));
    if (it == labels_.end()) {
      // cmd ends the batch file here, whatever called it.
      Print("The system cannot find the batch label specified - " + Utf8(label) + "\n");
      result_.stopped = "line " + std::to_string(pc + 1) + ": goto " + Utf8(label) +
                        ": there is no label :" + Utf8(label) +
                        ", so cmd ends the batch file there";
      errorlevel_ = 1;
      ended_ = true;
      return std::nullopt;
    }
    return it->second + 1;
  }

  bool Holds(const TStatement& st) {
    using C = TStatement::TCondition;
    switch (st.condition) {
      case C::Equal:
        return st.ignoreCase ? Lower(st.left) == Lower(st.right) : st.left == st.right;
      case C::Exist: {
        std::u16string p;
        for (char16_t c : st.left)
          if (c != u'"') p.push_back(c);
        std::error_code ec;
        return fs::exists(MyFunc::FsPath(Resolve(p)), ec);
      }
      case C::Defined: {
        if (vars_.count(Lower(st.left))) return true;
        return std::getenv(Utf8(st.left).c_str()) != nullptr;
      }
      case C::ErrorLevel:
        return errorlevel_ >= MyFunc::ToInt(st.left);
    }
    return false;
  }

  void CopyOrMove(const TStatement& st) {
    const bool move = st.kind == TStatement::TKind::Move;
    const fs::path from = MyFunc::FsPath(Resolve(st.operands[0]));
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) {
      Print("The system cannot find the file specified.\n");
      errorlevel_ = 1;
      return;
    }
    fs::path to = st.operands.size() > 1 ? MyFunc::FsPath(Resolve(st.operands[1]))
                                         : MyFunc::FsPath(cwd_) / from.filename();
    if (fs::is_directory(to, ec)) to /= from.filename();
    if (move) {
      fs::rename(from, to, ec);
    } else {
      fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) {
      Print("Access is denied.\n");
      errorlevel_ = 1;
      return;
    }
    Print(std::string("        1 file(s) ") + (move ? "moved.\n" : "copied.\n"));
    errorlevel_ = 0;
  }

  void ChangeFolder(const TStatement& st) {
    if (st.word == u"popd") {
      if (!folders_.empty()) {
        cwd_ = folders_.back();
        folders_.pop_back();
      }
      return;
    }
    if (st.operands.empty()) {
      if (st.word == u"cd") Print(Shown(MyFunc::FsPath(cwd_)) + "\n");
      return;
    }
    const std::u16string to = Resolve(st.operands[0]);
    std::error_code ec;
    if (!fs::is_directory(MyFunc::FsPath(to), ec)) {
      Print("The system cannot find the path specified.\n");
      errorlevel_ = 1;
      return;
    }
    if (st.word == u"pushd") folders_.push_back(cwd_);
    cwd_ = MyFunc::PathText(fs::absolute(MyFunc::FsPath(to), ec).lexically_normal());
  }

  // A program as cmd finds it: a path as it stands (here the native build beside a Windows name:
  // the name without ".exe"), a bare name in the working folder and then on the PATH.
  std::optional<Found> Find(const std::u16string& name) const {
    std::vector<std::u16string> names;
    for (const std::u16string_view ext : {u".exe", u".com"})
      if (EndsWith(name, ext)) names.push_back(name.substr(0, name.size() - ext.size()));
    names.push_back(name);
    const bool bare = name.find_first_of(u"/\\") == std::u16string::npos;
    std::vector<std::u16string> folders{cwd_};
    if (bare) {
      for (std::size_t from = 0; from <= path_.size();) {
        std::size_t colon = path_.find(u':', from);
        if (colon == std::u16string::npos) colon = path_.size();
        if (colon > from) folders.push_back(path_.substr(from, colon - from));
        from = colon + 1;
      }
    }
    for (const auto& folder : folders)
      for (const auto& n : names) {
        const fs::path p = MyFunc::FsPath(CaseInsensitivePath(folder, n));
        if (Executable(p))
          return Found{p, folder == cwd_ || !bare
                              ? ""
                              : Utf8(name) + ": found on the PATH (" + Shown(p) + ")"};
      }
    // A script tool registered as "python tool.py" or "py tool.py": the Windows names of
    // Python's launchers; here the Python 3 of this machine.
    const std::u16string stem = Lower(names.front());
    if (bare && (stem == u"python" || stem == u"py" || stem == u"pythonw")) {
      if (auto python = Find(u"python3")) {
        python->note = Utf8(name) + ": this machine's python3 (" + Shown(python->path) + ")";
        python->python = true;
        return python;
      }
    }
    return std::nullopt;
  }

  void Program(const TStatement& st, std::size_t pc) {
    const TCommand c = ParseCommand(st.rest);
    TProgramRun run;
    run.line = static_cast<int>(pc + 1);
    std::optional<std::u16string> input;
    TStream out, err;
    if (!Streams(st, input, out, err)) return;
    const std::optional<Found> found = Find(c.program);
    if (!found) {
      run.commandLine = c.program;
      Print("'" + Utf8(c.program) + kNotFound);
      result_.programs.push_back(std::move(run));
      errorlevel_ = kNotFoundLevel;
      return;
    }
    TProcessRequest request;
    request.program = MyFunc::PathText(found->path);
    request.args = c.args;
    const std::u16string lower = Lower(c.program);
    if (found->python && (lower == u"py" || lower == u"py.exe") && !request.args.empty() &&
        request.args.front().rfind(u"-3", 0) == 0)
      request.args.erase(request.args.begin());  // py -3: the version to use
    if (found->python || lower.rfind(u"python", 0) == 0)
      // Python writes what it prints in the locale's code page on the host's machines, which is
      // code page 932 there, as the host reads it back.
      request.environment.push_back({"PYTHONIOENCODING", "cp932"});
    request.cwd = cwd_;
    request.input = input;
    request.output = out;
    request.error = err;
    run.found = true;
    run.note = found->note;
    run.commandLine = Quoted(request.program);
    for (const auto& a : request.args) run.commandLine += u" " + Quoted(a);
    run.result = run_(request, result_.output);
    if (!run.result.started) {
      Print("'" + Utf8(c.program) + "': " + run.result.failure + "\n");
      errorlevel_ = kNotFoundLevel;
    } else {
      errorlevel_ = run.result.signal ? 128 + run.result.signal : run.result.status;
    }
    result_.timedOut = run.result.timedOut;
    result_.programs.push_back(std::move(run));
  }

  const std::vector<std::u16string>& lines_;
  std::u16string bat_;
  std::vector<std::u16string> args_;
  std::u16string cwd_;
  std::u16string path_;
  std::u16string exchange_;
  TRunProcess run_;
  std::map<std::u16string, std::size_t> labels_;
  std::map<std::u16string, std::u16string> vars_;
  std::vector<Frame> frames_;
  std::vector<std::u16string> folders_;  // pushd
  int errorlevel_ = 0;
  bool ended_ = false;  // cmd ended the whole batch file (a missing label)
  TInterpreted result_;
};

}  // namespace

TInterpreted InterpretBatchFile(const TInterpreterSetup& setup) {
  return Interpreter(setup).Run();
}

}  // namespace Host
