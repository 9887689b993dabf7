// The host's side of a run: the exchange file it writes from a drawing and the answers, the batch
// interpreter behind --native, and what it takes back from the file after the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "TextFile.h"

namespace {

using Host::TAnswer;

// Makes a registration file in the host's byte form through Host::MakeRegistration. A source that
// is refused comes back as no bytes; that marks the test as failed, but the test still goes on
// with the empty string.
std::string HostBytes(const std::string& source) {
  const Host::TMade m = Host::MakeRegistration("x.bat", source);
  EXPECT_FALSE(m.bytes.empty()) << Host::FindingsText(m.findings);
  return m.bytes;
}

// Puts the directives into a complete small registration file. Each directive must end in its own
// line break, since "REM #e" is joined straight on to the last one. The goto skips the REM lines,
// so the call is the one statement left to run.
Host::TRegistration Registration(const std::string& directives,
                                 const std::string& call = "\"%~dp0t.exe\"") {
  return Host::ReadRegistration(
      "x.bat", HostBytes("@REM テスト\n@echo off\ngoto RUN\nREM #jww\nREM #cd\n" + directives +
                         "REM #e\n:RUN\n" + call + "\n"));
}

// The kind lets the same helper stand for a plain point or for a pick, which differ only in how
// the host file is written from them; Select builds on it too.
TAnswer Point(double x, double y, TAnswer::TKind kind = TAnswer::TKind::Point) {
  TAnswer a;
  a.kind = kind;
  a.x1 = x;
  a.y1 = y;
  return a;
}

// The text is what the user types, without any prefix: WriteHostFile puts that in front from the
// directive.
TAnswer Type(std::u16string text) {
  TAnswer a;
  a.kind = TAnswer::TKind::Type;
  a.text = std::move(text);
  return a;
}

// Two opposite corners of the range, in any order.
TAnswer Select(double x1, double y1, double x2, double y2) {
  TAnswer a = Point(x1, y1, TAnswer::TKind::Select);
  a.x2 = x2;
  a.y2 = y2;
  return a;
}

// The result goes into a parameter because gtest's ASSERT macros need a function that returns
// void. A failed ASSERT leaves this function only, so the calling test carries on. Each call
// writes over the same drawing.txt in the temporary folder.
void Drawing(JwwGaibu::TJGdata& d, std::initializer_list<std::u16string_view> lines) {
  // Through a file, as a capture from the host comes.
  std::vector<std::u16string> records(lines.begin(), lines.end());
  const std::u16string file = MyFunc::Utf8ToUtf16(testing::TempDir()) + u"drawing.txt";
  ASSERT_TRUE(MyFunc::WriteTextFile(file, records, false));
  ASSERT_TRUE(d.OpenTempFile(file));
}

std::vector<std::u16string> Records(const Host::THostFile& f) {
  return f.records;
}

TEST(HostFile, APickedLineComesWithItsAttributesBeforeItsPoint) {
  const auto reg = Registration("REM #h0\nREM #1ln 線\nREM #2 点\nREM #3- 点\n");
  JwwGaibu::TJGdata d;
  // Attributes hold until they are changed: the second line changes the colour alone, so it has
  // lg1, ly3, lc6, lt2 and lw1. Its own records must show all five.
  Drawing(d, {u"lg1", u"ly3", u"lc5", u"lt2", u"lw1", u"0 0 100 0", u"lc6", u"0 50 100 50"});
  // These values differ from the attributes of the picked line, so the expected records show which
  // of the two each attribute was taken from.
  Host::THostState state;
  state.axis = 30;
  state.layerGroup = 2;
  state.layer = 11;
  state.colour = 3;
  state.width = 2;
  std::string error;
  // The click at (40, 40) is nearer to the second line.
  const auto f = Host::WriteHostFile(
      reg, 0, d, u"", {Point(40, 40, TAnswer::TKind::Pick), Point(1, 2), Point(3.5, -4)}, state,
      error);
  ASSERT_TRUE(f) << error;
  // The order matters: hq, the axis and the scales come first, then the current attributes, with
  // layer 11 as the hexadecimal digit B. The picked line follows hhp1ln with its own attributes,
  // and the answered points close the file with the marks of their directives.
  EXPECT_EQ(Records(*f), (std::vector<std::u16string>{
                             u"hq", u"hk 30", u"hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", u"lg2", u"lyB",
                             u"lc3", u"lt1", u"lw2", u"hhp1ln", u"lg1", u"ly3", u"lc6", u"lt2",
                             u"lw1", u"0 50 100 50", u"hp1ln 40 40", u"hp2 1 2", u"hp3- 3.5 -4"}));
  // Indexes count from 0 in drawing order. The click is 10 away from the line at y = 50 and 40
  // away from the one at y = 0, so entity 1 is picked.
  EXPECT_EQ(f->picked, (std::vector<int32_t>{1}));
  EXPECT_TRUE(f->selected.empty());
  EXPECT_EQ(Host::HostFileBytes(*f).substr(0, 9), "hq\r\nhk 30");

  // What the library reads from it is what the host meant.
  JwwGaibu::TJGdata back;
  const std::u16string file = MyFunc::Utf8ToUtf16(testing::TempDir()) + u"sent.txt";
  ASSERT_TRUE(MyFunc::WriteTextFile(file, f->records, false));
  ASSERT_TRUE(back.OpenTempFile(file));
  // The current layer group and layer stay 2 and 11, although lg1 and ly3 of the picked line come
  // later in the file.
  EXPECT_EQ(back.CurLGrp, 2);
  EXPECT_EQ(back.CurLay, 11);
  EXPECT_EQ(back.Jikukaku, 30);
  ASSERT_EQ(back.EntLineN, 1);
  // The number ties the line to the point it was picked for, here point 1.
  EXPECT_EQ(back.EntLine[0].att.IPNo, 1);
  EXPECT_EQ(back.EntLine[0].att.Col, 6);
  // Indexed by the point's number, not from 0. The picked point 1 reads back with state 2, the
  // plain point 3 with state 1.
  EXPECT_EQ(back.IPoints[1].sta, 2);
  EXPECT_EQ(back.IPoints[3].sta, 1);
}

TEST(HostFile, ARangeSelectionHandsOverWhatIsInsideAndContinuationsTheGivenPoints) {
  JwwGaibu::TJGdata d;
  // The expected indexes below count these records from 0: two lines, a circle, a text, a block
  // and a point. The circle reaches from 3 to 7 both ways, so it lies wholly in the range, while
  // the point at (50, 50) is outside it.
  Drawing(d,
          {u"0 0 10 0", u"0 0 100 0", u"ci 5 5 2", u"ch 1 1 1 0 \"文字", u"BL 2 2 b", u"pt 50 50"});
  std::string error;
  const struct {
    const char* selection;
    std::vector<int32_t> chosen;
  } cases[] = {
      {"h1", {0, 2, 3}},     // wholly inside (0, 0)-(10, 10); blocks are the host's own
      {"h2", {0, 1, 2, 3}},  // and the line crossing it
      {"h3", {3}},           // texts only
  };
  for (const auto& c : cases) {
    // The corners are given as (10, 10) and then (0, 0), so the range must be put in order before
    // it is compared. The first line runs along its edge from (0, 0) to (10, 0) and still counts
    // as inside.
    const auto reg = Registration(std::string("REM #") + c.selection + "\nREM #hc 範囲\n");
    const auto f = Host::WriteHostFile(reg, 0, d, u"", {Select(10, 10, 0, 0)}, {}, error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(f->selected, c.chosen) << c.selection;
  }
  // With #h4 no Select answer is given. The point outside the earlier range is now taken as well,
  // and the block, index 4, is still left out.
  const auto all = Host::WriteHostFile(Registration("REM #h4\n"), 0, d, u"", {}, {}, error);
  ASSERT_TRUE(all) << error;
  EXPECT_EQ(all->selected, (std::vector<int32_t>{0, 1, 2, 3, 5}));

  // Two points are asked for by number and four are given. The continuation takes the other two,
  // which are numbered on as 3 and 4 and carry the same "-" mark.
  const auto more = Registration("REM #h0\nREM #1- 始点\nREM #2- 次\nREM #5#\n");
  const auto f = Host::WriteHostFile(
      more, 0, d, u"", {Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 0)}, {}, error);
  ASSERT_TRUE(f) << error;
  // The records before these are the header and the current attributes, which this case does not
  // compare.
  const std::vector<std::u16string> tail(f->records.end() - 4, f->records.end());
  EXPECT_EQ(tail,
            (std::vector<std::u16string>{u"hp1- 0 0", u"hp2- 1 0", u"hp3- 2 0", u"hp4- 3 0"}));
}

TEST(HostFile, TypedValuesBecomeArgumentsAndAnswersMustFitTheQuestions) {
  const auto reg = Registration("REM #h0\nREM #1 点\nREM #c 値/_@\nREM #c 角度\n");
  JwwGaibu::TJGdata d;
  std::string error;
  auto f = Host::WriteHostFile(reg, 0, d, u"", {Point(1, 1), Type(u"10"), Type(u"")}, {}, error);
  // "10" becomes "@10" through the prefix of the first #c. The second value was given but is
  // empty, so it is passed on as an empty argument and keeps its place.
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->args, (std::vector<std::u16string>{u"@10", u""}))
      << "the prefix, and an empty value";
  f = Host::WriteHostFile(reg, 0, d, u"", {Point(1, 1), Type(u"10")}, {}, error);
  ASSERT_TRUE(f) << error;
  // Leaving out the last typed value is no error, unlike leaving out a point: the argument is
  // dropped and a note is made.
  EXPECT_EQ(f->args, (std::vector<std::u16string>{u"@10"})) << "a value not given is not passed";
  ASSERT_EQ(f->notes.size(), 1u);

  // Answers are matched to the questions in order: one point, then two typed values. So the second
  // point of the third case meets a question for a typed value, and the third typed value of the
  // last case has no question left.
  const struct {
    std::vector<TAnswer> answers;
    const char* says;
  } wrong[] = {
      {{}, "asks for point 1 here; give --point X,Y"},
      {{Type(u"1")}, "asks for point 1 here"},
      {{Point(1, 1), Point(2, 2)}, "asks for a typed value here; give --type"},
      {{Point(1, 1), Type(u"1"), Type(u"2"), Type(u"3")}, "more answers than the file asks for"},
  };
  for (const auto& w : wrong) {
    // Cleared so that a message from the case before cannot satisfy the search.
    error.clear();
    EXPECT_FALSE(Host::WriteHostFile(reg, 0, d, u"", w.answers, {}, error));
    EXPECT_NE(error.find(w.says), std::string::npos) << error;
  }
  // No drawing was loaded into d, so there is no line to pick.
  EXPECT_FALSE(Host::WriteHostFile(Registration("REM #h0\nREM #1ln 線\n"), 0, d, u"",
                                   {Point(0, 0, TAnswer::TKind::Pick)}, {}, error));
  EXPECT_NE(error.find("the drawing holds none"), std::string::npos) << error;
}

TEST(HostFile, AMenuItemComesFirstAsTheFirstArgument) {
  const auto reg = Host::ReadRegistration(
      "m.bat",
      HostBytes("@REM メニュー\nREM #jww\nREM #cd\nREM #h0\nREM #hm 選択 |一|二|\nREM #:1\n"
                "REM #e\nREM #:2\nREM #c 値\nREM #e\n\"%~dp0m.exe\" %1 %2\n"));
  JwwGaibu::TJGdata d;
  std::string error;
  // Item 0 means that no menu item was chosen, which is an error for a file with a menu.
  EXPECT_FALSE(Host::WriteHostFile(reg, 0, d, u"", {}, {}, error));
  EXPECT_NE(error.find("--menu"), std::string::npos);
  const auto f = Host::WriteHostFile(reg, 2, d, u"", {Type(u"7")}, {}, error);
  ASSERT_TRUE(f) << error;
  // The item's number is %1 and moves the typed value to %2. Only the section of item 2 asks for a
  // value.
  EXPECT_EQ(f->args, (std::vector<std::u16string>{u"2", u"7"}));
}

// ---- The batch interpreter
// -----------------------------------------------------------------------

struct Started {
  // One entry for each program started: the path, then each argument after a "|".
  std::vector<std::u16string> commands;
  // What Record returns as the exit status of each program; a test sets it before the run.
  int status = 0;
};

// The command started, its path with forward slashes on every system.
std::u16string Slashed(std::u16string s) {
  for (char16_t& c : s)
    if (c == u'\\') c = u'/';
  return s;
}

// Handed to InterpretBatchFile in the place of starting a process. It writes nothing to the two
// output strings, so the output a test sees comes from echo alone. The "|" shows where arguments
// end, which a space could not do for a value such as "a b".
int Record(const std::u16string& program, const std::vector<std::u16string>& args,
           const std::u16string&, std::string&, std::string&, void* context) {
  auto& s = *static_cast<Started*>(context);
  std::u16string line = Slashed(program);
  for (const auto& a : args) line += u"|" + a;
  s.commands.push_back(line);
  return s.status;
}

// The lines of a batch file given in UTF-8.
std::vector<std::u16string> Lines(const std::string& source) {
  std::vector<std::u16string> lines;
  const std::u16string text = MyFunc::Utf8ToUtf16(source);
  std::size_t from = 0;
  // Text after the last line feed is dropped, so a source must end in one.
  for (std::size_t end; (end = text.find(u'\n', from)) != std::u16string::npos; from = end + 1)
    lines.push_back(text.substr(from, end - from));
  return lines;
}

// The batch file of /R3 runs the tool only when every value came, and a lone @ drops the first Y.
TEST(Batch, TheStatementsOfARegistrationFileRunAsCmdRunsThem) {
  // Values arrive in quotes and %~1 takes these off, so a missing value and an empty one both
  // compare equal to "" and leave through :EOF. For "@" the second set writes ARGS again without
  // %~2: @, 0, 100, 50 starts the tool with @, 100 and 50.
  const std::string r3 =
      "@REM 座標\n@echo off\ngoto RUN\nREM #jww\nREM #cd\nREM #h0\nREM #c X1\nREM #c Y1\nREM #c "
      "X2\n"
      "REM #c Y2\nREM #e\n:RUN\nrem comment %~5\nif \"%~1\"==\"\" goto :EOF\nif \"%~2\"==\"\" goto "
      ":EOF\n"
      "if \"%~3\"==\"\" goto :EOF\nif \"%~4\"==\"\" goto :EOF\nset ARGS=\"%~1\" \"%~2\" \"%~3\" "
      "\"%~4\"\n"
      "if \"%~1\"==\"@\" set ARGS=@ \"%~3\" \"%~4\"\n\"%~dp0tovrin.exe\" /R3 %ARGS%\n";
  const auto lines = Lines(r3);
  ASSERT_FALSE(lines.empty());
  const std::string folder = testing::TempDir();
  // Only the path is used, for %~dp0; the lines are passed in memory and the batch file is not
  // written.
  const std::u16string bat = MyFunc::Utf8ToUtf16(folder) + u"tovrin-R3.bat";
  // The native build the call line names, without ".exe".
  const std::u16string tool = Slashed(MyFunc::Utf8ToUtf16(folder) + u"tovrin");
  // The interpreter looks for the program on disk before it starts it, so a file must be there,
  // although Record never runs it.
  ASSERT_TRUE(MyFunc::WriteTextFile(tool, {u"#"}, false));
  const struct {
    std::vector<std::u16string> args;
    std::u16string started;  // empty: none
  } cases[] = {
      {{u"\"10\"", u"\"20\"", u"\"110\"", u"\"70\""}, tool + u"|/R3|10|20|110|70"},
      {{u"\"@\"", u"\"0\"", u"\"100\"", u"\"50\""}, tool + u"|/R3|@|100|50"},
      {{u"\"10\"", u"\"20\"", u"\"110\""}, u""},
      {{u"\"10\"", u"\"\"", u"\"110\"", u"\"70\""}, u""},
      {{u"\"a b\"", u"\"2\"", u"\"3\"", u"\"4\""}, tool + u"|/R3|a b|2|3|4"},
  };
  for (const auto& c : cases) {
    Started s;
    const Host::TInterpreted r =
        Host::InterpretBatchFile(lines, bat, c.args, MyFunc::Utf8ToUtf16(folder), Record, &s);
    // Leaving early because a value is missing is a normal end, not a failure.
    EXPECT_EQ(r.failure, "");
    if (c.started.empty()) {
      // gtest builds the message only when the check fails, so front() is not called on an empty
      // list.
      EXPECT_TRUE(s.commands.empty()) << MyFunc::Utf16ToUtf8(s.commands.front());
    } else {
      ASSERT_EQ(s.commands.size(), 1u);
      EXPECT_EQ(s.commands[0], c.started);
    }
  }
  // The tool's status is the batch file's; echo goes to the output; exit ends it.
  Started s;
  // Status 3 meets "if errorlevel 3", which is true for 3 and above, so "three" is echoed. Level 4
  // is not reached, so "if not errorlevel 4" is true and exit ends the file before the last echo.
  s.status = 3;
  const auto r = Host::InterpretBatchFile(
      Lines(
          "@REM x\n@echo off\necho hello %1\ncall \"%~dp0tovrin.exe\"\nif errorlevel 3 echo three\n"
          "if not errorlevel 4 exit /b 9\necho never\n"),
      bat, {u"\"w\""}, MyFunc::Utf8ToUtf16(folder), Record, &s);
  // %1 keeps the quotes of the argument, where %~1 would take them off.
  EXPECT_EQ(r.output, "hello \"w\"\nthree\n");
  // The number given to exit replaces the tool's 3.
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(s.commands.size(), 1u);
}

TEST(Batch, WhatTheInterpreterCannotPlayEndsTheRunWithItsLine) {
  const std::u16string folder = MyFunc::Utf8ToUtf16(testing::TempDir());
  // Each file stops for another reason: a command that is not played, start, a program with no
  // file in the folder, a label that is not there, and a loop without end, which has to be noticed
  // or this test would hang.
  const struct {
    const char* file;
    const char* says;
  } cases[] = {
      {"@REM x\ncd /d %~dp0\n", "line 2: \"cd /d"},
      {"@REM x\nstart \"\" \"%~dp0tovrin.exe\"\n", "line 2: start"},
      {"@REM x\n\"%~dp0missing.exe\"\n", "line 2: no native build of"},
      {"@REM x\ngoto nowhere\n", "no such label"},
      {"@REM x\n:again\ngoto again\n", "runs for ever"},
  };
  for (const auto& c : cases) {
    Started s;
    const auto r =
        Host::InterpretBatchFile(Lines(c.file), folder + u"x.bat", {}, folder, Record, &s);
    EXPECT_NE(r.failure.find(c.says), std::string::npos) << c.file << " -> " << r.failure;
    // The run ends at the statement at fault, before any program is started.
    EXPECT_TRUE(s.commands.empty());
  }
}

TEST(Batch, CommandLinesSplitAsTheCRuntimeSplitsThem) {
  // In the second line a doubled quote inside quotes gives one quote. In the third, two
  // backslashes before a quote give one backslash and the quote still opens, so a\b c is one
  // argument; a single backslash makes the quote a plain character.
  const struct {
    std::u16string line;
    std::u16string program;
    std::vector<std::u16string> args;
    bool start;
  } cases[] = {
      {u"\"C:\\A B\\t.exe\" /R3 \"10\" 20", u"C:\\A B\\t.exe", {u"/R3", u"10", u"20"}, false},
      {u"t.exe \"a \"\"q\"\" b\" \"\"", u"t.exe", {u"a \"q\" b", u""}, false},
      {u"t.exe a\\\\\"b c\" d\\\"e", u"t.exe", {u"a\\b c", u"d\"e"}, false},
      {u"start \"\" \"%~dp0t.exe\" x", u"%~dp0t.exe", {u"x"}, true},
      {u"start /wait t.exe", u"t.exe", {}, false},
  };
  for (const auto& c : cases) {
    const Host::TCommand cmd = Host::ParseCommand(c.line);
    // ParseCommand only splits: %~dp0 is still in the program's name. The empty title after start
    // is not taken for the program.
    EXPECT_EQ(cmd.program, c.program) << MyFunc::Utf16ToUtf8(c.line);
    EXPECT_EQ(cmd.args, c.args) << MyFunc::Utf16ToUtf8(c.line);
    // start with /wait is not marked, while start without it is.
    EXPECT_EQ(cmd.start, c.start) << MyFunc::Utf16ToUtf8(c.line);
  }
}

// ---- What the host takes back
// --------------------------------------------------------------------

std::string Cp932(const std::u16string& text) {
  std::string b;
  std::size_t bad = 0;
  // A text with no form in code page 932 fails here, and not later as a finding that is hard to
  // explain.
  EXPECT_TRUE(Host::EncodeCp932(text, b, bad));
  return b;
}

TEST(Result, NotExecutedWhenHqIsLeftOrTheFileIsGone) {
  EXPECT_TRUE(Host::ReadResult(std::string("hq\r\nlg2\r\nhp1 0 0\r\n")).notExecuted);
  EXPECT_TRUE(Host::ReadResult(std::nullopt).notExecuted);
  EXPECT_FALSE(Host::ReadResult(std::string("lg2\r\nhq\r\n")).notExecuted);
}

TEST(Result, EveryRecordTheHostCannotTakeIsNamedWithItsLine) {
  const std::string file = Cp932(
      u"lg2\r\nly5\r\nlc3\r\nlt1\r\nlw2\r\n0 0 100 50\r\nci 1 2 NAN\r\nci 1 2 abc\r\nzz 1 2\r\n"
      u"lgZ\r\nhp1 0 0\r\nmsg\r\n0 0 3 4\r\ncs 1 2 1 0 \"\r\n何でも 1 2 3\r\n1e999 0 1 1\r\npt 1 2 "
      u"3 4 x\r\n"
      u"h#メモ\r\nhe線がありません\r\nhd\r\n");
  const Host::TResult r = Host::ReadResult(file + "\x85\x40\r\n0 0 1 1\r\n");
  EXPECT_FALSE(r.notExecuted);
  std::vector<std::pair<int, Host::TLevel>> found;
  for (const auto& f : r.findings) found.push_back({f.line, f.level});
  using L = Host::TLevel;
  EXPECT_EQ(found, (std::vector<std::pair<int, L>>{{7, L::Error},     // NAN
                                                   {8, L::Error},     // abc
                                                   {9, L::Error},     // an unknown key
                                                   {10, L::Error},    // Z is no hexadecimal digit
                                                   {11, L::Warning},  // the host's own input
                                                   {16, L::Error},    // out of the range of doubles
                                                   {17, L::Error},    // a mark's code
                                                   {21, L::Error}}))  // no code page 932
      << Host::FindingsText(r.findings);
  // Notes and errors are kept without their keys, h# and he. An he record is the program's own
  // message and makes no finding.
  EXPECT_EQ(r.notes, (std::vector<std::u16string>{u"メモ"}));
  EXPECT_EQ(r.errors, (std::vector<std::u16string>{u"線がありません"}));
  EXPECT_TRUE(r.deletesSelection);
  EXPECT_EQ(r.encoding, "code page 932");

  // The byte-order mark decides the encoding: the same note, now in UTF-8 bytes, reads as the same
  // text.
  const Host::TResult utf8 =
      Host::ReadResult(std::string("\xEF\xBB\xBF"
                                   "h#\xE3\x83\xA1\xE3\x83\xA2\r\n"));
  EXPECT_EQ(utf8.notes, (std::vector<std::u16string>{u"メモ"}));
  EXPECT_EQ(utf8.encoding, "UTF-8 with a byte-order mark");
  // The length is given because the bytes hold zeros, at which a plain C string would end. A
  // UTF-16 file is an error.
  EXPECT_TRUE(Host::HasErrors(Host::ReadResult(std::string("\xFF\xFEh\0q\0", 6)).findings));
}

TEST(Result, TheSummarySaysWhatHappensToTheSelection) {
  JwwGaibu::TJGdata drawn;
  // The description takes the entities from this drawing and the counts and flags from the result,
  // so both are made from the same records.
  Drawing(drawn, {u"lg2", u"ly5", u"lc3", u"lt1", u"lw2", u"20 30 80 30"});
  Host::THostFile sent;
  // The selection the host sent, two entities; the sentences about hd below give this count.
  sent.selected = {0, 1};
  Host::TResult r = Host::ReadResult(Cp932(u"lg2\r\nly5\r\nlc3\r\nlt1\r\nlw2\r\n20 30 80 30\r\n"));
  std::string told = Host::DescribeResult(r, drawn, sent);
  // Six records for one line: five attributes and the line itself.
  EXPECT_NE(told.find("the host draws 1 line (6 records in code page 932)"), std::string::npos)
      << told;
  EXPECT_NE(
      told.find("line (20, 30) - (80, 30): layer group 2, layer 5, colour 3, line type 1, width 2"),
      std::string::npos)
      << told;
  EXPECT_NE(told.find("no hd: the host keeps the 2 selected entities"), std::string::npos) << told;
  // The flags are set by hand, so the same result can be described in each state without another
  // file.
  r.deletesSelection = true;
  told = Host::DescribeResult(r, drawn, sent);
  EXPECT_NE(told.find("hd: the host deletes the 2 selected entities"), std::string::npos) << told;
  r.notExecuted = true;
  told = Host::DescribeResult(r, drawn, sent);
  // rfind from position 0 finds the words only at the very start. Not executed comes first, even
  // though deletesSelection is still set.
  EXPECT_EQ(told.rfind("not executed", 0), 0u) << told;
}

}  // namespace
