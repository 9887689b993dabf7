// The statements of a batch file as cmd.exe reads them: a line is expanded first (%1, %NAME%),
// then its redirections are taken out (outside double quotes; "^" makes the next character
// plain), then what is left is the statement.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "Batch.h"
#include "MyFunc.h"
#include "Text.h"
#include "TextFile.h"

namespace Host {

namespace {

// The first word of s (up to a blank) and what follows it, blanks removed.
std::pair<std::u16string_view, std::u16string_view> FirstWord(std::u16string_view s) {
  s = TrimLeft(s);
  std::size_t n = 0;
  while (n < s.size() && !IsBlank(s[n])) ++n;
  // Both parts are views into the caller's text, which must outlive them. Empty or blank text
  // gives two empty views.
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
    // "=" ends the token just as a blank does, so "a==b" needs no blanks: the token is "a" and
    // "==b" stays for the caller.
    if (!quoted && (IsBlank(c) || c == u'=')) break;
    ++n;
  }
  const std::u16string_view t = s.substr(0, n);
  // s is the caller's own view. Moving it past the token lets ParseIf read the left side, "==" and
  // the right side in turn.
  s.remove_prefix(n);
  return t;
}

std::u16string Unquoted(std::u16string_view s) {
  std::u16string r;
  for (char16_t c : s)
    if (c != u'"') r.push_back(c);
  return r;
}

// Words separated by blanks, a quoted part kept together (quotes removed).
std::vector<std::u16string> Words(std::u16string_view s) {
  std::vector<std::u16string> words;
  std::u16string word;
  bool quoted = false, any = false;
  for (char16_t c : s) {
    if (c == u'"') {
      quoted = !quoted;
      // A quote is enough to make a word, so "" comes out as an empty word instead of vanishing
      // between the blanks.
      any = true;
    } else if (!quoted && IsBlank(c)) {
      if (any) words.push_back(std::move(word));
      // A moved-from string has unspecified content, so it is emptied before the next word is
      // collected.
      word.clear();
      any = false;
    } else {
      word.push_back(c);
      any = true;
    }
  }
  if (any) words.push_back(std::move(word));
  return words;
}

// The redirections of a line, taken out of it. False when the line chains or pipes commands
// ("&", "|" outside quotes), which the statements of a registration file never need.
bool TakeRedirects(std::u16string_view line, std::u16string& rest,
                   std::vector<TRedirect>& redirects) {
  // rest is appended to, so the caller passes it empty. When the result is false, rest and
  // redirects hold only what came before the "&" or "|".
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char16_t c = line[i];
    if (c == u'"') {
      quoted = !quoted;
      rest.push_back(c);
      continue;
    }
    if (quoted) {
      rest.push_back(c);
      continue;
    }
    // "a^>b" leaves "a>b" in rest and no redirection, because the character after "^" skips the
    // tests below. A "^" that ends the line is kept as text.
    if (c == u'^' && i + 1 < line.size()) {
      rest.push_back(line[++i]);
      continue;
    }
    if (c == u'&' || c == u'|') return false;
    if (c != u'>' && c != u'<') {
      rest.push_back(c);
      continue;
    }
    TRedirect r;
    if (c == u'<') {
      r.kind = TRedirect::TKind::Input;
      r.handle = 0;
    } else {
      // A single digit right before ">", standing alone, names the handle.
      if (!rest.empty() && rest.back() >= u'0' && rest.back() <= u'9' &&
          (rest.size() == 1 || IsBlank(rest[rest.size() - 2]))) {
        // The digit was already copied as text, so it is taken back: "prog 2>err" leaves "prog "
        // and handle 2. In "file2>out" the digit follows a letter and stays in the word.
        r.handle = rest.back() - u'0';
        rest.pop_back();
      }
      if (i + 1 < line.size() && line[i + 1] == u'>') {
        r.kind = TRedirect::TKind::Append;
        ++i;
      }
      if (i + 2 < line.size() && line[i + 1] == u'&' && line[i + 2] >= u'0' &&
          line[i + 2] <= u'9') {
        // In "2>&1" the target is handle 1 and not a file. i moves on to the digit, and the loop's
        // own step then passes it.
        r.kind = TRedirect::TKind::Duplicate;
        r.to = line[i + 2] - u'0';
        i += 2;
        redirects.push_back(r);
        continue;
      }
    }
    // The target: blanks, then a quoted part or a word up to a blank or another redirection.
    ++i;
    while (i < line.size() && IsBlank(line[i])) ++i;
    std::u16string target;
    bool inQuotes = false;
    for (; i < line.size(); ++i) {
      const char16_t t = line[i];
      if (t == u'"') {
        inQuotes = !inQuotes;
        continue;
      }
      if (!inQuotes && (IsBlank(t) || t == u'<' || t == u'>' || t == u'&' || t == u'|')) break;
      target.push_back(t);
    }
    // The outer loop steps forward again, so going back one lets it see the character that ended
    // the target: in ">a>b" the second ">" opens another redirection, and in ">a&b" the "&" makes
    // the result false.
    --i;
    r.target = std::move(target);
    redirects.push_back(std::move(r));
  }
  return true;
}

bool IsNoEffect(std::u16string_view word) {
  static const std::u16string_view kWords[] = {u"setlocal", u"endlocal", u"pause",
                                               u"cls",      u"title",    u"color"};
  return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

bool IsOtherBuiltIn(std::u16string_view word) {
  static const std::u16string_view kBuiltIns[] = {
      u"ren",    u"rename", u"rd",     u"rmdir", u"type", u"ver", u"for",
      u"dir",    u"path",   u"prompt", u"date",  u"time", u"vol", u"verify",
      u"mklink", u"assoc",  u"ftype",  u"break", u"else", u"(",   u")"};
  // The comparison is exact, so the word must come in lower case, as ParseStatement passes it. A
  // longer word such as "(echo" counts too.
  return std::find(std::begin(kBuiltIns), std::end(kBuiltIns), word) != std::end(kBuiltIns) ||
         (!word.empty() && word.front() == u'(');
}

void ParseIf(std::u16string_view rest, TStatement& st) {
  st.kind = TStatement::TKind::If;
  // "/i" and "not" may come in either order and more than once; each "not" flips the result, so
  // two cancel out.
  for (;;) {
    const auto [w, after] = FirstWord(rest);
    const std::u16string lw = Lower(w);
    if (lw == u"/i") {
      st.ignoreCase = true;
    } else if (lw == u"not") {
      st.negate = !st.negate;
    } else {
      break;
    }
    rest = after;
  }
  const std::u16string lw = Lower(FirstWord(rest).first);
  using C = TStatement::TCondition;
  if (lw == u"exist" || lw == u"defined" || lw == u"errorlevel") {
    st.condition = lw == u"exist" ? C::Exist : lw == u"defined" ? C::Defined : C::ErrorLevel;
    rest = FirstWord(rest).second;
    st.left = std::u16string(ConditionToken(rest));
  } else {
    st.left = std::u16string(ConditionToken(rest));
    rest = TrimLeft(rest);
    // For "a EQU b" the left side is "a" and the remainder starts with "EQU", so the statement
    // becomes Other with the word "if", from which NotPlayable picks its message.
    if (rest.substr(0, 2) != u"==") {
      st.kind = TStatement::TKind::Other;  // comparisons such as EQU are not for registration files
      st.word = u"if";
      return;
    }
    st.condition = C::Equal;
    rest.remove_prefix(2);
    st.right = std::u16string(ConditionToken(rest));
  }
  // The dependent statement stays plain text here; NotPlayable passes it back to ParseStatement
  // when it has to judge it.
  st.then = std::u16string(Trim(rest));
}

}  // namespace

// The tests run in order and the first match decides. What word and rest hold depends on the kind;
// until a branch replaces it, rest is the whole line without its leading "@".
TStatement ParseStatement(std::u16string_view line) {
  TStatement st;
  line = Trim(line);
  while (!line.empty() && line.front() == u'@') {
    st.quiet = true;
    line = TrimLeft(line.substr(1));
  }
  using K = TStatement::TKind;
  st.rest = std::u16string(line);
  if (line.empty()) return st;
  // This has to come before the label test, which would otherwise take "::" for a label.
  if (line.substr(0, 2) == u"::") {
    st.kind = K::Comment;
    return st;
  }
  if (line.front() == u':') {
    st.kind = K::Label;
    st.word = std::u16string(FirstWord(line.substr(1)).first);
    return st;
  }
  const std::u16string first = Lower(FirstWord(line).first);
  // Remarks return before TakeRedirects, so a ">" in one names no file and a "&" does not make the
  // line Other.
  if (first == u"rem" || first.rfind(u"rem.", 0) == 0) {
    st.kind = K::Comment;
    return st;
  }
  // An if is also split off before the redirections, which belong to its dependent statement: "if
  // exist a del a >nul" keeps "del a >nul" in then.
  if (first == u"if") {
    ParseIf(FirstWord(line).second, st);
    return st;
  }
  std::u16string text;
  if (!TakeRedirects(line, text, st.redirects)) {
    st.kind = K::Other;
    st.word = u"&";
    return st;
  }
  // head and rest below are views into text, so text must not change while they are in use.
  const std::u16string_view plain = text;
  const auto [head, rest] = FirstWord(plain);
  const std::u16string word = Lower(head);
  if (word == u"echo" || word.rfind(u"echo.", 0) == 0) {
    st.kind = K::Echo;
    // A redirection in front, as in ">log echo hi", leaves a blank before the word, hence the
    // trimming. The count is 4 for "echo" and 5 for "echo." with its dot.
    const std::u16string_view after = TrimLeft(plain).substr(word == u"echo" ? 4 : 5);
    // One separator after "echo" goes; the text keeps the rest, trailing blanks too.
    st.rest = std::u16string(
        word == u"echo" && !after.empty() && IsBlank(after.front()) ? after.substr(1) : after);
    // Only the plain word switches the echo: "echo off" is Local, while "echo.off" is text to
    // print.
    if (word == u"echo" && (Lower(Trim(st.rest)) == u"off" || Lower(Trim(st.rest)) == u"on"))
      st.kind = K::Local;  // it changes only what cmd shows of itself
  } else if (word == u"goto") {
    st.kind = K::Goto;
    std::u16string_view label = FirstWord(rest).first;
    // "goto :end" and "goto end" both give "end", the form in which a label line stores its name.
    if (!label.empty() && label.front() == u':') label.remove_prefix(1);
    st.word = std::u16string(label);
  } else if (word == u"call" && !rest.empty() && rest.front() == u':') {
    st.kind = K::CallLabel;
    const auto [label, args] = FirstWord(rest.substr(1));
    st.word = std::u16string(label);
    st.rest = std::u16string(args);
  } else if (word == u"call") {
    st.kind = K::Program;
    // Without a colon, call only runs a program, so the word "call" is dropped and the rest reads
    // like any command line.
    st.rest = std::u16string(rest);
  } else if (word == u"set") {
    std::u16string_view r = rest;
    if (!r.empty() && r.front() == u'"') {  // set "NAME=VALUE"
      // The value runs to the last quote and anything after it is dropped. If the opening quote is
      // the only one, everything after it is taken.
      const std::size_t last = r.rfind(u'"');
      r = last == 0 ? r.substr(1) : r.substr(1, last - 1);
    }
    const std::size_t eq = r.find(u'=');
    if (r.empty() || r.front() == u'/' || eq == std::u16string_view::npos) {
      st.kind = K::Other;
      st.word = u"set";
    } else {
      st.kind = K::Set;
      // The name is trimmed but the value is not: "set A = 1" gives the name "A" and the value "
      // 1". Nothing after "=" is still a Set, with an empty value.
      st.word = std::u16string(Trim(r.substr(0, eq)));
      st.rest = std::u16string(r.substr(eq + 1));
    }
  } else if (IsNoEffect(word)) {
    st.kind = K::Local;
  } else if (word == u"exit") {
    st.kind = K::Exit;
    std::u16string_view r = rest;
    // "exit /b 3" and "exit 3" both give the word "3"; without a code the word is empty.
    if (Lower(FirstWord(r).first) == u"/b") r = FirstWord(r).second;
    st.word = std::u16string(FirstWord(r).first);
  } else if (word == u"shift") {
    st.kind = K::Shift;
  } else if (word == u"copy" || word == u"move" || word == u"del" || word == u"erase" ||
             word == u"md" || word == u"mkdir" || word == u"cd" || word == u"chdir" ||
             word == u"pushd" || word == u"popd") {
    // The last case covers cd, chdir, pushd and popd. They share one kind, so word is what tells
    // them apart.
    st.kind = word == u"copy"                      ? K::Copy
              : word == u"move"                    ? K::Move
              : word == u"del" || word == u"erase" ? K::Delete
              : word == u"md" || word == u"mkdir"  ? K::MakeFolder
                                                   : K::ChangeFolder;
    st.word = word == u"chdir" ? u"cd" : word;
    for (std::u16string& w : Words(rest)) {
      if (!w.empty() && w.front() == u'/') continue;  // a switch: /y, /d, /q ...
      // The flag is set for folder commands too, but NotPlayable looks at it only for copy, move
      // and delete.
      if (w.find_first_of(u"*?+") != std::u16string::npos) st.wildcards = true;
      st.operands.push_back(std::move(w));
    }
  } else if (IsOtherBuiltIn(word)) {
    st.kind = K::Other;
    st.word = word;
  } else {
    st.kind = K::Program;
    // text is used and not line: its redirections are already in st.redirects and its "^" marks
    // are resolved.
    st.rest = text;
  }
  return st;
}

// The result is the reason why a statement cannot be played, or nothing when there is none.
std::optional<std::string> NotPlayable(const TStatement& st) {
  using K = TStatement::TKind;
  switch (st.kind) {
    case K::If:
      if (!st.then.empty() && st.then.front() == u'(') return "a block in parentheses after if";
      // An if is judged by its dependent statement. Nested ifs recurse, each time on a shorter
      // text, so this ends.
      return NotPlayable(ParseStatement(st.then));
    case K::Other:
      if (st.word == u"&") return "commands chained or piped with & or |";
      if (st.word == u"if") return "a comparison other than ==";
      if (st.word == u"set") return "set /a, set /p or a set without a value";
      return "\"" + Utf8(st.word) + "\"";
    case K::Copy:
    case K::Move:
    case K::Delete:
      if (st.wildcards) return Utf8(st.word) + " with wildcards or +";
      // Switches were never stored as operands, so "del /q" counts as having no file.
      if (st.operands.empty()) return Utf8(st.word) + " without a file";
      return std::nullopt;
    case K::Program:
      if (ParseCommand(st.rest).start) return "a program run through start, without waiting";
      return std::nullopt;
    default:
      return std::nullopt;
  }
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
        // With start cleared, NotPlayable accepts the command like one run directly.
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
  // Quotes may open in mid-word and are dropped, so "C:\Program Files"\a.exe is one program name.
  // n ends up where the arguments begin.
  while (n < s.size() && (quoted || !IsBlank(s[n]))) {
    if (s[n] == u'"') {
      quoted = !quoted;
    } else {
      program.push_back(s[n]);
    }
    ++n;
  }
  c.program = std::move(program);
  // The arguments as the C runtime splits them: blanks separate, double quotes group, 2n
  // backslashes before a quote are n backslashes and the quote counts, 2n + 1 are n and a quote
  // of the text; "" inside quotes is a quote of the text.
  const std::u16string_view a = s.substr(n);
  std::size_t i = 0;
  for (;;) {
    while (i < a.size() && IsBlank(a[i])) ++i;
    if (i >= a.size()) break;
    std::u16string arg;
    bool inQuotes = false;
    while (i < a.size() && (inQuotes || !IsBlank(a[i]))) {
      // The whole run of backslashes is counted first, since its meaning depends on whether a
      // quote follows.
      std::size_t backslashes = 0;
      while (i < a.size() && a[i] == u'\\') {
        ++backslashes;
        ++i;
      }
      if (i < a.size() && a[i] == u'"') {
        arg.append(backslashes / 2, u'\\');
        if (backslashes % 2 == 1) {
          arg.push_back(u'"');
          ++i;
        } else if (inQuotes && i + 1 < a.size() && a[i + 1] == u'"') {
          arg.push_back(u'"');
          i += 2;
        } else {
          inQuotes = !inQuotes;
          ++i;
        }
      } else {
        arg.append(backslashes, u'\\');
        // The run may have ended at a blank or at the end of the line; then only the backslashes
        // are added and the outer condition ends the argument.
        if (i < a.size() && (inQuotes || !IsBlank(a[i]))) arg.push_back(a[i++]);
      }
    }
    c.args.push_back(std::move(arg));
  }
  return c;
}

namespace {

// A path of the batch file's world on this machine: backslashes are separators.
std::filesystem::path NativePath(std::u16string_view p) {
  std::u16string s(p);
  std::replace(s.begin(), s.end(), u'\\', u'/');
  return MyFunc::FsPath(s);
}

std::u16string Parameter(int n, const std::u16string& mods, const std::u16string& batPath,
                         const std::vector<std::u16string>& args) {
  std::u16string value =
      n == 0 ? batPath
             : (static_cast<std::size_t>(n) <= args.size() ? args[static_cast<std::size_t>(n) - 1]
                                                           : u"");
  // mods is empty or starts with "~". Without it the argument keeps its quotes; "~" alone only
  // removes them.
  if (mods.empty()) return value;
  value = Unquoted(value);
  const std::u16string m = mods.substr(1);
  if (m.empty()) return value;
  std::filesystem::path p = NativePath(value);
  std::error_code ec;
  if (n == 0 || m.find(u'f') != std::u16string::npos || m.find(u'p') != std::u16string::npos)
    p = std::filesystem::absolute(p, ec);
  // f is the complete path already, so any other letters beside it add nothing.
  if (m.find(u'f') != std::u16string::npos) return MyFunc::PathText(p);
  std::u16string r;
  // No drive letters here: d gives nothing.
  if (m.find(u'p') != std::u16string::npos) {
    // The folder ends in "/", so a name can follow directly: for /w/reg.bat, "%~dp0" gives "/w/"
    // and "%~dp0a.dll" gives "/w/a.dll".
    std::u16string folder = MyFunc::PathText(p.parent_path());
    if (folder.empty() || folder.back() != u'/') folder.push_back(u'/');
    r += folder;
  }
  // The parts come in the order folder, name, extension, whatever the order of the letters:
  // "%~xn1" equals "%~nx1".
  if (m.find(u'n') != std::u16string::npos) r += MyFunc::PathText(p.stem());
  if (m.find(u'x') != std::u16string::npos) r += MyFunc::PathText(p.extension());
  return r;
}

}  // namespace

std::u16string ExpandLine(std::u16string_view line, const std::u16string& batPath,
                          const std::vector<std::u16string>& args,
                          const std::vector<std::pair<std::u16string, std::u16string>>& vars) {
  // The line is read once and inserted values are not scanned again, so a "%" inside an argument
  // or variable stays as it is.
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
      for (std::size_t k = 0; k < args.size(); ++k) out += (k ? u" " : u"") + args[k];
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
      // The "~" is kept even without letters, so that Parameter can tell "%~1" from "%1".
      mods.insert(mods.begin(), u'~');
    }
    if (k < line.size() && line[k] >= u'0' && line[k] <= u'9') {
      out += Parameter(line[k] - u'0', mods, batPath, args);
      // Just one digit is taken: "%10" is the first argument followed by "0".
      i = k;
      continue;
    }
    // %NAME%
    const std::size_t close = line.find(u'%', i + 1);
    if (close != std::u16string_view::npos && close > i + 1) {
      // Only the name from the line is lowered, so the names in vars must be lower case already to
      // be found.
      const std::u16string name = Lower(line.substr(i + 1, close - i - 1));
      bool found = false;
      for (const auto& [n, v] : vars)
        if (n == name) {
          out += v;
          found = true;
          break;
        }
      if (!found) {
        // The environment is asked with the name as written, not lowered. A name found in neither
        // place expands to nothing.
        const std::string utf8 = Utf8(line.substr(i + 1, close - i - 1));
        if (const char* env = std::getenv(utf8.c_str())) out += MyFunc::Utf8ToUtf16(env);
      }
      i = close;
      continue;
    }
    // With no closing "%" the sign is plain text and reading goes on right after it.
    out.push_back(c);
  }
  return out;
}

std::u16string CaseInsensitivePath(const std::u16string& folder, std::u16string_view path) {
  namespace fs = std::filesystem;
  std::u16string p(path);
  std::replace(p.begin(), p.end(), u'\\', u'/');
  std::error_code ec;
  // A path that starts with a separator begins at the root, and folder is then ignored.
  fs::path at = !p.empty() && p.front() == u'/' ? fs::path("/") : MyFunc::FsPath(folder);
  std::size_t from = 0;
  bool searching = true;
  // The last part sets from to size + 1, which ends the loop. An empty path runs once with an
  // empty part and gives folder itself.
  while (from <= p.size()) {
    std::size_t slash = p.find(u'/', from);
    if (slash == std::u16string::npos) slash = p.size();
    const std::u16string part = p.substr(from, slash - from);
    from = slash + 1;
    if (part.empty() || part == u".") continue;
    fs::path next = at / MyFunc::FsPath(part);
    // An exact spelling wins over a search. symlink_status does not follow links, so a link with a
    // missing target still counts as present.
    if (searching && part != u".." && !fs::exists(fs::symlink_status(next, ec))) {
      bool found = false;
      const std::u16string wanted = Lower(part);
      // With ec a folder that cannot be read gives an empty loop and no exception, and the part
      // counts as not found.
      for (const auto& entry : fs::directory_iterator(at, ec)) {
        if (Lower(MyFunc::PathText(entry.path().filename())) == wanted) {
          next = entry.path();
          found = true;
          break;
        }
      }
      // After the first part that is not found, the others are added as written. With /w/bin
      // present, "Bin\New.txt" in /w becomes /w/bin/New.txt, a usable name for a file yet to be
      // made.
      searching = found;
    }
    at = std::move(next);
  }
  return MyFunc::PathText(at);
}

}  // namespace Host
