// The statements of a batch file, and the interpreter that runs a registration file with a
// native build of its tool (tovrin-host run --native).
//
// cmd.exe expands every %...% of a line before it looks at the line, then runs it; the
// interpreter does the same, for the statements that registration files use: @echo off, echo,
// REM and ::, labels and goto (:EOF too), if with ==, exist, defined and errorlevel (not, /i),
// set NAME=value, setlocal/endlocal, shift, exit, and the program calls. Anything else ends the
// run with a message that names the line: such a file runs under Wine or on Windows.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "Host.h"
#include "MyFunc.h"
#include "TextFile.h"

namespace Host {

namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

std::u16string_view TrimLeft(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::u16string_view Trim(std::u16string_view s) {
  s = TrimLeft(s);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::u16string Lower(std::u16string_view s) {
  std::u16string r(s);
  for (char16_t& c : r)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return r;
}

// The first word of s (up to a blank) and what follows it, blanks removed.
std::pair<std::u16string_view, std::u16string_view> FirstWord(std::u16string_view s) {
  s = TrimLeft(s);
  std::size_t n = 0;
  while (n < s.size() && !IsBlank(s[n])) ++n;
  return {s.substr(0, n), TrimLeft(s.substr(n))};
}

// One token of a condition: a quoted part keeps its quotes and runs on to the next blank or "=".
std::u16string_view ConditionToken(std::u16string_view& s) {
  s = TrimLeft(s);
  std::size_t n = 0;
  bool quoted = false;
  while (n < s.size()) {
    const char16_t c = s[n];
    if (c == u'"') quoted = !quoted;
    if (!quoted && (IsBlank(c) || c == u'=')) break;
    ++n;
  }
  const std::u16string_view t = s.substr(0, n);
  s.remove_prefix(n);
  return t;
}

bool IsBuiltIn(std::u16string_view word) {
  static const std::u16string_view kBuiltIns[] = {
      u"cd",    u"chdir",  u"pushd", u"popd",   u"copy",   u"del",   u"erase", u"move",
      u"ren",   u"rename", u"md",    u"mkdir",  u"rd",     u"rmdir", u"type",  u"cls",
      u"pause", u"title",  u"color", u"ver",    u"for",    u"dir",   u"path",  u"prompt",
      u"date",  u"time",   u"vol",   u"verify", u"mklink", u"assoc", u"ftype", u"break"};
  const std::u16string w = Lower(word);
  return std::find(std::begin(kBuiltIns), std::end(kBuiltIns), w) != std::end(kBuiltIns);
}

// Arguments split as the C runtime splits a command line: blanks separate, double quotes group,
// 2n backslashes before a quote are n backslashes and the quote counts, 2n + 1 are n and a quote
// of the text; "" inside quotes is a quote of the text.
std::vector<std::u16string> SplitArguments(std::u16string_view s) {
  std::vector<std::u16string> args;
  std::size_t i = 0;
  for (;;) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i >= s.size()) break;
    std::u16string arg;
    bool quoted = false;
    while (i < s.size() && (quoted || !IsBlank(s[i]))) {
      std::size_t backslashes = 0;
      while (i < s.size() && s[i] == u'\\') {
        ++backslashes;
        ++i;
      }
      if (i < s.size() && s[i] == u'"') {
        arg.append(backslashes / 2, u'\\');
        if (backslashes % 2 == 1) {
          arg.push_back(u'"');
          ++i;
        } else if (quoted && i + 1 < s.size() && s[i + 1] == u'"') {
          arg.push_back(u'"');
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg.append(backslashes, u'\\');
        if (i < s.size() && (quoted || !IsBlank(s[i]))) arg.push_back(s[i++]);
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace

TStatement ParseStatement(std::u16string_view line) {
  TStatement st;
  line = Trim(line);
  if (!line.empty() && line.front() == u'@') {
    st.quiet = true;
    line = TrimLeft(line.substr(1));
  }
  using K = TStatement::TKind;
  if (line.empty()) return st;
  if (line.substr(0, 2) == u"::") {
    st.kind = K::Comment;
    return st;
  }
  if (line.front() == u':') {
    st.kind = K::Label;
    st.word = std::u16string(FirstWord(line.substr(1)).first);
    return st;
  }
  const auto [first, rest] = FirstWord(line);
  const std::u16string word = Lower(first);
  if (word == u"rem") {
    st.kind = K::Comment;
  } else if (word == u"echo" || word == u"echo." || word.substr(0, 5) == u"echo.") {
    st.kind = K::Echo;
    st.rest = word == u"echo" ? std::u16string(rest) : std::u16string(line.substr(5));
  } else if (word == u"goto") {
    st.kind = K::Goto;
    std::u16string_view label = FirstWord(rest).first;
    if (!label.empty() && label.front() == u':') label.remove_prefix(1);
    st.word = std::u16string(label);
  } else if (word == u"if") {
    st.kind = K::If;
    std::u16string_view r = rest;
    for (;;) {
      const auto [w, after] = FirstWord(r);
      const std::u16string lw = Lower(w);
      if (lw == u"/i") {
        st.ignoreCase = true;
      } else if (lw == u"not") {
        st.negate = !st.negate;
      } else {
        break;
      }
      r = after;
    }
    const std::u16string lw = Lower(FirstWord(r).first);
    if (lw == u"exist" || lw == u"defined" || lw == u"errorlevel") {
      st.op = lw;
      r = FirstWord(r).second;
      st.left = std::u16string(ConditionToken(r));
    } else {
      st.left = std::u16string(ConditionToken(r));
      r = TrimLeft(r);
      if (r.substr(0, 2) != u"==") {
        st.kind = K::Other;  // comparisons such as EQU are not for registration files
        st.rest = std::u16string(line);
        return st;
      }
      st.op = u"==";
      r.remove_prefix(2);
      st.right = std::u16string(ConditionToken(r));
    }
    st.then = std::u16string(Trim(r));
  } else if (word == u"set") {
    const std::size_t eq = rest.find(u'=');
    if (rest.empty() || rest.front() == u'/' || eq == std::u16string_view::npos) {
      st.kind = K::Other;
      st.rest = std::u16string(line);
    } else {
      st.kind = K::Set;
      st.word = std::u16string(Trim(rest.substr(0, eq)));
      st.rest = std::u16string(rest.substr(eq + 1));
    }
  } else if (word == u"setlocal" || word == u"endlocal") {
    st.kind = K::Local;
  } else if (word == u"exit") {
    st.kind = K::Exit;
    std::u16string_view r = rest;
    if (Lower(FirstWord(r).first) == u"/b") r = FirstWord(r).second;
    st.word = std::u16string(FirstWord(r).first);
  } else if (word == u"shift") {
    st.kind = K::Shift;
  } else if (word == u"call") {
    if (!rest.empty() && rest.front() == u':') {
      st.kind = K::Other;  // a subroutine of the batch file itself
      st.rest = std::u16string(line);
    } else {
      st.kind = K::Call;
      st.rest = std::u16string(rest);
    }
  } else if (IsBuiltIn(word)) {
    st.kind = K::Other;
    st.rest = std::u16string(line);
  } else {
    st.kind = K::Call;
    st.rest = std::u16string(line);
  }
  return st;
}

TCommand ParseCommand(std::u16string_view line) {
  TCommand c;
  std::u16string_view s = TrimLeft(line);
  if (Lower(FirstWord(s).first) == u"start") {
    c.start = true;
    s = FirstWord(s).second;
    // start's own options, and its first quoted argument, the window's title.
    bool title = false;
    for (;;) {
      s = TrimLeft(s);
      if (!title && !s.empty() && s.front() == u'"') {
        const std::size_t close = s.find(u'"', 1);
        if (close == std::u16string_view::npos) break;
        // Only a title when something follows it.
        if (Trim(s.substr(close + 1)).empty()) break;
        s.remove_prefix(close + 1);
        title = true;
        continue;
      }
      if (!s.empty() && s.front() == u'/') {
        const auto [option, after] = FirstWord(s);
        if (Lower(option) == u"/wait") c.start = false;  // it waits after all
        s = after;
        continue;
      }
      break;
    }
  }
  s = TrimLeft(s);
  // The program: quoted up to its closing quote, otherwise up to a blank.
  std::size_t n = 0;
  bool quoted = false;
  std::u16string program;
  while (n < s.size() && (quoted || !IsBlank(s[n]))) {
    if (s[n] == u'"') {
      quoted = !quoted;
    } else {
      program.push_back(s[n]);
    }
    ++n;
  }
  c.program = std::move(program);
  c.args = SplitArguments(s.substr(n));
  return c;
}

// ---- The interpreter -------------------------------------------------------------------------

namespace {

class Interpreter {
 public:
  Interpreter(const std::vector<std::u16string>& lines, const std::u16string& batPath,
              const std::vector<std::u16string>& args, const std::u16string& cwd, TExec exec,
              void* context)
      : lines_(lines), bat_(batPath), args_(args), cwd_(cwd), exec_(exec), context_(context) {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const TStatement s = ParseStatement(lines_[i]);
      if (s.kind == TStatement::TKind::Label) labels_.emplace(Lower(s.word), i);
    }
  }

  TInterpreted Run() {
    // A goto that loops for ever is cut off: no registration file needs so many steps.
    constexpr int kMostSteps = 100000;
    std::size_t pc = 0;
    for (int steps = 0; pc < lines_.size() && result_.failure.empty(); ++steps) {
      if (steps == kMostSteps) {
        Fail(pc, "the batch file runs for ever (a goto in a loop)");
        break;
      }
      const TStatement raw = ParseStatement(lines_[pc]);
      // Comments and labels are not expanded (cmd.exe does not either).
      if (raw.kind == TStatement::TKind::Comment || raw.kind == TStatement::TKind::Label) {
        ++pc;
        continue;
      }
      const TStatement st = ParseStatement(Expand(lines_[pc]));
      std::optional<std::size_t> next = Execute(st, pc);
      if (!next) break;
      pc = *next;
    }
    result_.status = errorlevel_;
    return result_;
  }

 private:
  void Fail(std::size_t pc, const std::string& why) {
    result_.failure = "line " + std::to_string(pc + 1) + ": " + why;
  }

  // The next line to run, or none when the batch file ends.
  std::optional<std::size_t> Execute(const TStatement& st, std::size_t pc) {
    using K = TStatement::TKind;
    switch (st.kind) {
      case K::Empty:
      case K::Comment:
      case K::Label:
      case K::Local:
        return pc + 1;
      case K::Echo: {
        const std::u16string t = Lower(Trim(st.rest));
        if (t != u"off" && t != u"on") result_.output += Utf8(st.rest) + "\n";
        return pc + 1;
      }
      case K::Goto: {
        if (Lower(st.word) == u"eof") return std::nullopt;
        const auto it = labels_.find(Lower(st.word));
        if (it == labels_.end()) {
          Fail(pc, "goto " + Utf8(st.word) + ": there is no such label");
          return std::nullopt;
        }
        return it->second + 1;
      }
      case K::If: {
        bool holds = false;
        if (st.op == u"==") {
          holds = st.ignoreCase ? Lower(st.left) == Lower(st.right) : st.left == st.right;
        } else if (st.op == u"exist") {
          holds = std::filesystem::exists(NativePath(Unquoted(st.left)));
        } else if (st.op == u"defined") {
          holds = vars_.count(Lower(st.left)) != 0;
        } else if (st.op == u"errorlevel") {
          holds = errorlevel_ >= MyFunc::ToInt(st.left);
        }
        if (holds != st.negate) return Execute(ParseStatement(st.then), pc);
        return pc + 1;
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
      case K::Call:
        return Call(st.rest, pc) ? std::optional<std::size_t>(pc + 1) : std::nullopt;
      case K::Other:
        Fail(pc, "\"" + Utf8(Trim(st.rest)) +
                     "\" is not run by the native runner (it knows the statements of registration "
                     "files); run the file under Wine or on Windows instead");
        return std::nullopt;
    }
    return pc + 1;
  }

  bool Call(const std::u16string& line, std::size_t pc) {
    const TCommand c = ParseCommand(line);
    if (c.start) {
      Fail(pc,
           "start runs the program without waiting for it, which the native runner does not "
           "play; call it directly");
      return false;
    }
    // The native build beside the Windows one: the same name without ".exe".
    std::u16string program = c.program;
    const std::u16string lower = Lower(program);
    if (lower.size() > 4 && lower.substr(lower.size() - 4) == u".exe")
      program.resize(program.size() - 4);
    std::filesystem::path path = NativePath(program);
    if (path.is_relative()) path = NativePath(cwd_) / path;
    if (!std::filesystem::is_regular_file(path)) {
      Fail(pc, "no native build of " + Utf8(c.program) + " at " +
                   MyFunc::PathForDisplay(MyFunc::PathText(path)) +
                   " (build the tool for this machine, or run the file without --native under "
                   "Wine)");
      return false;
    }
    std::u16string started = MyFunc::PathText(path);
    for (const auto& a : c.args) started += u" " + a;
    result_.started.push_back(started);
    std::string failure;
    const int status =
        exec_(MyFunc::PathText(path), c.args, cwd_, result_.output, failure, context_);
    if (status < 0) {
      Fail(pc, failure.empty() ? "cannot start " + MyFunc::PathForDisplay(MyFunc::PathText(path))
                               : failure);
      return false;
    }
    errorlevel_ = status;
    return true;
  }

  // A path of the batch file's world on this machine: backslashes are separators.
  static std::filesystem::path NativePath(std::u16string_view p) {
    std::u16string s(p);
    std::replace(s.begin(), s.end(), u'\\', u'/');
    return MyFunc::FsPath(s);
  }

  static std::u16string Unquoted(std::u16string_view s) {
    std::u16string r;
    for (char16_t c : s)
      if (c != u'"') r.push_back(c);
    return r;
  }

  // %0 ... %9 with the modifiers ~, d, p, n, x, f; %*; %NAME%; %% for a percent sign.
  std::u16string Expand(std::u16string_view line) const {
    std::u16string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char16_t c = line[i];
      if (c != u'%' || i + 1 >= line.size()) {
        out.push_back(c);
        continue;
      }
      const char16_t d = line[i + 1];
      if (d == u'%') {
        out.push_back(u'%');
        ++i;
        continue;
      }
      if (d == u'*') {
        for (std::size_t k = 0; k < args_.size(); ++k) out += (k ? u" " : u"") + Quoted(k);
        ++i;
        continue;
      }
      // %~mods<digit> or %<digit>
      std::size_t k = i + 1;
      std::u16string mods;
      if (line[k] == u'~') {
        ++k;
        while (k < line.size() &&
               std::u16string_view(u"dpnxf").find(line[k]) != std::u16string_view::npos)
          mods.push_back(line[k++]);
        mods.insert(mods.begin(), u'~');
      }
      if (k < line.size() && line[k] >= u'0' && line[k] <= u'9') {
        out += Parameter(line[k] - u'0', mods);
        i = k;
        continue;
      }
      // %NAME%
      const std::size_t close = line.find(u'%', i + 1);
      if (close != std::u16string_view::npos && close > i + 1) {
        out += Variable(line.substr(i + 1, close - i - 1));
        i = close;
        continue;
      }
      out.push_back(c);
    }
    return out;
  }

  std::u16string Quoted(std::size_t k) const { return args_[k]; }

  std::u16string Parameter(int n, const std::u16string& mods) const {
    std::u16string value = n == 0 ? bat_
                                  : (static_cast<std::size_t>(n) <= args_.size()
                                         ? args_[static_cast<std::size_t>(n) - 1]
                                         : u"");
    if (mods.empty()) return value;
    value = Unquoted(value);
    const std::u16string m = mods.substr(1);
    if (m.empty()) return value;
    std::filesystem::path p = NativePath(value);
    if (n == 0 || m.find(u'f') != std::u16string::npos || m.find(u'p') != std::u16string::npos)
      p = std::filesystem::absolute(p);
    std::u16string r;
    if (m.find(u'f') != std::u16string::npos) return MyFunc::PathText(p);
    // No drive letters here: d gives nothing.
    if (m.find(u'p') != std::u16string::npos) {
      std::u16string folder = MyFunc::PathText(p.parent_path());
      if (folder.empty() || folder.back() != u'/') folder.push_back(u'/');
      r += folder;
    }
    if (m.find(u'n') != std::u16string::npos) r += MyFunc::PathText(p.stem());
    if (m.find(u'x') != std::u16string::npos) r += MyFunc::PathText(p.extension());
    return r;
  }

  std::u16string Variable(std::u16string_view name) const {
    const auto it = vars_.find(Lower(name));
    if (it != vars_.end()) return it->second;
    const std::string utf8 = Utf8(name);
    if (const char* env = std::getenv(utf8.c_str())) return MyFunc::Utf8ToUtf16(env);
    return {};  // an unset variable is nothing in a batch file
  }

  const std::vector<std::u16string>& lines_;
  std::u16string bat_;
  std::vector<std::u16string> args_;
  std::u16string cwd_;
  TExec exec_;
  void* context_;
  std::map<std::u16string, std::size_t> labels_;
  std::map<std::u16string, std::u16string> vars_;
  int errorlevel_ = 0;
  TInterpreted result_;
};

}  // namespace

TInterpreted InterpretBatchFile(const std::vector<std::u16string>& lines,
                                const std::u16string& batPath,
                                const std::vector<std::u16string>& args, const std::u16string& cwd,
                                TExec exec, void* context) {
  return Interpreter(lines, batPath, args, cwd, exec, context).Run();
}

}  // namespace Host
