// The reference for authors (docs/tool-reference.md), printed by tovrin-host reference.
#include "Reference.h"

#include <string>

#include "Commands.h"
#include "Directives.h"
#include "Findings.h"
#include "MyFunc.h"
#include "Text.h"

namespace Host {

namespace {

using K = JwwGaibu::TRecordKind;

// An example of a record kind: a switch without a default, so that a kind added to the
// library's grammar does not compile here until it has its example.
std::optional<TRecordExample> Example(K kind) {
  switch (kind) {
    case K::None:
    case K::Empty:
      return std::nullopt;
    case K::FileName:
      return TRecordExample{kind, {u"file=C:\\図面\\1階平面図.jww"}, ""};
    case K::AxisAngle:
      return TRecordExample{kind, {u"hk 30"}, ""};
    case K::LayerGroupScales:
      return TRecordExample{
          kind, {u"hs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100"}, ""};
    case K::SheetSize:
      return TRecordExample{kind, {u"hzs 420 297"}, ""};
    case K::TextKindWidths:
      return TRecordExample{kind, {u"hcw 2 2.5 3 3.5 4 5 6 7 8 10"}, ""};
    case K::TextKindHeights:
      return TRecordExample{kind, {u"hch 2 2.5 3 3.5 4 5 6 7 8 10"}, ""};
    case K::TextKindSpacings:
      return TRecordExample{kind, {u"hcd 0 0 0 0 0 0 0 0 0 0"}, ""};
    case K::TextKindColours:
      return TRecordExample{kind, {u"hcc 1 1 1 1 1 1 1 1 1 1"}, ""};
    case K::SheetFlag:
      return TRecordExample{kind, {u"bz"}, "S_EntAll"};
    case K::Area:
      return TRecordExample{kind, {u"hn 0 0 420 297"}, "S_Area"};
    case K::ColourTable:
      return TRecordExample{kind, {u"hrgb 0 255 65280 16711680 0 0 0 0"}, ""};
    case K::LayerGroupName:
      return TRecordExample{kind, {u"lgn1階"}, ""};
    case K::LayerName:
      return TRecordExample{kind, {u"lyn壁"}, ""};
    case K::LayerGroup:
      return TRecordExample{kind, {u"lg2"}, "S_LGrp"};
    case K::Layer:
      return TRecordExample{kind, {u"lyA"}, "S_Lay"};
    case K::Colour:
      return TRecordExample{kind, {u"lc3"}, "S_Col"};
    case K::LineType:
      return TRecordExample{kind, {u"lt2"}, "S_Ltp"};
    case K::LineWidth:
      return TRecordExample{kind, {u"lw5"}, "S_Wid"};
    case K::Font:
      return TRecordExample{kind, {u"cn\"$ＭＳ ゴシック"}, "S_Font"};
    case K::TextKind:
      return TRecordExample{kind, {u"cn4"}, "S_Mjs"};
    case K::TextCc:
      return TRecordExample{kind, {u"cc0"}, "S_Mbs"};
    case K::EntityMark:
      return TRecordExample{kind, {u"z1"}, "S_Attr"};
    case K::PointColour:
      return TRecordExample{kind, {u"pn2"}, "S_PCol"};
    case K::PolylineStart:
      return TRecordExample{kind, {u"pl"}, "S_PLineStart"};
    case K::DimensionStart:
      return TRecordExample{kind, {u"msg"}, "S_Dim"};
    case K::GroupEnd:
      return TRecordExample{kind, {u"#"}, "S_PLineEnd"};
    case K::IndicatedPoint:
      return TRecordExample{kind, {u"hp1- 10 20"}, ""};
    case K::NextEntityPoint:
      return TRecordExample{kind, {u"hhp1ln"}, ""};
    case K::Circle:
      return TRecordExample{kind, {u"ci 0 0 50"}, "S_Circle"};
    case K::Arc:
      return TRecordExample{kind, {u"ci 0 0 50 0 90 1 0"}, "S_Arc"};
    case K::Text:
      return TRecordExample{kind, {u"ch 10 20 1 0 \"通り芯"}, "S_Text"};
    case K::Dimension:
      return TRecordExample{kind, {u"msg", u"0 0 1000 0", u"cs 500 10 1 0 \"1000"}, "S_Dim"};
    case K::Point:
      return TRecordExample{kind, {u"pt 10 20"}, "S_Ten"};
    case K::Mark:
      return TRecordExample{kind, {u"pt 10 20 1 0 3"}, "S_Mark"};
    case K::Block:
      return TRecordExample{kind, {u"BL 10 20 扉"}, ""};
    case K::Solid2:
      return TRecordExample{kind, {u"sl 0 0 10 0"}, "S_Solid2"};
    case K::Solid3:
      return TRecordExample{kind, {u"sl 0 0 10 0 5 8"}, "S_Solid3"};
    case K::Solid4:
      return TRecordExample{kind, {u"sl 0 0 10 0 10 10 0 10"}, "S_Solid4"};
    case K::SolidC:
      return TRecordExample{kind, {u"sc 0 0 5 1 0 0 360 0"}, "S_SolidC"};
    case K::SolidE:
      return TRecordExample{kind, {u"se 0 0 5 1 0 0 360 0"}, "S_SolidD"};
    case K::SolidO:
      return TRecordExample{kind, {u"so 0 0 5 1 0 0 360 2"}, "S_SolidO"};
    case K::SolidG:
      return TRecordExample{kind, {u"sg 0 0 5 1 0 0 360 2"}, "S_SolidG"};
    case K::Line:
      return TRecordExample{kind, {u"0 0 100 0"}, "S_Line"};
    case K::DimensionLine:
      return TRecordExample{kind, {u"msg", u"0 0 1000 0"}, "S_Dim"};
    case K::DimensionText:
      return TRecordExample{kind, {u"msg", u"0 0 1000 0", u"cs 500 10 1 0 \"", u"1000"}, "S_Dim"};
    case K::Note:
      return TRecordExample{kind, {u"h#3本の線を引きました"}, "S_Comment"};
    case K::ErrorMessage:
      return TRecordExample{kind, {u"he 線が選択されていません"}, "S_Error"};
    case K::DeleteSelection:
      return TRecordExample{kind, {u"hd"}, "S_Delete"};
    case K::Repeat:
      return TRecordExample{kind, {u"hr"}, "SendMem(u\"hr\")"};
    case K::Chain:
      return TRecordExample{kind, {u"h/NEXT.BAT"}, "SendMem(u\"h/NEXT.BAT\")"};
    case K::EmptyOutput:
      return TRecordExample{kind, {u"hq"}, ""};
  }
  return std::nullopt;
}

// What the codes and verdicts look like, in commands that CI runs as they stand
// (scripts/test-tool-authors.sh runs the sh blocks of this page).
constexpr const char kExamples[] =
    "\n## Examples\n"
    "\n"
    "A registration file with a finding of each level, made from its source: the error (a jump to\n"
    "a label that is not there, before any program ran) refuses it, with status 1.\n"
    "\n"
    "```sh\n"
    "mkdir -p reference-examples && cd reference-examples\n"
    "printf '%s\\n' '@REM 試し' '@echo off' 'goto START' 'REM #jww' 'REM #h0' 'REM #1 点を指示' "
    "\\\n"
    "  'REM #zq' 'REM #e' ':RUN' 'copy JWC_TEMP.TXT in.txt' 'python line.py > JWC_TEMP.TXT' \\\n"
    "  > try.bat.in\n"
    "tovrin-host make try.bat.in || test $? -eq 1\n"
    "```\n"
    "\n"
    "It says `line 3: error B05`, `warning D28` (no `#cd`) and `not known to the checker D11`\n"
    "(`#zq`), and makes nothing. Mended, the file is made and played; each run ends in its\n"
    "verdict, and the exit status says the same:\n"
    "\n"
    "```sh\n"
    "sed -i -e 's/goto START/goto RUN/' -e 's/REM #jww/REM #jww\\nREM #cd/' try.bat.in\n"
    "printf '%s\\n' 'p = [l.split() for l in open(\"in.txt\", encoding=\"cp932\") if l[:2] == "
    "\"hp\"]' \\\n"
    "  'print(\"0 0\", *p[0][1:3])' > line.py\n"
    "tovrin-host make try.bat.in\n"
    "tovrin-host run try.bat --native --point 30,40\n"
    "tovrin-host run try.bat --native --quiet || test $? -eq 2\n"
    "sed -i 's/python/pyth0n/' try.bat.in && tovrin-host make try.bat.in\n"
    "tovrin-host run try.bat --native --point 30,40 --quiet || test $? -eq 4\n"
    "cd ..\n"
    "```\n"
    "\n"
    "The first run draws a line (`verdict: drawn: 1 line`, status 0); the second gives no point\n"
    "(`verdict: not run: the file asks for point 1 here; give --point X,Y`, status 2); the third\n"
    "calls a program that cmd finds nowhere (`verdict: the run could not be made: cmd found no\n"
    "program ...`, status 4).\n";

// A table cell: bars would end it.
std::string Cell(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

std::string Code(std::string_view s) {
  return s.empty() ? "" : "`" + Cell(s) + "`";
}

std::string Joined(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\n') c = ' ';
  return out;
}

}  // namespace

std::vector<TRecordExample> RecordExamples() {
  std::vector<TRecordExample> all;
  for (int k = 0; k <= static_cast<int>(K::EmptyOutput); ++k)
    if (auto e = Example(static_cast<K>(k))) all.push_back(std::move(*e));
  return all;
}

std::string ReferenceText() {
  std::string out =
      "# tovrin-host: the reference\n"
      "\n"
      "<!-- Made by `tovrin-host reference` from the tables that tovrin-host works by; a test\n"
      "     fails when this page and the tables differ. Do not edit it by hand. -->\n"
      "\n"
      "What `tovrin-host` knows of the host: the directives of a registration file, what `check`\n"
      "finds (each finding has a code, explained here with its fix), the records of the exchange\n"
      "file, the commands' options and the exit statuses. `docs/tool-authors.md` walks through a\n"
      "tool from the start.\n"
      "\n"
      "## Commands\n";
  for (const TCommandInfo& c : CommandTable()) {
    out += "\n### `tovrin-host " + std::string(c.usage) + "`\n\n" + Indented(c.summary, "");
    if (c.options.empty()) continue;
    out += "\n| option | what it does |\n| --- | --- |\n";
    for (const Cli::TOption& o : c.options)
      out += "| " +
             Code(std::string(o.name) + (o.value.empty() ? "" : " " + std::string(o.value))) +
             " | " + Cell(Joined(o.help)) + (o.repeats ? " (may be repeated)" : "") + " |\n";
  }
  out += "\n## Exit statuses\n\n```\n" + ExitStatusText() + "```\n";

  out +=
      "\n## Directives\n"
      "\n"
      "A directive is a `REM` line whose `#` stands within the line's first 10 bytes. The host\n"
      "reads them from line 2 down to `#e`; `N` is a point's number, 1 ... 99; `TEXT` a prompt\n"
      "of at most 50 bytes in code page 932. What `run` writes follows the host's documented\n"
      "order: `hq`, the header records asked for, `hk`, `hs`, the current layer group, layer,\n"
      "colour, line type and width, the selection, then each point in the order asked.\n"
      "\n"
      "| directive | what the host does | answered in `run` by | what reaches the exchange file "
      "or the batch file |\n"
      "| --- | --- | --- | --- |\n";
  for (const TDirectiveRow& r : DirectiveRows())
    out += "| " + Code(r.form) + " | " + Cell(r.host) + " | " + Code(r.answer) + " | " +
           Cell(r.reaches) + " |\n";

  out +=
      "\n## Findings\n"
      "\n"
      "`check` and `make` report what they find in a registration file or its source, and `run`\n"
      "what it finds in the exchange file after a run, as `line N: LEVEL CODE: what`. An error is\n"
      "what the host refuses or misreads; a warning is legal but probably not meant; a directive\n"
      "that the checker does not know gets no verdict.\n"
      "\n"
      "| code | level | what | fix |\n"
      "| --- | --- | --- | --- |\n";
  for (const TCodeInfo& c : Codes())
    out += "| " + std::string(c.id) + " | " +
           (c.level == TLevel::Error     ? "error"
            : c.level == TLevel::Warning ? "warning"
                                         : "not known") +
           " | " + Cell(c.title) + " | " + Cell(c.fix) + " |\n";

  out +=
      "\n## Records of the exchange file\n"
      "\n"
      "Every record that the library reads and writes, as `run` tells them apart (through the\n"
      "library's own classifier): who writes it (the host before a run, a tool after it, or both:\n"
      "the host hands a selection over in the same records that a tool writes back), an example\n"
      "line (after the lines that it needs before it), and the library's command that writes it.\n"
      "\n"
      "| record | written by | example | library |\n"
      "| --- | --- | --- | --- |\n";
  for (const TRecordExample& e : RecordExamples()) {
    std::string lines;
    for (std::size_t i = 0; i < e.lines.size(); ++i)
      lines += (i ? " / " : "") + Code(MyFunc::Utf16ToUtf8(e.lines[i]));
    const JwwGaibu::TRecordWriter writer = JwwGaibu::RecordWriter(e.kind);
    out += "| " + std::string(JwwGaibu::RecordKindName(e.kind)) + " | " +
           (writer == JwwGaibu::TRecordWriter::Host   ? "the host"
            : writer == JwwGaibu::TRecordWriter::Tool ? "a tool"
                                                      : "both") +
           " | " + lines + " | " + Code(e.library) + " |\n";
  }
  out += kExamples;
  return out;
}

}  // namespace Host
