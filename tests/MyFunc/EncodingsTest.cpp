// The strict conversions: a text either converts whole or is refused at the first byte or unit
// that fails, for what a tool author hands the host and must not be repaired behind their back.
#include <gtest/gtest.h>

#include <string>

#include "TextFile.h"

namespace {

using MyFunc::CodePage;

TEST(StrictEncodings, Cp932DecodesWholeOrNamesTheFirstBadByte) {
  const struct {
    const char* why;
    std::string bytes;
    bool ok;
    std::u16string text;
    std::size_t bad;
  } cases[] = {
      {"ASCII", "REM #jww", true, u"REM #jww", 0},
      {"Japanese", "\x90\xFC\x82\xCC\x8D\xEC\x90\x7D", true, u"線の作図", 0},
      {"a trail byte in the ASCII range", "\x83\x5C", true, u"ソ", 0},
      {"half-width katakana", "\xB1", true, u"\uFF71", 0},
      {"a lead byte cut off at the end", "ab\x90", false, u"", 2},
      {"a lead byte before a blank", "a\x90 b", false, u"", 1},
      {"a byte that starts nothing", "x\xA0", false, u"", 1},
      // E7 B7 happens to be a pair of code page 932; 9A then starts one that never ends.
      {"UTF-8 read as code page 932", "\xE7\xB7\x9A", false, u"", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::u16string text = u"unchanged";
    std::size_t bad = 99;
    EXPECT_EQ(MyFunc::DecodeCodePageStrict(c.bytes, CodePage::Cp932, text, bad), c.ok);
    if (c.ok) {
      EXPECT_EQ(text, c.text);
    } else {
      EXPECT_EQ(bad, c.bad);
      EXPECT_EQ(text, u"unchanged");
    }
  }
}

TEST(StrictEncodings, Cp932EncodesOnlyCharactersThatComeBackAsThemselves) {
  const struct {
    const char* why;
    std::u16string text;
    bool ok;
    std::string bytes;
    std::size_t bad;
  } cases[] = {
      {"Japanese", u"REM 線の作図", true, "REM \x90\xFC\x82\xCC\x8D\xEC\x90\x7D", 0},
      {"no form at all", u"ab\u00E9", false, "", 2},
      {"a character outside the plane, one surrogate pair", u"x\U00020BB7y", false, "", 1},
      {"a lone surrogate", u"a\xD800", false, "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::string bytes = "unchanged";
    std::size_t bad = 99;
    EXPECT_EQ(MyFunc::EncodeCodePageStrict(c.text, CodePage::Cp932, bytes, bad), c.ok);
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes);
    } else {
      EXPECT_EQ(bad, c.bad);
      EXPECT_EQ(bytes, "unchanged");
    }
  }
  // The lossy form writes what it can and "?" for the rest.
  EXPECT_EQ(MyFunc::EncodeCodePage(u"線\u00E9", CodePage::Cp932), "\x90\xFC?");
  EXPECT_EQ(MyFunc::DecodeCodePage("\x90\xFC\xA0", CodePage::Cp932), u"線\uFFFD");
}

TEST(StrictEncodings, Utf8RefusesWhatTheReplacingDecoderReplaces) {
  const struct {
    const char* why;
    std::string bytes;
    std::size_t bad;  // npos: valid
    std::u16string text;
  } cases[] = {
      {"valid, every length", "a\xC3\xA9\xE7\xB7\x9A\xF0\xA0\xAE\xB7", std::string::npos,
       u"aé線\U00020BB7"},
      {"cut short", "ab\xE7\xB7", 2, u""},
      {"an overlong slash", "\xC0\xAF", 0, u""},
      {"a surrogate in UTF-8 form", "x\xED\xA0\x80", 1, u""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0, u""},
      {"a continuation byte alone", "\x80", 0, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::u16string text;
    std::size_t bad = 99;
    const bool ok = MyFunc::DecodeUtf8Strict(c.bytes, text, bad);
    EXPECT_EQ(ok, c.bad == std::string::npos);
    if (ok) {
      EXPECT_EQ(text, c.text);
      // The replacing decoder agrees on every valid text.
      EXPECT_EQ(MyFunc::DecodeText(c.bytes, MyFunc::TextEncoding::Utf8), c.text);
    } else {
      EXPECT_EQ(bad, c.bad);
      EXPECT_NE(MyFunc::DecodeText(c.bytes, MyFunc::TextEncoding::Utf8).find(u'\uFFFD'),
                std::u16string::npos);
    }
  }
}

}  // namespace
