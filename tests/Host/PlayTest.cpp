// tovrin-host run, played for real with programs of this machine (--native): every outcome that
// an author can provoke ends in one verdict, which the exit status and the report agree with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Fixtures.h"
#include "Play.h"

#ifndef _WIN32

namespace {

namespace fs = std::filesystem;
using Host::TOutcome;
using host_test::HostBytes;

// A test writes the batch file with Bat and its program with Tool, then calls Run, which returns
// the report and leaves its text in text_ for ExpectVerdict. All of them go through folder_, so a
// test may point it elsewhere before it writes.
class Play : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.Make("tovrin-play-"));
    // The tool gets a folder below the temporary one, so that files kept beside it stay out of a
    // listing of the tool's folder, and the folder itself can be renamed.
    folder_ = temp_.path() / "tool";
    fs::create_directories(folder_);
  }

  // The registration file: the usual frame, the directives, then the batch part.
  void Bat(const std::string& directives, const std::string& body) {
    ASSERT_TRUE(Cli::WriteBytes(folder_ / "t.bat",
                                HostBytes("@REM テスト\n@echo off\ngoto RUN\nREM #jww\nREM #cd\n" +
                                          directives + "REM #e\n:RUN\n" + body)));
  }

  // A program of this machine in the tool's folder: a shell script.
  void Tool(const std::string& name, const std::string& script) {
    const fs::path p = folder_ / name;
    ASSERT_TRUE(Cli::WriteBytes(p, "#!/bin/sh\n" + script));
    // Without the execute permission the system would not start the script as a program.
    fs::permissions(p, fs::perms::owner_all);
  }

  Host::TPlayReport Run(std::vector<Host::TAnswer> answers = {}, double timeout = 0) {
    // A request is built anew for each run, but expect_ is a field: once set, it holds for the
    // later runs of the same test.
    Host::TRunRequest r;
    r.bat = MyFunc::PathText(folder_ / "t.bat");
    r.answers = std::move(answers);
    r.launch.native = true;
    r.launch.timeout = timeout;
    r.expect = expect_;
    const Host::TPlayReport report = Host::Play(r);
    // Each run replaces the text, so it must be checked before the next one.
    text_ = Host::ReportText(report);
    return report;
  }

  Cli::TempFolder temp_;
  fs::path folder_;
  // While this is empty nothing is compared, and a good run ends as Drawn and not as AsExpected.
  std::optional<std::u16string> expect_;
  std::string text_;
};

// The verdict line is the report's last, and the status is the one it names.
void ExpectVerdict(const Host::TPlayReport& r, const std::string& text, TOutcome outcome,
                   int status, const std::string& told) {
  EXPECT_EQ(r.verdict.outcome, outcome) << told;
  EXPECT_EQ(r.verdict.status, status) << told;
  EXPECT_NE(r.verdict.text.find(text), std::string::npos) << told;
  const std::string last = "verdict: " + r.verdict.text + "\n";
  // The min keeps substr in range when the report is shorter than the verdict line; the comparison
  // then fails with the text shown, where a start past the end would throw.
  EXPECT_EQ(told.substr(told.size() - std::min(told.size(), last.size())), last) << told;
}

TEST_F(Play, EachOutcomeEndsInOneVerdictWithItsStatus) {
  // The doubled backslashes leave \r\n for the shell's printf to turn into CR LF. Of the three
  // records two are attributes, hence "1 line" in the verdict.
  const std::string draws = "printf 'lg0\\r\\nly0\\r\\n0 0 10 0\\r\\n' > JWC_TEMP.TXT\n";
  const struct {
    const char* what;
    std::string directives;
    std::string body;
    std::string tool;  // the script of "tool", empty for none
    std::vector<Host::TAnswer> answers;
    // Only the time-out row sets this: 0.3, against a script that sleeps for 10 seconds.
    double timeout;
    // The outcome follows the exchange file before the program's status: exit 127 after a good
    // result is still Drawn. A script that fails behind ">" is Drawn too, with no record, because
    // the redirection has already emptied the file; a tool that writes nothing leaves the host's
    // file as it was and gives NotExecuted.
    TOutcome outcome;
    // Drawn gives 0, HostError 1, BadRequest 2, NotExecuted 3, NotRun 4, and both Crashed and
    // TimedOut give 5. A missing label is 2 when it stands before any program and 3 when the
    // program has already run.
    int status;
    const char* says;
  } cases[] = {
      {"a good run",
       "REM #h0\n",
       "\"%~dp0tool.exe\"\n",
       draws,
       {},
       0,
       TOutcome::Drawn,
       0,
       "drawn: 1 line"},
      {"a tool that ends with 127 after a good result",
       "REM #h0\n",
       "\"%~dp0tool.exe\"\n",
       draws + "exit 127\n",
       {},
       0,
       TOutcome::Drawn,
       0,
       "drawn: 1 line"},
      {"an empty typed value",
       "REM #h0\nREM #c 値\n",
       "if \"%~1\"==\"\" goto :EOF\n\"%~dp0tool.exe\" %1\n",
       draws,
       {host_test::Type(u"")},
       0,
       TOutcome::NotExecuted,
       3,
       "not executed: no program started; a typed value was empty"},
      {"a tool that writes nothing",
       "REM #h0\n",
       "\"%~dp0tool.exe\"\n",
       "exit 0\n",
       {},
       0,
       TOutcome::NotExecuted,
       3,
       "the tool wrote nothing"},
      {"a script that fails behind \"> JWC_TEMP.TXT\"",
       "REM #h0\n",
       "\"%~dp0tool.exe\" > JWC_TEMP.TXT\n",
       "echo 'Traceback (most recent call last):' >&2\nexit 1\n",
       {},
       0,
       TOutcome::Drawn,
       0,
       "holds no record; the host draws nothing (the batch file ended with status 1)"},
      {"a tool that deletes the file",
       "REM #h0\n",
       "\"%~dp0tool.exe\"\n",
       "rm JWC_TEMP.TXT\n",
       {},
       0,
       TOutcome::NotExecuted,
       3,
       "there is no exchange file after the run"},
      {"a crash",
       "REM #h0\n",
       "\"%~dp0tool.exe\"\n",
       "kill -SEGV $$\n",
       {},
       0,
       TOutcome::Crashed,
       5,
       "signal 11, SIGSEGV"},
      {"a time-out",
       "REM #h0\n",
       "\"%~dp0tool.exe\"\n",
       "sleep 10\n",
       {},
       0.3,
       TOutcome::TimedOut,
       5,
       "time-out"},
      {"a missing program",
       "REM #h0\n",
       "\"%~dp0missing.exe\"\n",
       "",
       {},
       0,
       TOutcome::NotRun,
       4,
       "cmd found no program"},
      {"a bad record",
       "REM #h0\n",
       "\"%~dp0tool.exe\"\n",
       "printf 'ci 1 2 NAN\\r\\n0 0 1 1\\r\\n' > JWC_TEMP.TXT\n",
       {},
       0,
       TOutcome::HostError,
       1,
       "cannot take 1 record (line 1, X05"},
      {"the tool's error message",
       "REM #h0\n",
       "\"%~dp0tool.exe\"\n",
       // 線がありません in code page 932, in the octal escapes of printf.
       "printf 'he \\220\\374\\202\\252\\202\\240\\202\\350\\202\\334\\202\\271\\202\\361\\r\\n' "
       "> JWC_TEMP.TXT\n",
       {},
       0,
       TOutcome::HostError,
       1,
       "the tool's error message \"線がありません\""},
      {"a missing label after the program",
       "REM #h0\n",
       "\"%~dp0tool.exe\"\ngoto EXE-1\n",
       "exit 0\n",
       {},
       0,
       TOutcome::NotExecuted,
       3,
       "cmd ended the batch file early, line 10: goto EXE-1"},
      {"a missing label before any program",
       "REM #h0\n",
       "goto NOWHERE\n\"%~dp0tool.exe\"\n",
       draws,
       {},
       0,
       TOutcome::BadRequest,
       2,
       "line 9, B05"},
      {"a statement that --native cannot play",
       "REM #h0\n",
       "for /f %%i in (a) do echo %%i\n\"%~dp0tool.exe\"\n",
       draws,
       {},
       0,
       TOutcome::NotRun,
       4,
       "line 9: \"for\""},
      {"answers that do not fit",
       "REM #h0\nREM #1 点\n",
       "\"%~dp0tool.exe\"\n",
       draws,
       {},
       0,
       TOutcome::BadRequest,
       2,
       "give --point X,Y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one folder, so the script of the row before must go, or a row without a tool
    // would still have one. On the first pass there is nothing to remove, which is no error.
    fs::remove(folder_ / "tool");
    Bat(c.directives, c.body);
    // The file is named "tool" although the batch lines call tool.exe: a native run finds the
    // program without the ending.
    if (!c.tool.empty()) Tool("tool", c.tool);
    const Host::TPlayReport r = Run(c.answers, c.timeout);
    ExpectVerdict(r, c.says, c.outcome, c.status, text_);
    // Nothing before the verdict says otherwise.
    if (c.outcome == TOutcome::TimedOut) {
      // A run that was cut off has no status of its own, so the report may not name one.
      EXPECT_EQ(text_.find("ended with status"), std::string::npos) << text_;
    }
    // This takes the rows whose script writes the file itself. The failing script is Drawn as
    // well, but only its batch line names JWC_TEMP, and its status is 1, which neither text below
    // would match.
    if (c.outcome == TOutcome::Drawn && c.tool.find("JWC_TEMP") != std::string::npos) {
      const bool own = c.tool.find("127") != std::string::npos;
      EXPECT_NE(text_.find(own ? "the batch file ended with status 127"
                               : "the batch file ended with status 0"),
                std::string::npos)
          << text_;
    }
  }
}

// Half of the published tools are Python scripts: registered as "python tool.py ..." with the
// exchange file copied aside, or with the script's output redirected into the exchange file.
TEST_F(Play, ScriptToolsInThePublishedFormsArePlayed) {
  // The records "hp1 1 2" and "hp2 3 4" split into a name and two numbers, of which [1:3] takes
  // the numbers. The script then prints "h#分割 2" and "1 2 3 4", a note and a line.
  ASSERT_TRUE(Cli::WriteBytes(folder_ / "split_main.py",
                              "import sys\n"
                              "src = open('JWC_TEMP_0.txt', encoding='cp932').read().split('\\n')\n"
                              "pts = [l.split() for l in src if l.startswith('hp')]\n"
                              "x1, y1 = pts[0][1:3]\nx2, y2 = pts[1][1:3]\n"
                              "print('h#分割 ' + sys.argv[1])\n"
                              "print(x1, y1, x2, y2)\n"));
  // The move must come first: the redirection makes the exchange file anew before the script
  // starts, so the script reads its input from the moved copy. The two statements spell the name
  // differently, yet both mean JWC_TEMP.TXT.
  Bat("REM #h0\nREM #1 始点\nREM #2 終点\nREM #c 数\n",
      "MOVE JWC_TEMP.txt JWC_TEMP_0.txt\n@python split_main.py %1> jwc_temp.txt\n");
  const Host::TPlayReport r =
      Run({host_test::Point(1, 2), host_test::Point(3, 4), host_test::Type(u"2")});
  ExpectVerdict(r, "drawn: 1 line; the host shows a note", TOutcome::Drawn, 0, text_);
  EXPECT_NE(text_.find("line (1, 2) - (3, 4)"), std::string::npos) << text_;
  EXPECT_NE(text_.find("h#: the host shows the note \"分割 2\""), std::string::npos) << text_;
  // The exchange file stands under its own name after the run, and no other spelling of it.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename());
  // A directory is listed in no fixed order. Sorted by bytes, capitals come before small letters;
  // a separate jwc_temp.txt would show up as a fifth name.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"JWC_TEMP.TXT", "JWC_TEMP_0.txt", "split_main.py", "t.bat"}));
}

// A folder whose name is no UTF-8 (Latin-1 here), and the exchange file compared with an
// expected one.
TEST_F(Play, AFolderNamedInLatin1AndTheExpectedFile) {
  // The byte E9 would have to begin a sequence of three bytes in UTF-8, and nothing follows it
  // here.
  const fs::path latin1 = temp_.path() / "caf\xe9";
  // The rename comes before Bat and Tool, which write to wherever folder_ points when they are
  // called.
  fs::rename(folder_, latin1);
  folder_ = latin1;
  Bat("REM #h0\n", "\"%~dp0tool.exe\"\n");
  Tool("tool", "printf '0 0 10 0\\r\\n' > JWC_TEMP.TXT\n");
  ASSERT_TRUE(Cli::WriteBytes(temp_.path() / "same.txt", "0 0 10 0\r\n"));
  ASSERT_TRUE(Cli::WriteBytes(temp_.path() / "other.txt", "0 0 10 5\r\n"));
  const Host::TPlayReport drawn = Run();
  ExpectVerdict(drawn, "drawn: 1 line", TOutcome::Drawn, 0, text_);
  expect_ = MyFunc::PathText(temp_.path() / "same.txt");
  // text_ is passed by reference and read only inside ExpectVerdict, after Run has filled it.
  // Passed by value, it could be copied before the run and hold the text of the one before.
  ExpectVerdict(Run(), "as expected", TOutcome::AsExpected, 0, text_);
  expect_ = MyFunc::PathText(temp_.path() / "other.txt");
  // The tool's output is unchanged; only the fourth number of the expected record differs, 5
  // against 0. The verdict quotes both records with their line, under the status 6.
  ExpectVerdict(Run(), "line 1: expected \"0 0 10 5\", the run wrote \"0 0 10 0\"",
                TOutcome::Differs, 6, text_);
}

}  // namespace

#endif  // _WIN32
