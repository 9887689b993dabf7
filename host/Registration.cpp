// Reading a registration file as the host reads it, and checking it by the host's rules.
#include "Registration.h"
#include "Text.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "Batch.h"
#include "MyFunc.h"
#include "TextFile.h"

namespace Host {

namespace {

// The host documents prompts of up to 50 bytes in code page 932 for its current version.
constexpr std::size_t kPromptLimit = 50;
// The host reads a "#" as the start of a directive only within the first 10 bytes of a REM line.
constexpr std::size_t kDirectiveColumn = 10;
// The host passes at most 10 typed values.
constexpr int kMostTyped = 10;

using C = TCode;
using D = TDirective;

// One line without its terminator, kept as bytes because the # column, the byte offsets in
// findings and the decoding all work on bytes.
struct RawLine {
  std::string bytes;
  // None can occur on the last line only, when the data stops without a terminator.
  enum class End { CrLf, Lf, Cr, None } end = End::CrLf;
};

// Splits at CR LF, a lone LF or a lone CR and notes which one ended each line. Data that ends in a
// terminator gives no extra empty line after it: "a\r\nb" gives two lines, the second with
// End::None, while "a\r\n" gives one. Any data that is not empty gives at least one line, which
// Jumps relies on.
std::vector<RawLine> SplitLines(std::string_view data) {
  std::vector<RawLine> lines;
  RawLine cur;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '\r' || c == '\n') {
      // CR LF is tested first and both bytes are consumed; otherwise the LF would count as a
      // second, empty line and shift every line number after it.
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

// For messages, which are UTF-8 while the decoded lines are UTF-16.
std::string Quote(std::u16string_view s) {
  return "\"" + Utf8(s) + "\"";
}

// Prompt limits count encoded bytes, not UTF-16 units: 25 kanji of two bytes each already make 50.
std::size_t Cp932Bytes(std::u16string_view s) {
  return MyFunc::EncodeCodePage(s, MyFunc::CodePage::Cp932).size();
}

// A REM line: blanks, "@" signs, blanks, "rem" in any case, then a blank or the end.
bool IsRemLine(std::u16string_view line) {
  // The character after "rem" decides: "@REM x" and a bare "rem" pass, "remark" does not.
  line = Trim(line);
  while (!line.empty() && line.front() == u'@') line = Trim(line.substr(1));
  return line.size() >= 3 && Lower(line.substr(0, 3)) == u"rem" &&
         (line.size() == 3 || IsBlank(line[3]));
}

// The text of a REM line after "rem" and the blank.
std::u16string_view RemText(std::u16string_view line) {
  line = Trim(line);
  while (!line.empty() && line.front() == u'@') line = Trim(line.substr(1));
  // The min keeps substr from throwing on a line shorter than "rem".
  return Trim(line.substr(std::min<std::size_t>(3, line.size())));
}

// Where "%1" ... "%9" are used on a line (also in the forms "%~1", "%~dp1"), the largest number;
// "%%" is a percent sign.
int LargestParameter(std::u16string_view line) {
  // For "%~dp1" the scan steps over "~", then over the letters "dp", and takes the 1. "%~dp0" adds
  // nothing because 0 is outside 1 ... 9, and "%10" counts as %1 followed by a 0.
  int most = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] != u'%') continue;
    if (line[i + 1] == u'%') {
      // Steps over the second percent sign too, so that "%%1" is not taken for the parameter %1.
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

// Makes the passes over one file and writes straight into the caller's TRegistration. The fields
// at the end are the state of the directive pass, so one Reader serves one file.
class Reader {
 public:
  explicit Reader(TRegistration& reg) : reg_(reg) {}

  // The order of the passes matters: Decode fills the lines that the others read, Directives
  // collects the sections and the menu that Calls and Jumps need, and Whole judges what is absent
  // once everything has been seen.
  void Read(std::string_view data) {
    if (data.size() >= 2 &&
        ((data[0] == '\xFF' && data[1] == '\xFE') || (data[0] == '\xFE' && data[1] == '\xFF'))) {
      Add(0, C::F01, "the file is UTF-16; the host reads code page 932 (Shift_JIS)");
      // Nothing else is checked, since splitting UTF-16 at single CR and LF bytes would give lines
      // without meaning.
      return;
    }
    if (data.substr(0, 3) == "\xEF\xBB\xBF") {
      Add(1, C::F02,
          "the file starts with a UTF-8 byte-order mark, which breaks cmd.exe's first line");
      data.remove_prefix(3);
    }
    // Tested after the mark is removed, so a file of nothing but the mark gets both findings. The
    // return leaves the sections empty, a case that TRegistration::Section allows for.
    if (data.empty()) {
      Add(0, C::F03, "the file is empty");
      return;
    }
    const std::vector<RawLine> raw = SplitLines(data);
    Decode(data, raw);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // A last line with no terminator is left to the F05 check below.
      if (raw[i].end == RawLine::End::Lf || raw[i].end == RawLine::End::Cr) {
        Add(static_cast<int>(i) + 1, C::F04,
            std::string("the line ends in ") + (raw[i].end == RawLine::End::Lf ? "LF" : "CR") +
                " alone; the host wants CR LF at the end of every line");
        break;  // once is enough: the whole file was saved so
      }
    }
    if (!raw.empty() && raw.back().end == RawLine::End::None)
      Add(static_cast<int>(raw.size()), C::F05, "the last line has no CR LF at its end");
    Memo(raw);
    Directives(raw);
    Calls();
    Jumps();
    Whole();
  }

 private:
  void Add(int line, TCode code, std::string text) {
    reg_.findings.push_back({line, code, std::move(text)});
  }

  // Decodes every line as the host does, code page 932. A file that is UTF-8 instead is decoded
  // as UTF-8, so that what follows can quote the author's own texts.
  void Decode(std::string_view data, const std::vector<RawLine>& raw) {
    // Bytes below 0x80 are valid UTF-8 as well, so a pure ASCII file would otherwise be reported
    // as UTF-8.
    const bool ascii = std::all_of(data.begin(), data.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::u16string text;
    std::size_t bad = 0;
    // The choice is made once, on the whole data, and the decoded text is dropped; the lines are
    // decoded one by one below. One invalid UTF-8 sequence anywhere makes the whole file count as
    // code page 932.
    const bool utf8 = !ascii && MyFunc::DecodeUtf8Strict(data, text, bad);
    if (utf8)
      Add(0, C::F06,
          "the file is UTF-8; the host reads it as code page 932 (Shift_JIS) and shows other "
          "characters");
    bool reported = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      std::u16string line;
      if (utf8) {
        // The result needs no test: the whole data has just passed the strict decoder, and a split
        // at CR or LF cannot cut a UTF-8 sequence.
        MyFunc::DecodeUtf8Strict(raw[i].bytes, line, bad);
      } else if (!MyFunc::DecodeCodePageStrict(raw[i].bytes, MyFunc::CodePage::Cp932, line, bad)) {
        if (!reported)
          Add(static_cast<int>(i) + 1, C::F07,
              "byte " + std::to_string(bad + 1) +
                  " of the line is no code page 932 (Shift_JIS): the host shows other characters "
                  "there");
        // The finding comes once, for the first bad line, but each later bad line still goes
        // through the lenient decoding.
        reported = true;
        line = MyFunc::DecodeCodePage(raw[i].bytes, MyFunc::CodePage::Cp932);
      }
      // Exactly one entry is added per raw line, so an index means the same line in both lists;
      // Memo and Directives use them side by side.
      reg_.lines.push_back(std::move(line));
    }
  }

  void Memo(const std::vector<RawLine>& raw) {
    if (reg_.lines.empty()) return;
    const std::u16string& first = reg_.lines[0];
    if (!IsRemLine(first)) {
      Add(1, C::M01, "line 1 is no REM line; the host shows it as the file's memo");
      return;
    }
    reg_.memo = std::u16string(RemText(first));
    // This column is an offset from 0 in the raw bytes: "REM #x" has its # at 4, and 9 is the last
    // that counts. With no # at all, find gives npos, which is larger than the limit.
    if (raw[0].bytes.find('#') < kDirectiveColumn) {
      Add(1, C::M02, "line 1 holds a # within its first 10 bytes");
    } else if (reg_.memo.empty()) {
      Add(1, C::M03, "the memo on line 1 is empty");
    }
  }

  // Looked up by index on each use, because adding a section can move the vector's elements and
  // would leave a kept pointer dangling.
  TSection& Current() { return reg_.sections[current_]; }

  void Directives(const std::vector<RawLine>& raw) {
    reg_.sections.push_back(TSection{});  // the file's own (with a menu: what comes before it)
    // Starts at the second line, since the first is the memo.
    for (std::size_t i = 1; i < raw.size(); ++i) {
      const int number = static_cast<int>(i) + 1;
      const std::size_t hash = raw[i].bytes.find('#');
      // The column is measured in the file's own bytes, so the encoding matters: in "REM 試し#h1"
      // the # stands at 8 in code page 932 and is a directive, but at 10 in UTF-8 and is not.
      if (hash >= kDirectiveColumn || !IsRemLine(reg_.lines[i])) continue;
      const std::u16string& line = reg_.lines[i];
      // Searched again in the decoded line, where the position can differ from the byte offset.
      const std::size_t at = line.find(u'#');
      if (at == std::u16string::npos) continue;
      const TParsedDirective d = ParseDirective(std::u16string_view(line).substr(at));
      const std::string quoted = Quote(d.text);
      // In a file with a menu, #e before the first section also sets ended_, so a section line
      // must still get through; BeginSection then clears the flag.
      if (ended_ && !(reg_.menu && d.directive == D::Section)) {
        if (!reportedAfterEnd_)
          Add(number, C::D01, quoted + " stands after #e, which ends the directives");
        reportedAfterEnd_ = true;
        continue;
      }
      // Once the first section has begun, a directive between one section's #e and the next #: has
      // no owner. It is reported and dropped instead of being added to the file's own section.
      if (reg_.menu && !inSection_ && sectionsBegun_ && d.directive != D::Section &&
          d.directive != D::End) {
        Add(number, C::D02,
            quoted +
                " stands outside every menu section (#:n ... #e): which item it belongs to "
                "is not known");
        continue;
      }
      Directive(number, d);
      // Set after the call, because Directive compares with the directive before this one. Skipped
      // directives do not reach this line, and REM lines without a directive in between do not
      // break a "directly after".
      previous_ = d.directive;
    }
  }

  void Directive(int number, const TParsedDirective& d) {
    switch (d.directive) {
      case D::Jww:
        reg_.jww = true;
        break;
      case D::Jw:
        reg_.jww = true;
        reg_.oldForm = true;
        break;
      case D::Cd:
        reg_.cd = true;
        if (reg_.menu) Add(number, C::D03, "#cd after #hm");
        break;
      case D::End:
        // #e has three outcomes: inside a menu section it closes that section and goes back to the
        // file's own; before any section, or without a menu, it ends the directives; between
        // sections it changes neither.
        if (reg_.menu && inSection_) {
          inSection_ = false;
          current_ = 0;
        } else if (!(reg_.menu && sectionsBegun_)) {
          ended_ = true;
        }
        endSeen_ = true;
        break;
      case D::Selection:
        // Asks whether this section has had its own #h, not whether a selection is set: a menu
        // section begins with a copy of the file's selection and may replace it once without a
        // finding.
        if (selectionSet_) Add(number, C::D04, "a second #h line in the same section");
        Current().selection = d.selection;
        selectionSet_ = true;
        if (d.selection == TSelection::Crossing)
          Add(number, C::D05, "#h5 (a crossing selection) is marked unsupported by the host");
        break;
      case D::SelectionPrompt:
        // Directly after #hm the prompt belongs to the menu; anywhere else it belongs to the
        // current section's selection.
        if (previous_ == D::Menu) {
          reg_.menu->prompt = d.arg;
        } else {
          if (previous_ != D::Selection)
            Add(number, C::D06, "#hc is documented directly after the #h line (or #hm)");
          // With no #h line so far the selection is empty and compares unequal to None, so this
          // finding needs an explicit #h0.
          if (Current().selection == TSelection::None)
            Add(number, C::D07, "#hc is the prompt of a range selection, but #h0 asks for none");
          Current().selectionPrompt = d.arg;
          CheckPrompt(number, d.arg);
        }
        break;
      case D::LayerGroups:
        if (previous_ != D::Selection && previous_ != D::SelectionPrompt)
          Add(number, C::D08, Quote(d.text) + " does not follow an #h line or its #hc");
        Current().layerGroups = d.number;
        break;
      case D::DrawingPath:
      case D::PaperSize:
      case D::PaperFlag:
      case D::PaperCorner:
      case D::LayerStates:
      case D::HatchAttributes:
      case D::Shadows:
      case D::LineWidths:
      case D::TextBasePoints:
        // Each header directive is kept once, in the order of its first appearance.
        if (std::find(reg_.headers.begin(), reg_.headers.end(), d.directive) == reg_.headers.end())
          reg_.headers.push_back(d.directive);
        break;
      case D::Keep:
        reg_.keepOnDelete.push_back(d.number);
        break;
      case D::Repeat:
        reg_.repeat = true;
        break;
      case D::Chain:
        reg_.chain = d.arg;
        if (d.arg.empty()) Add(number, C::D09, "#h/ names no batch file to go on with");
        break;
      case D::Menu:
        Menu(number, d);
        break;
      case D::Section:
        BeginSection(number, d.number);
        break;
      case D::Typed:
      case D::Choice:
        Typed(number, d);
        break;
      case D::Point:
      case D::More:
      case D::Origin:
        Point(number, d);
        break;
      case D::DosOnly:
        Add(number, C::D10, Quote(d.text) + " belongs to the host's DOS version");
        break;
      case D::Unknown:
        Add(number, C::D11, Quote(d.text) + ": the host may know it");
        break;
    }
  }

  // The first #hm stays in force; a second is reported and its items are ignored.
  void Menu(int number, const TParsedDirective& d) {
    if (reg_.menu) {
      Add(number, C::D12, "a second #hm");
      return;
    }
    TMenu m;
    m.line = number;
    // "TITLE |a|b|...|": the title, then the items between bars.
    const std::u16string& a = d.arg;
    // "Doors |single|double|" gives the title "Doors" and the items "single" and "double". With no
    // bar, substr takes the whole text as the title.
    const std::size_t bar = a.find(u'|');
    m.title = std::u16string(Trim(std::u16string_view(a).substr(0, bar)));
    if (bar != std::u16string::npos) {
      std::size_t from = bar + 1;
      // Each bar closes one item and opens the next, so text after the last bar is no item. An
      // empty item between two bars is kept, which preserves the numbers of those after it: an
      // item's number is its position, counted from 1.
      for (std::size_t to; (to = a.find(u'|', from)) != std::u16string::npos; from = to + 1)
        m.items.push_back(a.substr(from, to - from));
    }
    if (m.items.empty()) Add(number, C::D13, "#hm names no items");
    if (m.items.size() > 9)
      Add(number, C::D14, "#hm has " + std::to_string(m.items.size()) + " items");
    reg_.menu = std::move(m);
  }

  // When the section is refused, the current section stays as it was, and the directives that
  // follow are handled as if this line were absent.
  void BeginSection(int number, int item) {
    if (!reg_.menu) {
      Add(number, C::D15,
          "#:" + std::to_string(item) + " begins a menu section, but there is no #hm");
      return;
    }
    for (const TSection& s : reg_.sections)
      if (s.item == item) {
        // Section numbers stay unique, which lets TRegistration::Section return the first match.
        Add(number, C::D16, "a second section #:" + std::to_string(item));
        return;
      }
    // Each section starts from what the directives before the menu asked for.
    TSection s = reg_.sections[0];
    // The copy also carries the questions asked before the menu, so Calls counts those for every
    // section.
    s.item = item;
    s.line = number;
    reg_.sections.push_back(std::move(s));
    current_ = reg_.sections.size() - 1;
    // From here the directives go to the new section. Its own #h and its point numbers start
    // afresh; sectionsBegun_ stays set for the rest of the file.
    inSection_ = true;
    sectionsBegun_ = true;
    selectionSet_ = false;
    ended_ = false;
    lastPoint_ = 0;
  }

  // 50 bytes pass and 51 are reported. The prompt is kept at its full length either way.
  void CheckPrompt(int number, std::u16string_view prompt) {
    const std::size_t bytes = Cp932Bytes(prompt);
    if (bytes > kPromptLimit)
      Add(number, C::D17,
          "the prompt is " + std::to_string(bytes) + " bytes long in code page 932");
  }

  // The text is taken apart from its end: "Size|A|B|/_s" first loses the prefix "s", then yields
  // the buttons A and B, and leaves the prompt "Size". Cutting in this order keeps the prefix out
  // of the prompt and the buttons.
  void Typed(int number, const TParsedDirective& d) {
    TAsk a;
    a.kind = d.directive == D::Typed ? TAsk::TKind::Typed : TAsk::TKind::Choice;
    a.line = number;
    std::u16string prompt = d.arg;
    // "/_XXX" at the end: XXX goes before the answer.
    const std::size_t prefix = prompt.rfind(u"/_");
    if (prefix != std::u16string::npos) {
      a.prefix = prompt.substr(prefix + 2);
      prompt.erase(prefix);
    }
    // Bars split only a choice; in a typed value they remain part of the prompt.
    if (a.kind == TAsk::TKind::Choice) {
      const std::size_t bar = prompt.find(u'|');
      if (bar != std::u16string::npos) {
        std::size_t from = bar + 1;
        for (std::size_t to; (to = prompt.find(u'|', from)) != std::u16string::npos; from = to + 1)
          a.items.push_back(prompt.substr(from, to - from));
        prompt.erase(bar);
      }
      if (a.items.empty()) Add(number, C::D18, "the choice names no buttons");
      if (a.items.size() > 9)
        Add(number, C::D19, "the choice has " + std::to_string(a.items.size()) + " buttons");
    }
    a.prompt = std::u16string(Trim(prompt));
    // Measured after the cuts, so buttons and prefix do not count towards the limit.
    CheckPrompt(number, a.prompt);
    Current().asks.push_back(std::move(a));
    const auto typed =
        std::count_if(Current().asks.begin(), Current().asks.end(), [](const TAsk& x) {
          return x.kind == TAsk::TKind::Typed || x.kind == TAsk::TKind::Choice;
        });
    // Equality instead of "greater than" reports the overflow once, at the 11th value, and stays
    // quiet at the 12th. Typed values and choices count together, including those copied from the
    // file's own section.
    if (typed == kMostTyped + 1) Add(number, C::D20, "an 11th typed value in the section");
  }

  // Handles single points, picks of an entity, the origin, and the lines that go on asking up to a
  // number. A question with a finding is stored all the same, so later checks and readers see what
  // the file asks.
  void Point(int number, const TParsedDirective& d) {
    TAsk a;
    a.line = number;
    a.number = d.number;
    a.numbered = d.numbered;
    a.mark = d.mark;
    a.prompt = d.arg;
    if (d.directive == D::More) {
      a.kind = TAsk::TKind::More;
      // The points go on with the previous prompt and its kind of click.
      const auto& asks = Current().asks;
      // Searches backwards for the nearest plain point; picks are passed over. If there is none,
      // the values from the directive itself stay.
      const auto last = std::find_if(asks.rbegin(), asks.rend(),
                                     [](const TAsk& x) { return x.kind == TAsk::TKind::Point; });
      if (last != asks.rend()) {
        a.mark = last->mark;
        a.prompt = last->prompt;
        a.numbered = last->numbered;
      }
      // After point 1, going on up to 5 is accepted and makes 5 the largest number; going on up to
      // 5 or less after that is reported.
      if (lastPoint_ == 0 || d.number <= lastPoint_)
        Add(number, C::D21,
            Quote(d.text) + " goes on asking for points up to " + std::to_string(d.number) +
                ", which needs a point with a smaller number before it");
      if (!d.arg.empty()) Add(number, C::D22, Quote(d.text) + " has a prompt of its own");
      lastPoint_ = std::max(lastPoint_, d.number);
      Current().asks.push_back(std::move(a));
      // Returns before the length check: a prompt taken over from an earlier point was checked on
      // that point's line.
      return;
    }
    if (d.directive == D::Origin) {
      a.kind = TAsk::TKind::Origin;
      Add(number, C::D23, "#0 makes its point the origin of every coordinate");
    } else {
      // A mark that names a line, a circle or arc, or a text makes the question a pick of an
      // entity; other marks ask for a plain point.
      a.kind = (d.mark == TMark::Line || d.mark == TMark::CircleOrArc || d.mark == TMark::Text)
                   ? TAsk::TKind::Pick
                   : TAsk::TKind::Point;
      // Points and picks share one set of numbers, so a pick numbered 2 clashes with a point
      // numbered 2.
      for (const TAsk& x : Current().asks)
        if ((x.kind == TAsk::TKind::Point || x.kind == TAsk::TKind::Pick) && x.number == d.number)
          Add(number, C::D24, "point " + std::to_string(d.number) + " is asked twice");
      lastPoint_ = std::max(lastPoint_, d.number);
      if (a.prompt.empty())
        Add(number, C::D25, "point " + std::to_string(d.number) + " has no prompt");
    }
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
      const int number = static_cast<int>(i) + 1;
      // Counted before the statement is sorted out, so that a %2 on a built-in command such as
      // copy counts as well as one on a program's line.
      used = std::max(used, LargestParameter(line));
      TStatement s = ParseStatement(line);
      // Only one "if" is opened. If another stands behind it, the statement is not a program here
      // and goes to the NotPlayable test.
      if (s.kind == TStatement::TKind::If) s = ParseStatement(s.then);
      if (s.kind != TStatement::TKind::Program) {
        // Parses the whole line again, because s may by now hold just the part behind the "if".
        if (const auto why = NotPlayable(ParseStatement(line)))
          Add(number, C::B07, *why + " is not played by run --native");
        continue;
      }
      const std::u16string& command = s.rest;
      const TCommand c = ParseCommand(command);
      TCall call;
      call.line = number;
      call.text = std::u16string(Trim(line));
      call.program = c.program;
      call.start = c.start;
      if (c.start) Add(call.line, C::B01, "the program runs through start");
      // Only the character before the first %~dp0 is looked at: "%~dp0a.exe" without quotes is
      // reported, while with a quote in front the position is 1 and command[0] is that quote. The
      // test for 0 must come first, or the index would fall below the start. With start, one
      // quoted %~dp0 anywhere in the command is enough.
      const std::size_t dp0 = command.find(u"%~dp0");
      if (dp0 != std::u16string::npos && (dp0 == 0 || command[dp0 - 1] != u'"') &&
          !(c.start && command.find(u"\"%~dp0") != std::u16string::npos))
        Add(call.line, C::B02, "the program's path is not quoted");
      reg_.calls.push_back(std::move(call));
    }
    // Takes the largest count over the sections. A menu section with two typed values gives 3: %1
    // is the item, %2 and %3 the values, so a use of %4 is reported.
    for (const TSection& s : reg_.sections) {
      int n = s.item != 0 ? 1 : 0;  // a menu's item comes first, as %1
      for (const TAsk& a : s.asks)
        if (a.kind == TAsk::TKind::Typed || a.kind == TAsk::TKind::Choice) ++n;
      reg_.typedCount = std::max(reg_.typedCount, n);
    }
    if (reg_.calls.empty()) Add(0, C::B03, "the batch file starts no program");
    if (used > reg_.typedCount)
      Add(0, C::B04,
          "the batch file uses %" + std::to_string(used) + ", but the host passes " +
              std::to_string(reg_.typedCount) + " value(s)");
  }

  // The labels that a goto or call :label jumps to, followed along every path from the first
  // line: cmd ends the batch file at a jump whose label is not there. Before any program ran on
  // the path the file then does nothing (an error); after one it only ends early (a warning). A
  // target made of %1 is the menu's item, one path per item; one made of a typed value cannot be
  // known and is not followed.
  void Jumps() {
    // One statement per line, so that an index here is also the line's index and one less than its
    // number.
    std::vector<TStatement> statements;
    std::map<std::u16string, std::size_t> labels;
    for (std::size_t i = 0; i < reg_.lines.size(); ++i) {
      statements.push_back(ParseStatement(reg_.lines[i]));
      // Labels are stored and looked up in lower case. emplace keeps the first of several equal
      // labels.
      if (statements.back().kind == TStatement::TKind::Label)
        labels.emplace(Lower(statements.back().word), i);
    }
    // The values %1 can take in a jump: the item numbers as text, without the hidden items "##".
    // Without a menu the list is empty, and a target with %1 is not followed.
    std::vector<std::u16string> items;
    if (reg_.menu)
      for (std::size_t k = 1; k <= reg_.menu->items.size(); ++k)
        if (reg_.menu->items[k - 1] != u"##")
          items.push_back(MyFunc::IntToText(static_cast<int>(k)));
    // line -> (the missing label, reached before any program ran)
    std::map<std::size_t, std::pair<std::u16string, bool>> missing;
    // A step of the walk is a line together with whether a program has already run. Each pair is
    // queued once, so a line is visited at most twice and a loop in the batch file cannot keep the
    // walk going.
    std::set<std::pair<std::size_t, bool>> seen;
    std::vector<std::pair<std::size_t, bool>> todo{{0, false}};
    auto go = [&](std::size_t pc, bool ran) {
      // An index past the last line is the end of the batch file, and the path stops there.
      if (pc < statements.size() && seen.insert({pc, ran}).second) todo.push_back({pc, ran});
    };
    auto jump = [&](std::size_t pc, bool ran, const std::u16string& label, bool call) {
      std::vector<std::u16string> targets;
      const std::size_t percent = label.find(u"%1");
      // With the items 1 and 2, "goto RUN%1" gives the targets RUN1 and RUN2. A label with another
      // percent sign gives no target at all.
      if (percent != std::u16string::npos) {
        for (const auto& item : items) {
          std::u16string t = label;
          t.replace(percent, 2, item);
          targets.push_back(t);
        }
      } else if (label.find(u'%') == std::u16string::npos) {
        targets.push_back(label);
      }
      for (const auto& t : targets) {
        // cmd.exe itself provides :eof, so it needs no label in the file; the path ends there.
        if (Lower(t) == u"eof") continue;
        const auto it = labels.find(Lower(t));
        if (it == labels.end()) {
          auto& m = missing[pc];
          // Several paths or items can fail on one line: the first missing label is named, and a
          // single arrival before any program ran is enough to make it an error.
          if (m.first.empty()) m.first = t;
          m.second = m.second || !ran;
          continue;
        }
        go(it->second + 1, ran);
      }
      // A call comes back, so the next line is followed too, with ran as it stood at the call.
      if (call) go(pc + 1, ran);
    };
    seen.insert({0, false});
    while (!todo.empty()) {
      // A copy, not a reference: the entry is removed next, and go may add new ones to the vector.
      const auto [pc, ran] = todo.back();
      todo.pop_back();
      TStatement st = statements[pc];
      bool fallThrough = false;
      if (st.kind == TStatement::TKind::If) {
        // Both ways are followed: the statement behind the "if", and the next line with ran
        // unchanged, even when that statement is a program.
        fallThrough = true;  // the condition may not hold
        st = ParseStatement(st.then);
      }
      using K = TStatement::TKind;
      switch (st.kind) {
        case K::Goto:
          jump(pc, ran, st.word, false);
          break;
        case K::CallLabel:
          jump(pc, ran, st.word, true);
          break;
        // The path ends here; nothing is queued.
        case K::Exit:
          break;
        case K::Program:
          go(pc + 1, true);
          break;
        default:
          go(pc + 1, ran);
      }
      if (fallThrough) go(pc + 1, ran);
    }
    // The map is ordered by line, so these findings come out in file order; the index becomes a
    // line number by adding 1.
    for (const auto& [pc, m] : missing)
      Add(static_cast<int>(pc) + 1, m.second ? C::B05 : C::B06,
          "there is no label :" + Utf8(m.first) +
              (m.second ? "; no program has run before it" : ""));
  }

  void Whole() {
    if (!reg_.jww) Add(0, C::D26, "no #jww: the host does not offer the file");
    if (!endSeen_) Add(0, C::D27, "no #e ends the directives");
    if (!reg_.cd) Add(0, C::D28, "no #cd: the exchange file is in the host's program folder");
    if (reg_.menu) {
      for (std::size_t k = 1; k <= reg_.menu->items.size(); ++k) {
        // A hidden item "##" keeps its number but needs no section.
        const bool hidden = reg_.menu->items[k - 1] == u"##";
        if (!hidden && reg_.Section(static_cast<int>(k)) == nullptr)
          Add(reg_.menu->line, C::D29,
              "menu item " + std::to_string(k) + " has no section #:" + std::to_string(k) +
                  " ... #e");
      }
      for (const TSection& s : reg_.sections)
        if (s.item > static_cast<int>(reg_.menu->items.size()))
          Add(s.line, C::D30,
              "section #:" + std::to_string(s.item) + " belongs to no item of the menu");
    } else if (!reg_.sections[0].selection) {
      // Asked only of files without a menu.
      Add(0, C::D31, "no #h line: the host asks for a range selection (#h1)");
    }
  }

  TRegistration& reg_;
  // 0 is the file's own section, which is also current between menu sections.
  std::size_t current_ = 0;
  // Stops further directives and is cleared by a new menu section, whereas endSeen_ stays set once
  // any #e was handled.
  bool ended_ = false;
  bool endSeen_ = false;
  bool reportedAfterEnd_ = false;
  bool inSection_ = false;
  bool sectionsBegun_ = false;
  bool selectionSet_ = false;  // by the current section itself
  // The largest point number asked so far in the current section; 0 means none yet.
  int lastPoint_ = 0;
  D previous_ = D::Unknown;
};

}  // namespace

// Without a menu only item 0 is valid and gives the file's own section; with one, 0 gives null and
// other numbers find their menu section. The pointer goes into sections and lasts only until that
// vector changes.
const TSection* TRegistration::Section(int item) const {
  if (!menu) return item == 0 && !sections.empty() ? &sections[0] : nullptr;
  for (const TSection& s : sections)
    if (s.item == item && item != 0) return &s;
  return nullptr;
}

// There is no failure result: whatever is wrong with the bytes is in the findings, and after an
// early stop the other fields stay as they were. The bytes are copied, so they need not outlive
// the call.
TRegistration ReadRegistration(std::string name, std::string_view bytes) {
  TRegistration reg;
  reg.name = std::move(name);
  Reader(reg).Read(bytes);
  return reg;
}

}  // namespace Host
