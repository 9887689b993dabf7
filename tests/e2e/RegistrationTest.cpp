// The registration files that we ship, run as the host runs them, through tovrin-host run: for
// each case the tool's folder is copied into a folder with blanks and Japanese in its name, the
// settings file is written, tovrin-host plays the user (the answers in the order the file asks)
// and the host, and the exchange file and settings file it leaves must be what the switch draws.
// The files must also follow our own conventions beyond the host's rules.
//
// Which tovrin-host and which tool, from the environment, else this build's:
//   TOVRIN_REG_HOST      the tovrin-host to run (a native one, or tovrin-host.exe)
//   TOVRIN_REG_EMULATOR  a command that runs it, split at blanks (for tovrin-host.exe: Wine);
//                        with one, paths go to it as Windows paths and the dialog is pressed OK
//   TOVRIN_REG_TOOL_DIR  the folder of the tool and its registration files
// A native tool runs with --native; a folder with tovrin.exe and a native tovrin-host runs it
// through Wine's cmd.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Batch.h"
#include "MyFunc.h"
#include "Registration.h"

namespace {

namespace fs = std::filesystem;

struct Setup {
  fs::path host;
  std::vector<std::string> emulator;
  fs::path toolDir;
  bool windowsTool = false;  // tovrin.exe
  bool windowsHost() const { return !emulator.empty(); }
};

const Setup& TheSetup() {
  static const Setup s = [] {
    Setup r;
    auto env = [](const char* name, const char* fallback) {
      const char* v = std::getenv(name);
      return std::string(v && *v ? v : fallback);
    };
    r.host = env("TOVRIN_REG_HOST", TOVRIN_REG_HOST);
    std::istringstream words(env("TOVRIN_REG_EMULATOR", ""));
    for (std::string w; words >> w;) r.emulator.push_back(w);
    r.toolDir = env("TOVRIN_REG_TOOL_DIR", TOVRIN_REG_TOOL_DIR);
    r.windowsTool = fs::exists(r.toolDir / "tovrin.exe");
    return r;
  }();
  return s;
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A path as the tovrin-host of this run takes it.
std::string Arg(const fs::path& p) {
  if (!TheSetup().windowsHost()) return p.string();
  std::string s = "Z:" + fs::absolute(p).string();
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

struct Outcome {
  int status = -1;
  std::string out;
};

Outcome RunHost(const std::vector<std::string>& args, const fs::path& cwd) {
  std::vector<std::string> argv = TheSetup().emulator;
  argv.push_back(TheSetup().host.string());
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  const fs::path capture = cwd / "tovrin-host-output.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || chdir(cwd.c_str()) != 0) _exit(125);
    execvp(cargv[0], cargv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  Outcome o;
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = ReadBytes(capture);
  fs::remove(capture);
  return o;
}

// ---- The cases
// -----------------------------------------------------------------------------------

struct Pt {
  double x, y;
};
struct Line {
  double x1, y1, x2, y2;
};

struct Case {
  std::string file;  // "R0" ... "R9", "settings"
  std::string what;
  std::vector<Pt> points;  // in the order the file asks; with a picked line the first is the click
  std::optional<Line> picked;      // the line of the drawing that the click picks
  std::vector<std::string> typed;  // the typed values given
  bool run = true;                 // false: the tool must not run at all
  std::vector<Line> lines;         // what must be drawn
  Pt last{0, 0};                   // the last end point afterwards
};

// The settings file before every case: the last end point L = (5, 5) and one preset.
const char kPreset[] = "C=3 L=0 W=25";

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.file << ", " << c.what;
}

std::vector<Case> Cases() {
  const Line axis{0, 0, 100, 0};
  return {
      {"R0", "two points", {{10, 20}, {110, 70}}, {}, {}, true, {{10, 20, 110, 70}}, {110, 70}},
      {"R1",
       "four points, then the end button",
       {{0, 0}, {100, 0}, {100, 50}, {40, 80}},
       {},
       {},
       true,
       {{0, 0, 100, 0}, {100, 0, 100, 50}, {100, 50, 40, 80}},
       {40, 80}},
      {"R2", "from the last end point", {{105, 5}}, {}, {}, true, {{5, 5, 105, 5}}, {105, 5}},
      {"R3",
       "four numbers",
       {},
       {},
       {"10", "20", "110", "70"},
       true,
       {{10, 20, 110, 70}},
       {110, 70}},
      {"R3",
       "@ alone: from the last end point",
       {},
       {},
       {"@", "0", "100", "50"},
       true,
       {{5, 5, 100, 50}},
       {100, 50}},
      {"R3",
       "@ alone, then a relative second point",
       {},
       {},
       {"@", "0", "@100", "0"},
       true,
       {{5, 5, 105, 5}},
       {105, 5}},
      {"R3",
       "both points relative",
       {},
       {},
       {"@10", "0", "@0", "10"},
       true,
       {{15, 5, 15, 15}},
       {15, 15}},
      {"R3", "the last value not passed", {}, {}, {"10", "20", "110"}, false, {}, {}},
      {"R3", "an empty value", {}, {}, {"10", "20", "", "70"}, false, {}, {}},
      {"R3", "@ alone, the first Y empty", {}, {}, {"@", "", "100", "50"}, false, {}, {}},
      {"R3", "nothing typed", {}, {}, {}, false, {}, {}},
      {"R4",
       "along the axis angle 0",
       {{0, 50}, {10, 0}, {90, 100}},
       {},
       {},
       true,
       {{10, 50, 90, 50}},
       {90, 50}},
      {"R5",
       "across the axis angle 0",
       {{30, 0}, {0, 10}, {100, 60}},
       {},
       {},
       true,
       {{30, 10, 30, 60}},
       {30, 60}},
      {"R6",
       "45 degrees",
       {{0, 0}, {100, 0}, {200, 0}},
       {},
       {"45"},
       true,
       {{50, 50, 100, 100}},
       {100, 100}},
      {"R6", "the angle not passed", {{0, 0}, {100, 0}, {200, 0}}, {}, {}, false, {}, {}},
      {"R6", "an empty angle", {{0, 0}, {100, 0}, {200, 0}}, {}, {""}, false, {}, {}},
      {"R7",
       "parallel to the picked line",
       {{50, 0}, {0, 30}, {20, 99}, {80, -5}},
       axis,
       {},
       true,
       {{20, 30, 80, 30}},
       {80, 30}},
      {"R8",
       "across the picked line",
       {{50, 0}, {40, 10}, {7, 20}, {9, 70}},
       Line{100, 0, 0, 0},
       {},
       true,
       {{40, 20, 40, 70}},
       {40, 70}},
      {"R9",
       "45 degrees to the picked line",
       {{30, 0}, {0, 0}, {100, 0}, {200, 0}},
       axis,
       {"45"},
       true,
       {{50, 50, 100, 100}},
       {100, 100}},
      {"R9", "an empty angle", {{30, 0}, {0, 0}, {100, 0}, {200, 0}}, axis, {""}, false, {}, {}},
  };
}

std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string SettingsFile() {
  return "\xEF\xBB\xBF"
         "50\r\n50\r\n5\r\n5\r\n0\r\n0\r\n-1\r\n1\r\n" +
         std::string(kPreset) + "\r\n";
}

std::vector<std::string> Split(const std::string& s, const std::string& by) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = s.find(by, from)) != std::string::npos; from = at + by.size())
    parts.push_back(s.substr(from, at - from));
  if (from < s.size()) parts.push_back(s.substr(from));
  return parts;
}

bool Close(double a, double b) {
  return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

class RegistrationRun : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/tovrin-registration-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    work_ = templ;
    folder_ = work_ / "ホスト の 外部変形" / "Tovrin 線 ツール";
    fs::create_directories(folder_);
    for (const fs::directory_entry& e : fs::directory_iterator(TheSetup().toolDir)) {
      const std::string name = e.path().filename().string();
      if (name == "tovrin" || name == "tovrin.exe" || e.path().extension() == ".bat")
        fs::copy_file(e.path(), folder_ / name);
    }
    WriteBytes(folder_ / "tovrin.dat", SettingsFile());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(work_, ec);
  }

  // The common options: the host's state (the settings file chooses none, so these come back),
  // how the tool runs, where the files before and after go.
  std::vector<std::string> Options() const {
    std::vector<std::string> o{"--layer-group", "2", "--layer", "5", "--colour", "3",
                               "--line-type",   "1", "--width", "2", "--out",    Arg(work_ / "out"),
                               "--timeout",     "60"};
    if (!TheSetup().windowsTool) o.push_back("--native");
    return o;
  }

  fs::path work_, folder_;
};

TEST_P(RegistrationRun, DrawsWhatItsSwitchDrawsOrLeavesBothFilesAlone) {
  const Case& c = GetParam();
  std::vector<std::string> args{"run", Arg(folder_ / ("tovrin-" + c.file + ".bat"))};
  if (c.picked) {
    // The drawing holds the line to pick, with attributes of its own.
    WriteBytes(work_ / "drawing.txt", "lg0\r\nly3\r\nlc5\r\nlt2\r\nlw1\r\n" + Num(c.picked->x1) +
                                          " " + Num(c.picked->y1) + " " + Num(c.picked->x2) + " " +
                                          Num(c.picked->y2) + "\r\n");
    args.insert(args.end(), {"--drawing", Arg(work_ / "drawing.txt")});
  }
  for (std::size_t k = 0; k < c.points.size(); ++k)
    args.insert(args.end(), {k == 0 && c.picked ? "--pick" : "--point",
                             Num(c.points[k].x) + "," + Num(c.points[k].y)});
  for (const std::string& t : c.typed) args.insert(args.end(), {"--type", t});
  const std::vector<std::string> options = Options();
  args.insert(args.end(), options.begin(), options.end());

  Outcome o = RunHost(args, work_);
  // Wine now and then ends a start with status 1 before the program has run (see the end-to-end
  // harness, tests/e2e/Harness.cpp): the host then finds its own file and the settings file is
  // untouched. A run of a case that must draw and that ended so is made once more, and the log
  // says so; a tool that really ended so would do it again.
  if (c.run && TheSetup().windowsTool && o.status == 3 &&
      ReadBytes(folder_ / "JWC_TEMP.TXT") == ReadBytes(work_ / "out" / "before.txt") &&
      ReadBytes(folder_ / "tovrin.dat") == SettingsFile()) {
    std::fprintf(stderr, "registration: %s ended as if Wine had not started it; run again\n",
                 c.file.c_str());
    o = RunHost(args, work_);
  }
  const std::string before = ReadBytes(work_ / "out" / "before.txt");
  const std::string after = ReadBytes(folder_ / "JWC_TEMP.TXT");
  const std::string settings = ReadBytes(folder_ / "tovrin.dat");
  ASSERT_FALSE(before.empty()) << o.out;
  EXPECT_EQ(before.substr(0, 4), "hq\r\n");
  if (!c.run) {
    EXPECT_EQ(o.status, 3) << "not executed\n" << o.out;
    EXPECT_EQ(after, before) << "the host must find its own file, \"hq\" first";
    EXPECT_EQ(settings, SettingsFile()) << "the tool must not have run";
    return;
  }
  EXPECT_EQ(o.status, 0) << o.out;
  EXPECT_EQ(ReadBytes(work_ / "out" / "after.txt"), after);
  ASSERT_TRUE(after.size() >= 2 && after.substr(after.size() - 2) == "\r\n") << o.out;
  const std::vector<std::string> records = Split(after, "\r\n");
  // The host's layer group and layer, its colour, line type and width, then the lines.
  ASSERT_GE(records.size(), 5u) << after;
  EXPECT_EQ(std::vector<std::string>(records.begin(), records.begin() + 5),
            (std::vector<std::string>{"lg2", "ly5", "lc3", "lt1", "lw2"}));
  ASSERT_EQ(records.size() - 5, c.lines.size()) << after;
  for (std::size_t k = 0; k < c.lines.size(); ++k) {
    std::istringstream in(records[5 + k]);
    double v[4] = {};
    in >> v[0] >> v[1] >> v[2] >> v[3];
    const Line& w = c.lines[k];
    EXPECT_TRUE(Close(v[0], w.x1) && Close(v[1], w.y1) && Close(v[2], w.x2) && Close(v[3], w.y2))
        << records[5 + k];
  }
  const std::vector<std::string> values = Split(settings.substr(3), "\r\n");
  ASSERT_EQ(values.size(), 9u) << settings;
  EXPECT_TRUE(Close(std::stod(values[2]), c.last.x) && Close(std::stod(values[3]), c.last.y))
      << "last end point " << values[2] << ", " << values[3];
  const std::vector<std::string> kept{"50", "50", "0", "0", "-1", "1", kPreset};
  EXPECT_EQ((std::vector<std::string>{values[0], values[1], values[4], values[5], values[6],
                                      values[7], values[8]}),
            kept);
  // What tovrin-host says of the run.
  EXPECT_NE(o.out.find("the host draws " + std::to_string(c.lines.size()) + " line"),
            std::string::npos)
      << o.out;
}

std::string Name(const testing::TestParamInfo<Case>& info) {
  std::string n = info.param.file + "_" + std::to_string(info.index);
  return n;
}

INSTANTIATE_TEST_SUITE_P(Switches, RegistrationRun, testing::ValuesIn(Cases()), Name);

// The dialog run: the batch file must wait for the dialog, so that the host reads the exchange
// file back only when it has closed. tovrin-host.exe presses its OK (the Windows build's
// --press-ok); a native tool has no dialog and says so without touching either file.
TEST_F(RegistrationRun, TheSettingsFileWaitsForTheDialog) {
  if (TheSetup().windowsTool && !TheSetup().windowsHost())
    GTEST_SKIP() << "--press-ok needs tovrin-host.exe; the Windows stage runs it";
  std::vector<std::string> args{"run", Arg(folder_ / "tovrin-settings.bat")};
  const std::vector<std::string> options = Options();
  args.insert(args.end(), options.begin(), options.end());
  if (TheSetup().windowsTool) args.push_back("--press-ok");
  const Outcome o = RunHost(args, work_);
  EXPECT_EQ(o.status, 3) << "a dialog run leaves the host its own file\n" << o.out;
  EXPECT_EQ(ReadBytes(folder_ / "JWC_TEMP.TXT"), ReadBytes(work_ / "out" / "before.txt"));
  const std::string settings = ReadBytes(folder_ / "tovrin.dat");
  if (!TheSetup().windowsTool) {
    EXPECT_EQ(settings, SettingsFile());
    EXPECT_NE(o.out.find("the batch file ended with status 2"), std::string::npos) << o.out;
    return;
  }
  EXPECT_NE(o.out.find("pressed its default button"), std::string::npos) << o.out;
  // Written again by the dialog run, presets and choices kept (the window's place may differ).
  const std::vector<std::string> values = Split(settings.substr(3), "\r\n");
  ASSERT_EQ(values.size(), 9u) << settings;
  EXPECT_EQ(std::vector<std::string>(values.begin() + 2, values.end()),
            (std::vector<std::string>{"5", "5", "0", "0", "-1", "1", kPreset}));

  // Started through start, the tool would outlive the batch file: tovrin-host says so.
  std::string bat = ReadBytes(folder_ / "tovrin-settings.bat");
  const std::size_t call = bat.find("\"%~dp0tovrin.exe\"");
  ASSERT_NE(call, std::string::npos);
  bat.insert(call, "start \"\" ");
  WriteBytes(folder_ / "started.bat", bat);
  args[1] = Arg(folder_ / "started.bat");
  const Outcome started = RunHost(args, work_);
  EXPECT_EQ(started.status, 4) << started.out;
  EXPECT_NE(started.out.find("call the tool directly"), std::string::npos) << started.out;
}

// Beyond the host's rules, our own: one file per switch and one for the dialog, each asking for
// exactly what its switch uses, in Japanese, point prompts ending in the host's words for its two
// ways of clicking, a memo, no warning at all, and one direct call of the tool beside it.
TEST(ShippedFiles, FollowOurConventions) {
  const std::map<std::string, std::vector<std::string>> expected{
      {"/R0", {"point 1", "point 2"}},
      {"/R1", {"point 1", "point 2", "more up to 99"}},
      {"/R2", {"point 1"}},
      {"/R3", {"typed", "typed", "typed", "typed"}},
      {"/R4", {"point 1", "point 2", "point 3"}},
      {"/R5", {"point 1", "point 2", "point 3"}},
      {"/R6", {"point 1", "point 2", "point 3", "typed"}},
      {"/R7", {"line 1", "point 2", "point 3", "point 4"}},
      {"/R8", {"line 1", "point 2", "point 3", "point 4"}},
      {"/R9", {"line 1", "point 2", "point 3", "point 4", "typed"}},
      {"", {}},  // the dialog
  };
  std::map<std::string, std::string> seen;
  for (const fs::directory_entry& e : fs::directory_iterator(TheSetup().toolDir)) {
    if (e.path().extension() != ".bat") continue;
    const std::string name = e.path().filename().string();
    SCOPED_TRACE(name);
    const Host::TRegistration reg = Host::ReadRegistration(name, ReadBytes(e.path()));
    EXPECT_TRUE(reg.findings.empty()) << Host::FindingsText(reg.findings);
    EXPECT_TRUE(std::any_of(reg.memo.begin(), reg.memo.end(), [](char16_t c) { return c > 0x7F; }))
        << "the memo is in Japanese";
    ASSERT_EQ(reg.sections.size(), 1u);
    EXPECT_EQ(reg.sections[0].selection, Host::TSelection::None);
    ASSERT_EQ(reg.calls.size(), 1u);
    const Host::TCommand call = Host::ParseCommand(reg.calls[0].text);
    EXPECT_EQ(call.program, u"%~dp0tovrin.exe");
    const std::string sw = call.args.empty() ? "" : MyFunc::Utf16ToUtf8(call.args[0]);
    std::vector<std::string> asks;
    for (const Host::TAsk& a : reg.sections[0].asks) {
      const bool japanese =
          std::any_of(a.prompt.begin(), a.prompt.end(), [](char16_t c) { return c > 0x7F; });
      EXPECT_TRUE(japanese) << "a prompt in Japanese on line " << a.line;
      const std::u16string clicks = u" (L)free (R)Read";
      switch (a.kind) {
        case Host::TAsk::TKind::Point:
        case Host::TAsk::TKind::Pick:
          EXPECT_TRUE(a.prompt.size() > clicks.size() &&
                      a.prompt.substr(a.prompt.size() - clicks.size()) == clicks)
              << "line " << a.line;
          asks.push_back((a.kind == Host::TAsk::TKind::Pick ? "line " : "point ") +
                         std::to_string(a.number));
          break;
        case Host::TAsk::TKind::More:
          asks.push_back("more up to " + std::to_string(a.number));
          break;
        case Host::TAsk::TKind::Typed:
          asks.push_back("typed");
          break;
        default:
          asks.push_back("something else");
      }
    }
    ASSERT_TRUE(expected.count(sw)) << "unknown switch " << sw;
    EXPECT_EQ(asks, expected.at(sw));
    EXPECT_FALSE(seen.count(sw)) << "a second file for " << sw << " (also " << seen[sw] << ")";
    seen[sw] = name;
  }
  EXPECT_EQ(seen.size(), expected.size());
}

}  // namespace
