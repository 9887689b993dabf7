// Runs that fail, as the program runs them (TForm1::RunGuarded), with the real files: whatever goes
// wrong, the host never reads its own input back, the settings file is the previous one or the new
// one, never something else, and no temporary file is left.
//  - Memory running out at any point of a line run or a dialog run (an allocation failure is an
//    exception like any other).
//  - A folder that takes no new files and refuses deletions: the exchange file says "hq".
//  - A settings file that is there but cannot be read: its presets stay.
//  - The settings file reaching the disk before its move, the exchange file without that cost.
//  - An executable named after one of its own files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#define TOVRIN_HEAP_COUNTER_CLASS_ONLY
#include "HeapCounter.h"
#include "Messages.h"
#include "MyFunc.h"
#include "NothingToDraw.h"
#include "TempDir.h"
#include "TextFile.h"
#include "Unit1.h"

namespace fs = std::filesystem;
using tovrin_test::HeapCounter;
using tovrin_test::ReadBytes;
using tovrin_test::TempDir;
using tovrin_test::WriteBytes;
using Unit1::TForm1;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

// The host's exchange file: 40 indicated points, so that "/R1" draws 39 lines.
std::string HostExchangeFile() {
  std::string s = "lg1\r\nly2\r\nlc3\r\nlt1\r\nlw2\r\n";
  for (int n = 1; n <= 40; ++n)
    s += "hp" + std::to_string(n) + " " + std::to_string(n * 10) + ".5 " + std::to_string(n % 7) +
         "\r\n";
  return s;
}
// The user's settings with presets.
std::string PreviousSettingsFile() {
  std::string s = kBom + "10\r\n20\r\n1.5\r\n2.5\r\n3\r\n4\r\n25\r\n300\r\n";
  for (int i = 0; i < 300; ++i)
    s += "C=" + std::to_string(i % 266) + " L=1 W=" + std::to_string(i) + "\r\n";
  return s;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A folder with the tool "in" it and the host's files, and one guarded run of the tool.
struct HostRun {
  TempDir t;
  explicit HostRun(bool withSettings = true) {
    WriteBytes(t / "JWC_TEMP.TXT", HostExchangeFile());
    if (withSettings) WriteBytes(t / "tovrin.dat", PreviousSettingsFile());
  }
  // A line run (switch "/R1") or a dialog run (no parameters; the dialog itself is left out, as if
  // the user chose colour 7 and closed it). Returns the exit status. With a budget, the heap may
  // grow by that much during the run (everything around it is done before or after).
  int Go(bool lineRun, const char* exeName = "tovrin", std::size_t budget = SIZE_MAX) {
    TForm1 f(t.U16(exeName),
             lineRun ? std::vector<std::u16string>{u"/R1"} : std::vector<std::u16string>{});
    if (budget != SIZE_MAX) HeapCounter::FailAbove(HeapCounter::Live() + budget);
    const int status = f.RunGuarded([&f, lineRun] {
      f.FormShow();
      if (lineRun) return;
      f.col = 7;
      f.FormClose();
    });
    HeapCounter::FailAbove(SIZE_MAX);
    complaint = f.Complaint();
    return status;
  }
  std::string Bytes(const char* name) const { return ReadBytes(t / name); }
  bool Has(const char* name) const { return fs::exists(t / name); }
  std::string complaint;
};

// ---- Memory running out --------------------------------------------------------------------

struct Outcome {
  int status;
  bool exchangeThere;
  std::string exchange, settings;
  std::vector<std::string> names;
};

class RunOutOfMemory : public ::testing::TestWithParam<bool> {};

TEST_P(RunOutOfMemory, AtAnyPointLeavesNeitherTheHostsInputNorAHalfWrittenFile) {
  if (!HeapCounter::Available()) GTEST_SKIP() << "the sanitizer keeps the heap to itself";
  const bool lineRun = GetParam();

  // The run without a limit: the new files, and the most heap it had live at once.
  HostRun ref;
  const std::size_t before = HeapCounter::Live();
  HeapCounter::Reset();
  ASSERT_EQ(ref.Go(lineRun), 0);
  const std::size_t peak = HeapCounter::Peak() - before;
  const std::string newExchange = ref.Bytes("JWC_TEMP.TXT");
  const std::string newSettings = ref.Bytes("tovrin.dat");
  ASSERT_TRUE(newSettings != PreviousSettingsFile());
  if (lineRun) {
    ASSERT_TRUE(newExchange != HostExchangeFile());
  }

  // The same run with the heap limited to a budget above what was live before it, from a little
  // (the failure path needs a few hundred bytes of what the run gives back) to all it takes.
  int failed = 0, settingsKept = 0;
  for (std::size_t budget = 1024; budget < peak + 4096;
       budget += std::max<std::size_t>(256, budget / 16)) {
    HostRun r;
    Outcome o;
    o.status = r.Go(lineRun, "tovrin", budget);
    o.exchangeThere = r.Has("JWC_TEMP.TXT");
    o.exchange = r.Bytes("JWC_TEMP.TXT");
    o.settings = r.Bytes("tovrin.dat");
    o.names = Names(r.t.path());
    SCOPED_TRACE("budget " + std::to_string(budget) + " of " + std::to_string(peak) +
                 " bytes, exit status " + std::to_string(o.status));

    failed += o.status != 0;
    settingsKept += o.settings == PreviousSettingsFile();
    // A run that ended as it should wrote the new settings; one that failed left them exactly as
    // they were (the end point follows what the host will draw: nothing, then).
    EXPECT_EQ(o.settings, o.status == 0 ? newSettings : PreviousSettingsFile())
        << "settings file of " << o.settings.size() << " bytes";
    if (lineRun) {
      // The new exchange file, or nothing for the host to draw; never the input.
      if (o.status == 0) {
        EXPECT_EQ(o.exchange, newExchange);
      } else {
        EXPECT_TRUE(!o.exchangeThere || tovrin_test::LeavesNothingToDraw(o.exchange))
            << o.exchange.substr(0, 40);
      }
      const std::vector<std::string> both = {"JWC_TEMP.TXT", "tovrin.dat"};
      EXPECT_EQ(o.names, o.exchangeThere ? both : std::vector<std::string>{"tovrin.dat"});
    } else {
      // A dialog run never touches the exchange file.
      EXPECT_EQ(o.exchange, HostExchangeFile());
      EXPECT_EQ(o.names, (std::vector<std::string>{"JWC_TEMP.TXT", "tovrin.dat"}));
    }
  }
  RecordProperty("peak_heap", std::to_string(peak));
  // The budgets reach from failures early in the run to none at all.
  EXPECT_GT(failed, 3);
  EXPECT_GT(settingsKept, 3);
}

INSTANTIATE_TEST_SUITE_P(Runs, RunOutOfMemory, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& run) {
                           return std::string(run.param ? "LineRun" : "DialogRun");
                         });

// ---- A folder that takes no new files and refuses deletions -----------------------------------

bool FailOpen(MyFunc::FileStep step) {
  return step == MyFunc::FileStep::Open;
}
bool RefuseDelete(MyFunc::FileRefusal what) {
  return what == MyFunc::FileRefusal::Delete;
}

TEST(UndeletableExchangeFile, ThatCannotBeReplacedEitherSaysNothingToDraw) {
  // The mark of the host's file is kept: "hq" in UTF-8 after it, or plain in the ANSI code page
  // (a UTF-16 file is written back in the ANSI code page, as every time).
  const struct {
    const char* why;
    std::string host, want;
  } cases[] = {
      {"ANSI", HostExchangeFile(), "hq\r\n"},
      {"UTF-8 with its mark", kBom + HostExchangeFile(), kBom + "hq\r\n"},
      {"UTF-16", std::string("\xFF\xFEh\0p\0001\0 \0001\0 \0002\0\r\0\n\0", 20), "hq\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    HostRun r;
    WriteBytes(r.t / "JWC_TEMP.TXT", c.host);
    MyFunc::SetFileFaultHookForTesting(&FailOpen);
    MyFunc::SetFileRefusalHookForTesting(&RefuseDelete);
    const int status = r.Go(true);
    MyFunc::SetFileFaultHookForTesting(nullptr);
    MyFunc::SetFileRefusalHookForTesting(nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(r.Bytes("JWC_TEMP.TXT"), c.want);
    EXPECT_EQ(r.Bytes("tovrin.dat"), PreviousSettingsFile());
    EXPECT_EQ(Names(r.t.path()), (std::vector<std::string>{"JWC_TEMP.TXT", "tovrin.dat"}));
  }
}

// ---- A settings file that cannot be read ------------------------------------------------------

int g_reads = 0;
bool RefuseFirstRead(MyFunc::FileRefusal what) {
  return what == MyFunc::FileRefusal::Read && ++g_reads == 1;
}

TEST(UnreadableSettingsFile, KeepsItsPresetsAndNothingIsDrawnWithMadeUpSettings) {
  for (const bool lineRun : {true, false}) {
    SCOPED_TRACE(lineRun ? "line run" : "dialog run");
    // The settings file is read first, the exchange file after it: the first read is refused.
    HostRun r;
    g_reads = 0;
    MyFunc::SetFileRefusalHookForTesting(&RefuseFirstRead);
    TForm1 f(r.t.U16("tovrin"),
             lineRun ? std::vector<std::u16string>{u"/R1"} : std::vector<std::u16string>{});
    const int status = f.RunGuarded([&f] {
      f.FormShow();
      f.FormClose();  // the dialog's, as if the user closed it at once
    });
    MyFunc::SetFileRefusalHookForTesting(nullptr);
    EXPECT_EQ(g_reads, 2) << "the settings file, then the exchange file";
    EXPECT_EQ(status, 1);
    EXPECT_NE(f.Complaint().find("cannot be read"), std::string::npos) << f.Complaint();
    const std::u16string notice =
        Unit1::SettingsUnreadable(MyFunc::FileProblem::Denied, r.t.U16("tovrin.dat"), lineRun)
            .Notice;
    EXPECT_EQ(f.Notice(), notice);
    EXPECT_EQ(r.Bytes("tovrin.dat"), PreviousSettingsFile()) << "the presets are still there";
    // A line run tells the host why it draws nothing; a dialog run leaves its file alone.
    EXPECT_EQ(r.Bytes("JWC_TEMP.TXT"),
              lineRun ? "he" + MyFunc::EncodeAnsi(notice) + "\r\n" : HostExchangeFile());
    EXPECT_EQ(Names(r.t.path()), (std::vector<std::string>{"JWC_TEMP.TXT", "tovrin.dat"}));
  }
}

// ---- A read-only settings file (copied from a CD or out of a zip)
// --------------------------------

TEST(ReadOnlySettingsFile, IsToldAtOnceAndKeptAsItIs) {
  for (const bool lineRun : {true, false}) {
    SCOPED_TRACE(lineRun ? "line run" : "dialog run");
    HostRun r;
    fs::permissions(r.t / "tovrin.dat",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TForm1 f(r.t.U16("tovrin"),
             lineRun ? std::vector<std::u16string>{u"/R1"} : std::vector<std::u16string>{});
    const auto started = MyFunc::FileClock::now();
    const int status = f.RunGuarded([&f, lineRun] {
      f.FormShow();
      if (lineRun) return;
      f.col = 7;  // OK with another colour
      f.FormClose();
    });
    // Not held by anyone: nothing to wait for (the run's deadline lies 2.5 s after its start).
    EXPECT_LT(MyFunc::FileClock::now() - started, TForm1::kHeldWait);
    fs::permissions(r.t / "tovrin.dat", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(status, 1);
    const std::u16string notice =
        Unit1::SettingsNotSaved(MyFunc::FileProblem::ReadOnly, r.t.U16("tovrin.dat"), lineRun)
            .Notice;
    EXPECT_EQ(f.Notice(), notice);
    EXPECT_NE(notice.find(u"読み取り専用"), std::u16string::npos);
    EXPECT_EQ(r.Bytes("tovrin.dat"), PreviousSettingsFile());
    // A line run takes its line back: the end point could not follow it.
    EXPECT_EQ(r.Bytes("JWC_TEMP.TXT"),
              lineRun ? "he" + MyFunc::EncodeAnsi(notice) + "\r\n" : HostExchangeFile());
    EXPECT_EQ(Names(r.t.path()), (std::vector<std::string>{"JWC_TEMP.TXT", "tovrin.dat"}));
  }
}

// ---- The settings file reaches the disk before its move ---------------------------------------

std::vector<std::string> g_events;
bool g_refuseSync = false;
bool NoteStep(MyFunc::FileStep step) {
  if (step == MyFunc::FileStep::Open) g_events.push_back("open");
  if (step == MyFunc::FileStep::Move) g_events.push_back("move");
  return false;
}
bool NoteSync(MyFunc::FileRefusal what) {
  if (what == MyFunc::FileRefusal::Sync) g_events.push_back("sync");
  return what == MyFunc::FileRefusal::Sync && g_refuseSync;
}

TEST(SettingsFileDurability, ItsDataReachTheDiskBeforeItsMoveAndTheExchangeFileDoesNotWait) {
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "the disk refuses the flush" : "the disk takes it");
    HostRun ref(/*withSettings=*/true);
    ASSERT_EQ(ref.Go(true), 0);
    HostRun r;
    g_events.clear();
    g_refuseSync = refuse;
    MyFunc::SetFileFaultHookForTesting(&NoteStep);
    MyFunc::SetFileRefusalHookForTesting(&NoteSync);
    const int status = r.Go(true);
    MyFunc::SetFileFaultHookForTesting(nullptr);
    MyFunc::SetFileRefusalHookForTesting(nullptr);
    if (!refuse) {
      // The exchange file: created and moved; the settings file: created, flushed, moved.
      EXPECT_EQ(status, 0);
      EXPECT_EQ(g_events, (std::vector<std::string>{"open", "move", "open", "sync", "move"}));
      EXPECT_EQ(r.Bytes("JWC_TEMP.TXT"), ref.Bytes("JWC_TEMP.TXT"));
      EXPECT_EQ(r.Bytes("tovrin.dat"), ref.Bytes("tovrin.dat"));
    } else {
      // Data that may not be on the disk are not moved over the presets; the line, whose end
      // point the settings could not take, is taken back (the exchange file once more).
      EXPECT_EQ(status, 1);
      EXPECT_EQ(g_events,
                (std::vector<std::string>{"open", "move", "open", "sync", "open", "move"}));
      EXPECT_TRUE(tovrin_test::LeavesNothingToDraw(r.Bytes("JWC_TEMP.TXT")));
      EXPECT_EQ(r.Bytes("tovrin.dat"), PreviousSettingsFile());
    }
    EXPECT_EQ(Names(r.t.path()), (std::vector<std::string>{"JWC_TEMP.TXT", "tovrin.dat"}));
  }
}

// ---- An executable named after one of its files -----------------------------------------------

TEST(ExecutableNamedAfterItsFile, IsNeitherReadNorWrittenAndTheRunFails) {
  const std::string exeBytes = "MZ\x90 the executable itself\r\n";
  const struct {
    const char* exe;        // the executable's name
    const char* otherFile;  // the file of the run that is not the executable
  } cases[] = {
      {"tovrin.dat", "JWC_TEMP.TXT"},  // its settings path is itself
      {"JWC_TEMP.TXT", "JWC_TEMP.dat"},
#ifdef _WIN32
      {"jwc_temp.txt", "jwc_temp.dat"},  // names of the system ignore case
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe);
    HostRun r;
    WriteBytes(r.t / c.exe, exeBytes);
    const int status = r.Go(true, c.exe);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(r.Bytes(c.exe), exeBytes);
    EXPECT_NE(r.complaint.find("this executable itself"), std::string::npos) << r.complaint;
    // The other file is written as in any run.
    EXPECT_TRUE(r.Has(c.otherFile));
    EXPECT_NE(r.Bytes(c.otherFile), exeBytes);
  }
}

}  // namespace
