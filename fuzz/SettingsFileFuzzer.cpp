// The settings file, as raw bytes: read by OpenDatFile, written back by SaveDatFile.
//
// After each input: the written file is UTF-8 with a mark, one value per line, every line ending
// in CR LF, the count on line 8 matching the presets that follow; nothing else is left in the
// folder; reading the written file gives the same settings (the last end point as its 15-digit
// text), and writing those again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "MyFunc.h"
#include "Unit1.h"

namespace fs = std::filesystem;
using namespace tovrin_fuzz;

namespace {

// A form whose settings file lies in the scratch folder; the switch makes it a line run, which
// is what the settings file sees most.
struct Form : Unit1::TForm1 {
  explicit Form(const fs::path& dir) : TForm1(U16(dir / "tovrin"), {u"/R0"}) {
    DatFile = U16(dir / "tovrin.dat");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const fs::path& dir = Scratch::Folder();
  Clear(dir);
  const fs::path file = dir / "tovrin.dat";
  WriteBytes(file, std::string_view(reinterpret_cast<const char*>(data), size));

  Form first(dir);
  first.OpenDatFile();
  FUZZ_CHECK(first.SaveDatFile());
  FUZZ_CHECK(Listing(dir) == std::vector<std::string>{"tovrin.dat"});

  const std::string written = ReadBytes(file);
  FUZZ_CHECK(written.substr(0, 3) == "\xEF\xBB\xBF");
  FUZZ_CHECK(written.size() >= 5 && written.substr(written.size() - 2) == "\r\n");
  const std::vector<std::string> lines = SplitLines(std::string_view(written).substr(3));
  FUZZ_CHECK(lines.size() == 8 + first.ListBox1.size());
  FUZZ_CHECK(lines[7] == std::to_string(first.ListBox1.size()));
  // CR LF and nothing else ends each line: as many CR LF pairs as lines, no lone CR or LF.
  std::size_t crlf = 0, breaks = 0;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] == '\r' || written[i] == '\n') ++breaks;
    if (written[i] == '\r' && i + 1 < written.size() && written[i + 1] == '\n') ++crlf;
  }
  FUZZ_CHECK(crlf == lines.size() && breaks == 2 * lines.size());

  Form second(dir);
  second.OpenDatFile();
  FUZZ_CHECK(second.Left == first.Left && second.Top == first.Top);
  FUZZ_CHECK(second.col == first.col && second.ltp == first.ltp && second.wid == first.wid);
  FUZZ_CHECK(second.LastPx == MyFunc::ToFloat(MyFunc::FloatToText(first.LastPx)));
  FUZZ_CHECK(second.LastPy == MyFunc::ToFloat(MyFunc::FloatToText(first.LastPy)));
  FUZZ_CHECK(second.ListBox1.size() == first.ListBox1.size());
  for (std::size_t i = 0; i < first.ListBox1.size(); ++i) {
    // UTF-8 cannot carry a lone surrogate; it comes back as U+FFFD, everything else unchanged.
    const std::u16string& p = first.ListBox1[i];
    FUZZ_CHECK(second.ListBox1[i] == MyFunc::Utf8ToUtf16(MyFunc::Utf16ToUtf8(p)));
  }

  FUZZ_CHECK(second.SaveDatFile());
  FUZZ_CHECK(ReadBytes(file) == written);
  FUZZ_CHECK(Listing(dir) == std::vector<std::string>{"tovrin.dat"});
  return 0;
}
