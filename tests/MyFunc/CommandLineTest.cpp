// The program's parameters as UTF-16 (ParamStr). The Windows half, which reads the system's
// UTF-16 command line instead of argv, is run end to end by the Windows stage: the example tool
// in a folder whose name the ANSI code page cannot hold.
#include <gtest/gtest.h>

#include <string>

#include "MyFunc.h"

namespace {

#ifndef _WIN32
TEST(CommandLine, ParametersAreThePathsOfTheirBytes) {
  char prog[] = "tool";
  char ascii[] = "JWC_TEMP.TXT";
  char utf8[] = "\xE5\x9B\xB3\xE9\x9D\xA2/a b.txt";  // 図面/a b.txt
  char cp932[] = "\x90\xFC.txt";                     // 線.txt in CP932: no UTF-8
  char* argv[] = {prog, ascii, utf8, cp932, nullptr};
  const int argc = 4;
  EXPECT_EQ(MyFunc::ParamStr(argc, argv, 1), u"JWC_TEMP.TXT");
  EXPECT_EQ(MyFunc::ParamStr(argc, argv, 2), u"図面/a b.txt");
  // Each byte that is no UTF-8 stays a unit of its own, so the text names the same file.
  EXPECT_EQ(MyFunc::ParamStr(argc, argv, 3), std::u16string(u"\xDC90\xDCFC.txt"));
  for (int n : {0, -1, 4, 5}) EXPECT_EQ(MyFunc::ParamStr(argc, argv, n), u"") << n;
  EXPECT_EQ(MyFunc::ParamStr(argc, nullptr, 1), u"");
}
#endif

}  // namespace
