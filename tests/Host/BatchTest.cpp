// Batch files as cmd reads them, and the interpreter behind run --native: the statements of
// registration files, their redirections, the programs they call as cmd finds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Batch.h"
#include "CommandLine.h"
#include "Fixtures.h"

namespace {

using Host::TRedirect;
using Host::TStatement;
using host_test::Lines;

std::string U8(const std::u16string& s) {
  return MyFunc::Utf16ToUtf8(s);
}

TEST(Batch, StatementsAndTheirRedirectionsAreReadAsCmdReadsThem) {
  using K = TStatement::TKind;
  using R = TRedirect::TKind;
  const struct {
    std::u16string line;
    K kind;
    std::u16string rest;  // Echo: the text; Program: the command line
    std::vector<std::tuple<int, R, std::u16string, int>> redirects;
  } cases[] = {
      // cmd keeps the blank before ">" in the text it echoes.
      {u"echo h#v1.2 > JWC_TEMP.txt", K::Echo, u"h#v1.2 ", {{1, R::Output, u"JWC_TEMP.txt", 1}}},
      {u"echo %2 >> JWC_TEMP_0.txt", K::Echo, u"%2 ", {{1, R::Append, u"JWC_TEMP_0.txt", 1}}},
      {u"@python split_main.py > jwc_temp.txt",
       K::Program,
       u"python split_main.py ",
       {{1, R::Output, u"jwc_temp.txt", 1}}},
      // A quoted value right before ">" is no handle; a lone digit is.
      {u"python a.py \"7\"> out.txt",
       K::Program,
       u"python a.py \"7\"",
       {{1, R::Output, u"out.txt", 1}}},
      {u"echo 7> f", K::Echo, u"", {{7, R::Output, u"f", 1}}},
      {u"tool.exe /TRACK:X 2> log.txt 1>&2",
       K::Program,
       u"tool.exe /TRACK:X  ",
       {{2, R::Output, u"log.txt", 1}, {1, R::Duplicate, u"", 2}}},
      {u"tool.exe < \"in put.txt\" 2>&1",
       K::Program,
       u"tool.exe  ",
       {{0, R::Input, u"in put.txt", 1}, {2, R::Duplicate, u"", 1}}},
      {u"echo a^>b", K::Echo, u"a>b", {}},
      {u"echo \"a > b\"", K::Echo, u"\"a > b\"", {}},
      {u"copy /y jwc_temp.txt data\\jwc_temp1.txt", K::Copy, u"", {}},
      {u"MOVE JWC_TEMP.txt JWC_TEMP_0.txt", K::Move, u"", {}},
      {u"call :SUB 1", K::CallLabel, u"1", {}},
      {u"call \"%~dp0t.exe\" x", K::Program, u"\"%~dp0t.exe\" x", {}},
      {u"set \"F=a b\"", K::Set, u"a b", {}},
      {u"set /a N=1+1", K::Other, u"", {}},
      {u"tool.exe & pause", K::Other, u"", {}},
      {u"for /f %%i in (a) do echo %%i", K::Other, u"", {}},
      {u"pause", K::Local, u"", {}},
      {u"@echo off", K::Local, u"", {}},
      {u":: a comment > not a file", K::Comment, u"", {}},
      {u"rem a comment > not a file", K::Comment, u"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.line));
    const TStatement st = Host::ParseStatement(c.line);
    EXPECT_EQ(st.kind, c.kind);
    if (c.kind == K::Echo || c.kind == K::Program || c.kind == K::Set || c.kind == K::CallLabel) {
      EXPECT_EQ(U8(st.rest), U8(c.rest));
    }
    ASSERT_EQ(st.redirects.size(), c.redirects.size());
    for (std::size_t i = 0; i < c.redirects.size(); ++i) {
      const auto& [handle, kind, target, to] = c.redirects[i];
      EXPECT_EQ(st.redirects[i].handle, handle);
      EXPECT_EQ(st.redirects[i].kind, kind);
      EXPECT_EQ(U8(st.redirects[i].target), U8(target));
      if (kind == R::Duplicate) {
        EXPECT_EQ(st.redirects[i].to, to);
      }
    }
  }
  const TStatement copy = Host::ParseStatement(u"copy /y jwc_temp.txt data\\jwc_temp1.txt");
  EXPECT_EQ(copy.operands, (std::vector<std::u16string>{u"jwc_temp.txt", u"data\\jwc_temp1.txt"}));
  EXPECT_FALSE(Host::NotPlayable(copy));
  EXPECT_TRUE(Host::NotPlayable(Host::ParseStatement(u"copy a.txt+b.txt c.txt")));
  EXPECT_TRUE(Host::NotPlayable(Host::ParseStatement(u"if \"%1\"==\"\" (echo x)")));
}

TEST(Batch, CommandLinesSplitAsTheCRuntimeSplitsThem) {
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
    EXPECT_EQ(cmd.program, c.program) << U8(c.line);
    EXPECT_EQ(cmd.args, c.args) << U8(c.line);
    EXPECT_EQ(cmd.start, c.start) << U8(c.line);
  }
}

#ifndef _WIN32

namespace fs = std::filesystem;

// A folder of the test's own with programs in it, and a runner that records what it starts.
class Interpreter : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.Make("tovrin-batch-"));
    folder_ = temp_.path();
    fs::create_directories(folder_ / "bin");
  }

  // An executable file (its content does not matter: the runner below does not start it).
  void Program(const fs::path& p) {
    fs::create_directories(p.parent_path());
    ASSERT_TRUE(Cli::WriteBytes(p, "#!/bin/sh\n"));
    fs::permissions(p, fs::perms::owner_all);
  }

  std::u16string Text(const fs::path& p) const { return MyFunc::PathText(p); }

  Host::TInterpreted Run(const std::string& file, std::vector<std::u16string> args,
                         std::u16string path = u"") {
    Host::TInterpreterSetup s;
    s.lines = Lines(file);
    s.batPath = Text(folder_ / "x.bat");
    s.args = std::move(args);
    s.cwd = Text(folder_);
    s.path = path;
    s.exchange = Text(folder_ / "JWC_TEMP.TXT");
    s.run = [this](const Host::TProcessRequest& r, std::string& captured) {
      std::string line = U8(r.program);
      for (const auto& a : r.args) line += "|" + U8(a);
      if (r.output.kind == Host::TStream::TKind::File) line += " >" + U8(r.output.path);
      if (r.error.kind == Host::TStream::TKind::SameAsOutput) line += " 2>&1";
      for (const auto& [name, value] : r.environment) line += " " + name + "=" + value;
      started_.push_back(line);
      captured += "ran\n";
      Host::TProcessResult result;
      result.started = true;
      result.status = status_;
      return result;
    };
    started_.clear();
    return Host::InterpretBatchFile(s);
  }

  Cli::TempFolder temp_;
  fs::path folder_;
  std::vector<std::string> started_;
  int status_ = 0;
};

// The batch file of /R3 runs the tool only when every value came, and a lone @ drops the first Y.
TEST_F(Interpreter, TheStatementsOfARegistrationFileRunAsCmdRunsThem) {
  const std::string r3 =
      "@REM 座標\n@echo off\ngoto RUN\nREM #jww\nREM #e\n:RUN\nrem comment %~5\n"
      "if \"%~1\"==\"\" goto :EOF\nif \"%~2\"==\"\" goto :EOF\nif \"%~3\"==\"\" goto :EOF\n"
      "if \"%~4\"==\"\" goto :EOF\nset ARGS=\"%~1\" \"%~2\" \"%~3\" \"%~4\"\n"
      "if \"%~1\"==\"@\" set ARGS=@ \"%~3\" \"%~4\"\n\"%~dp0tovrin.exe\" /R3 %ARGS%\n";
  Program(folder_ / "tovrin");  // the native build the call line names, without ".exe"
  const std::string tool = (folder_ / "tovrin").string();
  const struct {
    std::vector<std::u16string> args;
    std::string started;  // empty: none
  } cases[] = {
      {{u"\"10\"", u"\"20\"", u"\"110\"", u"\"70\""}, tool + "|/R3|10|20|110|70"},
      {{u"\"@\"", u"\"0\"", u"\"100\"", u"\"50\""}, tool + "|/R3|@|100|50"},
      {{u"\"10\"", u"\"20\"", u"\"110\""}, ""},
      {{u"\"10\"", u"\"\"", u"\"110\"", u"\"70\""}, ""},
      {{u"\"a b\"", u"\"2\"", u"\"3\"", u"\"4\""}, tool + "|/R3|a b|2|3|4"},
  };
  for (const auto& c : cases) {
    const Host::TInterpreted r = Run(r3, c.args);
    EXPECT_EQ(r.refused, "");
    EXPECT_EQ(started_,
              c.started.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.started});
  }
  // The tool's status is the batch file's; echo goes to the output; exit ends it.
  status_ = 3;
  const auto r =
      Run("@REM x\n@echo off\necho hello %1\ncall \"%~dp0tovrin.exe\"\nif errorlevel 3 echo three\n"
          "if not errorlevel 4 exit /b 9\necho never\n",
          {u"\"w\""});
  EXPECT_EQ(r.output, "hello \"w\"\nran\nthree\n");
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(started_.size(), 1u);
}

// The forms of published registration files that call script tools and shuffle the exchange
// file: its name in any case, copies and moves, records echoed into it, a script's output
// redirected into it, every argument passed on.
TEST_F(Interpreter, ScriptToolsAndTheirRedirectionsArePlayed) {
  ASSERT_TRUE(Cli::WriteBytes(folder_ / "JWC_TEMP.TXT", "hq\r\nhp1 0 0\r\n"));
  fs::create_directories(folder_ / "data");
  Program(folder_ / "bin" / "python3");
  const std::string python = (folder_ / "bin" / "python3").string();
  const std::u16string path = Text(folder_ / "bin");
  const auto r =
      Run("@REM x\n@echo off\ncopy jwc_temp.txt data\\jwc_temp1.txt\n"
          "python data/parameter_in.py data/jwc_temp1.txt %1 %2\n"
          "MOVE JWC_TEMP.txt JWC_TEMP_0.txt\n"
          "@python tools/random_split.py JWC_TEMP_0.txt %1 %2> jwc_temp.txt\n"
          "echo h#v1.2 >> JWC_TEMP.txt\n"
          "py -3 t.py %*\n",
          {u"\"3\"", u"\"a b\""}, path);
  EXPECT_EQ(r.refused, "");
  EXPECT_EQ(r.stopped, "");
  const std::string exchange = (folder_ / "JWC_TEMP.TXT").string();
  EXPECT_EQ(started_,
            (std::vector<std::string>{
                python + "|data/parameter_in.py|data/jwc_temp1.txt|3|a b PYTHONIOENCODING=cp932",
                python + "|tools/random_split.py|JWC_TEMP_0.txt|3|a b >" + exchange +
                    " PYTHONIOENCODING=cp932",
                python + "|t.py|3|a b PYTHONIOENCODING=cp932"}));
  ASSERT_EQ(r.programs.size(), 3u);
  EXPECT_NE(r.programs[0].note.find("this machine's python3"), std::string::npos);
  EXPECT_EQ(Cli::ReadBytes(folder_ / "data" / "jwc_temp1.txt"), "hq\r\nhp1 0 0\r\n");
  EXPECT_EQ(Cli::ReadBytes(folder_ / "JWC_TEMP_0.txt"), "hq\r\nhp1 0 0\r\n");
  // The redirection made the file anew (the runner wrote nothing into it), then echo appended.
  EXPECT_EQ(Cli::ReadBytes(folder_ / "JWC_TEMP.TXT"), "h#v1.2 \r\n");
  EXPECT_FALSE(fs::exists(folder_ / "jwc_temp.txt") &&
               !fs::equivalent(folder_ / "jwc_temp.txt", folder_ / "JWC_TEMP.TXT"));
}

// cmd finds a bare name in the working folder, then on the PATH; what it finds nowhere it says
// so and goes on; a jump to a missing label ends the file; what it cannot play stops the run.
TEST_F(Interpreter, ProgramsAreFoundAsCmdFindsThemAndTheEndsOfAFileAreSaid) {
  Program(folder_ / "here");
  Program(folder_ / "bin" / "there");
  const auto found = Run("@REM x\nhere.exe 1\nthere 2\nmissing.exe 3\necho %errorlevel%\n", {},
                         Text(folder_ / "bin"));
  EXPECT_EQ(started_, (std::vector<std::string>{(folder_ / "here").string() + "|1",
                                                (folder_ / "bin" / "there").string() + "|2"}));
  ASSERT_EQ(found.programs.size(), 3u);
  EXPECT_FALSE(found.programs[2].found);
  EXPECT_NE(found.output.find("'missing.exe' is not recognized"), std::string::npos)
      << found.output;
  EXPECT_NE(found.output.find("9009"), std::string::npos) << found.output;

  const auto jump = Run("@REM x\ngoto EXE-%1\nhere.exe\n", {u"1"});
  EXPECT_NE(jump.stopped.find("line 2: goto EXE-1"), std::string::npos) << jump.stopped;
  EXPECT_TRUE(started_.empty());

  const struct {
    const char* file;
    const char* says;
  } refused[] = {
      {"@REM x\nfor /f %%i in (a) do echo %%i\n", "line 2: \"for\""},
      {"@REM x\nstart \"\" \"%~dp0here.exe\"\n", "line 2: a program run through start"},
      {"@REM x\n:again\ngoto again\n", "runs for ever"},
  };
  for (const auto& c : refused) {
    const auto r = Run(c.file, {});
    EXPECT_NE(r.refused.find(c.says), std::string::npos) << c.file << " -> " << r.refused;
    EXPECT_TRUE(started_.empty());
  }
}

TEST_F(Interpreter, TheExchangeFileIsOneFileWhateverTheCaseOfItsName) {
  ASSERT_TRUE(Cli::WriteBytes(folder_ / "JWC_TEMP.TXT", "hq\r\n"));
  fs::create_directories(folder_ / "Data");
  for (const char* name : {"jwc_temp.txt", "JWC_TEMP.txt", "./Jwc_Temp.Txt"})
    EXPECT_EQ(Host::CaseInsensitivePath(Text(folder_), MyFunc::Utf8ToUtf16(name)),
              Text(folder_ / "JWC_TEMP.TXT"))
        << name;
  EXPECT_EQ(Host::CaseInsensitivePath(Text(folder_), u"data\\new.txt"),
            Text(folder_ / "Data" / "new.txt"));
}

#endif  // _WIN32

}  // namespace
