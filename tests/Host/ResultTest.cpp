// What the host takes back from the exchange file after a run, read through the library's
// classifier of records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures.h"
#include "Result.h"

namespace {

using host_test::CodesOf;

std::string Cp932(const std::u16string& text) {
  std::string b;
  std::size_t bad = 0;
  EXPECT_TRUE(MyFunc::EncodeCodePageStrict(text, MyFunc::CodePage::Cp932, b, bad));
  return b;
}

TEST(Result, NotExecutedWhenHqIsLeftOrTheFileIsGone) {
  EXPECT_TRUE(Host::ReadResult(std::string("hq\r\nlg2\r\nhp1 0 0\r\n")).notExecuted);
  const Host::TResult gone = Host::ReadResult(std::nullopt);
  EXPECT_TRUE(gone.notExecuted);
  EXPECT_EQ(CodesOf(gone.findings), std::vector<std::string>{"0:X10"});
  const Host::TResult late = Host::ReadResult(std::string("lg2\r\nhq\r\n"));
  EXPECT_FALSE(late.notExecuted);
  EXPECT_EQ(CodesOf(late.findings), std::vector<std::string>{"2:X08"});
}

TEST(Result, EveryRecordTheHostCannotTakeIsNamedWithItsLineAndCode) {
  const std::string file = Cp932(
      u"lg2\r\nly5\r\nlc3\r\nlt1\r\nlw2\r\n0 0 100 50\r\nci 1 2 NAN\r\nci 1 2 abc\r\nzz 1 2\r\n"
      u"lgZ\r\nhp1 0 0\r\nmsg\r\n0 0 3 4\r\ncs 1 2 1 0 \"\r\n何でも ある\r\n1e999 0 1 1\r\npt 1 2 "
      u"3 4 x\r\n"
      u"h#メモ\r\nhe線がありません\r\nhd\r\n");
  const Host::TResult r = Host::ReadResult(file + "\x85\x40\r\n0 0 1 1\r\n");
  EXPECT_FALSE(r.notExecuted);
  EXPECT_EQ(CodesOf(r.findings), (std::vector<std::string>{
                                     "7:X05",   // NAN
                                     "8:X04",   // abc
                                     "9:X03",   // an unknown key
                                     "10:X06",  // Z is no hexadecimal digit
                                     "11:X07",  // the host's own input
                                     "16:X05",  // out of the range of doubles
                                     "17:X04",  // a mark's code
                                     "21:X02",  // no code page 932
                                 }))
      << Host::FindingsText(r.findings);
  EXPECT_EQ(r.notes, (std::vector<std::u16string>{u"メモ"}));
  EXPECT_EQ(r.errors, (std::vector<std::u16string>{u"線がありません"}));
  EXPECT_TRUE(r.deletesSelection);
  EXPECT_EQ(r.encoding, "code page 932");
  // What the host draws is read from the records it takes: neither NAN nor abc is a circle.
  for (const std::u16string& line : r.drawn)
    EXPECT_EQ(line.find(u"ci 1 2"), std::u16string::npos) << MyFunc::Utf16ToUtf8(line);
  EXPECT_NE(std::find(r.drawn.begin(), r.drawn.end(), u"0 0 1 1"), r.drawn.end());

  const Host::TResult utf8 =
      Host::ReadResult(std::string("\xEF\xBB\xBF"
                                   "h#\xE3\x83\xA1\xE3\x83\xA2\r\n"));
  EXPECT_EQ(utf8.notes, (std::vector<std::u16string>{u"メモ"}));
  EXPECT_EQ(utf8.encoding, "UTF-8 with a byte-order mark");
  EXPECT_EQ(CodesOf(Host::ReadResult(std::string("\xFF\xFEh\0q\0", 6)).findings),
            std::vector<std::string>{"0:X01"});
}

}  // namespace
