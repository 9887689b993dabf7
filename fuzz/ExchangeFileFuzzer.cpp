// The exchange file, as raw bytes: byte-order mark and decoding, line splitting, the tokenizer and
// every row of the reader; then both replays of the entity store and the writing of the file.
//
// After each input: the same file with a control character at the end of every line (which the
// tokenizer drops, but which takes every line off the fast paths for plain lines), and the same
// text in UTF-16 (which no byte-wise path reads), read into the same object; the invariants of the
// exchange object hold, a replay leaves the store as it was and writes one record per line, an
// interrupted replay leaves only the records written after the break, the file on disk is complete
// and in the encoding it was read in, nothing else is left in the folder, and the written file
// reads back.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "TextFile.h"

namespace fs = std::filesystem;
using namespace tovrin_fuzz;

namespace {

// Override values of the replay: "keep", the ends of each range and what lies just beyond them.
constexpr int32_t kOverrides[16] = {-1,
                                    -1,
                                    -1,
                                    -1,
                                    0,
                                    15,
                                    16,
                                    10,
                                    3,
                                    -2,
                                    255,
                                    30000,
                                    30001,
                                    std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max(),
                                    101};

std::atomic<int> g_escAsked{0};
std::atomic<int> g_escFrom{0};
bool EscapeFromNthAsk() {
  return ++g_escAsked >= g_escFrom;
}

// The lines of the file in code units, split without the text-file layer: UTF-16 by its mark,
// everything else byte-wise (every encoding we read agrees with ASCII on CR and LF).
std::size_t CountLines(std::string_view bytes) {
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    const bool be = starts("\xFE\xFF");
    std::string units;  // the units, each narrowed to "is CR / is LF / other"
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const unsigned hi = static_cast<unsigned char>(bytes[be ? i : i + 1]);
      const unsigned lo = static_cast<unsigned char>(bytes[be ? i + 1 : i]);
      units.push_back(hi == 0 && (lo == '\r' || lo == '\n') ? static_cast<char>(lo) : 'x');
    }
    if (bytes.size() % 2) units.push_back('x');  // the odd last byte reads as one character
    return SplitLines(units).size();
  }
  if (starts("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return SplitLines(bytes).size();
}

bool IsUtf16(std::string_view bytes) {
  return bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
}

// The lines of a file as the text-file layer reads them, written again as UTF-16LE with a mark.
std::string AsUtf16(const std::u16string& path) {
  std::string out = "\xFF\xFE";
  MyFunc::TextEncoding encoding{};
  FUZZ_CHECK(MyFunc::ReadTextFileLines(path, encoding, [&out](std::u16string_view line) {
    for (char16_t c : line) {
      out += static_cast<char>(c & 0xFF);
      out += static_cast<char>(c >> 8);
    }
    out += std::string("\r\0\n\0", 4);
  }));
  return out;
}

// The same text with a control character (U+0001) at the end of every line (before its CR, LF or
// CR LF) and at the end of a last line without a break, in the file's own encoding.
std::string WithControlAtLineEnds(std::string_view bytes) {
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  std::string out;
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    const bool be = starts("\xFE\xFF");
    const std::string control = be ? std::string("\0\x01", 2) : std::string("\x01\0", 2);
    // The LF of a CR LF pair ends the same line as its CR: nothing goes between them.
    auto lfAfterCr = [&](std::size_t i, unsigned lo) {
      return lo == '\n' && i >= 4 && bytes[be ? i - 2 : i - 1] == 0 &&
             bytes[be ? i - 1 : i - 2] == '\r';
    };
    out.assign(bytes.substr(0, 2));
    bool lineOpen = false;
    std::size_t i = 2;
    for (; i + 1 < bytes.size(); i += 2) {
      const unsigned hi = static_cast<unsigned char>(bytes[be ? i : i + 1]);
      const unsigned lo = static_cast<unsigned char>(bytes[be ? i + 1 : i]);
      const bool brk = hi == 0 && (lo == '\r' || lo == '\n');
      if (brk && !lfAfterCr(i, lo)) out += control;
      out.append(bytes.substr(i, 2));
      lineOpen = !brk;
    }
    if (lineOpen || i < bytes.size()) out += control;
    out.append(bytes.substr(i));  // the odd last byte, if any
    return out;
  }
  std::size_t i = 0;
  if (starts("\xEF\xBB\xBF")) {
    out.assign(bytes.substr(0, 3));
    i = 3;
  }
  bool lineOpen = false;
  for (; i < bytes.size(); ++i) {
    const bool brk = bytes[i] == '\r' || bytes[i] == '\n';
    const bool lfAfterCr = bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r';
    if (brk && !lfAfterCr) out += '\x01';
    out += bytes[i];
    lineOpen = !brk;
  }
  if (lineOpen) out += '\x01';
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const fs::path& dir = Scratch::Folder();
  Clear(dir);
  const fs::path file = dir / "JWC_TEMP.TXT";
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  WriteBytes(file, input);
  const uint64_t h = Hash(data, size);

  // The text-file layer hands over as many lines as there are.
  {
    MyFunc::TextEncoding encoding{};
    std::size_t lines = 0;
    FUZZ_CHECK(
        MyFunc::ReadTextFileLines(U16(file), encoding, [&lines](std::u16string_view) { ++lines; }));
    FUZZ_CHECK(lines == CountLines(input));
  }

  JwwGaibu::TJGdata d;
  FUZZ_CHECK(d.OpenTempFile(U16(file)));
  FUZZ_CHECK(d.MojiCode == (input.substr(0, 3) == "\xEF\xBB\xBF"));
  CheckExchangeObject(d);
  const std::vector<int32_t> counts = StoreCounts(d);
  const Fingerprint read(d);

  {
    const fs::path slow = dir / "SLOW.TXT";
    WriteBytes(slow, WithControlAtLineEnds(input));
    JwwGaibu::TJGdata s;
    FUZZ_CHECK(s.OpenTempFile(U16(slow)));
    FUZZ_CHECK(Fingerprint(s) == read);
    std::filesystem::remove(slow);
  }
  if (!IsUtf16(input)) {
    // The same text in UTF-16, where no line is handed over as bytes.
    const fs::path wide = dir / "WIDE.TXT";
    WriteBytes(wide, AsUtf16(U16(file)));
    JwwGaibu::TJGdata w;
    FUZZ_CHECK(w.OpenTempFile(U16(wide)));
    w.MojiCode = d.MojiCode;
    FUZZ_CHECK(Fingerprint(w) == read);
    std::filesystem::remove(wide);
  }

  d.S_Init();
  auto pick = [h](int shift) { return kOverrides[(h >> shift) & 15]; };
  d.S_EntAll(pick(0), pick(4), pick(8), pick(12), pick(16), pick(20), pick(24), pick(28));
  CheckExchangeObject(d);
  CheckRecordsAreLines(d);
  FUZZ_CHECK(StoreCounts(d) == counts);

  // One input in eight has the Escape key go down during the grouped replay.
  const bool escape = ((h >> 32) & 7) == 0;
  if (escape) {
    g_escAsked = 0;
    g_escFrom = 1 + static_cast<int>((h >> 35) & 3);
    MyFunc::SetEscapeKeyStateForTesting(&EscapeFromNthAsk);
  }
  d.S_EntAllp(pick(40), pick(44), pick(48), pick(52), pick(56), pick(60), pick(36), pick(0));
  if (escape) {
    MyFunc::SetEscapeKeyStateForTesting(nullptr);
    // After a break only the layer group and layer of the host may follow.
    if (g_escAsked >= g_escFrom) FUZZ_CHECK(d.t_MemN <= 2);
  }
  CheckExchangeObject(d);
  CheckRecordsAreLines(d);
  FUZZ_CHECK(StoreCounts(d) == counts);

  // The written file is complete, in the encoding the file was read in.
  FUZZ_CHECK(d.SaveTempFile(U16(file)));
  std::string want = d.MojiCode ? "\xEF\xBB\xBF" : "";
  if (d.t_MemN == 0) {
    want += "hq\r\n";
  } else {
    for (int32_t i = 0; i < d.t_MemN; ++i) {
      const std::u16string& r = d.t_Mem[static_cast<std::size_t>(i)];
      want += d.MojiCode ? MyFunc::EncodeUtf8(r) : MyFunc::EncodeAnsi(r);
      want += "\r\n";
    }
  }
  FUZZ_CHECK(ReadBytes(file) == want);
  FUZZ_CHECK(Listing(dir) == std::vector<std::string>{"JWC_TEMP.TXT"});

  // ... and it reads back.
  JwwGaibu::TJGdata back;
  FUZZ_CHECK(back.OpenTempFile(U16(file)));
  FUZZ_CHECK(back.MojiCode == d.MojiCode);
  CheckExchangeObject(back);
  return 0;
}
