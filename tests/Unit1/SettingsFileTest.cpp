// The settings file: what each line means, how every encoding reads, the exact bytes written,
// and that a failed write leaves the previous file as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "MyFunc.h"
#include "TempDir.h"
#include "TextFile.h"
#include "Unit1.h"

namespace fs = std::filesystem;
using tovrin_test::ReadBytes;
using tovrin_test::WriteBytes;
using TempFolder = tovrin_test::TempDir;
using Unit1::TForm1;

namespace {

// Checks OpenDatFile and SaveDatFile through real files, each case in a fresh temporary folder.
// Reading cases put raw bytes on disk, load them into a JunkForm and compare its fields with a
// Fields record; writing cases go the other way, compare the file byte by byte and then load it
// again. The failure cases make one step of a save fail through a hook that reads the global
// g_failing, so that global is set before the hook goes in and the hook is removed afterwards.
const std::string kBom = "\xEF\xBB\xBF";

// Puts the mark FF FE first, then each code unit with its low byte first: 太 (U+592A) becomes 2A
// 59. A character outside the BMP arrives as two units and is written as two.
std::string Utf16LE(std::u16string_view text) {
  std::string s = "\xFF\xFE";
  for (char16_t c : text) {
    s += static_cast<char>(c & 0xFF);
    s += static_cast<char>(c >> 8);
  }
  return s;
}
// The same units with the high byte first, after the mark FE FF: 太 (U+592A) becomes 59 2A.
std::string Utf16BE(std::u16string_view text) {
  std::string s = "\xFE\xFF";
  for (char16_t c : text) {
    s += static_cast<char>(c >> 8);
    s += static_cast<char>(c & 0xFF);
  }
  return s;
}

// Values and presets longer than a machine word (the text layer reads and writes ASCII several
// bytes at a time), the last preset ending in characters outside ASCII, as the ASCII part of a file
// and as the whole file in UTF-8 with its mark.
const std::string kLongAscii =
    "-1234567\r\n12345678\r\n-0.3\r\n-123456789.125\r\n2147483647\r\n-2147483648\r\n30000\r\n3\r\n"
    "12345678\r\nC=1 L=1 W=10\r\nC=10 L=19 W=30000 ";
// Must stay below kBom and kLongAscii, because objects at namespace scope in one file are
// initialised in the order of their definitions. The six bytes are 太線, three for each character;
// they continue the last preset, which kLongAscii leaves open after a space.
const std::string kLongUtf8 = kBom + kLongAscii + "\xE5\xA4\xAA\xE7\xB7\x9A\r\n";

std::u16string Widened(std::string_view ascii) {
  std::u16string out;
  // The step through unsigned char keeps a byte from 0x80 up from being sign-extended where char
  // is signed. One byte gives one unit, so the result is right for ASCII only.
  for (char c : ascii) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

struct Fields {
  int32_t left, top;
  double lx, ly;
  int32_t col, ltp, wid;
  std::vector<std::u16string> presets;
};
const Fields kDefaults = {50, 50, 0.0, 0.0, 0, 0, -1, {}};
const Fields kLongFields = {
    -1234567,  12345678,  -0.3,  -123456789.125,
    INT32_MAX, INT32_MIN, 30000, {u"12345678", u"C=1 L=1 W=10", u"C=10 L=19 W=30000 太線"}};

// Reals are compared exactly, without a tolerance. The checks are not fatal, so one run reports
// every field that differs.
void ExpectFields(const TForm1& f, const Fields& want) {
  EXPECT_EQ(f.Left, want.left);
  EXPECT_EQ(f.Top, want.top);
  EXPECT_EQ(f.LastPx, want.lx);
  EXPECT_EQ(f.LastPy, want.ly);
  EXPECT_EQ(f.col, want.col);
  EXPECT_EQ(f.ltp, want.ltp);
  EXPECT_EQ(f.wid, want.wid);
  EXPECT_EQ(f.ListBox1, want.presets);
}

// A form whose settings file is tovrin.dat in the folder, with every field set to something that
// no case expects, so that a value left over instead of read or defaulted shows.
struct JunkForm : TForm1 {
  explicit JunkForm(const TempFolder& t) : TForm1(t.U16("tovrin"), {u"/R0"}) {
    DatFile = t.U16("tovrin.dat");
    Left = Top = 999;
    LastPx = LastPy = 999.0;
    col = ltp = wid = 999;
    ListBox1 = {u"junk"};
  }
};

struct ReadCase {
  const char* why;
  // A std::string, not a C string, because the UTF-16 cases hold zero bytes: the digit 3 in
  // little-endian is 33 00.
  std::string bytes;
  Fields want;
};

TEST(OpenDatFile, ReadsEveryLineLengthAndEncoding) {
  const ReadCase cases[] = {
      {"an empty file: every default", "", kDefaults},
      {"only the mark", kBom, kDefaults},
      {"three lines: position and x of the last end point",
       "10\r\n20\r\n1.5\r\n",
       {10, 20, 1.5, 0.0, 0, 0, -1, {}}},
      {"seven lines, no final break",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7",
       {1, 2, 3.0, 4.0, 5, 6, 7, {}}},
      {"line 8 says 5 but two presets follow: two",
       kBom +
           "50\r\n60\r\n-2.5\r\n1E-5\r\n10\r\n19\r\n25\r\n5\r\nC=3 L=0 W=25\r\nC=10 L=10 W=15\r\n",
       {50, 60, -2.5, 1e-5, 10, 19, 25, {u"C=3 L=0 W=25", u"C=10 L=10 W=15"}}},
      {"line 8 says 0 but three presets follow: three",
       "50\r\n50\r\n0\r\n0\r\n0\r\n0\r\n-1\r\n0\r\na\r\nb\r\nc\r\n",
       {50, 50, 0.0, 0.0, 0, 0, -1, {u"a", u"b", u"c"}}},
      {"line 8 is not read even when it is no number",
       "50\r\n50\r\n0\r\n0\r\n0\r\n0\r\n-1\r\nxyz\r\nC=1 L=1 W=\r\n",
       {50, 50, 0.0, 0.0, 0, 0, -1, {u"C=1 L=1 W="}}},
      {"empty lines among the presets are entries; a final break adds none",
       "50\r\n50\r\n0\r\n0\r\n0\r\n0\r\n-1\r\n3\r\n\r\n C=1 \r\n\r\n",
       {50, 50, 0.0, 0.0, 0, 0, -1, {u"", u" C=1 ", u""}}},
      {"texts that are no numbers read as 0 (width too, not -1)",
       "12 \r\n 13\r\n1,5\r\n.5\r\n1.0\r\nabc\r\n\r\n",
       {0, 13, 0.0, 0.5, 0, 0, 0, {}}},
      {"positions outside the screen and indexes beyond the lists are taken as read",
       "-3000\r\n20000\r\n0\r\n0\r\n500\r\n-7\r\n99999\r\n",
       {-3000, 20000, 0.0, 0.0, 500, -7, 99999, {}}},
      {"lone LF and lone CR end lines too",
       "1\n2\r3\r\n4\n5\r6\n7\n0\nC=1 L=2 W=3\r",
       {1, 2, 3.0, 4.0, 5, 6, 7, {u"C=1 L=2 W=3"}}},
      {"no mark: the ANSI code page (CP932 here)",
       "1\r\n2\r\n0\r\n0\r\n0\r\n0\r\n-1\r\n1\r\n\x91\xBE\x90\xFC C=2 L=1 W=50\r\n",
       {1, 2, 0.0, 0.0, 0, 0, -1, {u"太線 C=2 L=1 W=50"}}},
      {"UTF-8 with its mark",
       kBom + "1\r\n2\r\n0\r\n0\r\n0\r\n0\r\n-1\r\n1\r\n\xE5\xA4\xAA\xE7\xB7\x9A C=2\r\n",
       {1, 2, 0.0, 0.0, 0, 0, -1, {u"太線 C=2"}}},
      {"UTF-16 little-endian with its mark",
       Utf16LE(u"3\r\n4\r\n0.25\r\n-8\r\n2\r\n11\r\n30\r\n1\r\n太線 C=2\r\n"),
       {3, 4, 0.25, -8.0, 2, 11, 30, {u"太線 C=2"}}},
      {"UTF-16 big-endian with its mark",
       Utf16BE(u"3\r\n4\r\n0.25\r\n-8\r\n2\r\n11\r\n30\r\n1\r\n太線 C=2\r\n"),
       {3, 4, 0.25, -8.0, 2, 11, 30, {u"太線 C=2"}}},
      {"long lines, UTF-8 with its mark", kLongUtf8, kLongFields},
      {"long lines, ANSI", kLongAscii + "\x91\xBE\x90\xFC\r\n", kLongFields},
      {"long lines, UTF-16 little-endian with its mark", Utf16LE(Widened(kLongAscii) + u"太線\r\n"),
       kLongFields},
      {"long lines, UTF-16 big-endian with its mark", Utf16BE(Widened(kLongAscii) + u"太線\r\n"),
       kLongFields},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.why);
    TempFolder t;
    // The name must be the one that JunkForm puts in DatFile; under another name, the form would
    // find no file and show only defaults.
    WriteBytes(t.path() / "tovrin.dat", c.bytes);
    JunkForm f(t);
    f.OpenDatFile();
    ExpectFields(f, c.want);
  }
}

TEST(OpenDatFile, NoFileOrAFolderInItsPlaceGivesTheDefaults) {
  TempFolder t;
  JunkForm none(t);
  none.OpenDatFile();
  ExpectFields(none, kDefaults);

  // Now the path exists but cannot be read as a file, so a check for existence alone would not be
  // enough.
  fs::create_directory(t.path() / "tovrin.dat");
  JunkForm folder(t);
  folder.OpenDatFile();
  ExpectFields(folder, kDefaults);
}

struct WriteCase {
  const char* why;
  Fields fields;
  std::string want;
  // 0.1 + 0.2 is not the same double as 0.3, but is written as "0.3" and so comes back as 0.3.
  // LastPy has no such member, so a row's ly must survive fifteen digits unchanged.
  double lxBack;  // LastPx as the next run reads it: what fifteen digits keep
};

TEST(SaveDatFile, WritesUtf8WithMarkAndCrLfLineByLine) {
  const WriteCase cases[] = {
      {"the first run's file", kDefaults, kBom + "50\r\n50\r\n0\r\n0\r\n0\r\n0\r\n-1\r\n0\r\n",
       0.0},
      {"reals in the general format with '.'; the count before the presets",
       {-3000, 20000, 0.1 + 0.2, 1e-5, 10, 19, 30000, {u"C=3 L=0 W=25", u"", u"abc"}},
       kBom +
           "-3000\r\n20000\r\n0.3\r\n1E-5\r\n10\r\n19\r\n30000\r\n3\r\nC=3 L=0 W=25\r\n\r\nabc\r\n",
       0.3},
      {"fifteen digits at most",
       {50, 50, 2.0 / 3.0, -123456.789, 0, 0, -1, {}},
       kBom + "50\r\n50\r\n0.666666666666667\r\n-123456.789\r\n0\r\n0\r\n-1\r\n0\r\n",
       0.666666666666667},
      {"presets in any script",
       {50, 50, 0.0, 0.0, 0, 0, -1, {u"太線 C=2 L=1 W=50", u"𝄞"}},
       kBom + "50\r\n50\r\n0\r\n0\r\n0\r\n0\r\n-1\r\n2\r\n\xE5\xA4\xAA\xE7\xB7\x9A C=2 L=1 W=50\r\n"
              "\xF0\x9D\x84\x9E\r\n",
       0.0},
      {"values and presets longer than a machine word", kLongFields, kLongUtf8, -0.3},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.why);
    TempFolder t;
    TForm1 f(t.U16("tovrin"), {u"/R0"});
    f.DatFile = t.U16("tovrin.dat");
    f.Left = c.fields.left;
    f.Top = c.fields.top;
    f.LastPx = c.fields.lx;
    f.LastPy = c.fields.ly;
    f.col = c.fields.col;
    f.ltp = c.fields.ltp;
    f.wid = c.fields.wid;
    f.ListBox1 = c.fields.presets;
    EXPECT_TRUE(f.SaveDatFile());
    EXPECT_EQ(ReadBytes(t.path() / "tovrin.dat"), c.want);

    // And it reads back to the same fields.
    JunkForm back(t);
    back.OpenDatFile();
    Fields want = c.fields;
    // Only the x value may lose digits on the way; all other fields must return exactly.
    want.lx = c.lxBack;
    ExpectFields(back, want);
  }
}

// ---- A settings file that cannot be written ----

const std::string kPrevious =
    kBom + "10\r\n20\r\n1\r\n2\r\n3\r\n4\r\n5\r\n2\r\nC=1 L=1 W=1\r\nC=2 L=2 W=2\r\n";

// FailAt is given nothing but the current step, so the step that is to fail reaches it through
// this variable.
MyFunc::FileStep g_failing;
bool FailAt(MyFunc::FileStep step) {
  return step == g_failing;
}

// Gives each case a readable name ending such as "/Open". GoogleTest needs these to be unique and
// made of letters, digits or underscores, so a new step needs its own name here as well as an
// entry in the list of values below.
std::string StepName(const ::testing::TestParamInfo<MyFunc::FileStep>& info) {
  switch (info.param) {
    case MyFunc::FileStep::Open:
      return "Open";
    case MyFunc::FileStep::Write:
      return "Write";
    case MyFunc::FileStep::Flush:
      return "Flush";
    case MyFunc::FileStep::Move:
      return "Move";
  }
  return "Unknown";
}

class FileFault : public ::testing::TestWithParam<MyFunc::FileStep> {
 protected:
  // Runs even when a test body ends early. A hook left in place would make saves in later tests of
  // this program fail.
  void TearDown() override { MyFunc::SetFileFaultHookForTesting(nullptr); }
};

TEST_P(FileFault, LeavesThePreviousSettingsFileAsItWas) {
  TempFolder t;
  WriteBytes(t.path() / "tovrin.dat", kPrevious);
  TForm1 f(t.U16("tovrin"), {u"/R0"});
  f.DatFile = t.U16("tovrin.dat");
  f.OpenDatFile();
  // Differs from the 1 in the file, so a save that went through would show in the byte comparison.
  f.LastPx = 77.0;
  f.ListBox1.clear();  // a change that must not reach the file either

  g_failing = GetParam();
  MyFunc::SetFileFaultHookForTesting(&FailAt);
  EXPECT_FALSE(f.SaveDatFile());
  // Removed before the checks, so that the second form reads without an injected fault.
  MyFunc::SetFileFaultHookForTesting(nullptr);

  // Deleting it, as a plain write-or-delete would, throws the user's presets away.
  EXPECT_EQ(ReadBytes(t.path() / "tovrin.dat"), kPrevious);
  // No temporary file is left behind.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(t.path()))
    names.push_back(e.path().filename().string());
  // The whole listing is compared, so a leftover under any name fails the test. With a single
  // entry expected, the unspecified order of the directory iterator does not matter.
  EXPECT_EQ(names, std::vector<std::string>{"tovrin.dat"});

  // The next run still finds the presets.
  JunkForm next(t);
  next.OpenDatFile();
  EXPECT_EQ(next.ListBox1, (std::vector<std::u16string>{u"C=1 L=1 W=1", u"C=2 L=2 W=2"}));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, FileFault,
                         ::testing::Values(MyFunc::FileStep::Open, MyFunc::FileStep::Write,
                                           MyFunc::FileStep::Flush, MyFunc::FileStep::Move),
                         StepName);

TEST(SaveDatFile, AFolderInThePlaceOfTheFileStaysWithItsContents) {
  TempFolder t;
  fs::create_directory(t.path() / "tovrin.dat");
  // The content matters: a plain remove deletes an empty folder but refuses a full one, so an
  // empty folder would test less.
  WriteBytes(t.path() / "tovrin.dat" / "keep.txt", "keep");
  TForm1 f(t.U16("tovrin"), {u"/R0"});
  f.DatFile = t.U16("tovrin.dat");
  EXPECT_FALSE(f.SaveDatFile());
  EXPECT_TRUE(fs::is_directory(t.path() / "tovrin.dat"));
  EXPECT_EQ(ReadBytes(t.path() / "tovrin.dat" / "keep.txt"), "keep");
}

TEST(SaveDatFile, AMissingFolderIsNotCreated) {
  TempFolder t;
  TForm1 f(t.U16("tovrin"), {u"/R0"});
  // The folder "gone" is never made, so the save has nowhere to write and must report false.
  f.DatFile = t.U16("gone/tovrin.dat");
  EXPECT_FALSE(f.SaveDatFile());
  EXPECT_FALSE(fs::exists(t.path() / "gone"));
}

TEST(SaveDatFile, ReplacesAnOlderFileCompletely) {
  TempFolder t;
  // A longer older file: nothing of its tail may survive when the presets are deleted.
  WriteBytes(t.path() / "tovrin.dat", kPrevious + std::string(4096, 'x'));
  TForm1 f(t.U16("tovrin"), {});
  f.DatFile = t.U16("tovrin.dat");
  f.OpenDatFile();
  // The 4096 x's have no line break, so they read as one more preset after the two in kPrevious.
  // This shows that the long tail was really loaded; without that, the comparison at the end would
  // prove little.
  ASSERT_EQ(f.ListBox1.size(), 3u);
  f.ListBox1.clear();
  EXPECT_TRUE(f.SaveDatFile());
  EXPECT_EQ(ReadBytes(t.path() / "tovrin.dat"),
            kBom + "10\r\n20\r\n1\r\n2\r\n3\r\n4\r\n5\r\n0\r\n");
}

}  // namespace
