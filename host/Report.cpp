// What check prints for a registration file: its verdict and findings, then what the host will
// show and ask, in order, and how the file calls the tool.
#include <algorithm>
#include <string>

#include "Host.h"
#include "MyFunc.h"

namespace Host {

namespace {

// Builds the printed report of a registration and makes the host's form of a source. The report
// goes from verdict to findings and, without errors, on to the run: Section writes the selection
// and then numbers the questions, with Ask wording each one and advancing the shared %n counter.
// Making a file is a chain in which any failed step ends the work with one error: decode the whole
// source, encode it line by line, then have ReadRegistration judge the outcome. Bytes are handed
// back only when that last reading finds no error.
std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Selection(const TSection& s) {
  // The fallback gives an unset selection the wording of #h1; the test of s.selection further down
  // still sees that it was unset.
  const std::string h = s.selection.value_or("h1");
  std::string r;
  // h has one value, so at most one of these tests sets r.
  if (h == "h0") r = "none (#h0)";
  if (h == "h1") r = "a range, entities wholly inside it are handed over (#h1)";
  if (h == "h2") r = "a range, entities inside it and lines crossing it (#h2)";
  if (h == "h3") r = "a range, texts only (#h3)";
  if (h == "h4") r = "none asked: every entity of the drawing is handed over (#h4)";
  if (h == "h5") r = "a crossing selection (#h5, unsupported by the host)";
  if (!s.selection) r += ", the host's default without an #h line";
  if (!s.selectionPrompt.empty()) r += ", prompt \"" + Utf8(s.selectionPrompt) + "\"";
  // An optional holding 0 still counts as set, so #g0 gets its own text and only a missing
  // directive is left out.
  if (s.layerGroups)
    r += *s.layerGroups ? ", from every layer group (#g1)" : ", from the write layer group (#g0)";
  return r;
}

// The caller keeps passed across the questions of a section, so they have to be worded in the
// order they are asked. Two typed values with a point between them become %1 and %2, as the point
// does not count.
std::string Ask(const TAsk& a, int& passed) {
  const std::string prompt =
      a.prompt.empty() ? "(the host's own prompt)" : "\"" + Utf8(a.prompt) + "\"";
  const std::string n = std::to_string(a.number);
  switch (a.kind) {
    case TAsk::TKind::Point:
      // For a point, any mark at all is worded as a rubber band.
      return "point " + n + (a.mark.empty() ? "" : " (a rubber band from it to the next)") + ": " +
             prompt + (a.numbered ? " shown as \"[No." + n + "]...\"" : "") + "  -> " +
             Utf8(a.PointKey(a.number)) + " X Y";
    case TAsk::TKind::Pick: {
      // The last branch takes whatever is neither "ln" nor "ci", so it stands for a text only as
      // long as picks carry no other mark.
      const char* what = a.mark == u"ln" ? "line" : a.mark == u"ci" ? "circle or arc" : "text";
      // The std::string at the front is needed because what is a plain char pointer, and two
      // pointers cannot be joined with +.
      return std::string("a ") + what + " clicked at point " + n + ": " + prompt + "  -> hhp" + n +
             Utf8(a.mark) + ", the " + what + " with its attributes, " +
             Utf8(a.PointKey(a.number)) + " X Y";
    }
    case TAsk::TKind::More:
      // Both "-" and "/" are shown as "N-", and a mark other than these as a plain "N".
      return "more points up to " + n + " with the same prompt, until the user stops  -> hp" +
             (a.mark == u"-" || a.mark == u"/" ? "N-" : "N") + " X Y each";
    case TAsk::TKind::Origin:
      return "a point that becomes the origin (0, 0) of every coordinate: " + prompt;
    case TAsk::TKind::Typed:
      ++passed;
      return "a typed value: " + prompt +
             (a.prefix.empty() ? "" : ", \"" + Utf8(a.prefix) + "\" put before it") + "  -> %" +
             std::to_string(passed);
    case TAsk::TKind::Choice: {
      // A choice uses up a %n just as a typed value does, so both kinds share one numbering.
      ++passed;
      std::string items;
      for (const auto& i : a.items) items += (items.empty() ? "" : ", ") + Utf8(i);
      return "a choice of buttons (" + items + "): " + prompt + "  -> %" + std::to_string(passed) +
             " (the button's number" +
             (a.prefix.empty() ? "" : ", after \"" + Utf8(a.prefix) + "\"") + ")";
    }
  }
  return "";
}

void Section(std::string& out, const TSection& s, const char* indent) {
  out += std::string(indent) + "selection: " + Selection(s) + "\n";
  if (s.asks.empty()) {
    out += std::string(indent) + "asks: nothing more\n";
    return;
  }
  out += std::string(indent) + "asks, in order:\n";
  // The menu's answer takes %1, so in an item's section the first value asked for is %2; in a file
  // without a menu it is %1.
  int passed = s.item != 0 ? 1 : 0;
  int k = 0;
  for (const TAsk& a : s.asks)
    out += std::string(indent) + "  " + std::to_string(++k) + ". " + Ask(a, passed) + "\n";
}

}  // namespace

std::string DescribeRegistration(const TRegistration& reg) {
  const auto errors = std::count_if(reg.findings.begin(), reg.findings.end(),
                                    [](const TFinding& f) { return f.level == TLevel::Error; });
  const auto warnings = std::count_if(reg.findings.begin(), reg.findings.end(),
                                      [](const TFinding& f) { return f.level == TLevel::Warning; });
  // Whatever is neither error nor warning counts as unknown: of 5 findings with 1 error and 2
  // warnings, 2 remain. A further level would be counted here too.
  const auto unknown = reg.findings.size() - static_cast<std::size_t>(errors + warnings);
  std::string out =
      reg.name + ": " + (errors ? "FAILS" : "passes") + " (" +
      Count(static_cast<std::size_t>(errors), "error", "errors") + ", " +
      Count(static_cast<std::size_t>(warnings), "warning", "warnings") +
      (unknown ? ", " + Count(unknown, "directive", "directives") + " not known to the checker"
               : "") +
      ")\n";
  out += FindingsText(reg.findings);
  // Findings are already in the text at this point, so a failing file still shows why it fails.
  if (errors) return out;

  out += "  memo (the host's file chooser): " +
         (reg.memo.empty() ? std::string("none") : Utf8(reg.memo)) + "\n";
  out += std::string("  exchange file: ") +
         (reg.cd ? "beside the batch file, which is the working folder (#cd)"
                 : "in the host's program folder, its working folder (no #cd)") +
         (reg.oldForm ? "; data in the old DOS form (#jw)" : "") + "\n";
  if (!reg.headerRequests.empty()) {
    std::string h;
    // The requests are joined with their "#" put back: "hf" and "zs" print as "#hf, #zs".
    for (const auto& r : reg.headerRequests) h += (h.empty() ? "#" : ", #") + r;
    out += "  extra header records asked for: " + h + "\n";
  }
  if (reg.menu) {
    std::string items;
    for (std::size_t k = 0; k < reg.menu->items.size(); ++k)
      items += (k ? ", " : "") + std::to_string(k + 1) + " " + Utf8(reg.menu->items[k]);
    out += "  a menu first: \"" + Utf8(reg.menu->title) + "\" (" + items +
           "); the item's number is passed as %1\n";
    for (const TSection& s : reg.sections) {
      // Under a menu, a section numbered 0 belongs to no item and is left out.
      if (s.item == 0) continue;
      out += "  item " + std::to_string(s.item) + ":\n";
      Section(out, s, "    ");
    }
  } else {
    // Without a menu there has to be one section, as front() on an empty vector is undefined.
    Section(out, reg.sections.front(), "  ");
  }
  for (const TCall& c : reg.calls)
    out += "  calls (line " + std::to_string(c.line) + "): " + Utf8(c.text) + "\n";
  if (!reg.keepOnDelete.empty()) {
    std::string k;
    for (const auto& w : reg.keepOnDelete) k += (k.empty() ? "#" : ", #") + w;
    out += "  kept when the tool deletes the selection: " + k + "\n";
  }
  if (reg.repeat) out += "  afterwards: the host runs the file again (#hr)\n";
  if (!reg.chain.empty()) out += "  afterwards: the host goes on with " + Utf8(reg.chain) + "\n";
  return out;
}

// ---- make
// ----------------------------------------------------------------------------------------

TMade MakeRegistration(const std::string& name, std::string_view source) {
  TMade made;
  // Each refusal is an error with a line, and the copy returned holds no bytes, so a caller cannot
  // get half a file.
  auto refuse = [&made](int line, std::string why) {
    made.findings.push_back({line, TLevel::Error, std::move(why)});
    made.bytes.clear();
    return made;
  };
  if (source.substr(0, 3) == "\xEF\xBB\xBF")
    return refuse(1, "the source starts with a byte-order mark; keep it in UTF-8 without one");
  std::u16string text;
  std::size_t bad = 0;
  if (!DecodeUtf8(source, text, bad)) {
    const int line =
        1 + static_cast<int>(std::count(source.begin(),
                                        source.begin() + static_cast<std::ptrdiff_t>(bad), '\n'));
    return refuse(line, "bytes that are no UTF-8; keep the source in UTF-8");
  }
  std::size_t start = 0;
  int number = 0;
  std::string out;
  // Text after the last LF is a line too, while an LF at the very end adds none. An empty source
  // skips the loop and goes to the reader as an empty file.
  while (start < text.size()) {
    const std::size_t end = text.find(u'\n', start);
    const std::u16string_view line = std::u16string_view(text).substr(
        start, end == std::u16string::npos ? std::u16string::npos : end - start);
    ++number;
    // The split is at LF, so the CR of a CR LF pair is still in the line, and such a source is
    // refused at its first line.
    if (line.find(u'\r') != std::u16string_view::npos)
      return refuse(number, "the source holds a CR; keep it in LF (make writes CR LF)");
    std::string bytes;
    // Encoding by line lets the message name the line, and bad then gives the column, counted in
    // UTF-16 units from 1.
    if (!EncodeCp932(line, bytes, bad)) {
      // Two units are quoted for a surrogate pair, since half of one is no character. At the last
      // unit no pair is possible, so the check is not made.
      const std::size_t units =
          bad + 1 < line.size() && MyFunc::IsSurrogatePair(line.data() + bad) ? 2 : 1;
      return refuse(number,
                    "\"" + Utf8(line.substr(bad, units)) + "\" (column " + std::to_string(bad + 1) +
                        ") has no form in code page 932, which the host reads: write it otherwise");
    }
    // The last line gets its CR LF even where the source has no LF after it.
    out += bytes + "\r\n";
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  TRegistration reg = ReadRegistration(name, out);
  // Assigning loses nothing, because each finding made earlier has already returned through
  // refuse.
  made.findings = reg.findings;
  // Only errors keep the bytes back; a file with warnings is made, and its findings go along with
  // it.
  if (reg.Passes()) made.bytes = std::move(out);
  return made;
}

}  // namespace Host
