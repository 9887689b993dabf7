// What check prints for a registration file, and make: the host's form from a UTF-8 source.
#include <algorithm>
#include <string>

#include "MyFunc.h"
#include "Registration.h"
#include "Text.h"
#include "TextFile.h"

namespace Host {

namespace {

// Turns a registration that has been read into report text, and a UTF-8 source into the bytes of a
// registration file. DescribeRegistration prints verdict and findings and stops there on an error;
// otherwise it hands the file's own section, or one per menu item, to Section, which gets its
// lines from Selection and Ask. A counter passed by reference through the Ask calls keeps the %n
// numbers in step. MakeRegistration decodes, re-encodes line by line and gives the result to
// ReadRegistration, so made bytes meet the same rules as a file that is checked.
std::string Selection(const TSection& s) {
  std::string r;
  switch (s.SelectionOrDefault()) {
    case TSelection::None:
      r = "none (#h0)";
      break;
    case TSelection::Range:
      r = "a range, entities wholly inside it are handed over (#h1)";
      break;
    case TSelection::RangeAndCrossing:
      r = "a range, entities inside it and lines crossing it (#h2)";
      break;
    case TSelection::Texts:
      r = "a range, texts only (#h3)";
      break;
    case TSelection::All:
      r = "none asked: every entity of the drawing is handed over (#h4)";
      break;
    case TSelection::Crossing:
      r = "a crossing selection (#h5, unsupported by the host)";
      break;
  }
  // An unset selection reads the same as #h1 in the switch above, so this suffix is what tells the
  // default from a written #h1.
  if (!s.selection) r += ", the host's default without an #h line";
  if (!s.selectionPrompt.empty()) r += ", prompt \"" + Utf8(s.selectionPrompt) + "\"";
  // The first test asks whether a value is there, the second what it is: 0 prints the write layer
  // group, and an unset value prints nothing.
  if (s.layerGroups)
    r += *s.layerGroups ? ", from every layer group (#g1)" : ", from the write layer group (#g0)";
  return r;
}

// Any mark other than Line or CircleOrArc comes out as "text", so the result has a meaning for
// Pick questions only.
const char* PickedWhat(TMark mark) {
  return mark == TMark::Line ? "line" : mark == TMark::CircleOrArc ? "circle or arc" : "text";
}

// passed holds the number of the last %n handed out and is changed here for the caller. Typed and
// Choice raise it before printing, so with 1 coming in the answer is shown as %2; points, picks
// and the origin leave it alone.
std::string Ask(const TAsk& a, int& passed) {
  const std::string prompt =
      a.prompt.empty() ? "(the host's own prompt)" : "\"" + Utf8(a.prompt) + "\"";
  const std::string n = std::to_string(a.number);
  const bool band = a.mark == TMark::RubberBand || a.mark == TMark::RubberBand15;
  switch (a.kind) {
    case TAsk::TKind::Point:
      return "point " + n + (band ? " (a rubber band from it to the next)" : "") + ": " + prompt +
             (a.numbered ? " shown as \"[No." + n + "]...\"" : "") + "  -> " +
             Utf8(PointKey(a.number, a.mark)) + " X Y  (--point)";
    case TAsk::TKind::Pick: {
      const std::string what = PickedWhat(a.mark);
      // The key of point 0 is taken because its number has one digit: cutting the three units of
      // "hp0" leaves the mark's suffix alone. With a two-digit number the same cut would leave a
      // digit in front.
      return "a " + what + " clicked at point " + n + ": " + prompt + "  -> hhp" + n +
             Utf8(PointKey(0, a.mark).substr(3)) + ", the " + what + " with its attributes, " +
             Utf8(PointKey(a.number, a.mark)) + " X Y  (--pick)";
    }
    case TAsk::TKind::More:
      return "more points up to " + n + " with the same prompt, until the user stops  -> hp" +
             (band ? "N-" : "N") + " X Y each  (--point, as many as given)";
    case TAsk::TKind::Origin:
      return "a point that becomes the origin (0, 0) of every coordinate: " + prompt +
             "  (not played by run)";
    case TAsk::TKind::Typed:
      ++passed;
      return "a typed value: " + prompt +
             (a.prefix.empty() ? "" : ", \"" + Utf8(a.prefix) + "\" put before it") + "  -> %" +
             std::to_string(passed) + "  (--type)";
    case TAsk::TKind::Choice: {
      ++passed;
      std::string items;
      for (const auto& i : a.items) items += (items.empty() ? "" : ", ") + Utf8(i);
      return "a choice of buttons (" + items + "): " + prompt + "  -> %" + std::to_string(passed) +
             " (the button's number" +
             (a.prefix.empty() ? "" : ", after \"" + Utf8(a.prefix) + "\"") + ")  (--type)";
    }
  }
  // Each case above returns, so this is reached only by a value outside the enumeration.
  return "";
}

void Section(std::string& out, const TSection& s, const char* indent) {
  out += std::string(indent) + "selection: " + Selection(s) + "\n";
  if (s.asks.empty()) {
    out += std::string(indent) + "asks: nothing more\n";
    return;
  }
  out += std::string(indent) + "asks, in order:\n";
  // With a menu %1 already carries the item's number, so counting starts at 1 and the first typed
  // value is %2. Without a menu the first one is %1.
  int passed = s.item != 0 ? 1 : 0;
  int k = 0;
  for (const TAsk& a : s.asks)
    out += std::string(indent) + "  " + std::to_string(++k) + ". " + Ask(a, passed) + "\n";
}

}  // namespace

std::string DescribeRegistration(const TRegistration& reg) {
  const auto errors = static_cast<std::size_t>(CountOf(reg.findings, TLevel::Error));
  const auto warnings = static_cast<std::size_t>(CountOf(reg.findings, TLevel::Warning));
  const auto unknown = static_cast<std::size_t>(CountOf(reg.findings, TLevel::Unknown));
  std::string out =
      reg.name + ": " + (errors ? "FAILS" : "passes") + " (" + Count(errors, "error", "errors") +
      ", " + Count(warnings, "warning", "warnings") +
      (unknown ? ", " + Count(unknown, "directive", "directives") + " not known to the checker"
               : "") +
      ")\n";
  out += FindingsText(reg.findings);
  // What follows describes a run, which has no meaning for a file with errors. It also relies on a
  // complete registration, such as a first section to print.
  if (errors) return out;

  out += "  memo (the host's file chooser): " +
         (reg.memo.empty() ? std::string("none") : Utf8(reg.memo)) + "\n";
  out += std::string("  exchange file: ") +
         (reg.cd ? "beside the batch file, which is the working folder (#cd)"
                 : "in the host's program folder, its working folder (no #cd)") +
         (reg.oldForm ? "; data in the old DOS form (#jw)" : "") + "\n";
  if (!reg.headers.empty()) {
    std::string h;
    for (const TDirective d : reg.headers)
      h += (h.empty() ? "" : ", ") + std::string(RowOf(d).form);
    out += "  extra header records asked for: " + h + "\n";
  }
  if (reg.menu) {
    std::string items;
    // Items are shown from 1, as the user picks them, while the vector counts from 0.
    for (std::size_t k = 0; k < reg.menu->items.size(); ++k)
      items += (k ? ", " : "") + std::to_string(k + 1) + " " + Utf8(reg.menu->items[k]);
    out += "  a menu first: \"" + Utf8(reg.menu->title) + "\" (" + items +
           "); the item's number is passed as %1  (--menu N)\n";
    for (const TSection& s : reg.sections) {
      if (s.item == 0) continue;
      out += "  item " + std::to_string(s.item) + ":\n";
      Section(out, s, "    ");
    }
  } else {
    // front() needs a section to be there; a registration without a menu has to hold one.
    Section(out, reg.sections.front(), "  ");
  }
  for (const TCall& c : reg.calls)
    out += "  calls (line " + std::to_string(c.line) + "): " + Utf8(c.text) + "\n";
  if (!reg.keepOnDelete.empty()) {
    std::string k;
    // The separator carries the directive's name, so the numbers 1 and 2 become "#ht1, #ht2".
    for (const int n : reg.keepOnDelete) k += (k.empty() ? "#ht" : ", #ht") + std::to_string(n);
    out += "  kept when the tool deletes the selection: " + k + "\n";
  }
  if (reg.repeat) out += "  afterwards: the host runs the file again (#hr)\n";
  if (!reg.chain.empty()) out += "  afterwards: the host goes on with " + Utf8(reg.chain) + "\n";
  return out;
}

TMade MakeRegistration(const std::string& name, std::string_view source) {
  TMade made;
  // Returns a copy of made with the bytes emptied. Findings added before the refusal, such as the
  // one for a byte-order mark, stay in it.
  auto refuse = [&made](int line, TCode code, std::string why) {
    made.findings.push_back({line, code, std::move(why)});
    made.bytes.clear();
    return made;
  };
  if (source.substr(0, 3) == "\xEF\xBB\xBF") {
    made.findings.push_back({1, TCode::S01, "the source starts with a byte-order mark"});
    source.remove_prefix(3);
  }
  std::u16string text;
  std::size_t bad = 0;
  if (!MyFunc::DecodeUtf8Strict(source, text, bad)) {
    const int line =
        1 + static_cast<int>(std::count(source.begin(),
                                        source.begin() + static_cast<std::ptrdiff_t>(bad), '\n'));
    return refuse(line, TCode::S03,
                  "bytes that are no UTF-8 (byte " + std::to_string(bad + 1) + ")");
  }
  std::size_t start = 0;
  int number = 0;
  bool crReported = false;
  std::string out;
  // A final LF opens no further line, so "a\nb" and "a\nb\n" both give two lines and the same
  // output.
  while (start < text.size()) {
    const std::size_t end = text.find(u'\n', start);
    std::u16string_view line = std::u16string_view(text).substr(
        start, end == std::u16string::npos ? std::u16string::npos : end - start);
    ++number;
    // A source saved with CR LF (a Windows checkout, Notepad) makes the same file.
    if (!line.empty() && line.back() == u'\r') {
      line.remove_suffix(1);
      // The warning is given once, for the first such line, though the CR is removed from each.
      if (!crReported)
        made.findings.push_back({number, TCode::S02, "the source's lines end in CR LF"});
      crReported = true;
    }
    // Just one CR was cut from the end, so a line ending in two is refused here as well.
    if (line.find(u'\r') != std::u16string_view::npos)
      return refuse(number, TCode::F04, "a CR alone inside the line");
    std::string bytes;
    if (!MyFunc::EncodeCodePageStrict(line, MyFunc::CodePage::Cp932, bytes, bad)) {
      // A character outside the basic plane takes two UTF-16 units, and both are needed to show
      // it. The length test comes first so that the pair check has a second unit to look at.
      const std::size_t units =
          bad + 1 < line.size() && MyFunc::IsSurrogatePair(line.data() + bad) ? 2 : 1;
      return refuse(number, TCode::S04,
                    "\"" + Utf8(line.substr(bad, units)) + "\" (column " + std::to_string(bad + 1) +
                        ") has no form in code page 932");
    }
    out += bytes + "\r\n";
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  // Each source line made exactly one output line, so the line numbers in these findings also hold
  // for the source.
  TRegistration reg = ReadRegistration(name, out);
  // Appended rather than assigned, to keep the warnings about the source gathered above.
  made.findings.insert(made.findings.end(), reg.findings.begin(), reg.findings.end());
  // On an error the bytes stay empty and the findings tell why; warnings do not hold the file
  // back.
  if (reg.Passes()) made.bytes = std::move(out);
  return made;
}

}  // namespace Host
