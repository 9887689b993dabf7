// Registration files read as the host reads them: every broken rule found with its line and its
// code, legal files of every documented and published form passed, menus read section by section,
// jumps followed to their labels, and the host's form made from a UTF-8 source.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "Registration.h"

namespace {

using Host::TAsk;
using Host::TCode;
using Host::TMark;
using Host::TSelection;
using host_test::CodesOf;
using host_test::Has;
using host_test::HostBytes;
using host_test::Replace;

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

TEST(Check, TheProjectsFormPassesAndReadsAsTheHostReadsIt) {
  const auto reg = Host::ReadRegistration("tovrin-R0.bat", HostBytes(kGood));
  EXPECT_TRUE(reg.findings.empty()) << Host::FindingsText(reg.findings);
  EXPECT_EQ(reg.memo, u"Tovrin /R0 2点間に線を引く");
  EXPECT_TRUE(reg.jww && reg.cd);
  ASSERT_EQ(reg.sections.size(), 1u);
  EXPECT_EQ(reg.sections[0].selection, TSelection::None);
  ASSERT_EQ(reg.sections[0].asks.size(), 2u);
  const TAsk& p1 = reg.sections[0].asks[0];
  EXPECT_EQ(p1.kind, TAsk::TKind::Point);
  EXPECT_EQ(Host::PointKey(1, p1.mark), u"hp1-");
  EXPECT_EQ(p1.prompt, u"始点を指示 (L)free (R)Read");
  ASSERT_EQ(reg.calls.size(), 1u);
  EXPECT_EQ(reg.calls[0].line, 11);
  EXPECT_EQ(reg.calls[0].program, u"%~dp0tovrin.exe");

  const std::string told = Host::DescribeRegistration(reg);
  EXPECT_NE(told.find("passes (0 errors, 0 warnings)"), std::string::npos) << told;
  EXPECT_NE(told.find("1. point 1 (a rubber band from it to the next): \"始点を指示 (L)free "
                      "(R)Read\"  -> hp1- X Y  (--point)"),
            std::string::npos)
      << told;
  EXPECT_NE(told.find("calls (line 11): \"%~dp0tovrin.exe\" /R0"), std::string::npos) << told;
}

// Every rule, broken once: the finding's code on the line where the rule is broken. Errors fail
// the file; warnings and unknown directives do not.
TEST(Check, EachBrokenRuleIsFoundWithItsCodeOnItsLine) {
  const std::string good = HostBytes(kGood);
  const std::string source = kGood;  // cases in source form, made into the host's bytes below
  struct Case {
    const char* what;
    std::string file;
    bool hostBytes;  // file is in the host's form already
    int line;
    TCode code;
  } cases[] = {
      {"a byte-order mark", "\xEF\xBB\xBF" + good, true, 1, TCode::F02},
      {"UTF-16", std::string("\xFF\xFE@\0R\0", 6), true, 0, TCode::F01},
      {"empty", "", true, 0, TCode::F03},
      {"LF line ends", Replace(good, "\r\n", "\n"), true, 1, TCode::F04},
      {"a lone CR on line 3", Replace(good, "RUN\r\n", "RUN\r"), true, 3, TCode::F04},
      {"UTF-8 text", source, true, 0, TCode::F06},
      {"bytes that are no code page 932", Replace(good, "RUN\r\n", "RUN\x85\x40\r\n"), true, 3,
       TCode::F07},
      {"no #jww", Replace(source, "REM #jww\n", ""), false, 0, TCode::D26},
      {"#h5", Replace(source, "#h0", "#h5"), false, 6, TCode::D05},
      {"a menu of ten items", Replace(source, "REM #h0", "REM #hm M |1|2|3|4|5|6|7|8|9|10|"), false,
       6, TCode::D14},
      {"an 11th typed value",
       Replace(source, "REM #e",
               "REM #c a\nREM #c b\nREM #c c\nREM #c d\nREM #c e\nREM #c f\nREM #c g\nREM #c "
               "h\nREM #c i\nREM #c j\nREM #c k\nREM #e"),
       false, 19, TCode::D20},
      {"a jump to a missing label before any program", Replace(source, "goto RUN", "goto START"),
       false, 3, TCode::B05},
      // Warnings.
      {"the last line without its break", good.substr(0, good.size() - 2), true, 11, TCode::F05},
      {"line 1 no REM line", Replace(source, "@REM Tovrin", "@echo Tovrin"), false, 1, TCode::M01},
      {"a # in the memo's first bytes", Replace(source, "@REM Tovrin", "@REM #Tovrin"), false, 1,
       TCode::M02},
      {"no #cd", Replace(source, "REM #cd\n", ""), false, 0, TCode::D28},
      {"no #h line", Replace(source, "REM #h0\n", ""), false, 0, TCode::D31},
      {"no #e", Replace(source, "REM #e\n", ""), false, 0, TCode::D27},
      {"a directive after #e", Replace(source, ":RUN", "REM #3 x\n:RUN"), false, 10, TCode::D01},
      {"#hc away from its #h line", Replace(source, "REM #e", "REM #hc 選択\nREM #e"), false, 9,
       TCode::D06},
      {"#g1 away from its #h line", Replace(source, "REM #e", "REM #g1\nREM #e"), false, 9,
       TCode::D08},
      {"#0, the origin", Replace(source, "#1- ", "#0 "), false, 7, TCode::D23},
      {"a prompt of 51 bytes", Replace(source, "始点を指示 (L)free (R)Read", std::string(51, 'a')),
       false, 7, TCode::D17},
      {"a continuation below the last point", Replace(source, "REM #e", "REM #2#\nREM #e"), false,
       9, TCode::D21},
      {"a point asked twice", Replace(source, "#2 ", "#1 "), false, 8, TCode::D24},
      {"a point without a prompt", Replace(source, "#2 終点を指示 (L)free (R)Read", "#2"), false, 8,
       TCode::D25},
      {"start", Replace(source, "\"%~dp0tovrin.exe\"", "start \"\" \"%~dp0tovrin.exe\""), false, 11,
       TCode::B01},
      {"an unquoted path", Replace(source, "\"%~dp0tovrin.exe\"", "%~dp0tovrin.exe"), false, 11,
       TCode::B02},
      {"no program", Replace(source, "\"%~dp0tovrin.exe\" /R0\n", ""), false, 0, TCode::B03},
      {"%2 without typed values", Replace(source, "exe\" /R0", "exe\" /R0 %2"), false, 0,
       TCode::B04},
      {"a jump after the program ran", Replace(source, "/R0\n", "/R0\ngoto DONE\n"), false, 12,
       TCode::B06},
      {"a statement that --native cannot play",
       Replace(source, "/R0\n", "/R0\nfor /f %%i in (a.txt) do echo %%i\n"), false, 12, TCode::B07},
      {"a DOS directive", Replace(source, "REM #e", "REM #gc\nREM #e"), false, 9, TCode::D10},
      {"two #h lines", Replace(source, "REM #h0\n", "REM #h0\nREM #h1\n"), false, 7, TCode::D04},
      // Not known to the checker.
      {"an unknown directive", Replace(source, "REM #e", "REM #zq\nREM #e"), false, 9, TCode::D11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto reg = Host::ReadRegistration("x.bat", c.hostBytes ? c.file : HostBytes(c.file));
    EXPECT_TRUE(Has(reg.findings, c.line, c.code)) << Host::FindingsText(reg.findings);
    EXPECT_EQ(reg.Passes(), Host::InfoOf(c.code).level != Host::TLevel::Error)
        << Host::FindingsText(reg.findings);
  }
}

// Files in the forms that published registration files use: the checker must call none of them
// wrong, and reads what each asks.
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
      // Every selection and a point with the host's default prompt; every argument passed on.
      "@REM 全部\nREM #jww\nREM #cd\nREM #h4\nREM #1\nREM #c&& 値\nREM #e\n\"%~dp0all.exe\" %*\n",
      // Records written by the batch file itself, standard error to a log, a script tool.
      "@REM スクリプト\nREM #jww\nREM #cd\nREM #h0\nREM #c 値\nREM #e\necho h#v1.2 > "
      "JWC_TEMP.txt\necho %1 >> JWC_TEMP_0.txt\ntool.exe /IO:JWC_TEMP.TXT 2> log.txt 1>&2\n",
  };
  for (const char* source : files) {
    const auto reg = Host::ReadRegistration("published.bat", HostBytes(source));
    EXPECT_TRUE(reg.Passes()) << source << "\n" << Host::FindingsText(reg.findings);
    EXPECT_EQ(Host::CountOf(reg.findings, Host::TLevel::Unknown), 0)
        << Host::FindingsText(reg.findings);
  }
  // "#" further right than the first 10 bytes, and outside REM lines, is no directive.
  const auto far = Host::ReadRegistration(
      "far.bat", HostBytes("@REM 試し\nREM #jww\nREM #cd\nREM #h0\nREM          #zq\necho #zq\n"
                           "REM #e\n\"%~dp0t.exe\"\n"));
  EXPECT_TRUE(far.findings.empty()) << Host::FindingsText(far.findings);
}

// A published menu tool: a title right after #hm, three sections each running to its own #e,
// points with marks in combination, a continuation, typed values and buttons, a repeat; the
// batch part jumps to the item with goto %1, copies and moves the exchange file, runs Python
// scripts and ends each item with a jump to a label that is not there, after its script ran.
const char kMenuTool[] =
    "@REM 図形の分割と結合\n"              // 1
    "@echo off\n"                          // 2
    "goto %1\n"                            // 3
    "REM #jww\n"                           // 4
    "REM #cd\n"                            // 5
    "REM #hm【処理を選択】 |分割|結合|\n"  // 6
    "REM #hc 左:分割 右:結合\n"            // 7
    "REM #hr\n"                            // 8
    "REM #e\n"                             // 9
    "REM #:1\n"                            // 10
    "REM #h1\n"                            // 11
    "REM #hc 分割する線を選択\n"           // 12
    "REM #1-%d 分割の始点\n"               // 13
    "REM #2%d 分割の終点\n"                // 14
    "REM #3-%d基準点\n"                    // 15
    "REM #4%d 方向\n"                      // 16
    "REM #99#\n"                           // 17
    "REM #c 分割数\n"                      // 18
    "REM #c 間隔\n"                        // 19
    "REM #e\n"                             // 20
    "REM #:2\n"                            // 21
    "REM #h0\n"                            // 22
    "REM #1ln 線を指示\n"                  // 23
    "REM #2 点\n"                          // 24
    "REM #3- 点\n"                         // 25
    "REM #4 点\n"                          // 26
    "REM #5/ 方向\n"                       // 27
    "REM #6ch 文字を指示\n"                // 28
    "REM #7 点\n"                          // 29
    "REM #f 名前\n"                        // 30
    "REM #i 方式|等分|指定|/_m\n"          // 31
    "REM #e\n"                             // 32
    "REM #:3\n"                            // 33
    "REM #h0\n"                            // 34
    "REM #1 点\n"                          // 35
    "REM #e\n"                             // 36
    ":1\n"                                 // 37
    "copy jwc_temp.txt data\\jwc_temp1.txt\n"
    "python data/parameter_in.py data/jwc_temp1.txt %2 %3\n"
    "goto EXE-%1\n"  // 40
    ":2\n"
    "MOVE JWC_TEMP.txt JWC_TEMP_0.txt\n"
    "@python tools/random_split.py JWC_TEMP_0.txt %2 %3> jwc_temp.txt\n"
    "goto EXE-%1\n"  // 44
    ":3\n"
    "python split_main.py > jwc_temp.txt\n";

TEST(Check, AMenuToolIsReadSectionBySectionAsTheHostReadsIt) {
  const auto reg = Host::ReadRegistration("menu.bat", HostBytes(kMenuTool));
  EXPECT_TRUE(reg.Passes()) << Host::FindingsText(reg.findings);
  // Nothing misread: every directive known, none after an end, the menu found.
  std::vector<std::string> codes = CodesOf(reg.findings);
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<std::string>{"33:D30", "40:B06", "44:B06"}))
      << Host::FindingsText(reg.findings);
  ASSERT_TRUE(reg.menu);
  EXPECT_EQ(reg.menu->title, u"【処理を選択】");
  EXPECT_EQ(reg.menu->items, (std::vector<std::u16string>{u"分割", u"結合"}));
  EXPECT_EQ(reg.menu->prompt, u"左:分割 右:結合");
  EXPECT_TRUE(reg.repeat);
  const auto* one = reg.Section(1);
  const auto* two = reg.Section(2);
  ASSERT_TRUE(one && two && reg.Section(3));
  EXPECT_EQ(one->selection, TSelection::Range);
  EXPECT_EQ(one->selectionPrompt, u"分割する線を選択");
  // Item 1: four points with their marks, the continuation, two typed values.
  ASSERT_EQ(one->asks.size(), 7u);
  const TAsk& third = one->asks[2];
  EXPECT_EQ(third.number, 3);
  EXPECT_EQ(third.mark, TMark::RubberBand);
  EXPECT_TRUE(third.numbered);
  EXPECT_EQ(third.prompt, u"基準点");
  EXPECT_EQ(one->asks[4].kind, TAsk::TKind::More);
  EXPECT_EQ(one->asks[4].number, 99);
  EXPECT_EQ(one->asks[5].kind, TAsk::TKind::Typed);
  // Item 2: a picked line, points, a 15-degree band, a picked text, a typed value and buttons.
  ASSERT_EQ(two->asks.size(), 9u);
  EXPECT_EQ(two->asks[0].kind, TAsk::TKind::Pick);
  EXPECT_EQ(two->asks[4].mark, TMark::RubberBand15);
  EXPECT_EQ(two->asks[5].mark, TMark::Text);
  EXPECT_EQ(two->asks[8].kind, TAsk::TKind::Choice);
  EXPECT_EQ(two->asks[8].prefix, u"m");
  int points = 0, typed = 0;
  for (const auto& s : reg.sections)
    for (const TAsk& a : s.asks) {
      points += a.kind == TAsk::TKind::Point || a.kind == TAsk::TKind::Pick;
      typed += a.kind == TAsk::TKind::Typed || a.kind == TAsk::TKind::Choice;
    }
  EXPECT_EQ(points, 12);
  EXPECT_EQ(typed, 4);

  const std::string told = Host::DescribeRegistration(reg);
  EXPECT_NE(told.find("item 1:\n    selection: a range"), std::string::npos) << told;
  EXPECT_NE(told.find("3. point 3 (a rubber band from it to the next): \"基準点\" shown as "
                      "\"[No.3]...\"  -> hp3- X Y"),
            std::string::npos)
      << told;
  EXPECT_NE(told.find("item 2:"), std::string::npos) << told;
}

// A jump's label is looked for on every path, with the menu's items in place of %1.
TEST(Check, AJumpEndsTheFileAnErrorBeforeAnyProgramAWarningAfter) {
  const std::string frame = "@REM 試し\n@echo off\ngoto %1\nREM #jww\nREM #cd\nREM #hm M |a|b|\n";
  const struct {
    const char* what;
    std::string rest;
    std::vector<std::string> codes;
  } cases[] = {
      {"both labels there",
       "REM #:1\nREM #h0\nREM #e\nREM #:2\nREM #h0\nREM #e\n:1\nt.exe\n:2\n",
       {}},
      {"the second item's label missing",
       "REM #:1\nREM #h0\nREM #e\nREM #:2\nREM #h0\nREM #e\n:1\nt.exe\n",
       {"3:B05"}},
      {"an if that jumps away before the program",
       "REM #:1\nREM #h0\nREM #e\nREM #:2\nREM #h0\nREM #e\n:1\n:2\nif \"%~2\"==\"\" goto "
       "NONE\nt.exe\n",
       {"15:B05"}},
      {"call :label returns",
       "REM #:1\nREM #h0\nREM #e\nREM #:2\nREM #h0\nREM #e\n:1\n:2\ncall :SUB\nt.exe\ngoto "
       ":EOF\n:SUB\necho sub\n",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto reg = Host::ReadRegistration("m.bat", HostBytes(frame + c.rest));
    std::vector<std::string> jumps;
    for (const std::string& code : CodesOf(reg.findings))
      if (code.find(":B05") != std::string::npos || code.find(":B06") != std::string::npos)
        jumps.push_back(code);
    EXPECT_EQ(jumps, c.codes) << Host::FindingsText(reg.findings);
  }
}

// ---- make
// ----------------------------------------------------------------------------------------

TEST(Make, TheSourceBecomesCodePage932WithCrLf) {
  const Host::TMade m = Host::MakeRegistration("tovrin-R0.bat", kGood);
  EXPECT_TRUE(m.findings.empty()) << Host::FindingsText(m.findings);
  EXPECT_EQ(m.bytes, HostBytes(kGood));
  EXPECT_NE(m.bytes.find("\x8E\x6E\x93\x5F"), std::string::npos) << "始点 in code page 932";
  // A source without a last line break makes the same file; one saved with CR LF or a byte-order
  // mark (a Windows checkout, Notepad) too, with a warning.
  const std::string source = kGood;
  EXPECT_EQ(Host::MakeRegistration("x.bat", source.substr(0, source.size() - 1)).bytes, m.bytes);
  std::string crlf;
  for (char c : source) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const struct {
    std::string source;
    TCode code;
  } windows[] = {{crlf, TCode::S02}, {"\xEF\xBB\xBF" + source, TCode::S01}};
  for (const auto& w : windows) {
    const Host::TMade made = Host::MakeRegistration("x.bat", w.source);
    EXPECT_EQ(made.bytes, m.bytes);
    EXPECT_EQ(CodesOf(made.findings).size(), 1u) << Host::FindingsText(made.findings);
    EXPECT_TRUE(Has(made.findings, 1, w.code)) << Host::FindingsText(made.findings);
  }
}

TEST(Make, WhatTheHostCannotReadIsRefusedWithItsLine) {
  const std::string good = kGood;
  struct Case {
    const char* what;
    std::string source;
    int line;
    TCode code;
  } cases[] = {
      {"a character without a form in code page 932", Replace(good, "終点", "終点😀"), 8,
       TCode::S04},
      {"one that would come back as another", Replace(good, "始点", "始点€"), 7, TCode::S04},
      {"a CR inside a line", Replace(good, "goto RUN\n", "goto\rRUN\n"), 3, TCode::F04},
      {"bytes that are no UTF-8", Replace(good, "#cd", "#cd\xFF"), 5, TCode::S03},
      {"a file the host would not offer", Replace(good, "REM #jww\n", ""), 0, TCode::D26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Host::TMade m = Host::MakeRegistration("x.bat", c.source);
    EXPECT_TRUE(m.bytes.empty());
    EXPECT_TRUE(Has(m.findings, c.line, c.code)) << Host::FindingsText(m.findings);
  }
  // Warnings do not stop it.
  const Host::TMade advice = Host::MakeRegistration("x.bat", Replace(good, "REM #cd\n", ""));
  EXPECT_FALSE(advice.bytes.empty());
  EXPECT_TRUE(Has(advice.findings, 0, TCode::D28));
}

}  // namespace
