// Reading a registration file as the host reads it, and checking it by the host's rules.
//
// What is an error here is what the host refuses or misreads: a file it does not offer (no #jww),
// bytes it reads as other characters (UTF-8, a byte-order mark, no code page 932), line ends that
// are not CR LF, a directive it marks unsupported, more typed values than it passes. What is legal
// but probably not meant is a warning (no #cd, no #h line, an order of directives the host does
// not document). A directive that the checker does not know is reported as such and nothing more:
// published files use directives that the facts behind this checker do not describe, and a
// checker that calls a file wrong that the host accepts is of no use.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "Host.h"
#include "MyFunc.h"

namespace Host {

namespace {

// The host documents prompts of up to 50 bytes in code page 932 for its current version.
constexpr std::size_t kPromptLimit = 50;
// The host reads a "#" as the start of a directive only within the first 10 bytes of a REM line.
constexpr std::size_t kDirectiveColumn = 10;
// The host passes at most 10 typed values.
constexpr int kMostTyped = 10;

struct RawLine {
  std::string bytes;
  enum class End { CrLf, Lf, Cr, None } end = End::CrLf;
};

std::vector<RawLine> SplitLines(std::string_view data) {
  std::vector<RawLine> lines;
  RawLine cur;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') {
        cur.end = RawLine::End::CrLf;
        ++i;
      } else {
        cur.end = c == '\r' ? RawLine::End::Cr : RawLine::End::Lf;
      }
      lines.push_back(std::move(cur));
      cur = RawLine{};
      continue;
    }
    cur.bytes.push_back(c);
  }
  if (!cur.bytes.empty()) {
    cur.end = RawLine::End::None;
    lines.push_back(std::move(cur));
  }
  return lines;
}

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char16_t Lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool StartsWithWord(std::u16string_view s, std::u16string_view word) {
  if (s.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Lower(s[i]) != word[i]) return false;
  return s.size() == word.size() || IsBlank(s[word.size()]);
}

// A REM line: blanks, an optional "@", blanks, "rem" in any case, then a blank or the end.
bool IsRemLine(std::u16string_view line) {
  line = Trim(line);
  if (!line.empty() && line.front() == u'@') line = Trim(line.substr(1));
  return StartsWithWord(line, u"rem");
}

// The text of a REM line after "rem" and the blank.
std::u16string_view RemText(std::u16string_view line) {
  line = Trim(line);
  if (!line.empty() && line.front() == u'@') line = Trim(line.substr(1));
  return Trim(line.substr(std::min<std::size_t>(3, line.size())));
}

std::string Quote(std::u16string_view s) {
  return "\"" + Utf8(s) + "\"";
}

std::size_t Cp932Bytes(std::u16string_view s) {
  return EncodeCp932Lossy(s).size();
}

bool IsDigits(std::u16string_view s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

int Number(std::u16string_view digits) {
  int n = 0;
  for (char16_t c : digits) n = std::min(n * 10 + (c - u'0'), 100000);
  return n;
}

// A directive, parsed: what it is, and its parts.
struct Directive {
  enum class K {
    Jww,
    Jw,
    Cd,
    End,
    Selection,
    SelectionPrompt,
    LayerGroups,
    Header,
    Keep,
    Repeat,
    Chain,
    Menu,
    Section,
    Typed,
    Choice,
    Point,
    DosOnly,
    Unknown
  };
  K kind = K::Unknown;
  std::u16string text;  // the whole directive, from "#"
  std::u16string arg;   // the prompt, the menu title, the name ...
  std::string word;     // Selection: "h0"...; Header/Keep: the directive's name
  int number = 0;       // Point: the number; Section: the item; LayerGroups: 0/1
  std::u16string mark;  // Point: "", "-", "/", "ln", "ci", "ch", "#"
  bool numbered = false;
};

Directive ParseDirective(std::u16string_view d) {
  Directive r;
  r.text = std::u16string(d);
  const std::u16string_view body = d.substr(1);
  // The directive's word, and what follows it after a blank.
  const std::size_t blank = body.find_first_of(u" \t");
  const std::u16string_view head = body.substr(0, blank);
  const std::u16string_view rest =
      blank == std::u16string_view::npos ? std::u16string_view() : Trim(body.substr(blank));
  using K = Directive::K;
  auto is = [&](std::u16string_view w) { return head == w; };
  if (is(u"jww") && rest.empty()) {
    r.kind = K::Jww;
  } else if (is(u"jw") && rest.empty()) {
    r.kind = K::Jw;
  } else if (is(u"cd") && rest.empty()) {
    r.kind = K::Cd;
  } else if (is(u"e") && rest.empty()) {
    r.kind = K::End;
  } else if (head.size() == 2 && head[0] == u'h' && head[1] >= u'0' && head[1] <= u'5' &&
             rest.empty()) {
    r.kind = K::Selection;
    r.word = Utf8(head);
  } else if (is(u"hc")) {
    r.kind = K::SelectionPrompt;
    r.arg = std::u16string(rest);
  } else if ((is(u"g0") || is(u"g1")) && rest.empty()) {
    r.kind = K::LayerGroups;
    r.number = head[1] - u'0';
  } else if ((is(u"hf") || is(u"zs") || is(u"bz") || is(u"hp") || is(u"gn") || is(u"zz") ||
              is(u"zk") || is(u"zw") || is(u"zc")) &&
             rest.empty()) {
    r.kind = K::Header;
    r.word = Utf8(head);
  } else if (head.size() > 2 && head.substr(0, 2) == u"ht" && IsDigits(head.substr(2)) &&
             rest.empty()) {
    const int n = Number(head.substr(2));
    if ((n >= 1 && n <= 4) || n == 10 || n == 20 || n == 30 || n == 40) {
      r.kind = K::Keep;
      r.word = Utf8(head);
    }
  } else if (is(u"hr") && rest.empty()) {
    r.kind = K::Repeat;
  } else if (body.size() > 2 && body.substr(0, 2) == u"h/") {
    r.kind = K::Chain;
    r.arg = std::u16string(Trim(body.substr(2)));
  } else if (is(u"hm")) {
    r.kind = K::Menu;
    r.arg = std::u16string(rest);
  } else if (head.size() >= 2 && head[0] == u':' && IsDigits(head.substr(1)) && rest.empty()) {
    r.kind = K::Section;
    r.number = Number(head.substr(1));
  } else if (is(u"c") || is(u"f") || head.substr(0, 3) == u"c&&" || head.substr(0, 3) == u"f&&") {
    r.kind = K::Typed;
    r.arg = head.size() > 3 ? std::u16string(Trim(body.substr(3))) : std::u16string(rest);
  } else if (is(u"i") || is(u"k")) {
    r.kind = K::Choice;
    r.arg = std::u16string(rest);
  } else if (is(u"gc") || is(u"mc") || is(u"gf")) {
    r.kind = K::DosOnly;
  } else if (!head.empty() && head[0] >= u'0' && head[0] <= u'9') {
    std::size_t k = 0;
    while (k < head.size() && k < 3 && head[k] >= u'0' && head[k] <= u'9') ++k;
    const std::u16string_view mark = head.substr(k);
    r.number = Number(head.substr(0, k));
    r.arg = std::u16string(rest);
    if (k > 2 || r.number > 99) {
      r.kind = K::Unknown;
    } else if (mark == u"+" || mark == u"<") {
      r.kind = K::DosOnly;
    } else if (mark.empty() || mark == u"%d" || mark == u"-" || mark == u"/" || mark == u"ln" ||
               mark == u"ci" || mark == u"ch" || mark == u"#") {
      r.kind = K::Point;
      r.numbered = mark == u"%d";
      r.mark = r.numbered ? std::u16string() : std::u16string(mark);
    }
  }
  return r;
}

// Where "%1" ... "%9" are used on a line (also in the forms "%~1", "%~dp1"), the largest number;
// "%%" is a percent sign.
int LargestParameter(std::u16string_view line) {
  int most = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] != u'%') continue;
    if (line[i + 1] == u'%') {
      ++i;
      continue;
    }
    std::size_t k = i + 1;
    if (line[k] == u'~') {
      ++k;
      while (k < line.size() && line[k] >= u'a' && line[k] <= u'z') ++k;
    }
    if (k < line.size() && line[k] >= u'1' && line[k] <= u'9')
      most = std::max(most, line[k] - u'0');
  }
  return most;
}

class Reader {
 public:
  explicit Reader(TRegistration& reg) : reg_(reg) {}

  void Add(int line, TLevel level, std::string text) {
    reg_.findings.push_back({line, level, std::move(text)});
  }

  void Read(std::string_view data) {
    if (data.size() >= 2 &&
        ((data[0] == '\xFF' && data[1] == '\xFE') || (data[0] == '\xFE' && data[1] == '\xFF'))) {
      Add(0, TLevel::Error,
          "the file is UTF-16; the host reads code page 932 (Shift_JIS): save it in code page 932 "
          "with CR LF and no byte-order mark");
      return;
    }
    if (data.size() >= 3 && data.substr(0, 3) == "\xEF\xBB\xBF") {
      Add(1, TLevel::Error,
          "the file starts with a UTF-8 byte-order mark, which breaks cmd.exe's first line: save "
          "it in code page 932 without a mark");
      data.remove_prefix(3);
    }
    if (data.empty()) {
      Add(0, TLevel::Error, "the file is empty");
      return;
    }
    const std::vector<RawLine> raw = SplitLines(data);
    Decode(data, raw);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const int number = static_cast<int>(i) + 1;
      if (raw[i].end == RawLine::End::Lf || raw[i].end == RawLine::End::Cr) {
        Add(number, TLevel::Error,
            std::string("the line ends in ") + (raw[i].end == RawLine::End::Lf ? "LF" : "CR") +
                " alone; the host wants CR LF at the end of every line (tovrin-host make writes "
                "it)");
        break;  // once is enough: the whole file was saved so
      }
    }
    if (!raw.empty() && raw.back().end == RawLine::End::None)
      Add(static_cast<int>(raw.size()), TLevel::Warning,
          "the last line has no CR LF at its end; end it with a line break");
    Memo(raw);
    Directives(raw);
    Calls();
    Whole();
  }

 private:
  // Decodes every line as the host does, code page 932. A file that is UTF-8 instead is decoded
  // as UTF-8, so that what follows can quote the author's own texts.
  void Decode(std::string_view data, const std::vector<RawLine>& raw) {
    const bool ascii = std::all_of(data.begin(), data.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::u16string text;
    std::size_t bad = 0;
    const bool utf8 = !ascii && DecodeUtf8(data, text, bad);
    if (utf8) {
      Add(0, TLevel::Error,
          "the file is UTF-8; the host reads it as code page 932 (Shift_JIS) and shows other "
          "characters: make it with tovrin-host make, or save it in code page 932");
    }
    bool reported = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      std::u16string line;
      if (utf8) {
        DecodeUtf8(raw[i].bytes, line, bad);
      } else if (!DecodeCp932(raw[i].bytes, line, bad)) {
        if (!reported) {
          char at[32];
          std::snprintf(at, sizeof at, "%zu", bad + 1);
          Add(static_cast<int>(i) + 1, TLevel::Error,
              std::string("byte ") + at +
                  " of the line is no code page 932 (Shift_JIS): the host shows other characters "
                  "there; keep every text in characters that code page 932 holds");
          reported = true;
        }
        std::u16string good;
        std::size_t ignored = 0;
        DecodeCp932(raw[i].bytes.substr(0, bad), good, ignored);
        line = good + u'\uFFFD';
      }
      reg_.lines.push_back(std::move(line));
    }
  }

  void Memo(const std::vector<RawLine>& raw) {
    if (reg_.lines.empty()) return;
    const std::u16string& first = reg_.lines[0];
    if (!IsRemLine(first)) {
      Add(1, TLevel::Warning,
          "line 1 is no REM line: the host shows line 1 as the file's memo in its file chooser; "
          "begin with @REM and a short description");
      return;
    }
    reg_.memo = std::u16string(RemText(first));
    if (raw[0].bytes.find('#') < kDirectiveColumn) {
      Add(1, TLevel::Warning,
          "line 1 holds a # within its first 10 bytes, so the host takes the memo for a "
          "directive as well: begin with @REM and a description, the directives below it");
    } else if (reg_.memo.empty()) {
      Add(1, TLevel::Warning, "the memo on line 1 is empty: write what the tool does after @REM");
    }
  }

  TSection& Current() { return reg_.sections[current_]; }

  void Directives(const std::vector<RawLine>& raw) {
    reg_.sections.push_back(TSection{});  // the file's own (with a menu: what comes before it)
    using K = Directive::K;
    for (std::size_t i = 1; i < raw.size(); ++i) {
      const int number = static_cast<int>(i) + 1;
      const std::size_t hash = raw[i].bytes.find('#');
      if (hash >= kDirectiveColumn || !IsRemLine(reg_.lines[i])) continue;
      const std::u16string& line = reg_.lines[i];
      const std::u16string_view text = Trim(std::u16string_view(line).substr(line.find(u'#')));
      const Directive d = ParseDirective(text);
      const std::string quoted = Quote(d.text);
      if (ended_ && !(reg_.menu && d.kind == K::Section)) {
        if (!reportedAfterEnd_)
          Add(number, TLevel::Warning,
              quoted +
                  " stands after #e, which ends the directives: the host does not read it; "
                  "move it above #e");
        reportedAfterEnd_ = true;
        continue;
      }
      if (reg_.menu && !inSection_ && d.kind != K::Section && d.kind != K::SelectionPrompt &&
          sectionsBegun_) {
        Add(number, TLevel::Warning,
            quoted +
                " stands outside every menu section (#:n ... #e): which item it belongs to "
                "is not known");
        continue;
      }
      switch (d.kind) {
        case K::Jww:
          reg_.jww = true;
          break;
        case K::Jw:
          reg_.jww = true;
          reg_.oldForm = true;
          break;
        case K::Cd:
          reg_.cd = true;
          if (reg_.menu)
            Add(number, TLevel::Warning, "#cd after #hm: the host documents #cd before #hm");
          break;
        case K::End:
          if (reg_.menu && inSection_) {
            inSection_ = false;
            current_ = 0;
          } else {
            ended_ = true;
          }
          endSeen_ = true;
          break;
        case K::Selection:
          if (selectionSet_)
            Add(number, TLevel::Warning,
                "a second #h line: which one the host takes is not known; keep one");
          Current().selection = d.word;
          selectionSet_ = true;
          if (d.word == "h5")
            Add(number, TLevel::Error,
                "#h5 (a crossing selection) is marked unsupported by the host: use #h2 for a "
                "range and the lines crossing it");
          break;
        case K::SelectionPrompt:
          if (previous_ == K::Menu) {
            reg_.menu->prompt = d.arg;
          } else {
            if (previous_ != K::Selection)
              Add(number, TLevel::Warning,
                  "#hc is documented directly after the #h line (or #hm) whose prompt it is");
            if (Current().selection == "h0")
              Add(number, TLevel::Warning,
                  "#hc is the prompt of a range selection, but #h0 asks for none");
            Current().selectionPrompt = d.arg;
            CheckPrompt(number, d.arg);
          }
          break;
        case K::LayerGroups:
          if (previous_ != K::Selection && previous_ != K::SelectionPrompt)
            Add(number, TLevel::Warning,
                quoted +
                    " is documented directly after the #h line or its #hc; what the host "
                    "does with it elsewhere is not known");
          Current().layerGroups = d.number;
          break;
        case K::Header:
          if (std::find(reg_.headerRequests.begin(), reg_.headerRequests.end(), d.word) ==
              reg_.headerRequests.end())
            reg_.headerRequests.push_back(d.word);
          break;
        case K::Keep:
          reg_.keepOnDelete.push_back(d.word);
          break;
        case K::Repeat:
          reg_.repeat = true;
          break;
        case K::Chain:
          reg_.chain = d.arg;
          if (d.arg.empty()) Add(number, TLevel::Warning, "#h/ names no batch file to go on with");
          break;
        case K::Menu:
          Menu(number, d);
          break;
        case K::Section:
          BeginSection(number, d.number);
          break;
        case K::Typed:
        case K::Choice:
          Typed(number, d);
          break;
        case K::Point:
          Point(number, d);
          break;
        case K::DosOnly:
          Add(number, TLevel::Warning,
              quoted +
                  " belongs to the host's DOS version: the Windows host ignores or refuses "
                  "it");
          break;
        case K::Unknown:
          Add(number, TLevel::Unknown,
              quoted +
                  " (the host may know it: published files use more directives than the "
                  "facts behind this checker describe)");
          break;
      }
      previous_ = d.kind;
    }
  }

  void Menu(int number, const Directive& d) {
    if (reg_.menu) {
      Add(number, TLevel::Warning, "a second #hm: which menu the host shows is not known");
      return;
    }
    TMenu m;
    m.line = number;
    // "TITLE |a|b|...|": the title, then the items between bars.
    const std::u16string& a = d.arg;
    const std::size_t bar = a.find(u'|');
    m.title = std::u16string(Trim(std::u16string_view(a).substr(0, bar)));
    if (bar != std::u16string::npos) {
      std::size_t from = bar + 1;
      for (std::size_t to; (to = a.find(u'|', from)) != std::u16string::npos; from = to + 1)
        m.items.push_back(a.substr(from, to - from));
    }
    if (m.items.empty())
      Add(number, TLevel::Warning, "#hm names no items: write them as |first|second|");
    if (m.items.size() > 9)
      Add(number, TLevel::Error, "#hm has more than 9 items; the host shows up to 9");
    reg_.menu = std::move(m);
  }

  void BeginSection(int number, int item) {
    if (!reg_.menu) {
      Add(number, TLevel::Warning,
          "#:" + std::to_string(item) + " begins a menu section, but there is no #hm");
      return;
    }
    for (const TSection& s : reg_.sections)
      if (s.item == item) {
        Add(number, TLevel::Warning, "a second section #:" + std::to_string(item));
        return;
      }
    // Each section starts from what the directives before the menu asked for.
    TSection s = reg_.sections[0];
    s.item = item;
    s.line = number;
    reg_.sections.push_back(std::move(s));
    current_ = reg_.sections.size() - 1;
    inSection_ = true;
    sectionsBegun_ = true;
    selectionSet_ = false;
    ended_ = false;
    lastPoint_ = 0;
  }

  void CheckPrompt(int number, std::u16string_view prompt) {
    if (Cp932Bytes(prompt) > kPromptLimit)
      Add(number, TLevel::Warning,
          "the prompt is " + std::to_string(Cp932Bytes(prompt)) +
              " bytes long in code page 932; longer prompts than 50 bytes are not documented for "
              "the current host (a full-width character takes 2): shorten it");
  }

  void Typed(int number, const Directive& d) {
    TAsk a;
    a.kind = d.kind == Directive::K::Typed ? TAsk::TKind::Typed : TAsk::TKind::Choice;
    a.line = number;
    std::u16string prompt = d.arg;
    // "/_XXX" at the end: XXX goes before the answer.
    const std::size_t prefix = prompt.rfind(u"/_");
    if (prefix != std::u16string::npos) {
      a.prefix = prompt.substr(prefix + 2);
      prompt.erase(prefix);
    }
    if (a.kind == TAsk::TKind::Choice) {
      const std::size_t bar = prompt.find(u'|');
      if (bar != std::u16string::npos) {
        std::size_t from = bar + 1;
        for (std::size_t to; (to = prompt.find(u'|', from)) != std::u16string::npos; from = to + 1)
          a.items.push_back(prompt.substr(from, to - from));
        prompt.erase(bar);
      }
      if (a.items.empty())
        Add(number, TLevel::Warning, "the choice names no buttons: write them as |first|second|");
      if (a.items.size() > 9)
        Add(number, TLevel::Warning, "more than 9 buttons: the host documents up to 9");
    }
    a.prompt = std::u16string(Trim(prompt));
    CheckPrompt(number, a.prompt);
    Current().asks.push_back(std::move(a));
    const int typed = static_cast<int>(
        std::count_if(Current().asks.begin(), Current().asks.end(), [](const TAsk& x) {
          return x.kind == TAsk::TKind::Typed || x.kind == TAsk::TKind::Choice;
        }));
    if (typed == kMostTyped + 1)
      Add(number, TLevel::Error,
          "an 11th typed value: the host passes at most 10 (%1 ... ); ask for fewer");
  }

  void Point(int number, const Directive& d) {
    TAsk a;
    a.line = number;
    a.number = d.number;
    a.numbered = d.numbered;
    a.prompt = d.arg;
    if (d.mark == u"#") {
      a.kind = TAsk::TKind::More;
      // The points go on with the previous prompt and its kind of click.
      const auto& asks = Current().asks;
      const auto last = std::find_if(asks.rbegin(), asks.rend(),
                                     [](const TAsk& x) { return x.kind == TAsk::TKind::Point; });
      if (last != asks.rend()) {
        a.mark = last->mark;
        a.prompt = last->prompt;
      }
      if (lastPoint_ == 0 || d.number <= lastPoint_)
        Add(number, TLevel::Warning,
            Quote(d.text) + " goes on asking for points up to " + std::to_string(d.number) +
                ", which needs a point with a smaller number before it");
      if (!d.arg.empty())
        Add(number, TLevel::Warning, "#N# takes no prompt: it repeats the previous one");
      lastPoint_ = std::max(lastPoint_, d.number);
      Current().asks.push_back(std::move(a));
      return;
    }
    if (d.number == 0) {
      a.kind = TAsk::TKind::Origin;
      Add(number, TLevel::Warning,
          "#0 makes its point the origin (0, 0) of every coordinate the host writes and reads "
          "back, and is not written as hp0: for an ordinary point use #1 and on");
    } else {
      a.kind = (d.mark == u"ln" || d.mark == u"ci" || d.mark == u"ch") ? TAsk::TKind::Pick
                                                                       : TAsk::TKind::Point;
      a.mark = d.mark;
      for (const TAsk& x : Current().asks)
        if ((x.kind == TAsk::TKind::Point || x.kind == TAsk::TKind::Pick) && x.number == d.number)
          Add(number, TLevel::Warning,
              "point " + std::to_string(d.number) +
                  " is asked twice; the host writes both, and "
                  "a tool reads the later one");
      lastPoint_ = std::max(lastPoint_, d.number);
    }
    if (a.prompt.empty() && a.kind != TAsk::TKind::Origin)
      Add(number, TLevel::Warning,
          "the point has no prompt: the host shows its default one; say what to click");
    CheckPrompt(number, a.prompt);
    Current().asks.push_back(std::move(a));
  }

  // The lines that start programs: every statement that is no built-in command of cmd.exe, also
  // behind an "if".
  void Calls() {
    int used = 0;
    for (std::size_t i = 1; i < reg_.lines.size(); ++i) {
      const std::u16string& line = reg_.lines[i];
      if (IsRemLine(line)) continue;
      used = std::max(used, LargestParameter(line));
      TStatement s = ParseStatement(line);
      std::u16string command;
      if (s.kind == TStatement::TKind::If) {
        s = ParseStatement(s.then);
      }
      if (s.kind == TStatement::TKind::Call) command = s.rest;
      if (s.kind != TStatement::TKind::Call) continue;
      const TCommand c = ParseCommand(command);
      TCall call;
      call.line = static_cast<int>(i) + 1;
      call.text = std::u16string(Trim(line));
      call.program = c.program;
      call.start = c.start;
      if (c.start)
        Add(call.line, TLevel::Warning,
            "the program runs through start, so the batch file ends before it does and the host "
            "reads the exchange file back too early: call it directly");
      const std::size_t dp0 = command.find(u"%~dp0");
      if (dp0 != std::u16string::npos && (dp0 == 0 || command[dp0 - 1] != u'"') &&
          !(c.start && command.find(u"\"%~dp0") != std::u16string::npos))
        Add(call.line, TLevel::Warning,
            "the program's path is not quoted: folders with blanks in their names occur; write "
            "\"%~dp0tool.exe\"");
      reg_.calls.push_back(std::move(call));
    }
    for (const TSection& s : reg_.sections) {
      int n = s.item != 0 ? 1 : 0;  // a menu's item comes first, as %1
      for (const TAsk& a : s.asks)
        if (a.kind == TAsk::TKind::Typed || a.kind == TAsk::TKind::Choice) ++n;
      reg_.typedCount = std::max(reg_.typedCount, n);
    }
    if (reg_.calls.empty()) Add(0, TLevel::Warning, "the batch file starts no program");
    if (!reg_.menu && used > reg_.typedCount)
      Add(0, TLevel::Warning,
          "the batch file uses %" + std::to_string(used) + ", but the host passes " +
              std::to_string(reg_.typedCount) + " value(s) (one per #c, #f, #i or #k)");
  }

  void Whole() {
    if (!reg_.jww)
      Add(0, TLevel::Error,
          "no #jww: the host does not offer the file at all; add REM #jww to the directives");
    if (!endSeen_)
      Add(0, TLevel::Warning,
          "no #e: end the directives with REM #e (the usual frame jumps over them with goto)");
    if (!reg_.cd)
      Add(0, TLevel::Warning,
          "no #cd: the host then writes and reads the exchange file in its own program folder, "
          "not beside the batch file; add REM #cd for a tool that reads it beside itself");
    if (reg_.menu) {
      for (std::size_t k = 1; k <= reg_.menu->items.size(); ++k) {
        const bool hidden = reg_.menu->items[k - 1] == u"##";
        if (!hidden && reg_.Section(static_cast<int>(k)) == nullptr)
          Add(reg_.menu->line, TLevel::Warning,
              "menu item " + std::to_string(k) + " has no section #:" + std::to_string(k) +
                  " ... #e");
      }
      for (const TSection& s : reg_.sections)
        if (s.item > static_cast<int>(reg_.menu->items.size()))
          Add(s.line, TLevel::Warning,
              "section #:" + std::to_string(s.item) + " belongs to no item of the menu");
    } else if (!reg_.sections[0].selection) {
      Add(0, TLevel::Warning,
          "no #h line: the host then asks for a range selection (#h1); write REM #h0 when the tool "
          "needs none");
    }
  }

  TRegistration& reg_;
  std::size_t current_ = 0;
  bool ended_ = false;
  bool endSeen_ = false;
  bool reportedAfterEnd_ = false;
  bool inSection_ = false;
  bool sectionsBegun_ = false;
  bool selectionSet_ = false;  // by the current section itself
  int lastPoint_ = 0;
  Directive::K previous_ = Directive::K::Unknown;
};

}  // namespace

std::u16string TAsk::PointKey(int n) const {
  std::u16string key = u"hp" + MyFunc::IntToText(n);
  if (mark == u"-" || mark == u"/") key += u"-";
  if (mark == u"ln" || mark == u"ci" || mark == u"ch") key += mark;
  return key;
}

const TSection* TRegistration::Section(int item) const {
  if (!menu) return item == 0 && !sections.empty() ? &sections[0] : nullptr;
  for (const TSection& s : sections)
    if (s.item == item && item != 0) return &s;
  return nullptr;
}

bool HasErrors(const std::vector<TFinding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const TFinding& f) { return f.level == TLevel::Error; });
}

std::string FindingsText(const std::vector<TFinding>& findings) {
  std::vector<TFinding> sorted = findings;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TFinding& a, const TFinding& b) { return a.line < b.line; });
  std::string out;
  for (const TFinding& f : sorted) {
    out += "  ";
    if (f.line > 0) out += "line " + std::to_string(f.line) + ": ";
    out += f.level == TLevel::Error     ? "error: "
           : f.level == TLevel::Warning ? "warning: "
                                        : "not known to the checker: ";
    out += f.text + "\n";
  }
  return out;
}

TRegistration ReadRegistration(std::string name, std::string_view bytes) {
  TRegistration reg;
  reg.name = std::move(name);
  Reader(reg).Read(bytes);
  return reg;
}

}  // namespace Host
