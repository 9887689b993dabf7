// The text-file layer: byte-order marks, line splitting, the rules for invalid input, write-back
// in each encoding, and the atomic replacement with its failure paths.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "FaultCounter.h"
#include "MyFunc.h"
#include "TextFile.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using MyFunc::TextEncoding;
using tovrin_test::ScopedFault;

namespace {

// The Japanese fixture, as the files in tests/data/encodings hold it (each line then CR LF).
const std::vector<std::u16string> kJapanese = {
    u"線色 ＳＸＦ ｶﾀｶﾅ",
    u"ソ表能\\予",  // trail bytes 5C in CP932
    u"",
    u"①Ⅱ㈱ ⅰ～∥－",  // NEC row 13, IBM extension, and the symbols that differ between mappings
    u"hq 1.5 -2",
    u"髙﨑",  // IBM extensions
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Fixture(const char* name) {
  return ReadBytes(fs::path(TOVRIN_TEST_DATA_DIR) / "encodings" / name);
}

std::set<std::u16string> Listing(const fs::path& dir) {
  std::set<std::u16string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().u16string());
  return names;
}

// The tests that pin bytes of the ANSI code page need it to be CP932 (a Windows test run in
// another system locale skips them).
bool AnsiIsCp932() {
  return MyFunc::EncodeAnsi(u"線") == "\x90\xFC";
}

// ASCII bytes as they appear in a file of the given encoding, mark included.
std::string InFile(std::string_view ascii, TextEncoding encoding) {
  std::string out;
  switch (encoding) {
    case TextEncoding::Ansi:
      return std::string(ascii);
    case TextEncoding::Utf8:
      return "\xEF\xBB\xBF"s + std::string(ascii);
    case TextEncoding::Utf16LE:
      out = "\xFF\xFE";
      for (char c : ascii) out += {c, '\0'};
      return out;
    case TextEncoding::Utf16BE:
      out = "\xFE\xFF";
      for (char c : ascii) out += {'\0', c};
      return out;
  }
  return out;
}

// What a sink is told: what was read (encoding, size, number of lines) before the first line,
// and the lines, in order, in the form they came: a line of a byte encoding that is all ASCII as
// its bytes, every other line as UTF-16.
struct RecordingSink final : MyFunc::TextLineSink {
  MyFunc::TextFileInfo info;
  std::size_t told = 0;
  bool toldBeforeLines = false;
  std::size_t asciiLines = 0;       // lines that came as bytes
  std::size_t nonAsciiInBytes = 0;  // bytes from 0x80 on in such lines
  std::size_t asciiAsUtf16 = 0;     // lines that came as UTF-16 though all ASCII
  std::vector<std::u16string> lines;
  void Begin(const MyFunc::TextFileInfo& i) override {
    info = i;
    ++told;
    toldBeforeLines = lines.empty();
  }
  void Line(const MyFunc::TextLine& line) override {
    if (line.IsAscii()) {
      ++asciiLines;
      for (char c : line.AsciiBytes()) nonAsciiInBytes += static_cast<unsigned char>(c) >= 0x80;
    } else {
      const std::u16string_view u = line.Units();
      asciiAsUtf16 += std::all_of(u.begin(), u.end(), [](char16_t c) { return c < 0x80; });
    }
    std::u16string scratch(3, u'#');  // the widening must not keep what the scratch held
    lines.emplace_back(line.Text(scratch));
  }
};

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("tovrin-" + std::string(test->name()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    MyFunc::SetFileFaultHookForTesting(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::u16string At(const fs::path& name) const { return (dir_ / name).u16string(); }

  fs::path dir_;
};

TEST_F(TextFileTest, ReadsEachMarkAndWritesTheTextBack) {
  std::vector<std::u16string> withAstral = kJapanese;
  withAstral.push_back(u"𠮷野家 😀 Ω");
  struct Case {
    const char* file;
    TextEncoding encoding;
    const std::vector<std::u16string>& lines;
    const char* writtenBackAs;  // UTF-16 is written back in the ANSI code page
  } const cases[] = {
      {"cp932.txt", TextEncoding::Ansi, kJapanese, "cp932.txt"},
      {"utf8_bom.txt", TextEncoding::Utf8, withAstral, "utf8_bom.txt"},
      {"utf16le.txt", TextEncoding::Utf16LE, kJapanese, "cp932.txt"},
      {"utf16be.txt", TextEncoding::Utf16BE, kJapanese, "cp932.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const bool needsCp932 = c.encoding != TextEncoding::Utf8;
    if (needsCp932 && !AnsiIsCp932()) continue;
    WriteBytes(dir_ / c.file, Fixture(c.file));

    TextEncoding encoding{};
    std::vector<std::u16string> lines;
    ASSERT_TRUE(MyFunc::ReadTextFile(At(c.file), encoding, lines));
    EXPECT_EQ(encoding, c.encoding);
    EXPECT_EQ(lines, c.lines);
    // The same through a sink, which is told the encoding and the size first; only lines that
    // are all ASCII come as bytes.
    RecordingSink sink;
    ASSERT_TRUE(MyFunc::ReadTextFileLines(At(c.file), sink));
    EXPECT_EQ(sink.lines, c.lines);
    EXPECT_EQ(sink.told, 1u);
    EXPECT_EQ(sink.info.encoding, c.encoding);
    EXPECT_EQ(sink.info.bytes, Fixture(c.file).size());
    EXPECT_EQ(sink.info.lines, c.lines.size());
    EXPECT_EQ(sink.nonAsciiInBytes, 0u);

    ASSERT_TRUE(MyFunc::WriteTextFile(At(c.file), lines, encoding == TextEncoding::Utf8));
    EXPECT_EQ(ReadBytes(dir_ / c.file), Fixture(c.writtenBackAs));
  }
}

TEST_F(TextFileTest, SplitsLinesAtCrLfLoneCrAndLoneLfInEveryEncoding) {
  struct Case {
    std::string_view text;
    std::vector<std::u16string> lines;
  } const cases[] = {
      {"", {}},  // nothing, or only the mark: no line at all
      {"a", {u"a"}},
      {"a\r\n", {u"a"}},  // a break at the very end adds no empty line
      {"a\r\nb", {u"a", u"b"}},
      {"a\rb\nc\r\nd\r\n", {u"a", u"b", u"c", u"d"}},
      {"a\n\nb\r\n\r\nc", {u"a", u"", u"b", u"", u"c"}},  // empty lines in the middle stay
      {"a\n\rb", {u"a", u"", u"b"}},                      // LF CR is two breaks
      {"\r\r\r", {u"", u"", u""}},
      {"\n", {u""}},
      {"\r\n\r\n", {u"", u""}},
      {"a\r\n\r", {u"a", u""}},
  };
  for (TextEncoding encoding :
       {TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("encoding " + std::to_string(static_cast<int>(encoding)) + ", text \"" +
                   std::string(c.text) + "\"");
      WriteBytes(dir_ / "f.txt", InFile(c.text, encoding));
      TextEncoding read{};
      std::vector<std::u16string> lines{u"left over"};
      ASSERT_TRUE(MyFunc::ReadTextFile(At("f.txt"), read, lines));
      EXPECT_EQ(read, encoding);
      EXPECT_EQ(lines, c.lines);
      // A sink learns what was read before the first line; the lines (all ASCII here) come as
      // bytes from UTF-8 and ANSI files and as UTF-16 from UTF-16 files.
      RecordingSink sink;
      ASSERT_TRUE(MyFunc::ReadTextFileLines(At("f.txt"), sink));
      EXPECT_EQ(sink.lines, c.lines);
      EXPECT_EQ(sink.info.lines, c.lines.size());
      EXPECT_EQ(sink.info.encoding, encoding);
      EXPECT_EQ(sink.info.bytes, InFile(c.text, encoding).size());
      const bool wide = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
      EXPECT_EQ(sink.asciiLines, wide ? 0u : c.lines.size());
    }
  }
}

// ASCII is read and written several bytes (or units) at a time, loaded as machine words. Runs of
// distinct letters of every length from 0 to 40, alone or beside a non-ASCII character on either
// side, one run per line: the runs start and end at every offset within such a word, and a run
// that came back in another order (the word's bytes taken in the machine's order instead of the
// file's) or cut short shows. Each encoding is read as lines, decoded whole, and written back.
TEST_F(TextFileTest, AsciiRunsOfEveryLengthAndOffsetKeepTheirOrder) {
  const std::u16string letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<std::u16string> lines;
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::u16string run = letters.substr(length % 16, length);
    for (const char16_t* before : {u"", u"線"})
      for (const char16_t* after : {u"", u"線"}) lines.push_back(before + run + after);
  }
  // The file's bytes, built unit by unit: ASCII, and 線 with its bytes in the encoding.
  struct Case {
    TextEncoding encoding;
    std::string mark;
    std::string wide;  // 線
  } const cases[] = {
      {TextEncoding::Ansi, "", "\x90\xFC"},
      {TextEncoding::Utf8, "\xEF\xBB\xBF", "\xE7\xB7\x9A"},
      {TextEncoding::Utf16LE, "\xFF\xFE", "\xDA\x7D"},
      {TextEncoding::Utf16BE, "\xFE\xFF", "\x7D\xDA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("encoding " + std::to_string(static_cast<int>(c.encoding)));
    // The file is written back in UTF-8 when it was read in it, otherwise in the ANSI code page.
    if (c.encoding != TextEncoding::Utf8 && !AnsiIsCp932()) continue;
    const bool wideUnits =
        c.encoding == TextEncoding::Utf16LE || c.encoding == TextEncoding::Utf16BE;
    std::string text, back = c.encoding == TextEncoding::Utf8 ? c.mark : "";
    std::u16string all;
    for (const auto& line : lines) {
      for (char16_t u : line + u"\r\n") {
        const bool ascii = u < 0x80;
        const char byte = static_cast<char>(u);
        if (!wideUnits) text += ascii ? std::string(1, byte) : c.wide;
        if (c.encoding == TextEncoding::Utf16LE) text += ascii ? std::string{byte, '\0'} : c.wide;
        if (c.encoding == TextEncoding::Utf16BE) text += ascii ? std::string{'\0', byte} : c.wide;
        back += ascii                              ? std::string(1, byte)
                : c.encoding == TextEncoding::Utf8 ? c.wide
                                                   : "\x90\xFC";
      }
      all += line + u"\r\n";
    }
    WriteBytes(dir_ / "runs.txt", c.mark + text);

    RecordingSink sink;
    ASSERT_TRUE(MyFunc::ReadTextFileLines(At("runs.txt"), sink));
    EXPECT_EQ(sink.info.encoding, c.encoding);
    ASSERT_EQ(sink.lines.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(sink.lines[i], lines[i]) << "line " << i;
    EXPECT_EQ(MyFunc::DecodeText(text, c.encoding), all);

    TextEncoding encoding{};
    std::vector<std::u16string> read;
    ASSERT_TRUE(MyFunc::ReadTextFile(At("runs.txt"), encoding, read));
    ASSERT_TRUE(MyFunc::WriteTextFile(At("runs.txt"), read, encoding == TextEncoding::Utf8));
    EXPECT_EQ(ReadBytes(dir_ / "runs.txt"), back);
  }

  // UTF-16 without a mark is no UTF-16 to the reader: it reads in the ANSI code page, where its
  // zero bytes are characters (U+0000) and CR 00 LF is two breaks.
  struct Unmarked {
    std::string bytes;
    std::vector<std::u16string> lines;
  } const unmarked[] = {
      {"h\0q\0 \0\x31\0.\0\x35\0 \0-\0\x32\0\r\0\n\0"s,
       {u"h\0q\0 \0\x31\0.\0\x35\0 \0-\0\x32\0"s, u"\0"s, u"\0"s}},
      {"\0h\0q\0 \0\x31\0.\0\x35\0 \0-\0\x32\0\r\0\n"s,
       {u"\0h\0q\0 \0\x31\0.\0\x35\0 \0-\0\x32\0"s, u"\0"s}},
  };
  for (const Unmarked& c : unmarked) {
    WriteBytes(dir_ / "unmarked.txt", c.bytes);
    RecordingSink sink;
    ASSERT_TRUE(MyFunc::ReadTextFileLines(At("unmarked.txt"), sink));
    EXPECT_EQ(sink.info.encoding, TextEncoding::Ansi);
    EXPECT_EQ(sink.lines, c.lines);
  }
}

// Lines of every length, with non-ASCII characters and breaks of each kind at every offset, so
// that the ASCII fast path meets its ends everywhere within its blocks of bytes: a large file
// read through a sink gives back exactly the lines written, and announces their number first.
TEST_F(TextFileTest, LongMixedFilesSplitAndDecodeExactly) {
  std::mt19937 rng(7);
  const std::u16string pieces[] = {u"0",  u"7",  u"-",      u".",     u" ",
                                   u"\t", u"ci", u"\"",     u"=",
                                   u"線",  // three bytes in UTF-8, two in CP932
                                   u"ソ",  // trail byte 5C in CP932
                                   u"ｶ",  u"①",  u"\u007F", u"\u0001"};
  const char* const breaks[] = {"\r\n", "\r", "\n"};
  // Nothing but breaks: every byte counts (more than fit in a byte counter of the line count).
  for (const char* brk : breaks) {
    SCOPED_TRACE(brk);
    std::string bytes;
    for (int k = 0; k < 5000; ++k) bytes += brk;
    WriteBytes(dir_ / "breaks.txt", bytes);
    RecordingSink sink;
    ASSERT_TRUE(MyFunc::ReadTextFileLines(At("breaks.txt"), sink));
    EXPECT_EQ(sink.info.lines, 5000u);
    EXPECT_EQ(sink.lines, std::vector<std::u16string>(5000));
  }
  for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Ansi}) {
    if (encoding == TextEncoding::Ansi && !AnsiIsCp932()) continue;
    SCOPED_TRACE(encoding == TextEncoding::Utf8 ? "UTF-8" : "ANSI");
    std::vector<std::u16string> lines;
    std::string bytes = encoding == TextEncoding::Utf8 ? "\xEF\xBB\xBF" : "";
    // Enough for the buffer of a large file (several huge pages) and for every offset.
    bool afterLoneCr = false;
    while (bytes.size() < (std::size_t{9} << 20)) {
      std::u16string line;
      const int length = static_cast<int>(rng() % 90);
      const bool ascii = rng() % 4 != 0;  // most lines are plain ASCII, like a host's records
      for (int k = 0; k < length; ++k)
        line += ascii ? pieces[rng() % 9] : pieces[rng() % std::size(pieces)];
      lines.push_back(line);
      bytes += encoding == TextEncoding::Utf8 ? MyFunc::EncodeUtf8(line) : MyFunc::EncodeAnsi(line);
      // A lone CR, an empty line and a lone LF would read as one CR LF.
      const char* const brk = breaks[rng() % (line.empty() && afterLoneCr ? 2 : 3)];
      bytes += brk;
      afterLoneCr = std::string_view(brk) == "\r";
    }
    lines.push_back(u"end");
    bytes += "end";
    std::size_t asciiLines = 0;
    for (const auto& line : lines)
      asciiLines += std::all_of(line.begin(), line.end(), [](char16_t c) { return c < 0x80; });
    for (bool lastBreak : {false, true}) {
      SCOPED_TRACE(lastBreak ? "with a last break" : "without a last break");
      WriteBytes(dir_ / "mixed.txt", lastBreak ? bytes + "\r\n" : bytes);
      RecordingSink sink;
      ASSERT_TRUE(MyFunc::ReadTextFileLines(At("mixed.txt"), sink));
      EXPECT_EQ(sink.info.encoding, encoding);
      EXPECT_TRUE(sink.toldBeforeLines);
      EXPECT_EQ(sink.info.lines, lines.size());
      ASSERT_EQ(sink.lines.size(), lines.size());
      for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(sink.lines[i], lines[i]) << "line " << i;
      // Exactly the lines that are all ASCII come as bytes.
      EXPECT_EQ(sink.nonAsciiInBytes, 0u);
      EXPECT_EQ(sink.asciiAsUtf16, 0u);
      EXPECT_EQ(sink.asciiLines, asciiLines);
    }
  }
}

TEST_F(TextFileTest, UnreadableFileCallsNothingAndSaysWhy) {
  fs::create_directory(dir_ / "folder");
  WriteBytes(dir_ / "held.txt", "hp1 1 2\r\n");
  // A missing file and a folder are no file at all; one that is there and may not be read is
  // another matter (its reader must not take it for empty).
  const struct {
    const char* name;
    bool refused;
    MyFunc::FileProblem why;
  } cases[] = {
      {"missing.txt", false, MyFunc::FileProblem::NotThere},
      {"folder", false, MyFunc::FileProblem::NotThere},
      {"held.txt", true, MyFunc::FileProblem::Denied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextEncoding encoding = TextEncoding::Utf8;
    int calls = 0;
    if (c.refused)
      MyFunc::SetFileRefusalHookForTesting(
          [](MyFunc::FileRefusal r) { return r == MyFunc::FileRefusal::Read; });
    MyFunc::SetLastFileProblem(MyFunc::FileProblem::None);
    EXPECT_FALSE(MyFunc::ReadTextFileLines(At(c.name), encoding,
                                           [&calls](std::u16string_view) { ++calls; }));
    MyFunc::SetFileRefusalHookForTesting(nullptr);
    EXPECT_EQ(MyFunc::LastFileProblem(), c.why);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(encoding, TextEncoding::Ansi);
  }
  TextEncoding encoding{};
  EXPECT_FALSE(MyFunc::ReadTextFileLines(u"", encoding, [](std::u16string_view) {}));
  EXPECT_TRUE(MyFunc::ReadTextFileLines(At("held.txt"), encoding, [](std::u16string_view) {}));
  EXPECT_EQ(MyFunc::LastFileProblem(), MyFunc::FileProblem::None);
}

#ifndef _WIN32
// A pipe, a device or a socket where a file should be (or a link to one) is there, but it is no
// file to read: reading it would wait for a writer that never comes, or hand over bytes without
// end. It is neither opened for long nor taken for a missing file, which a reader would take for
// empty data.
TEST_F(TextFileTest, APipeDeviceOrSocketIsThereButCannotBeRead) {
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (dir_ / "socket").string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path) << "temporary folder too deep for a socket";
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  fs::create_symlink("/dev/zero", dir_ / "to-zero");
  fs::create_symlink(dir_ / "fifo", dir_ / "to-fifo");
  for (const char* name : {"fifo", "socket", "to-zero", "to-fifo"}) {
    SCOPED_TRACE(name);
    int calls = 0;
    TextEncoding encoding{};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(
        MyFunc::ReadTextFileLines(At(name), encoding, [&calls](std::u16string_view) { ++calls; }));
    EXPECT_EQ(MyFunc::LastFileProblem(), MyFunc::FileProblem::NotAFile);
    EXPECT_EQ(calls, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  }
  close(sock);
}
#endif

TEST_F(TextFileTest, InvalidInputBecomesReplacementCharacters) {
  struct Case {
    std::string bytes;
    TextEncoding encoding;
    std::u16string text;
    const char* why;
  } const cases[] = {
      {"a\0b"s, TextEncoding::Utf8, u"a\0b"s, "NUL is kept"},
      {"\x80", TextEncoding::Utf8, u"\uFFFD", "a lone continuation byte"},
      {"\xC0\xAF", TextEncoding::Utf8, u"\uFFFD\uFFFD", "C0 starts nothing; AF alone"},
      {"\xE0\x80\xAF", TextEncoding::Utf8, u"\uFFFD\uFFFD\uFFFD", "overlong: E0 needs A0 ... BF"},
      {"\xED\xA0\x80", TextEncoding::Utf8, u"\uFFFD\uFFFD\uFFFD", "an encoded surrogate"},
      {"\xF4\x90\x80\x80", TextEncoding::Utf8, u"\uFFFD\uFFFD\uFFFD\uFFFD", "above U+10FFFF"},
      {"\xE6\x97"
       "A",
       TextEncoding::Utf8, u"\uFFFDA", "a cut-off character is one U+FFFD"},
      {"\xF0\x9F\x98", TextEncoding::Utf8, u"\uFFFD", "cut off at the end"},
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", TextEncoding::Utf8,
       u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd", "Unicode's example of maximal subparts"},
      {"\xF0\x9F\x98\x80\xE7\xB7\x9A", TextEncoding::Utf8, u"😀線", "valid four- and three-byte"},
      {"A\0"
       "B"s,
       TextEncoding::Utf16LE, u"A\uFFFD", "an odd last byte"},
      {"\0A\0"s, TextEncoding::Utf16BE, u"A\uFFFD", "an odd last byte"},
      {"\x00\xD8\x41\x00\x00\xDC"s, TextEncoding::Utf16LE,
       u"\xD800"
       u"A\xDC00",
       "lone surrogates stay"},
      {"\xD8\x3D\xDE\x00"s, TextEncoding::Utf16BE, u"😀", "a pair"},
      {"a\0b"s, TextEncoding::Ansi, u"a\0b"s, "NUL is kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(MyFunc::DecodeText(c.bytes, c.encoding), c.text);
    if (c.encoding == TextEncoding::Utf8) {
      EXPECT_EQ(MyFunc::Utf8ToUtf16(c.bytes), c.text);
    }
  }

  if (!AnsiIsCp932()) return;
  const Case cp932[] = {
      {"\x83", TextEncoding::Ansi, u"\uFFFD", "a lead byte at the end"},
      {"\x81\x20"
       "A",
       TextEncoding::Ansi, u"\uFFFD A", "a trail byte that cannot be one"},
      {"\x85\x40", TextEncoding::Ansi, u"\uFFFD@", "an unassigned code: only its lead is lost"},
      {"\x82\xA0\x83\x7F\x82\xA2", TextEncoding::Ansi, u"あ\uFFFD\x7Fい",
       "a bad pair amid good ones"},
      {"\x83\x5C\x83", TextEncoding::Ansi, u"ソ\uFFFD", "trail 5C stays with its lead"},
      {"\xB6\xC0"
       "x",
       TextEncoding::Ansi, u"ｶﾀx", "single-byte katakana"},
  };
  for (const Case& c : cp932) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(MyFunc::DecodeText(c.bytes, c.encoding), c.text);
  }
}

TEST_F(TextFileTest, InvalidInputNeverHidesALineBreak) {
  struct Case {
    std::string bytes;
    std::vector<std::u16string> lines;
    bool needsCp932;
  } const cases[] = {
      {"\xEF\xBB\xBF"
       "a\xE6\x97\r\nb\xF0\x9F\r\n",
       {u"a\uFFFD", u"b\uFFFD"},
       false},
      {"\xFF\xFE"
       "A\0\r\0\n\0B"s,
       {u"A", u"\uFFFD"},
       false},
      {"\x83\r\n\x83\\\n\x81", {u"\uFFFD", u"ソ", u"\uFFFD"}, true},
  };
  for (const Case& c : cases) {
    if (c.needsCp932 && !AnsiIsCp932()) continue;
    WriteBytes(dir_ / "f.txt", c.bytes);
    TextEncoding encoding{};
    std::vector<std::u16string> lines;
    ASSERT_TRUE(MyFunc::ReadTextFile(At("f.txt"), encoding, lines));
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(TextFileTest, EncodingReplacesWhatCannotBeWritten) {
  EXPECT_EQ(MyFunc::EncodeUtf8(u"a\xD800"
                               u"b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(MyFunc::EncodeUtf8(u"\xDC00\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(MyFunc::EncodeUtf8(u"\xDBFF\xDFFF"), "\xF4\x8F\xBF\xBF");
  EXPECT_EQ(MyFunc::EncodeUtf8(u"\0é線"s), "\0\xC3\xA9\xE7\xB7\x9A"s);
  EXPECT_EQ(MyFunc::EncodeAnsi(u"a\xD800"
                               u"b\xDC00"),
            "a?b?");
  EXPECT_EQ(MyFunc::EncodeAnsi(u"a\0b"s), "a\0b"s);

  if (!AnsiIsCp932()) return;
  EXPECT_EQ(MyFunc::EncodeAnsi(u"😀"), "?") << "a pair is one character";
  EXPECT_EQ(MyFunc::EncodeAnsi(u"é€線"), "??\x90\xFC") << "no look-alike for what CP932 lacks";
  EXPECT_EQ(MyFunc::EncodeAnsi(u"Ωｶ\\"), "\x83\xB6\xB6\\");
}

TEST_F(TextFileTest, Utf8RoundTripsEveryCodePoint) {
  std::u16string all;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (c < 0x10000) {
      all += static_cast<char16_t>(c);
    } else {
      all += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      all += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  const std::string utf8 = MyFunc::Utf16ToUtf8(all);
  // 128 one-byte, 1920 two-byte, 61440 three-byte and 1048576 four-byte characters.
  EXPECT_EQ(utf8.size(), 128u + 1920 * 2 + 61440 * 3 + 1048576 * 4);
  EXPECT_EQ(MyFunc::Utf8ToUtf16(utf8), all);
}

// Every valid CP932 code reads as one character and is written back as the same code, except the
// 398 codes of characters that have a second code (as in Windows' own conversion table): the NEC
// selection of IBM extensions (lead ED, EE), nine NEC row-13 symbols that are also JIS symbols
// (8790 ... 879C) and fifteen IBM extensions that are also NEC row-13 or JIS codes (FA4A ... FA5B).
// Those are written as the preferred code, which reads as the same character.
TEST_F(TextFileTest, Cp932CodesComeBackAsWrittenButForItsDuplicates) {
  if (!AnsiIsCp932()) GTEST_SKIP() << "the ANSI code page is not CP932";
  int valid = 0, duplicates = 0;
  auto check = [&](const std::string& code) {
    const std::u16string text = MyFunc::DecodeText(code, TextEncoding::Ansi);
    if (text.size() != 1 || text[0] == 0xFFFD) return;
    ++valid;
    const std::string back = MyFunc::EncodeAnsi(text);
    if (back == code) return;
    ++duplicates;
    const unsigned lead = static_cast<unsigned char>(code[0]);
    const unsigned both = lead << 8 | static_cast<unsigned char>(code[1]);
    SCOPED_TRACE(both);
    EXPECT_TRUE(lead == 0xED || lead == 0xEE || (both >= 0x8790 && both <= 0x879C) ||
                (both >= 0xFA4A && both <= 0xFA5B));
    EXPECT_NE(static_cast<unsigned char>(back[0]), 0xED);
    EXPECT_NE(static_cast<unsigned char>(back[0]), 0xEE);
    EXPECT_EQ(MyFunc::DecodeText(back, TextEncoding::Ansi), text);
  };
  // Single bytes outside ASCII and half-width katakana are left out: what 80, A0 and FD ... FF
  // read as differs between conversion tables.
  for (int b = 0; b < 0x100; ++b)
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) check(std::string(1, static_cast<char>(b)));
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead >= 0xA0 && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail)
      check({static_cast<char>(lead), static_cast<char>(trail)});
  }
  EXPECT_EQ(valid, 128 + 63 + 9604);  // ASCII, half-width katakana, double-byte incl. user area
  EXPECT_EQ(duplicates, 398);
}

TEST_F(TextFileTest, WritesEachLineWithCrLf) {
  struct Case {
    std::vector<std::u16string> lines;
    std::size_t count;
    bool utf8;
    std::string bytes;
  } const cases[] = {
      {{u"a", u"b"},
       2,
       true,
       "\xEF\xBB\xBF"
       "a\r\nb\r\n"},
      {{u"a", u"b"}, 1, false, "a\r\n"},
      {{u"hq"}, 5, false, "hq\r\n"},  // a count beyond the lines takes them all
      {{u""}, 1, false, "\r\n"},
      {{}, 0, false, ""},
      {{}, 0, true, "\xEF\xBB\xBF"},
      {{u"線 x", u"𠮷"}, 2, true, "\xEF\xBB\xBF\xE7\xB7\x9A x\r\n\xF0\xA0\xAE\xB7\r\n"},
  };
  WriteBytes(dir_ / "out.txt", "a much longer previous content\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    ASSERT_TRUE(MyFunc::WriteTextFile(At("out.txt"), c.lines, c.count, c.utf8));
    EXPECT_EQ(ReadBytes(dir_ / "out.txt"), c.bytes);
    EXPECT_EQ(Listing(dir_), std::set<std::u16string>{u"out.txt"});
  }
}

TEST_F(TextFileTest, LongFileRoundTripsThroughSeveralWrites) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < 40000; ++i)
    lines.push_back(u"1 " + MyFunc::Utf8ToUtf16(std::to_string(i)) + u" 線");
  {
    ScopedFault counting(-1, 0);  // only counts
    ASSERT_TRUE(MyFunc::WriteTextFile(At("long.txt"), lines, true));
    EXPECT_EQ(ScopedFault::Asked(MyFunc::FileStep::Open), 1);
    EXPECT_GE(ScopedFault::Asked(MyFunc::FileStep::Write), 6);  // about 480 KB in 64 KiB
    EXPECT_EQ(ScopedFault::Asked(MyFunc::FileStep::Flush), 1);
    EXPECT_EQ(ScopedFault::Asked(MyFunc::FileStep::Move), 1);
  }

  TextEncoding encoding{};
  std::vector<std::u16string> back;
  ASSERT_TRUE(MyFunc::ReadTextFile(At("long.txt"), encoding, back));
  EXPECT_EQ(encoding, TextEncoding::Utf8);
  EXPECT_EQ(back, lines);
}

TEST_F(TextFileTest, FailedReplaceLeavesTargetAndNoTemporaryFile) {
  const std::vector<std::u16string> lines = {u"new"};
  fs::create_directories(dir_ / "full" / "inner");
  WriteBytes(dir_ / "full" / "kept.txt", "kept");
  fs::create_directory(dir_ / "empty");
  struct Case {
    std::u16string path;
    const char* why;
  } const cases[] = {
      {At("missing/out.txt"), "the folder does not exist"},
      {At("full"), "the target is a folder with files"},
      {At("empty"), "the target is an empty folder"},
      {At("empty") + u"/", "the path names no file"},
      {u"", "no path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(MyFunc::WriteTextFile(c.path, lines, false));
    EXPECT_EQ(MyFunc::LastFileProblem(), MyFunc::FileProblem::NotThere);
    EXPECT_EQ(Listing(dir_), (std::set<std::u16string>{u"full", u"empty"}));
    EXPECT_EQ(Listing(dir_ / "full"), (std::set<std::u16string>{u"inner", u"kept.txt"}));
    EXPECT_TRUE(Listing(dir_ / "empty").empty());
  }
}

// A file marked read-only (no write permission for anyone; on Windows the attribute) is the user's
// word that it must not change: it is not replaced, at once, whoever could replace it.
TEST_F(TextFileTest, ReadOnlyTargetIsNotReplaced) {
  WriteBytes(dir_ / "settings.dat", "kept\r\n");
  fs::permissions(dir_ / "settings.dat",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  int moves = 0;
  static int* counter;
  counter = &moves;
  MyFunc::SetFileFaultHookForTesting([](MyFunc::FileStep step) {
    if (step == MyFunc::FileStep::Move) ++*counter;
    return false;
  });
  EXPECT_FALSE(MyFunc::WriteTextFile(At("settings.dat"), {u"new"}, true));
  MyFunc::SetFileFaultHookForTesting(nullptr);
  EXPECT_EQ(MyFunc::LastFileProblem(), MyFunc::FileProblem::ReadOnly);
  EXPECT_EQ(moves, 1) << "no waiting: a read-only file is not held";
  EXPECT_EQ(ReadBytes(dir_ / "settings.dat"), "kept\r\n");
  EXPECT_EQ(Listing(dir_), std::set<std::u16string>{u"settings.dat"});
  fs::permissions(dir_ / "settings.dat", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(MyFunc::WriteTextFile(At("settings.dat"), {u"new"}, false));
  EXPECT_EQ(ReadBytes(dir_ / "settings.dat"), "new\r\n");
}

// A scratch file of another program's exchange with us (the host's exchange file) is replaced
// whatever its mark, and the new one carries none: its owner may read and write it.
TEST_F(TextFileTest, AReadOnlyMarkToBeClearedGoesWithTheFile) {
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  for (const fs::perms before : {readOnly, fs::perms::none}) {
    SCOPED_TRACE(before == readOnly ? "read-only" : "no permission at all");
    WriteBytes(dir_ / "JWC_TEMP.TXT", "hq\r\nhp1 1 2\r\n");
    fs::permissions(dir_ / "JWC_TEMP.TXT", before);
    EXPECT_TRUE(MyFunc::WriteTextFile(At("JWC_TEMP.TXT"), {u"1 2 3 4"}, false, MyFunc::Sync::No,
                                      MyFunc::ReadOnlyMark::Clear));
    const fs::perms now = fs::status(dir_ / "JWC_TEMP.TXT").permissions();
    EXPECT_NE(now & fs::perms::owner_write, fs::perms::none);
    EXPECT_NE(now & fs::perms::owner_read, fs::perms::none);
    EXPECT_EQ(ReadBytes(dir_ / "JWC_TEMP.TXT"), "1 2 3 4\r\n");
    EXPECT_EQ(Listing(dir_), std::set<std::u16string>{u"JWC_TEMP.TXT"});
  }
}

// Two savers of one file, one after the other: the second waits for the first until the deadline,
// and takes the lock once the first has let go. The lock file exists only while it is held.
TEST_F(TextFileTest, SaveLockKeepsTwoSavesApart) {
  const std::u16string target = At("tovrin.dat");
  {
    const MyFunc::SaveLock first(target);
    ASSERT_TRUE(first.Locked());
    EXPECT_EQ(Listing(dir_), std::set<std::u16string>{u"tovrin.dat.lock"});
    const auto deadline = MyFunc::FileClock::now() + std::chrono::milliseconds(60);
    MyFunc::SetHeldFileDeadline(deadline);
    const MyFunc::SaveLock second(target);
    MyFunc::ClearHeldFileDeadline();
    EXPECT_FALSE(second.Locked());
    EXPECT_EQ(MyFunc::LastFileProblem(), MyFunc::FileProblem::Held);
    EXPECT_GE(MyFunc::FileClock::now(), deadline) << "it waited for the first to let go";
  }
  EXPECT_TRUE(Listing(dir_).empty());
  {
    const MyFunc::SaveLock again(target);
    EXPECT_TRUE(again.Locked());
  }
  // Another saver's lock, as the test seam stands in for it; and a folder that is not there.
  MyFunc::SetFileRefusalHookForTesting(
      [](MyFunc::FileRefusal r) { return r == MyFunc::FileRefusal::Lock; });
  MyFunc::SetHeldFileDeadline(MyFunc::FileClock::now());
  EXPECT_FALSE(MyFunc::SaveLock(target).Locked());
  EXPECT_EQ(MyFunc::LastFileProblem(), MyFunc::FileProblem::Held);
  MyFunc::SetFileRefusalHookForTesting(nullptr);
  MyFunc::ClearHeldFileDeadline();
  EXPECT_FALSE(MyFunc::SaveLock(At("gone/tovrin.dat")).Locked());
  EXPECT_EQ(MyFunc::LastFileProblem(), MyFunc::FileProblem::NotThere);
  EXPECT_TRUE(Listing(dir_).empty());
}

// What stands in the lock file's place and is no lock file is refused at once, not waited for as
// another saver: a folder, a link (whatever it leads to stays as it is), a pipe. A lock file that
// is there and may only be read (left by a saver of another user) still locks.
TEST_F(TextFileTest, SaveLockRefusesWhatIsNoLockFileAtOnce) {
  const std::u16string target = At("tovrin.dat");
  const fs::path lock = dir_ / "tovrin.dat.lock";
  EXPECT_EQ(MyFunc::SaveLock::FileOf(target), At("tovrin.dat.lock"));
  MyFunc::SetHeldFileDeadline(MyFunc::FileClock::now() + std::chrono::seconds(5));
  const auto refusedAtOnce = [&](const char* what) {
    SCOPED_TRACE(what);
    const auto start = MyFunc::FileClock::now();
    EXPECT_FALSE(MyFunc::SaveLock(target).Locked());
    EXPECT_EQ(MyFunc::LastFileProblem(), MyFunc::FileProblem::NotAFile);
    EXPECT_LT(MyFunc::FileClock::now() - start, std::chrono::seconds(1)) << "waited";
  };
  fs::create_directory(lock);
  refusedAtOnce("a folder");
  EXPECT_TRUE(fs::is_directory(lock));
  fs::remove(lock);

  WriteBytes(dir_ / "elsewhere.txt", "a file of the user's");
  std::error_code ec;
  fs::create_symlink(dir_ / "elsewhere.txt", lock, ec);
  if (!ec) {
    refusedAtOnce("a link");
    EXPECT_EQ(ReadBytes(dir_ / "elsewhere.txt"), "a file of the user's");
    EXPECT_TRUE(fs::is_symlink(lock));
    fs::remove(lock);
  }
#ifndef _WIN32
  ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0);
  refusedAtOnce("a pipe");
  fs::remove(lock);

  // (On Windows a lock file goes with its holder's handle, so none is ever left behind.)
  WriteBytes(lock, "");
  fs::permissions(lock, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  {
    const MyFunc::SaveLock readOnly(target);
    EXPECT_TRUE(readOnly.Locked());
  }
#endif
  MyFunc::ClearHeldFileDeadline();
}

TEST(ExtendedLengthPath, GivesTheFormThatTheSystemPassesOnUnparsed) {
  const struct {
    std::u16string full, want;
  } cases[] = {
      {u"C:\\Tools\\tovrin.dat", u"\\\\?\\C:\\Tools\\tovrin.dat"},
      {u"c:/Tools/JWC_TEMP.TXT", u"\\\\?\\c:\\Tools\\JWC_TEMP.TXT"},  // separators the system's own
      {u"\\\\server\\share\\図面\\tovrin.dat", u"\\\\?\\UNC\\server\\share\\図面\\tovrin.dat"},
      {u"//server/share/a", u"\\\\?\\UNC\\server\\share\\a"},
      {u"\\\\?\\C:\\already", u"\\\\?\\C:\\already"},
      {u"\\\\?\\UNC\\s\\x", u"\\\\?\\UNC\\s\\x"},
      {u"\\\\.\\pipe\\x", u"\\\\.\\pipe\\x"},  // a device stays one
      {u"relative\\name", u"relative\\name"},  // not full: left to the caller
      {u"C:name", u"C:name"},
      {u"/home/user/x", u"/home/user/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(MyFunc::Utf16ToUtf8(c.full));
    EXPECT_EQ(MyFunc::ExtendedLengthPath(c.full), c.want);
  }
}

// Every ask of every step is made to fail once, on a file that takes several writes: the target
// stays as it was (or absent) and the temporary file is gone.
TEST_F(TextFileTest, FaultInAnyStepLeavesTargetAndNoTemporaryFile) {
  std::vector<std::u16string> lines(30000, u"12345 67890 ソ");
  std::array<int, 4> asked;
  {
    ScopedFault counting(-1, 0);
    ASSERT_TRUE(MyFunc::WriteTextFile(At("probe.txt"), lines, false));
    asked = ScopedFault::Asked();
  }
  fs::remove(dir_ / "probe.txt");
  ASSERT_GE(asked[static_cast<int>(MyFunc::FileStep::Write)], 3);
  RecordProperty("writes", asked[static_cast<int>(MyFunc::FileStep::Write)]);

  for (bool targetExists : {true, false}) {
    for (int step = 0; step < 4; ++step) {
      for (int at = 1; at <= asked[static_cast<std::size_t>(step)]; ++at) {
        SCOPED_TRACE("step " + std::to_string(step) + ", ask " + std::to_string(at) +
                     (targetExists ? ", over a file" : ", no file yet"));
        if (targetExists) {
          WriteBytes(dir_ / "out.txt", "old\r\n");
        } else {
          fs::remove(dir_ / "out.txt");
        }
        {
          ScopedFault fault(step, at);
          EXPECT_FALSE(MyFunc::WriteTextFile(At("out.txt"), lines, false));
        }
        if (targetExists) {
          EXPECT_EQ(ReadBytes(dir_ / "out.txt"), "old\r\n");
          EXPECT_EQ(Listing(dir_), std::set<std::u16string>{u"out.txt"});
        } else {
          EXPECT_TRUE(Listing(dir_).empty());
        }
      }
    }
  }
}

// The whole file is read before the first line is handed over, but the part already handed over
// goes back to the system as reading goes on, so that what the caller builds from the lines
// takes the place of the file instead of coming on top of it; and lines are decoded one at a time,
// never the whole file at once.
TEST_F(TextFileTest, ReadingGivesBackWhatWasHandedOver) {
  auto residentKiB = [] {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1L;
  };
  if (residentKiB() < 0) GTEST_SKIP() << "no /proc/self/status to measure with";
  constexpr int kLines = 2'000'000;
  constexpr long kFileKiB = kLines * 16L / 1024;  // 31250 KiB
  {
    std::string content;
    content.reserve(kLines * 16);
    for (int i = 0; i < kLines; ++i) content += "1.5 -2.25 0 12\r\n";
    WriteBytes(dir_ / "big.txt", content);
  }
  const long before = residentKiB();
  long peak = before, atEnd = 0;
  int count = 0;
  TextEncoding encoding{};
  ASSERT_TRUE(MyFunc::ReadTextFileLines(At("big.txt"), encoding, [&](std::u16string_view line) {
    if (++count % 100000 == 0) peak = std::max(peak, residentKiB());
    if (count == kLines) atEnd = residentKiB();
    EXPECT_EQ(line.size(), 14u);
  }));
  EXPECT_EQ(count, kLines);
  EXPECT_LT(atEnd - before, kFileKiB / 4)
      << "resident memory at the last line: " << atEnd - before << " KiB above the start";
  EXPECT_LT(peak - before, kFileKiB * 5 / 4)
      << "resident memory peaked " << peak - before << " KiB above the start";
}

TEST_F(TextFileTest, FileThereAnswersTrueForFilesOnly) {
  WriteBytes(dir_ / "file.txt", "x");
  WriteBytes(dir_ / "a", "x");
  WriteBytes(dir_ / u"b\uFFFD", "x");  // where the file system can name it
  fs::create_directory(dir_ / "folder");
  struct Case {
    std::u16string name;
    bool there;
    const char* why;
  } const cases[] = {
      {u"", false, "the empty text"},
      {At("file.txt"), true, "a file"},
      {At("folder"), false, "a folder"},
      {At("missing.txt"), false, "nothing there"},
      {At("file.txt/x"), false, "a file used as a folder"},
      {At("a") + u"\0b"s, false, "a NUL does not cut the path short"},
      {At("b") + u"\xD800", false, "a lone surrogate does not become U+FFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(MyFunc::FileThere(c.name), c.there);
  }

  std::error_code ec;
  fs::create_symlink(dir_ / "file.txt", dir_ / "to-file", ec);
  if (ec) return;  // no symbolic links here
  fs::create_directory_symlink(dir_ / "folder", dir_ / "to-folder", ec);
  fs::create_symlink(dir_ / "gone.txt", dir_ / "dangling", ec);
  EXPECT_TRUE(MyFunc::FileThere(At("to-file")));
  EXPECT_FALSE(MyFunc::FileThere(At("to-folder")));
  EXPECT_FALSE(MyFunc::FileThere(At("dangling")));
}

// The overwrite in place is the way out when a folder takes no new files: a link in the file's
// place may lead out of it to a file that the user may write but that is nobody's input, and
// must not be cut. The file itself is overwritten, after the UTF-8 mark where it has one.
TEST_F(TextFileTest, OverwriteWithLineCutsTheFileButNothingALinkLeadsTo) {
  fs::create_directory(dir_ / "folder");
  WriteBytes(dir_ / "folder" / "plain.txt", "\xEF\xBB\xBFhp1 1 2\r\nhp2 3 4\r\n");
  EXPECT_TRUE(MyFunc::OverwriteWithLine(At("folder/plain.txt"), "hq"));
  EXPECT_EQ(ReadBytes(dir_ / "folder" / "plain.txt"), "\xEF\xBB\xBFhq\r\n");

  WriteBytes(dir_ / "outside.txt", "a file of the user's\r\n");
  std::error_code ec;
  fs::create_symlink(dir_ / "outside.txt", dir_ / "folder" / "JWC_TEMP.TXT", ec);
  if (ec) GTEST_SKIP() << "no symbolic links here";
  EXPECT_FALSE(MyFunc::OverwriteWithLine(At("folder/JWC_TEMP.TXT"), "hq"));
  EXPECT_EQ(MyFunc::LastFileProblem(), MyFunc::FileProblem::NotAFile);
  EXPECT_EQ(ReadBytes(dir_ / "outside.txt"), "a file of the user's\r\n");
  EXPECT_TRUE(fs::is_symlink(dir_ / "folder" / "JWC_TEMP.TXT"));
}

TEST_F(TextFileTest, EraseFileDeletesOnlyAFileThatIsThere) {
  WriteBytes(dir_ / "file.txt", "x");
  WriteBytes(dir_ / "a", "x");
  WriteBytes(dir_ / u"b\uFFFD", "x");  // where the file system can name it
  fs::create_directory(dir_ / "folder");
  std::set<std::u16string> kept = Listing(dir_);
  kept.erase(u"file.txt");
  struct Case {
    std::u16string name;
    bool erased;
    const char* why;
  } const cases[] = {
      {u"", false, "the empty text"},
      {At("file.txt"), true, "a file"},
      {At("file.txt"), false, "the same file again: it is gone"},
      {At("missing.txt"), false, "nothing there"},
      {At("nofolder/file.txt"), false, "the folder does not exist"},
      {At("folder"), false, "a folder"},
      {At("folder/"), false, "a path that names no file"},
      {At(std::string(300, 'n')), false, "a name too long"},
      {At("a") + u"\0b"s, false, "a NUL does not cut the path short"},
      {At("b") + u"\xD800", false, "a lone surrogate does not become U+FFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(MyFunc::EraseFile(c.name), c.erased);
  }
  EXPECT_EQ(Listing(dir_), kept);
}

}  // namespace
