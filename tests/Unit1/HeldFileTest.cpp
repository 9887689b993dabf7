// Windows: another program (a virus scanner, the search indexer, an editor) holds one of the run's
// files, for a moment or for the whole run. A moment is waited out; for longer, the presets are
// not written over and the host's exchange file is not left as it was. POSIX has no such sharing
// modes, so there is nothing of the kind to test there.
#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Messages.h"
#include "MyFunc.h"
#include "TempDir.h"
#include "TextFile.h"
#include "Unit1.h"

namespace fs = std::filesystem;
using tovrin_test::ReadBytes;
using tovrin_test::TempDir;
using tovrin_test::WriteBytes;
using Unit1::TForm1;

namespace {

const std::string kBom = "\xEF\xBB\xBF";
const std::string kHost = "lg1\r\nly2\r\nlc3\r\nlt1\r\nhp1 1 2\r\nhp2 3 4\r\n";
const std::string kPresets =
    kBom + "10\r\n20\r\n7\r\n8\r\n3\r\n4\r\n25\r\n2\r\nC=3 L=1 W=25\r\nC=5 L=2 W=50\r\n";

// Another program's handle on a file, with the sharing it allows others.
HANDLE g_held = INVALID_HANDLE_VALUE;
void Hold(const fs::path& p, DWORD share) {
  g_held = CreateFileW(p.wstring().c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(g_held, INVALID_HANDLE_VALUE);
}
void Release() {
  if (g_held != INVALID_HANDLE_VALUE) CloseHandle(g_held);
  g_held = INVALID_HANDLE_VALUE;
}

// The other program lets go when the run asks for the releaseAt-th time (each ask comes right
// before an attempt, so the attempts before it meet the real refusal of the system).
int g_asks = 0;
int g_releaseAt = 0;
bool ReleaseOnRead(MyFunc::FileRefusal what) {
  if (what == MyFunc::FileRefusal::Read && ++g_asks == g_releaseAt) Release();
  return false;
}
bool ReleaseOnMove(MyFunc::FileStep step) {
  if (step == MyFunc::FileStep::Move && ++g_asks == g_releaseAt) Release();
  return false;
}

struct Folder {
  TempDir t;
  Folder(bool withSettings) {
    WriteBytes(t / "JWC_TEMP.TXT", kHost);
    if (withSettings) WriteBytes(t / "tovrin.dat", kPresets);
  }
  int LineRun() {
    TForm1 f(t.U16("tovrin"), {u"/R0"});
    return f.RunGuarded([&f] { f.FormShow(); });
  }
};

struct Reference {
  std::string exchange, settings;
};
// The files of the same run with nobody holding anything.
Reference Unheld(bool withSettings) {
  Folder f(withSettings);
  EXPECT_EQ(f.LineRun(), 0);
  return {ReadBytes(f.t / "JWC_TEMP.TXT"), ReadBytes(f.t / "tovrin.dat")};
}

class HeldFile : public ::testing::Test {
 protected:
  void TearDown() override {
    MyFunc::SetFileRefusalHookForTesting(nullptr);
    MyFunc::SetFileFaultHookForTesting(nullptr);
    Release();
  }
};

TEST_F(HeldFile, SettingsFileHeldForAMomentIsStillReadWithItsPresets) {
  const Reference ref = Unheld(true);
  Folder f(true);
  Hold(f.t / "tovrin.dat", 0);  // nobody else may even read it
  g_asks = 0;
  g_releaseAt = 2;  // the first attempt is refused by the system, the second reads
  MyFunc::SetFileRefusalHookForTesting(&ReleaseOnRead);
  EXPECT_EQ(f.LineRun(), 0);
  EXPECT_GE(g_asks, 2);
  EXPECT_EQ(ReadBytes(f.t / "tovrin.dat"), ref.settings) << "the presets were read and kept";
  EXPECT_EQ(ReadBytes(f.t / "JWC_TEMP.TXT"), ref.exchange);
}

TEST_F(HeldFile, SettingsFileHeldForAMomentIsStillReplaced) {
  const Reference ref = Unheld(true);
  Folder f(true);
  // Others may read and write it, but not delete or replace it.
  Hold(f.t / "tovrin.dat", FILE_SHARE_READ | FILE_SHARE_WRITE);
  g_asks = 0;
  g_releaseAt = 3;  // move 1: the exchange file; 2: the settings file, refused; 3: again
  MyFunc::SetFileFaultHookForTesting(&ReleaseOnMove);
  EXPECT_EQ(f.LineRun(), 0);
  EXPECT_EQ(g_asks, 3) << "the first move of the settings file is refused and retried";
  EXPECT_EQ(ReadBytes(f.t / "tovrin.dat"), ref.settings);
  EXPECT_EQ(tovrin_test::EntryCount(f.t.path()), 2u);
}

TEST_F(HeldFile, SettingsFileHeldThroughTheRunKeepsItsPresetsAndNothingIsDrawn) {
  Folder f(true);
  Hold(f.t / "tovrin.dat", 0);
  EXPECT_EQ(f.LineRun(), 1);
  Release();
  EXPECT_EQ(ReadBytes(f.t / "tovrin.dat"), kPresets);
  const std::u16string notice =
      Unit1::SettingsUnreadable(MyFunc::FileProblem::Held, f.t.U16("tovrin.dat"), true).Notice;
  EXPECT_EQ(ReadBytes(f.t / "JWC_TEMP.TXT"), "he" + MyFunc::EncodeAnsi(notice) + "\r\n");
  EXPECT_EQ(tovrin_test::EntryCount(f.t.path()), 2u);
}

// The read-only attribute on the host's exchange file (a folder copied from a CD, a tool that
// marked it) is no hold to wait for and no reason to leave the host its own input: the mark goes
// with the file, at once, and the line is drawn. On the settings file the mark is the user's word
// and is kept (ReadOnlySettingsFile.*).
TEST_F(HeldFile, AReadOnlyExchangeFileIsReplacedAtOnce) {
  const Reference ref = Unheld(true);
  Folder f(true);
  const std::wstring exchange = (f.t / "JWC_TEMP.TXT").wstring();
  ASSERT_TRUE(SetFileAttributesW(exchange.c_str(), FILE_ATTRIBUTE_READONLY));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(f.LineRun(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_EQ(ReadBytes(f.t / "JWC_TEMP.TXT"), ref.exchange);
  EXPECT_EQ(ReadBytes(f.t / "tovrin.dat"), ref.settings);
  EXPECT_FALSE(GetFileAttributesW(exchange.c_str()) & FILE_ATTRIBUTE_READONLY);
}

// A folder deeper than MAX_PATH, as a tool installed deep in a project tree has: the whole run
// reads and writes its files there.
TEST_F(HeldFile, ALineRunWorksInAFolderDeeperThanMaxPath) {
  TempDir base;
  std::wstring deep = L"\\\\?\\" + base.path().wstring();
  for (int i = 0; deep.size() < 300; ++i) {
    deep += L"\\" + std::wstring(40, static_cast<wchar_t>(L'a' + i));
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr)) << GetLastError();
  }
  const std::wstring plain = deep.substr(4);
  const auto in = [&](const wchar_t* name) {
    const std::wstring p = plain + L"\\" + name;
    return std::u16string(p.begin(), p.end());
  };
  ASSERT_TRUE(MyFunc::WriteTextFile(in(L"JWC_TEMP.TXT"), {u"hp1 1 2", u"hp2 3 4"}, false));
  TForm1 form(in(L"tovrin.exe"), {u"/R0"});
  EXPECT_EQ(form.RunGuarded([&form] { form.FormShow(); }), 0);
  std::vector<std::u16string> lines;
  MyFunc::TextEncoding encoding;
  ASSERT_TRUE(MyFunc::ReadTextFile(in(L"JWC_TEMP.TXT"), encoding, lines));
  EXPECT_EQ(lines.back(), u"1 2 3 4");
  ASSERT_TRUE(MyFunc::ReadTextFile(in(L"tovrin.dat"), encoding, lines));
  EXPECT_EQ(lines[2], u"3");
  EXPECT_EQ(lines[3], u"4");
}

TEST_F(HeldFile, ExchangeFileHeldThroughTheRunSaysNothingToDraw) {
  Folder f(true);
  // Writable, but neither replaceable nor deletable while held.
  Hold(f.t / "JWC_TEMP.TXT", FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_EQ(f.LineRun(), 1);
  Release();
  EXPECT_EQ(ReadBytes(f.t / "JWC_TEMP.TXT"), "hq\r\n");
  EXPECT_EQ(tovrin_test::EntryCount(f.t.path()), 2u);
}

}  // namespace
#endif
