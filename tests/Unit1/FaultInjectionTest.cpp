// Faults while a line run replaces its two files, from FormShow to FormClose as the host starts
// the tool. Whatever step fails, and in whichever of the two files, afterwards:
//  - the exchange file is the complete new one with the settings file the complete new one, or
//    the exchange file leaves the host nothing to draw (it must not read its own input back as
//    drawing commands) and the settings file is the previous one byte for byte (the user's presets
//    survive) or, where there was none, still none: the last end point follows what is drawn;
//  - the folder holds no temporary file.
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "FaultCounter.h"
#include "MyFunc.h"
#include "NothingToDraw.h"
#include "TempDir.h"
#include "TextFile.h"
#include "Unit1.h"

#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#define TOVRIN_HAVE_RLIMIT_FSIZE 1
#endif

namespace fs = std::filesystem;
using tovrin_test::kStepNames;
using tovrin_test::ReadBytes;
using tovrin_test::ScopedFault;
using tovrin_test::TempDir;
using tovrin_test::WriteBytes;
using Unit1::TForm1;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

// What the host leaves in the folder: 99 indicated points, so that "/R1" draws 98 lines; and a
// settings file with a preset list long enough to take several writes.
std::string HostExchangeFile() {
  std::string s = kBom + "lg1\r\nly2\r\nlc3\r\nlt1\r\nlw2\r\n";
  for (int n = 1; n <= 99; ++n)
    s += "hp" + std::to_string(n) + " " + std::to_string(n * 10) + ".5 " + std::to_string(n % 7) +
         "\r\n";
  return s;
}
std::string PreviousSettingsFile() {
  std::string s = kBom + "10\r\n20\r\n1.5\r\n2.5\r\n3\r\n4\r\n25\r\n6000\r\n";
  for (int i = 0; i < 6000; ++i)
    s += "C=" + std::to_string(i % 266) + " L=" + std::to_string(i % 51) +
         " W=" + std::to_string(i) + "\r\n";
  return s;
}

struct Folder {
  TempDir t;
  Folder(bool withFiles) {
    if (!withFiles) return;
    WriteBytes(t / "JWC_TEMP.TXT", HostExchangeFile());
    WriteBytes(t / "tovrin.dat", PreviousSettingsFile());
  }
  void LineRun() {
    TForm1 f(t.U16("tovrin"), {u"/R1"});
    f.FormShow();  // a line run closes the form itself
  }
  bool Has(const char* name) const { return fs::exists(t / name); }
  std::string Bytes(const char* name) const { return ReadBytes(t / name); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(t.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

class LineRunFaults : public ::testing::TestWithParam<bool> {};

TEST_P(LineRunFaults, EachFileIsWholeOrAsBeforeWhateverFails) {
  const bool withFiles = GetParam();

  // A run without faults: the new files, and how often each step is asked.
  Folder ref(withFiles);
  std::array<int, 4> asked;
  int exchangeWrites;
  {
    ScopedFault counting(-1, 0);
    ref.LineRun();
    asked = ScopedFault::Asked();
    exchangeWrites = ScopedFault::WritesBeforeSecondOpen();
  }
  const std::string newExchange = ref.Bytes("JWC_TEMP.TXT");
  ASSERT_FALSE(tovrin_test::LeavesNothingToDraw(newExchange));
  ASSERT_EQ(asked[0], 2) << "two files, one open each";
  ASSERT_GE(exchangeWrites, 1);
  RecordProperty("exchange_writes", exchangeWrites);
  RecordProperty("settings_writes", asked[1] - exchangeWrites);
  if (withFiles) {
    ASSERT_GE(asked[1] - exchangeWrites, 2) << "the settings should take several writes";
  }

  for (int step = 0; step < 4; ++step) {
    for (int at = 1; at <= asked[static_cast<std::size_t>(step)]; ++at) {
      SCOPED_TRACE(std::string(withFiles ? "previous files, " : "no files yet, ") +
                   kStepNames[step] + " ask " + std::to_string(at));
      const bool inExchange = step == 1 ? at <= exchangeWrites : at == 1;
      Folder f(withFiles);
      {
        ScopedFault fault(step, at);
        f.LineRun();
      }
      const std::string exchange = f.Bytes("JWC_TEMP.TXT");
      if (!inExchange && !withFiles) {
        // Without points "/R1" draws no line and leaves the end point where it was: a settings
        // file that cannot be written then takes nothing from the host.
        EXPECT_EQ(exchange, newExchange);
        EXPECT_EQ(f.Names(), std::vector<std::string>{"JWC_TEMP.TXT"});
        continue;
      }
      // Nothing drawn, the end point not moved, and the host told why.
      EXPECT_TRUE(tovrin_test::LeavesNothingToDraw(exchange)) << exchange;
      EXPECT_FALSE(tovrin_test::ErrorRecordText(exchange).empty());
      EXPECT_EQ(exchange.substr(0, 3) == kBom, withFiles) << "in the host's encoding";
      if (withFiles) {
        EXPECT_EQ(f.Bytes("tovrin.dat"), PreviousSettingsFile());
        EXPECT_EQ(f.Names(), (std::vector<std::string>{"JWC_TEMP.TXT", "tovrin.dat"}));
      } else {
        EXPECT_EQ(f.Names(), std::vector<std::string>{"JWC_TEMP.TXT"});
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, LineRunFaults, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "OverPreviousFiles" : "IntoAnEmptyFolder");
                         });

#ifdef TOVRIN_HAVE_RLIMIT_FSIZE
// The same through a real refusal of the system rather than the test hook: a limit on the size of
// files that this process may write, as a full disk or a quota would impose. Writing beyond it
// fails with EFBIG (the signal that would end the process is ignored meanwhile).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lower = saved_;
    lower.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &lower) == 0;
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  bool ok_ = false;
  void (*oldHandler_)(int) = nullptr;
};

TEST(LineRunFaults, AFileSizeLimitOfTheSystemLeavesEachFileWholeOrAsBefore) {
  Folder ref(true);
  ref.LineRun();
  ASSERT_GT(PreviousSettingsFile().size(), 64u * 1024);
  ASSERT_LT(ref.Bytes("JWC_TEMP.TXT").size(), 16u * 1024);

  {  // room for the exchange file, not for the settings file: the end point cannot follow the
     // line, so the line is taken back, and the host is told why
    Folder f(true);
    {
      FileSizeLimit limit(16 * 1024);
      if (!limit.ok()) GTEST_SKIP() << "cannot lower the file size limit";
      f.LineRun();
    }
    EXPECT_FALSE(tovrin_test::ErrorRecordText(f.Bytes("JWC_TEMP.TXT")).empty());
    EXPECT_EQ(f.Bytes("tovrin.dat"), PreviousSettingsFile());
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"JWC_TEMP.TXT", "tovrin.dat"}));
  }
  {  // room for neither, not even for the error record: "nothing to draw", overwritten in place
    Folder f(true);
    {
      FileSizeLimit limit(64);
      if (!limit.ok()) GTEST_SKIP() << "cannot lower the file size limit";
      f.LineRun();
    }
    EXPECT_EQ(f.Bytes("JWC_TEMP.TXT"), kBom + "hq\r\n");
    EXPECT_EQ(f.Bytes("tovrin.dat"), PreviousSettingsFile());
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"JWC_TEMP.TXT", "tovrin.dat"}));
  }
}
#endif

}  // namespace
