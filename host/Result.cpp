// The exchange file after a run, line by line through the library's classifier of records: the
// host's own records are what the host does something with, and a field that is not what the
// library's writer writes is a record the host cannot take.
#include "Result.h"
#include "Text.h"

#include <string>
#include <string_view>

#include "MyFunc.h"
#include "Records.h"
#include "TextFile.h"

namespace Host {

namespace {

using JwwGaibu::TFieldProblemKind;
using JwwGaibu::TRecordKind;

std::u16string Shortened(std::u16string_view s) {
  // 60 units pass whole; 61 are cut to 57 and three dots, so the result is never longer than 60.
  return s.size() > 60 ? std::u16string(s.substr(0, 57)) + u"..." : std::u16string(s);
}

// Writes into the caller's result through a reference, so that result has to outlive it. One
// object serves one file, since the classifier carries state from line to line.
class Taker {
 public:
  explicit Taker(TResult& r) : r_(r) {}

  void Line(int number, const std::u16string& line) {
    const JwwGaibu::TRecord rec = classifier_.Next(line);
    // The classifier has seen the line by now, but it is not counted in records.
    if (rec.kind == TRecordKind::Empty) return;  // an empty line is no record
    ++r_.records;
    switch (rec.kind) {
      case TRecordKind::Note:
        r_.notes.push_back(std::u16string(TrimLeft(rec.text)));
        return;
      case TRecordKind::ErrorMessage:
        r_.errors.push_back(std::u16string(TrimLeft(rec.text)));
        return;
      case TRecordKind::DeleteSelection:
        r_.deletesSelection = true;
        return;
      case TRecordKind::Repeat:
        r_.repeat = true;
        return;
      case TRecordKind::Chain:
        // A later chain record replaces an earlier one.
        r_.chain = rec.text;
        return;
      // ReadResult deals with a first line that is exactly "hq" and returns, so that one does not
      // get here.
      case TRecordKind::EmptyOutput:
        Add(number, TCode::X08, "\"hq\" below the first line");
        return;
      case TRecordKind::None:
        Add(number, TCode::X03,
            "\"" + Utf8(Shortened(line)) + "\" is no record of the exchange file");
        return;
      default:
        break;
    }
    // Turns false when a value cannot be read as its record needs. Missing or extra values are
    // reported but leave it true, so such a line is still drawn.
    bool taken = true;
    for (const JwwGaibu::TFieldProblem& p : rec.problems) {
      // The sign is tested before the cast, as a negative index would turn into a huge one. An
      // index without a token is named by its number instead.
      const std::string token =
          p.index >= 0 && static_cast<std::size_t>(p.index) < rec.tokens.size()
              ? "\"" + Utf8(rec.tokens[static_cast<std::size_t>(p.index)]) + "\""
              : "value " + std::to_string(p.index);
      switch (p.what) {
        case TFieldProblemKind::NotANumber:
          Add(number, TCode::X04, token + " is no number");
          taken = false;
          break;
        case TFieldProblemKind::NotFinite:
          Add(number, TCode::X05, token + " is no finite number");
          taken = false;
          break;
        case TFieldProblemKind::NotWhole:
        case TFieldProblemKind::BadKey:
          Add(number, TCode::X06,
              token + (p.what == TFieldProblemKind::BadKey ? " is not of its record's form"
                                                           : " is no whole number"));
          taken = false;
          break;
        case TFieldProblemKind::TooFew:
        case TFieldProblemKind::Extra:
          Add(number, TCode::X11,
              std::string(p.what == TFieldProblemKind::TooFew ? "values are missing in "
                                                              : "values beyond the record's in ") +
                  "\"" + Utf8(Shortened(line)) + "\"");
          break;
      }
    }
    // This adds a finding without rejecting the record: it still goes to drawn below.
    if (taken && JwwGaibu::RecordWriter(rec.kind) == JwwGaibu::TRecordWriter::Host)
      Add(number, TCode::X07,
          "\"" + Utf8(Shortened(line)) + "\" is a record of the host's own input (" +
              JwwGaibu::RecordKindName(rec.kind) + ")");
    if (taken) r_.drawn.push_back(line);
  }

  void End() {
    if (classifier_.WaitsForText())
      Add(0, TCode::X09, "the file ends after a dimension's record, before its text");
  }

 private:
  void Add(int line, TCode code, std::string text) {
    r_.findings.push_back({line, code, std::move(text)});
  }

  TResult& r_;
  JwwGaibu::TRecordClassifier classifier_;
};

}  // namespace

TResult ReadResult(const std::optional<std::string>& bytes) {
  TResult r;
  // No value means no file. An empty string is a file that exists and gives no records.
  if (!bytes) {
    r.notExecuted = true;
    r.findings.push_back({0, TCode::X10, "there is no exchange file after the run"});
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
    // Nothing is decoded in this case, so exists is set while records, notes and drawn lines stay
    // empty.
    r.findings.push_back({0, TCode::X01, "the file is UTF-16"});
    return r;
  } else {
    r.encoding = "code page 932";
  }
  Taker take(r);
  int number = 0;
  std::size_t start = 0;
  bool brokenSeen = false;
  while (start < data.size()) {
    // Splitting before decoding works because neither UTF-8 nor code page 932 uses the CR or LF
    // byte inside a longer character.
    const std::size_t end = data.find_first_of("\r\n", start);
    const std::string_view raw =
        data.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    ++number;
    std::u16string line;
    std::size_t bad = 0;
    const bool ok = utf8 ? MyFunc::DecodeUtf8Strict(raw, line, bad)
                         : MyFunc::DecodeCodePageStrict(raw, MyFunc::CodePage::Cp932, line, bad);
    if (!ok) {
      // Just the first undecodable line is reported. Each of them is skipped, but it has been
      // numbered, so later findings keep their right lines.
      if (!brokenSeen)
        r.findings.push_back({number, TCode::X02,
                              std::string("bytes that are no ") +
                                  (utf8 ? "UTF-8" : "code page 932") + " (from byte " +
                                  std::to_string(bad + 1) + " of the line)"});
      brokenSeen = true;
    } else if (number == 1 && line == u"hq") {
      // Here the file exists and yet the run counts as not executed; lines below are not read.
      r.notExecuted = true;
      return r;
    } else {
      take.Line(number, line);
    }
    if (end == std::string_view::npos) break;
    // CR LF, or a lone CR or LF, ends a line.
    start = end + ((data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n') ? 2 : 1);
  }
  take.End();
  return r;
}

}  // namespace Host
