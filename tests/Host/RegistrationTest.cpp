// Registration files read as the host reads them: every broken rule found with its line, legal
// files of every documented form passed, and the host's form made from a UTF-8 source.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Host.h"

namespace {

using Host::TAsk;
using Host::TLevel;

// A registration file for "/R0" as the project writes them, in source form (UTF-8, LF).
const char kGood[] =
    "@REM Tovrin /R0 2点間に線を引く\n"
    "@echo off\n"
    "goto RUN\n"
    "REM #jww\n"
    "REM #cd\n"
    "REM #h0\n"
    "REM #1- 始点を指示 (L)free (R)Read\n"
    "REM #2 終点を指示 (L)free (R)Read\n"
    "REM #e\n"
    ":RUN\n"
    "\"%~dp0tovrin.exe\" /R0\n";

// The host's bytes of a source: code page 932, CR LF.
std::string HostBytes(const std::string& source) {
  std::u16string text;
  std::size_t bad = 0;
  EXPECT_TRUE(Host::DecodeUtf8(source, text, bad));
  std::u16string crlf;
  for (char16_t c : text) {
    if (c == u'\n') crlf += u'\r';
    crlf += c;
  }
  std::string bytes;
  EXPECT_TRUE(Host::EncodeCp932(crlf, bytes, bad));
  return bytes;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// The findings of one level, as "line: text".
std::vector<std::string> Of(const Host::TRegistration& reg, TLevel level) {
  std::vector<std::string> r;
  for (const auto& f : reg.findings)
    if (f.level == level) r.push_back(std::to_string(f.line) + ": " + f.text);
  return r;
}

std::string All(const Host::TRegistration& reg) {
  return Host::FindingsText(reg.findings);
}

TEST(Check, TheProjectsFormPassesAndReadsAsTheHostReadsIt) {
  const auto reg = Host::ReadRegistration("tovrin-R0.bat", HostBytes(kGood));
  EXPECT_TRUE(reg.findings.empty()) << All(reg);
  EXPECT_EQ(reg.memo, u"Tovrin /R0 2点間に線を引く");
  EXPECT_TRUE(reg.jww);
  EXPECT_TRUE(reg.cd);
  ASSERT_EQ(reg.sections.size(), 1u);
  EXPECT_EQ(reg.sections[0].selection, "h0");
  ASSERT_EQ(reg.sections[0].asks.size(), 2u);
  const TAsk& p1 = reg.sections[0].asks[0];
  EXPECT_EQ(p1.kind, TAsk::TKind::Point);
  EXPECT_EQ(p1.PointKey(1), u"hp1-");
  EXPECT_EQ(p1.prompt, u"始点を指示 (L)free (R)Read");
  EXPECT_EQ(reg.sections[0].asks[1].PointKey(2), u"hp2");
  ASSERT_EQ(reg.calls.size(), 1u);
  EXPECT_EQ(reg.calls[0].line, 11);
  EXPECT_EQ(reg.calls[0].program, u"%~dp0tovrin.exe");

  const std::string told = Host::DescribeRegistration(reg);
  EXPECT_NE(told.find("passes (0 errors, 0 warnings)"), std::string::npos) << told;
  EXPECT_NE(told.find("1. point 1 (a rubber band from it to the next): \"始点を指示 (L)free "
                      "(R)Read\"  -> hp1- X Y"),
            std::string::npos)
      << told;
  EXPECT_NE(told.find("calls (line 11): \"%~dp0tovrin.exe\" /R0"), std::string::npos) << told;
}

// What the host refuses or misreads is an error, on the line where it stands.
TEST(Check, EveryBrokenRuleIsAnErrorOnItsLine) {
  const std::string good = HostBytes(kGood);
  struct Case {
    const char* what;
    std::string file;
    int line;
    const char* says;
  } cases[] = {
      {"a byte-order mark", "\xEF\xBB\xBF" + good, 1, "byte-order mark"},
      {"UTF-16", std::string("\xFF\xFE@\0R\0", 6), 0, "UTF-16"},
      {"LF line ends", Replace(good, "\r\n", "\n"), 1, "LF alone"},
      {"a lone CR on line 3", Replace(good, "RUN\r\n", "RUN\r"), 3, "CR alone"},
      {"UTF-8 text", std::string(kGood), 0, "the file is UTF-8"},
      {"bytes that are no code page 932", Replace(good, "RUN\r\n", "RUN\x85\x40\r\n"), 3,
       "no code page 932"},
      {"no #jww", Replace(good, "REM #jww\r\n", ""), 0, "no #jww"},
      {"#h5", Replace(good, "#h0", "#h5"), 6, "unsupported"},
      {"an 11th typed value",
       Replace(good, "REM #e",
               std::string("REM #c a\r\n") + "REM #c b\r\nREM #c c\r\nREM #c d\r\n" +
                   "REM #c e\r\nREM #c f\r\nREM #c g\r\nREM #c h\r\nREM #c i\r\n" +
                   "REM #c j\r\nREM #c k\r\nREM #e"),
       19, "11th typed value"},
      {"a menu of ten items", Replace(good, "REM #h0", "REM #hm M |1|2|3|4|5|6|7|8|9|10|"), 6,
       "more than 9 items"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto reg = Host::ReadRegistration("x.bat", c.file);
    EXPECT_FALSE(reg.Passes());
    const auto errors = Of(reg, TLevel::Error);
    const bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
      return e.rfind(std::to_string(c.line) + ": ", 0) == 0 && e.find(c.says) != std::string::npos;
    });
    EXPECT_TRUE(found) << All(reg);
  }
}

// Legal, but probably not what the author wants: a warning, and the file still passes.
TEST(Check, AdviceIsAWarningAndTheFileStillPasses) {
  const std::string good = kGood;  // each case made into the host's bytes below
  struct Case {
    const char* what;
    std::string file;
    int line;
    const char* says;
  } cases[] = {
      {"no #cd", Replace(good, "REM #cd\n", ""), 0, "no #cd"},
      {"no #h line", Replace(good, "REM #h0\n", ""), 0, "range selection (#h1)"},
      {"no #e", Replace(good, "REM #e\n", ""), 0, "no #e"},
      {"a directive after #e", Replace(good, ":RUN", "REM #3 x\n:RUN"), 10, "after #e"},
      {"#hc away from its #h line", Replace(good, "REM #e", "REM #hc 選択\nREM #e"), 9,
       "directly after the #h line"},
      {"#g1 away from its #h line", Replace(good, "REM #e", "REM #g1\nREM #e"), 9,
       "directly after"},
      {"#0, the origin", Replace(good, "#1- ", "#0 "), 7, "origin"},
      {"a prompt of 51 bytes", Replace(good, "始点を指示 (L)free (R)Read", std::string(51, 'a')), 7,
       "51 bytes"},
      {"a continuation below the last point", Replace(good, "REM #e", "REM #2#\nREM #e"), 9,
       "smaller number"},
      {"a point asked twice", Replace(good, "#2 ", "#1 "), 8, "asked twice"},
      {"start", Replace(good, "\"%~dp0tovrin.exe\"", "start \"\" \"%~dp0tovrin.exe\""), 11,
       "through start"},
      {"an unquoted path", Replace(good, "\"%~dp0tovrin.exe\"", "%~dp0tovrin.exe"), 11,
       "not quoted"},
      {"no program", Replace(good, "\"%~dp0tovrin.exe\" /R0\n", ""), 0, "starts no program"},
      {"%2 without typed values", Replace(good, "exe\" /R0", "exe\" /R0 %2"), 0, "uses %2"},
      {"a DOS directive", Replace(good, "REM #e", "REM #gc\nREM #e"), 9, "DOS version"},
      {"line 1 no REM line", Replace(good, "@REM Tovrin", "@echo Tovrin"), 1, "no REM line"},
      {"two #h lines", Replace(good, "REM #h0\n", "REM #h0\nREM #h1\n"), 7, "second #h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto reg = Host::ReadRegistration("x.bat", HostBytes(c.file));
    EXPECT_TRUE(reg.Passes()) << All(reg);
    const auto warnings = Of(reg, TLevel::Warning);
    const bool found = std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) {
      return w.rfind(std::to_string(c.line) + ": ", 0) == 0 && w.find(c.says) != std::string::npos;
    });
    EXPECT_TRUE(found) << All(reg);
  }
  // The last line without its break.
  const std::string bytes = HostBytes(kGood);
  const auto cut = Host::ReadRegistration("x.bat", bytes.substr(0, bytes.size() - 2));
  EXPECT_TRUE(cut.Passes());
  EXPECT_EQ(Of(cut, TLevel::Warning),
            std::vector<std::string>{
                "11: the last line has no CR LF at its end; end it with a line break"});
}

// Files in the forms that published registration files use: the checker must call none of them
// wrong. Directives it does not know are named as such, without a verdict.
TEST(Check, PublishedFormsPassWithoutErrors) {
  const char* files[] = {
      // A range selection with its prompt and every layer group, typed values with a prefix,
      // numbered prompts, a continuation, header requests, kept kinds, a repeat and a chain.
      "@REM 範囲の図形を複写\n@echo off\ngoto START\nREM #jww\nREM #cd\nREM #hf\nREM #zs\n"
      "REM #bz\nREM #gn\nREM #zw\nREM #h1\nREM #hc 複写する範囲を選択\nREM #g1\nREM #ht1\n"
      "REM #ht20\nREM #1%d 基点を指示\nREM #2%d 次の点\nREM #99#\nREM #c 倍率/_x\n"
      "REM #f 文字\nREM #hr\nREM #h/sub/NEXT.bat\nREM #e\n:START\n\"%~dp0copy.exe\" %1 %2\n",
      // The old form, texts only, picked circle and text, a rubber band in 15-degree steps.
      "rem 円と文字\nrem #jw\nrem #cd\nrem #h3\nrem #1ci 円を指示\nrem #2ch 文字を指示\n"
      "rem #3/ 方向\nrem #e\n\"%~dp0tool.exe\"\n",
      // A menu: items as %1, each with its own section; choices by buttons.
      "@REM メニュー\n@echo off\ngoto %1\nREM #jww\nREM #cd\nREM #hm 処理を選択 |線|円|##|\n"
      "REM #hc 左クリックで線\nREM #:1\nREM #h0\nREM #1 点\nREM #i 種類|実線|点線|/_t\nREM #e\n"
      "REM #:2\nREM #h2\nREM #k 方向|左|右|\nREM #e\n:1\n\"%~dp0menu.exe\" line %2\ngoto :EOF\n"
      ":2\n\"%~dp0menu.exe\" circle %2\n",
      // Every selection and a point with the host's default prompt.
      "@REM 全部\nREM #jww\nREM #cd\nREM #h4\nREM #1\nREM #c&& 値\nREM #e\n\"%~dp0all.exe\" %1\n",
  };
  for (const char* source : files) {
    const auto reg = Host::ReadRegistration("published.bat", HostBytes(source));
    EXPECT_TRUE(Of(reg, TLevel::Error).empty()) << source << "\n" << All(reg);
  }
  // Directives outside the facts are no errors.
  const auto odd = Host::ReadRegistration(
      "odd.bat", HostBytes("@REM 試し\nREM #jww\nREM #cd\nREM #h0\nREM #zq\nREM #hx 2\nREM #e\n"
                           "\"%~dp0t.exe\"\n"));
  EXPECT_TRUE(odd.Passes()) << All(odd);
  EXPECT_EQ(
      Of(odd, TLevel::Unknown),
      (std::vector<std::string>{"5: \"#zq\" (the host may know it: published files use more "
                                "directives than the facts behind this checker describe)",
                                "6: \"#hx 2\" (the host may know it: published files use more "
                                "directives than the facts behind this checker describe)"}));
  // "#" further right than the first 10 bytes, and outside REM lines, is no directive.
  const auto far = Host::ReadRegistration(
      "far.bat", HostBytes("@REM 試し\nREM #jww\nREM #cd\nREM #h0\nREM          #zq\necho #zq\n"
                           "REM #e\n\"%~dp0t.exe\"\n"));
  EXPECT_TRUE(far.findings.empty()) << All(far);
}

TEST(Check, AMenuHasASectionPerItemThatStartsFromTheCommonDirectives) {
  const auto reg = Host::ReadRegistration(
      "menu.bat",
      HostBytes("@REM メニュー\nREM #jww\nREM #cd\nREM #h0\nREM #hm 選択 |一|二|三|\nREM #:1\n"
                "REM #1 点\nREM #e\nREM #:2\nREM #h1\nREM #c 値\nREM #e\ngoto %1\n"
                "\"%~dp0m.exe\" %1 %2\n"));
  ASSERT_TRUE(reg.menu);
  EXPECT_EQ(reg.menu->items, (std::vector<std::u16string>{u"一", u"二", u"三"}));
  const auto* one = reg.Section(1);
  const auto* two = reg.Section(2);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->selection, "h0") << "taken from before the menu";
  EXPECT_EQ(two->selection, "h1");
  EXPECT_EQ(one->asks.size(), 1u);
  EXPECT_EQ(two->asks.size(), 1u);
  EXPECT_EQ(reg.Section(3), nullptr);
  const auto warnings = Of(reg, TLevel::Warning);
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
    return w.find("item 3 has no section") != std::string::npos;
  })) << All(reg);
}

// ---- make
// ----------------------------------------------------------------------------------------

TEST(Make, TheSourceBecomesCodePage932WithCrLf) {
  const Host::TMade m = Host::MakeRegistration("tovrin-R0.bat", kGood);
  EXPECT_TRUE(m.findings.empty()) << Host::FindingsText(m.findings);
  EXPECT_EQ(m.bytes, HostBytes(kGood));
  EXPECT_NE(m.bytes.find("\x8E\x6E\x93\x5F"), std::string::npos) << "始点 in code page 932";
  // A source without a last line break makes the same file.
  EXPECT_EQ(
      Host::MakeRegistration("tovrin-R0.bat", std::string(kGood).substr(0, sizeof kGood - 2)).bytes,
      m.bytes);
}

TEST(Make, WhatTheHostCannotReadIsRefusedWithItsLine) {
  const std::string good = kGood;
  struct Case {
    const char* what;
    std::string source;
    int line;
    const char* says;
  } cases[] = {
      {"a character without a form in code page 932", Replace(good, "終点", "終点😀"), 8, "😀"},
      {"one that would come back as another", Replace(good, "始点", "始点€"), 7, "€"},
      {"a CR", Replace(good, "goto RUN\n", "goto RUN\r\n"), 3, "CR"},
      {"a byte-order mark", "\xEF\xBB\xBF" + good, 1, "byte-order mark"},
      {"bytes that are no UTF-8", Replace(good, "#cd", "#cd\xFF"), 5, "no UTF-8"},
      {"a file the host would not offer", Replace(good, "REM #jww\n", ""), 0, "no #jww"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Host::TMade m = Host::MakeRegistration("x.bat", c.source);
    EXPECT_TRUE(m.bytes.empty());
    const bool found =
        std::any_of(m.findings.begin(), m.findings.end(), [&](const Host::TFinding& f) {
          return f.level == TLevel::Error && f.line == c.line &&
                 f.text.find(c.says) != std::string::npos;
        });
    EXPECT_TRUE(found) << Host::FindingsText(m.findings);
  }
  // Warnings do not stop it.
  const Host::TMade advice = Host::MakeRegistration("x.bat", Replace(good, "REM #cd\n", ""));
  EXPECT_FALSE(advice.bytes.empty());
  EXPECT_FALSE(advice.findings.empty());
}

}  // namespace
