// The line run over a fuzzed exchange file, with any switch and parameters and any last end point.
//
// The input is three parts, separated by the first two line feeds:
//   the command-line parameters, separated by tabs (none: a dialog run);
//   the settings file, with "|" standing for its line breaks;
//   the exchange file, raw bytes.
// After each run: both files are there and nothing else; a dialog run left the exchange file as
// it was; a line run wrote the attribute records and then no more line records than its switch
// draws, each of four finite numbers, and the settings file holds the end of the last line drawn
// as the last end point; or (a line that no double holds) the line run failed, left the host an
// error record and nothing else, and the settings file as it was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "MyFunc.h"
#include "TextFile.h"
#include "Unit1.h"

namespace fs = std::filesystem;
using namespace tovrin_fuzz;

namespace {

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::vector<std::u16string> Tokens(std::u16string_view record) {
  std::vector<std::u16string> t;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= record.size(); ++i) {
    if (i == record.size() || record[i] == u' ') {
      t.emplace_back(record.substr(start, i - start));
      start = i + 1;
    }
  }
  return t;
}

// A finite real as FloatToText writes it: it reads back to a double that is written the same way
// (a line run never writes "INF" or "NAN").
bool IsRealText(const std::u16string& t) {
  return !t.empty() && MyFunc::FloatToText(MyFunc::ToFloat(t)) == t;
}

// How many line records a switch may write.
std::size_t MostLines(const std::u16string& sw) {
  if (sw == u"/R1") return 98;
  if (sw.size() == 3 && sw[0] == u'/' && sw[1] == u'R' && sw[2] >= u'0' && sw[2] <= u'9') return 1;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const fs::path& dir = Scratch::Folder();
  Clear(dir);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nl1 = input.find('\n');
  const std::size_t nl2 = nl1 == std::string_view::npos ? nl1 : input.find('\n', nl1 + 1);

  std::vector<std::u16string> params;
  const std::string_view paramText = input.substr(0, nl1);
  if (!paramText.empty()) {
    for (std::string_view p : Split(paramText, '\t')) {
      if (params.size() == 8) break;
      params.push_back(MyFunc::Utf8ToUtf16(p));
    }
  }
  std::string settingsIn;
  if (nl1 != std::string_view::npos) {
    for (char c : input.substr(nl1 + 1, nl2 == std::string_view::npos ? nl2 : nl2 - nl1 - 1))
      settingsIn += c == '|' ? std::string("\r\n") : std::string(1, c);
    WriteBytes(dir / "tovrin.dat", settingsIn);
  }
  std::string exchange;
  if (nl2 != std::string_view::npos) {
    exchange = std::string(input.substr(nl2 + 1));
    WriteBytes(dir / "JWC_TEMP.TXT", exchange);
  }
  const bool hadExchange = nl2 != std::string_view::npos;

  const bool lineRun = !params.empty();
  const std::u16string sw = lineRun ? params[0] : std::u16string();
  int status;
  {
    Unit1::TForm1 form(U16(dir / "tovrin"), params);
    status = form.RunGuarded([&form, lineRun] {
      form.FormShow();
      if (!lineRun) form.FormClose();  // the dialog would wait for the user here
    });
  }

  if (!lineRun) {
    if (hadExchange) {
      FUZZ_CHECK(ReadBytes(dir / "JWC_TEMP.TXT") == exchange);
      FUZZ_CHECK(Listing(dir) == (std::vector<std::string>{"JWC_TEMP.TXT", "tovrin.dat"}));
    } else {
      FUZZ_CHECK(Listing(dir) == std::vector<std::string>{"tovrin.dat"});
    }
    return 0;
  }
  const std::string written = ReadBytes(dir / "JWC_TEMP.TXT");
  FUZZ_CHECK((written.substr(0, 3) == "\xEF\xBB\xBF") == (exchange.substr(0, 3) == "\xEF\xBB\xBF"));
  MyFunc::TextEncoding encoding{};
  std::vector<std::u16string> records;
  FUZZ_CHECK(MyFunc::ReadTextFile(U16(dir / "JWC_TEMP.TXT"), encoding, records));
  if (status != 0) {
    // Nothing drawn: one error record for the host, the settings file as it was (or still none).
    FUZZ_CHECK(records.size() == 1 && records[0].substr(0, 2) == u"he" && records[0].size() > 2);
    if (nl1 != std::string_view::npos) {
      FUZZ_CHECK(Listing(dir) == (std::vector<std::string>{"JWC_TEMP.TXT", "tovrin.dat"}));
      FUZZ_CHECK(ReadBytes(dir / "tovrin.dat") == settingsIn);
    } else {
      FUZZ_CHECK(Listing(dir) == std::vector<std::string>{"JWC_TEMP.TXT"});
    }
    return 0;
  }
  FUZZ_CHECK(Listing(dir) == (std::vector<std::string>{"JWC_TEMP.TXT", "tovrin.dat"}));

  // The exchange file: attribute records first, then the line records.
  std::size_t lines = 0;
  std::vector<std::u16string> lastLine;
  for (const std::u16string& r : records) {
    const std::vector<std::u16string> t = Tokens(r);
    if (t.size() == 1) {
      FUZZ_CHECK(lines == 0);  // no attribute record after a line
      FUZZ_CHECK(r.size() >= 3 &&
                 (r.substr(0, 2) == u"lg" || r.substr(0, 2) == u"ly" || r.substr(0, 2) == u"lc" ||
                  r.substr(0, 2) == u"lt" || r.substr(0, 2) == u"lw"));
      continue;
    }
    FUZZ_CHECK(t.size() == 4);
    for (const std::u16string& v : t) FUZZ_CHECK(IsRealText(v));
    ++lines;
    lastLine = t;
  }
  FUZZ_CHECK(lines <= MostLines(sw));

  // The settings file carries the end of the last line drawn. "/R1" moves on to a point that
  // lies within the tolerance of the last end drawn when its last segment was too short to draw.
  std::vector<std::u16string> settings;
  FUZZ_CHECK(MyFunc::ReadTextFile(U16(dir / "tovrin.dat"), encoding, settings));
  FUZZ_CHECK(settings.size() >= 8);
  if (lines > 0) {
    if (sw == u"/R1") {
      for (int k = 0; k < 2; ++k) {
        const double drawn = MyFunc::ToFloat(lastLine[2 + k]);
        const double kept = MyFunc::ToFloat(settings[2 + k]);
        if (std::isfinite(drawn))
          FUZZ_CHECK(std::fabs(drawn - kept) <= 1e-10 + 1e-14 * std::fabs(drawn));
      }
    } else {
      FUZZ_CHECK(settings[2] == lastLine[2] && settings[3] == lastLine[3]);
    }
  }
  return 0;
}
