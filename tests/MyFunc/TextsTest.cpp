// Text routines: 0-based, UTF-16 code units, indexes clipped instead of failing; and the Escape
// key.
#include <gtest/gtest.h>

#include "MyFunc.h"

using namespace MyFunc;

namespace {

TEST(TextRoutines, FindInTakesTheTextToFindFirst) {
  EXPECT_EQ(FindIn(u" L=", u"C=3 L=5 W="), 3);
  EXPECT_EQ(FindIn(u"", u"abc"), -1);
  EXPECT_EQ(FindIn(u"a", u""), -1);
  EXPECT_EQ(FindIn(u"abc", u"ab"), -1);
  EXPECT_EQ(FindIn(u"b", u"abcb"), 1);
  EXPECT_EQ(FindIn(u"B", u"abc"), -1);  // case-sensitive
}

TEST(TextRoutines, TextFromAndTextMidClipTheirIndexes) {
  EXPECT_EQ(TextFrom(u"abc", 5), u"");
  EXPECT_EQ(TextFrom(u"abc", 3), u"");
  EXPECT_EQ(TextFrom(u"abc", -2), u"abc");
  EXPECT_EQ(TextFrom(u"abc", 1), u"bc");
  EXPECT_EQ(TextMid(u"abc", -1, 2), u"ab");  // the count is not reduced by the clipped start
  EXPECT_EQ(TextMid(u"abc", 1, 10), u"bc");
  EXPECT_EQ(TextMid(u"abc", 1, 0), u"");
  EXPECT_EQ(TextMid(u"abc", 1, -1), u"");
  EXPECT_EQ(TextMid(u"abc", 3, 1), u"");
  EXPECT_EQ(TextLen(u"線色1"), 3);
  EXPECT_EQ(TextLen(u"\U0001F600"), 2);  // a surrogate pair is two units
  EXPECT_EQ(CharAt(u"abc", 1), u"b");
}

TEST(TextRoutines, StripBlanksRemovesBlanksIdeographicSpacesAndControls) {
  EXPECT_EQ(StripBlanks(u" \u3000\t \u3000"), u"");
  EXPECT_EQ(StripBlanks(u"\u00A0"), u"\u00A0");  // a no-break space stays
  EXPECT_EQ(StripBlanks(u" a b\r\n\u3000c\x1F"), u"abc");
  EXPECT_EQ(StripBlanks(u"\x7F"), u"\x7F");
}

TEST(TextRoutines, OneLineTurnsEveryRunOfControlsIntoOneBlank) {
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"x\r\n0 0 500 500\r\nx.dat", u"x 0 0 500 500 x.dat"},  // CR LF is one run
      {u"a\rb\nc\td", u"a b c d"},
      {u"\n\nlead", u" lead"},
      {u"trail\r", u"trail "},
      {std::u16string(u"a\0\x1F b", 5),
       u"a  b"},  // NUL and unit separator, then a blank of its own
      {u"線 \u3000\x7F ok", u"線 \u3000\x7F ok"},  // blanks and DEL are no line breaks: kept
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(OneLine(c.in), c.out);
}

TEST(TextRoutines, NarrowCharsAndSurrogates) {
  struct Case {
    char16_t unit;
    bool narrow;
    int surrogate;
  } cases[] = {
      {u' ', true, 0},    {u'~', true, 0},    {0x7F, false, 0},   {0x1F, false, 0},
      {0xFF60, false, 0}, {0xFF61, true, 0},  {0xFF9F, true, 0},  {0xFFA0, false, 0},
      {0x3000, false, 0}, {0xD800, false, 1}, {0xDBFF, false, 1}, {0xDC00, false, 2},
      {0xDFFF, false, 2}, {0xE000, false, 0},
  };
  for (const auto& c : cases) {
    const std::u16string s(1, c.unit);
    EXPECT_EQ(IsNarrowChar(s), c.narrow) << std::hex << static_cast<int>(c.unit);
    EXPECT_EQ(SurrogateKind(s), c.surrogate) << std::hex << static_cast<int>(c.unit);
  }
  EXPECT_FALSE(IsNarrowChar(u""));
  EXPECT_EQ(SurrogateKind(u""), 0);
}

TEST(EscPressed, FalseWithoutAKeyboardAndHeldDownThroughTheSeam) {
#ifndef _WIN32
  EXPECT_FALSE(EscPressed());
#endif
  SetEscapeKeyStateForTesting([] { return true; });
  EXPECT_TRUE(EscPressed());
  SetEscapeKeyStateForTesting(nullptr);
#ifndef _WIN32
  EXPECT_FALSE(EscPressed());
#endif
}

}  // namespace
