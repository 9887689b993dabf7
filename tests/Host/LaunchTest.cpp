// What a run in cmd (on Windows, or Wine's under Wine) came to, from its error level and what it
// printed: the programs that cmd found nowhere and the crashes, in the words of cmd and of Wine.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Launch.h"
#include "MyFunc.h"
#include "TextFile.h"

namespace {

std::string Cp932(const std::u16string& text) {
  return MyFunc::EncodeCodePage(text, MyFunc::CodePage::Cp932);
}

TEST(Launch, CmdsErrorLevelAndWordsSayWhatTheRunCameTo) {
  const struct {
    const char* what;
    std::optional<std::string> status;
    std::u16string output;
    int level;
    std::vector<std::string> notFound;
    uint32_t crashCode;
    std::string crashWhat;
  } cases[] = {
      {"a good run", "0\r\n", u"moved 8 entities\r\n", 0, {}, 0, ""},
      {"the tool's own status", "125\r\n", u"", 125, {}, 0, ""},
      {"not found, in Wine's Japanese",
       "9009\r\n",
       u"\"Z:\\t\\missing.exe\" を内部または外部コマンド、バッチ "
       u"スクリプトとして認識できません。\r\n",
       9009,
       {"\"Z:\\t\\missing.exe\""},
       0,
       ""},
      {"not found, in Windows' English",
       "1\r\n",
       u"'tool.exe' is not recognized as an internal or external command,\r\noperable program or "
       u"batch file.\r\n",
       1,
       {"\"tool.exe\""},
       0,
       ""},
      {"not found, and nothing said", "9009\r\n", u"", 9009, {"\"(a program)\""}, 0, ""},
      {"a crash, with Wine's words",
       "-1073741819\r\n",
       u"wine: Unhandled page fault on write access to 0000000000000000 at address 0140001549 "
       u"(thread 0110), starting debugger...\r\n",
       -1073741819,
       {},
       0xC0000005,
       "access violation; page fault on write access to 0000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Host::TLaunched out;
    Host::detail::TakeCmdResult(out, c.status, Cp932(c.output));
    EXPECT_TRUE(out.ran);
    EXPECT_TRUE(out.statusKnown);
    EXPECT_EQ(out.status, c.level);
    EXPECT_EQ(out.output, MyFunc::Utf16ToUtf8(c.output)) << "cmd's code page 932, decoded";
    EXPECT_EQ(out.notFound, c.notFound);
    if (c.crashCode == 0) {
      EXPECT_TRUE(out.crashes.empty());
    } else {
      ASSERT_EQ(out.crashes.size(), 1u);
      EXPECT_EQ(out.crashes[0].code, c.crashCode);
      EXPECT_EQ(out.crashes[0].what, c.crashWhat);
    }
  }
  // No status file: cmd was stopped (the time-out) or never wrote it.
  Host::TLaunched stopped;
  Host::detail::TakeCmdResult(stopped, std::nullopt, "");
  EXPECT_FALSE(stopped.statusKnown);
}

}  // namespace
