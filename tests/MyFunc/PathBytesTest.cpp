// Paths of the system as bytes: every byte path maps onto UTF-16 and back to the same bytes, so a
// folder named in another encoding than UTF-8 (CP932 from an old archive) is still found.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "TextFile.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "TempDir.h"
#endif

namespace {

std::string Hex(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    static const char digits[] = "0123456789ABCDEF";
    s += digits[c >> 4];
    s += digits[c & 15];
    s += ' ';
  }
  return s;
}

std::string RoundTrip(const std::string& bytes) {
  std::string back = "(refused)";
  MyFunc::PathToBytes(MyFunc::PathFromBytes(bytes), back);
  return back;
}

TEST(PathBytes, EveryByteStringComesBackAsItWas) {
  // Every string of one and two bytes (NUL aside: no path holds it), and random ones of up to
  // twelve bytes weighted towards the bytes of multi-byte sequences.
  for (int a = 1; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    ASSERT_EQ(RoundTrip(one), one) << Hex(one);
    for (int b = 1; b < 256; ++b) {
      const std::string two = one + static_cast<char>(b);
      ASSERT_EQ(RoundTrip(two), two) << Hex(two);
    }
  }
  std::mt19937 random(7);
  const unsigned char pool[] = {'a',  '/',  0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC2, 0xDF,
                                0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0xC0, 0x82, 0x5C};
  for (int i = 0; i < 200000; ++i) {
    std::string s(1 + random() % 12, ' ');
    for (char& c : s) c = static_cast<char>(pool[random() % sizeof pool]);
    ASSERT_EQ(RoundTrip(s), s) << Hex(s);
  }
}

TEST(PathBytes, ValidUtf8ReadsAsTextAndOtherBytesAsEscapes) {
  const struct {
    const char* why;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"ASCII", "/opt/tovrin", u"/opt/tovrin"},
      {"UTF-8", "/home/\xE5\x9B\xB3\xE9\x9D\xA2/\xF0\xA0\xAE\xB7", u"/home/図面/𠮷"},
      // 図面 in CP932: 90 7D 96 CA. 7D is "}" in any case; the others are no UTF-8.
      {"CP932", "/\x90\x7D\x96\xCA/tovrin", u"/\xDC90}\xDC96\xDCCA/tovrin"},
      {"a surrogate in UTF-8 form", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
      {"an overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
      {"cut short", "a\xE5\x9B", u"a\xDCE5\xDC9B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(MyFunc::PathFromBytes(c.bytes), c.text);
    std::string back;
    ASSERT_TRUE(MyFunc::PathToBytes(c.text, back));
    EXPECT_EQ(back, c.bytes);
  }
}

TEST(PathBytes, TextsThatNoBytePathGivesAreRefused) {
  const std::u16string refused[] = {
      std::u16string(u"a\0b", 3),  // a NUL would cut the path short
      u"\xD800",                   // a lone high surrogate
      u"a\xD83D/b",
      u"\xDC7F",  // a lone low surrogate that stands for no byte (they begin at U+DC80)
      u"\xDC00",
  };
  for (const std::u16string& text : refused) {
    std::string bytes = "unchanged";
    EXPECT_FALSE(MyFunc::PathToBytes(text, bytes));
    EXPECT_EQ(bytes, "unchanged");
  }
}

#ifndef _WIN32
// The file routines take such a path and reach the file of exactly those bytes.
TEST(PathBytes, FilesInAFolderNamedInCp932AreReadWrittenAndDeleted) {
  tovrin_test::TempDir t;
  const std::string folder = t.path().string() + "/\x90\x7D\x96\xCA";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::u16string file = MyFunc::PathFromBytes(folder + "/JWC_TEMP.TXT");

  ASSERT_TRUE(MyFunc::WriteTextFile(file, {u"hp1 1 2"}, false));
  EXPECT_EQ(tovrin_test::ReadBytes(folder + "/JWC_TEMP.TXT"), "hp1 1 2\r\n");
  EXPECT_TRUE(MyFunc::FileThere(file));
  MyFunc::TextEncoding encoding;
  std::vector<std::u16string> lines;
  ASSERT_TRUE(MyFunc::ReadTextFile(file, encoding, lines));
  EXPECT_EQ(lines, std::vector<std::u16string>{u"hp1 1 2"});
  EXPECT_TRUE(MyFunc::SameFile(file, MyFunc::PathFromBytes(folder + "/./JWC_TEMP.TXT")));
  EXPECT_TRUE(MyFunc::EraseFile(file));
  EXPECT_FALSE(MyFunc::FileThere(file));
  EXPECT_EQ(tovrin_test::EntryCount(folder), 0u);
  // The same name decoded the way texts are (invalid bytes as U+FFFD) names another folder.
  EXPECT_FALSE(MyFunc::WriteTextFile(MyFunc::Utf8ToUtf16(folder + "/JWC_TEMP.TXT"), {u"x"}, false));
}

// std::filesystem converts a UTF-16 path itself and throws on the escapes of such bytes; FsPath
// hands it the bytes, so both ways name the same folder, and a path made by std::filesystem comes
// back as the same text.
TEST(PathBytes, FileSystemPathsOfAFolderNamedInLatin1NameIt) {
  tovrin_test::TempDir t;
  const std::string folder = t.path().string() + "/caf\xe9";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::u16string text = MyFunc::PathFromBytes(folder);
  const std::filesystem::path p = MyFunc::FsPath(text);
  EXPECT_TRUE(std::filesystem::is_directory(p));
  EXPECT_EQ(MyFunc::PathText(p / "JWC_TEMP.TXT"), text + u"/JWC_TEMP.TXT");
  EXPECT_EQ(MyFunc::PathForDisplay(text), folder);
  EXPECT_TRUE(MyFunc::FsPath(std::u16string(u"a\0b", 3)).empty());
}
#endif

}  // namespace
