// The exchange file after a run, as the host takes it back: "hq" still first means that nothing
// was executed; every other line is a record the host draws (the forms the library's writer
// produces), one it acts on ("hd", "h#", "he", "hr", "h/"), one of its own input (whether it
// takes such a record back is not known), or one it cannot take: an unknown key, a number that is
// none or not finite, a broken encoding.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include "DoubleRounding.h"
#include "Host.h"
#include "MyFunc.h"

namespace Host {

namespace {

// A record cut as the library's tokenizer cuts it: blanks separate, and a double quote (dropped)
// or an equals sign (kept) makes the rest of the line one token.
std::vector<std::u16string> Tokens(std::u16string_view line) {
  std::vector<std::u16string> t(1);
  bool literal = false;
  for (char16_t c : line) {
    if (literal) {
      if (c >= 0x20) t.back().push_back(c);
      continue;
    }
    if (c == u'"') {
      literal = true;
    } else if (c == u'=') {
      t.back().push_back(c);
      literal = true;
    } else if (c == u' ' || c == u'\t') {
      if (!t.back().empty()) t.emplace_back();
    } else if (c >= 0x20) {
      t.back().push_back(c);
    }
  }
  return t;
}

enum class NumberKind { Finite, NotFinite, None };

NumberKind NumberOf(std::u16string_view token) {
  std::string s = Utf8(token);
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  double v = 0;
  const auto [end, ec] = MyFunc::detail::DoubleFromChars(s.data(), s.data() + s.size(), v);
  if (s.empty() || end != s.data() + s.size()) {
    std::string lower = s;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "nan" || lower == "inf" || lower == "-inf" || lower == "infinity" ||
        lower == "-nan")
      return NumberKind::NotFinite;
    return NumberKind::None;
  }
  if (ec == std::errc::result_out_of_range || !std::isfinite(v)) return NumberKind::NotFinite;
  return NumberKind::Finite;
}

bool IsDigits(std::u16string_view s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool IsHex(std::u16string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
  });
}

bool StartsWith(std::u16string_view s, std::u16string_view p) {
  return s.substr(0, p.size()) == p;
}

class Classifier {
 public:
  explicit Classifier(TResult& r) : r_(r) {}

  void Line(int number, std::u16string_view line) {
    number_ = number;
    if (textNext_) {
      // The text of a dimension, on the line after its record (the library's writer).
      textNext_ = false;
      return;
    }
    const std::vector<std::u16string> t = Tokens(line);
    if (t.size() == 1 && t[0].empty()) return;  // an empty line is no record
    ++r_.records;
    const std::u16string& key = t[0];
    const int c = static_cast<int>(t.size());
    auto values = [&](int from, int count) {
      for (int k = from; k < from + count && k < c; ++k) Number(t[static_cast<std::size_t>(k)]);
    };
    // What the tool tells the host.
    if (StartsWith(line, u"h#")) {
      r_.notes.push_back(Trimmed(line.substr(2)));
      return;
    }
    if (StartsWith(line, u"he")) {
      r_.errors.push_back(Trimmed(line.substr(2)));
      return;
    }
    if (key == u"hd" && c == 1) {
      r_.deletesSelection = true;
      return;
    }
    if (key == u"hr" && c == 1) {
      r_.repeat = true;
      return;
    }
    if (StartsWith(key, u"h/")) {
      r_.chain = key.substr(2);
      return;
    }
    // Attribute records.
    if ((StartsWith(key, u"lg") || StartsWith(key, u"ly")) && key.size() > 2 && key[2] != u'n' &&
        c == 1) {
      if (!IsHex(key.substr(2))) Cannot(key, "a layer group or layer is hexadecimal");
      return;
    }
    if (key == u"lc10" && c == 2) {
      Integer(t[1], "an RGB value");
      return;
    }
    for (std::u16string_view k : {u"lc", u"lt", u"lw", u"pn", u"cc"}) {
      if (StartsWith(key, k) && c == 1) {
        if (!IsDigits(key.substr(2))) Cannot(key, "its number is no whole number");
        return;
      }
    }
    if (StartsWith(key, u"cn$")) {
      return;  // the font
    }
    if (key == u"cn0" && c == 5) {
      values(1, 4);
      return;
    }
    if (StartsWith(key, u"cn") && c == 1) {
      if (!IsDigits(key.substr(2))) Cannot(key, "a text kind is a whole number");
      return;
    }
    if ((key == u"z1" || key == u"z2" || key == u"z3" || key == u"z4" || key == u"z5") && c == 1)
      return;
    if ((key == u"pl" || key == u"#" || key == u"bz") && c == 1) {
      dimension_ = false;
      return;
    }
    if (key == u"msg" && c == 1) {
      dimension_ = true;
      return;
    }
    if (key == u"hn" && c == 5) {
      values(1, 4);
      return;
    }
    // Entities.
    if (c == 4 && (IsNumberKey(key))) {
      values(0, 4);
      return;
    }
    if (key == u"pt" && (c == 3 || c == 6)) {
      values(1, c == 3 ? 2 : 4);
      if (c == 6) Integer(t[5], "a mark's code");
      dimension_ = false;
      return;
    }
    if (key == u"ci" && (c == 4 || c == 8)) {
      values(1, c - 1);
      dimension_ = false;
      return;
    }
    static const std::u16string_view kTextKeys[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                    u"cp", u"ct", u"ck", u"cz", u"c2"};
    if (std::find(std::begin(kTextKeys), std::end(kTextKeys), key) != std::end(kTextKeys) &&
        c == 6) {
      values(1, 4);
      if (key == u"cs" && dimension_ && t[5].empty()) textNext_ = true;
      dimension_ = false;
      return;
    }
    if (key == u"sl" && (c == 5 || c == 7 || c == 9)) {
      values(1, c - 1);
      dimension_ = false;
      return;
    }
    if ((key == u"sc" || key == u"se") && c == 9) {
      values(1, 7);
      Integer(t[8], "the last value");
      dimension_ = false;
      return;
    }
    if ((key == u"so" || key == u"sg") && c == 9) {
      values(1, 8);
      dimension_ = false;
      return;
    }
    // Records of the host's own input.
    static const std::u16string_view kInput[] = {u"hk",  u"hs",  u"hzs",  u"hcw", u"hch",
                                                 u"hcd", u"hcc", u"hrgb", u"BL"};
    if (key.find(u"file=") != std::u16string::npos || StartsWith(key, u"lgn") ||
        StartsWith(key, u"lyn") || StartsWith(key, u"hp") || StartsWith(key, u"hhp") ||
        std::find(std::begin(kInput), std::end(kInput), key) != std::end(kInput)) {
      Add(TLevel::Warning, "\"" + Utf8(line) +
                               "\" is a record of the host's own input, not a drawing record: "
                               "whether the host takes it back is not known");
      return;
    }
    if (key == u"hq") {
      Add(TLevel::Warning,
          "\"hq\" below the first line: the host looks for it on the first line only");
      return;
    }
    Add(TLevel::Error, "\"" + Utf8(Shortened(line)) +
                           "\" is no record the host knows (nor of the forms the library writes): "
                           "the host cannot take it");
  }

  void End() {
    if (textNext_)
      Add(TLevel::Warning, "the file ends after a dimension's record, before its text");
  }

 private:
  static bool IsNumberKey(std::u16string_view key) {
    return !key.empty() && (key[0] == u'-' || key[0] == u'+' || key[0] == u'.' ||
                            (key[0] >= u'0' && key[0] <= u'9') || key == u"NAN" || key == u"INF");
  }

  static std::u16string Trimmed(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
    return std::u16string(s);
  }

  static std::u16string Shortened(std::u16string_view s) {
    return s.size() > 60 ? std::u16string(s.substr(0, 57)) + u"..." : std::u16string(s);
  }

  void Add(TLevel level, std::string text) {
    r_.findings.push_back({number_, level, std::move(text)});
  }

  void Cannot(std::u16string_view key, const char* why) {
    Add(TLevel::Error, "\"" + Utf8(key) + "\": " + why + "; the host cannot take it");
  }

  void Number(std::u16string_view token) {
    switch (NumberOf(token)) {
      case NumberKind::Finite:
        return;
      case NumberKind::NotFinite:
        Add(TLevel::Error, "\"" + Utf8(token) + "\" is no finite number; the host cannot take it");
        return;
      case NumberKind::None:
        Add(TLevel::Error, "\"" + Utf8(token) + "\" is no number; the host cannot take it");
        return;
    }
  }

  void Integer(std::u16string_view token, const char* what) {
    std::u16string_view digits = token;
    if (!digits.empty() && digits.front() == u'-') digits.remove_prefix(1);
    if (!IsDigits(digits))
      Add(TLevel::Error, "\"" + Utf8(token) + "\" is no whole number, as " + what +
                             " must be; the host cannot take it");
  }

  TResult& r_;
  int number_ = 0;
  bool dimension_ = false;
  bool textNext_ = false;
};

}  // namespace

TResult ReadResult(const std::optional<std::string>& bytes) {
  TResult r;
  if (!bytes) {
    r.notExecuted = true;
    r.findings.push_back({0, TLevel::Warning,
                          "there is no exchange file after the run: the host finds nothing to "
                          "read back (the tool deleted it)"});
    return r;
  }
  r.exists = true;
  std::string_view data = *bytes;
  bool utf8 = false;
  if (data.substr(0, 3) == "\xEF\xBB\xBF") {
    utf8 = true;
    data.remove_prefix(3);
    r.encoding = "UTF-8 with a byte-order mark";
  } else if (data.substr(0, 2) == "\xFF\xFE" || data.substr(0, 2) == "\xFE\xFF") {
    r.encoding = "UTF-16";
    r.findings.push_back({0, TLevel::Error,
                          "the file is UTF-16: the host reads back code page 932, or UTF-8 with a "
                          "mark; the library writes a file read in UTF-16 back in code page 932"});
    return r;
  } else {
    r.encoding = "code page 932";
  }
  Classifier classify(r);
  int number = 0;
  std::size_t start = 0;
  bool brokenSeen = false;
  while (start < data.size()) {
    std::size_t end = data.find_first_of("\r\n", start);
    const std::string_view raw =
        data.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    ++number;
    std::u16string line;
    std::size_t bad = 0;
    const bool ok = utf8 ? DecodeUtf8(raw, line, bad) : DecodeCp932(raw, line, bad);
    if (!ok) {
      if (!brokenSeen)
        r.findings.push_back({number, TLevel::Error,
                              std::string("bytes that are no ") +
                                  (utf8 ? "UTF-8" : "code page 932") + " (from byte " +
                                  std::to_string(bad + 1) +
                                  " of the line): the host cannot read the record"});
      brokenSeen = true;
    } else if (number == 1 && line == u"hq") {
      r.notExecuted = true;
      return r;
    } else {
      classify.Line(number, line);
    }
    if (end == std::string_view::npos) break;
    // CR LF, or a lone CR or LF, ends a line.
    start = end + ((data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n') ? 2 : 1);
  }
  classify.End();
  return r;
}

// ---- The summary
// ---------------------------------------------------------------------------------

namespace {

std::string Num(double v) {
  return Utf8(MyFunc::FloatToText(v));
}

std::string Pt(double x, double y) {
  return "(" + Num(x) + ", " + Num(y) + ")";
}

std::string Attributes(const JwwGaibu::TJwwEntAttr& a, bool lineType) {
  char hex[2][16];
  std::snprintf(hex[0], sizeof hex[0], "%X", static_cast<unsigned>(a.LGrp));
  std::snprintf(hex[1], sizeof hex[1], "%X", static_cast<unsigned>(a.Lay));
  std::string s = std::string("layer group ") + hex[0] + ", layer " + hex[1] + ", colour " +
                  std::to_string(a.Col);
  if (lineType) s += ", line type " + std::to_string(a.Ltp);
  s += ", width " + std::to_string(a.Wid);
  return s;
}

std::string Entity(const JwwGaibu::TJGdata& d, const JwwGaibu::TJwwEntNo& e) {
  using namespace JwwGaibu;
  const auto n = static_cast<std::size_t>(e.no);
  switch (e.yn) {
    case kKindLine: {
      const auto& l = d.EntLine[n];
      return "line " + Pt(l.x1, l.y1) + " - " + Pt(l.x2, l.y2) +
             (l.CrvNo ? " (polyline " + std::to_string(l.CrvNo) + ")" : "") + ": " +
             Attributes(l.att, true);
    }
    case kKindCircle: {
      const auto& c = d.EntCirc[n];
      return "circle at " + Pt(c.cx, c.cy) + ", radius " + Num(c.cr) + ": " +
             Attributes(c.att, true);
    }
    case kKindArc: {
      const auto& a = d.EntArc[n];
      return "arc at " + Pt(a.cx, a.cy) + ", radius " + Num(a.cr) + ", " + Num(a.sa) + " to " +
             Num(a.ea) + " degrees: " + Attributes(a.att, true);
    }
    case kKindText: {
      const auto& t = d.EntText[n];
      return "text \"" + Utf8(t.st) + "\" at " + Pt(t.x1, t.y1) + ": text colour " +
             std::to_string(t.att.Col);
    }
    case kKindPoint: {
      const auto& p = d.EntPnt[n];
      return "point " + Pt(p.px, p.py) + ": colour " + std::to_string(p.att.Col);
    }
    case kKindMark: {
      const auto& m = d.EntMark[n];
      return "mark " + std::to_string(m.cod) + " at " + Pt(m.px, m.py) + ": colour " +
             std::to_string(m.att.Col);
    }
    case kKindDim: {
      const auto& m = d.EntDim[n];
      return "dimension \"" + Utf8(m.txt.st) + "\" along " + Pt(m.lin.x1, m.lin.y1) + " - " +
             Pt(m.lin.x2, m.lin.y2) + ": " + Attributes(m.lin.att, true);
    }
    case kKindSolid2:
    case kKindSolid3:
    case kKindSolid4: {
      const int corners = e.yn - kKindSolid2 + 2;
      const JwwGaibu::TJwwEntAttr& a = e.yn == kKindSolid2   ? d.EntSld2[n].att
                                       : e.yn == kKindSolid3 ? d.EntSld3[n].att
                                                             : d.EntSld4[n].att;
      return "solid of " + std::to_string(corners) + " points: " + Attributes(a, false);
    }
    case kKindSolidC:
    case kKindSolidE:
    case kKindSolidO:
    case kKindSolidG:
      return "round solid";
    default:
      return "entity of kind " + std::to_string(e.yn);
  }
}

const char* KindName(int32_t kind, bool plural) {
  static const char* const kNames[][2] = {{"entity", "entities"},
                                          {"line", "lines"},
                                          {"circle", "circles"},
                                          {"arc", "arcs"},
                                          {"text", "texts"},
                                          {"point", "points"},
                                          {"mark", "marks"},
                                          {"dimension", "dimensions"},
                                          {"block", "blocks"},
                                          {"solid", "solids"},
                                          {"solid", "solids"},
                                          {"solid", "solids"},
                                          {"round solid", "round solids"},
                                          {"round solid", "round solids"},
                                          {"round solid", "round solids"},
                                          {"round solid", "round solids"}};
  return kNames[kind >= 0 && kind <= 15 ? kind : 0][plural ? 1 : 0];
}

}  // namespace

std::string DescribeResult(const TResult& r, const JwwGaibu::TJGdata& drawn,
                           const THostFile& sent) {
  std::string out;
  if (r.notExecuted) {
    out += r.exists ? "not executed: the exchange file still begins with \"hq\"; the host says so "
                      "(未実行) and changes nothing\n"
                    : "not executed: no exchange file is left to read back\n";
    if (!r.findings.empty()) out += FindingsText(r.findings);
    return out;
  }
  // What the host draws, kind by kind in the order of the kinds.
  std::map<int32_t, int> counts;
  for (const auto& e : drawn.EntNos()) ++counts[e.yn];
  std::string list;
  for (const auto& [kind, n] : counts) {
    if (!list.empty()) list += ", ";
    list += std::to_string(n) + " " + KindName(kind, n != 1);
  }
  out += "the host draws " + (list.empty() ? std::string("nothing") : list) + " (" +
         std::to_string(r.records) + " records in " + r.encoding + ")\n";
  constexpr int kListed = 20;
  int shown = 0;
  for (const auto& e : drawn.EntNos()) {
    if (shown++ == kListed) {
      out += "  ... and " + std::to_string(drawn.EntN - kListed) + " more\n";
      break;
    }
    out += "  " + Entity(drawn, e) + "\n";
  }
  const std::size_t handed = sent.selected.size();
  if (r.deletesSelection) {
    out += handed ? "hd: the host deletes the " + std::to_string(handed) + " selected " +
                        KindName(0, handed != 1) + "\n"
                  : "hd: the host deletes the selected entities, but none were selected\n";
    if (!sent.picked.empty())
      out += "  (whether it deletes a picked entity as well is not known)\n";
  } else if (handed) {
    out += "no hd: the host keeps the " + std::to_string(handed) + " selected " +
           KindName(0, handed != 1) + " and draws what the tool wrote beside them\n";
  }
  for (const auto& note : r.notes) out += "h#: the host shows the note \"" + Utf8(note) + "\"\n";
  for (const auto& error : r.errors)
    out += "he: the host shows the error message \"" + Utf8(error) + "\"\n";
  if (r.repeat) out += "hr: the host runs the file again\n";
  if (!r.chain.empty()) out += "h/: the host goes on with " + Utf8(r.chain) + "\n";
  if (!r.findings.empty()) out += FindingsText(r.findings);
  return out;
}

}  // namespace Host
