// Windows: what other programs do to a file that the layer reads or replaces (a virus scanner, a
// sync client, the search indexer hold it open with the sharing they choose), and paths longer
// than the plain form of the file functions takes. POSIX has neither sharing modes nor that limit.
#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "TempDir.h"
#include "TextFile.h"

namespace fs = std::filesystem;
using tovrin_test::ReadBytes;
using tovrin_test::TempDir;
using tovrin_test::WriteBytes;

namespace {

// Another program's handle on a file, with the sharing that it allows others.
class Holder {
 public:
  Holder(const std::wstring& path, DWORD share)
      : h_(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~Holder() { Release(); }
  bool Holds() const { return h_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

class HeldFileLayer : public ::testing::Test {
 protected:
  void TearDown() override { MyFunc::ClearHeldFileDeadline(); }
  void DeadlineIn(int ms) {
    MyFunc::SetHeldFileDeadline(MyFunc::FileClock::now() + std::chrono::milliseconds(ms));
  }
  TempDir t;
};

// A sync client or scanner that lets others delete the file: the move over it is refused while it
// holds it, but ReplaceFileW gives the name to the new file, and the holder keeps the old one.
TEST_F(HeldFileLayer, AFileHeldWithDeleteSharingIsReplacedAtOnce) {
  WriteBytes(t / "tovrin.dat", "old\r\n");
  Holder holder((t / "tovrin.dat").wstring(),
                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  ASSERT_TRUE(holder.Holds());
  DeadlineIn(500);
  EXPECT_TRUE(MyFunc::WriteTextFile(t.U16("tovrin.dat"), {u"new"}, false));
  EXPECT_EQ(ReadBytes(t / "tovrin.dat"), "new\r\n");
  holder.Release();
  // The old file's backup name goes with the holder's handle.
  EXPECT_EQ(Names(t.path()), std::set<std::string>{"tovrin.dat"});
}

// A holder that shares no deletion: the replacement waits until the deadline, then gives up and
// says so, with the target as it was and no temporary file.
TEST_F(HeldFileLayer, AFileHeldPastTheDeadlineStaysAsItWas) {
  for (const DWORD share :
       {DWORD{0}, DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    SCOPED_TRACE(share);
    WriteBytes(t / "tovrin.dat", "old\r\n");
    Holder holder((t / "tovrin.dat").wstring(), share);
    ASSERT_TRUE(holder.Holds());
    DeadlineIn(150);
    const auto started = MyFunc::FileClock::now();
    EXPECT_FALSE(MyFunc::WriteTextFile(t.U16("tovrin.dat"), {u"new"}, false));
    EXPECT_GE(MyFunc::FileClock::now() - started, std::chrono::milliseconds(100)) << "it waited";
    EXPECT_EQ(MyFunc::LastFileProblem(), MyFunc::FileProblem::Held);
    holder.Release();
    EXPECT_EQ(ReadBytes(t / "tovrin.dat"), "old\r\n");
    EXPECT_EQ(Names(t.path()), std::set<std::string>{"tovrin.dat"});
    // Read while held without read sharing: the same wait, the same answer.
    if (share == 0) {
      Holder again((t / "tovrin.dat").wstring(), 0);
      DeadlineIn(100);
      std::vector<std::u16string> lines;
      MyFunc::TextEncoding encoding;
      EXPECT_FALSE(MyFunc::ReadTextFile(t.U16("tovrin.dat"), encoding, lines));
      EXPECT_EQ(MyFunc::LastFileProblem(), MyFunc::FileProblem::Held);
    }
  }
}

// Released in time, a held file is read and replaced as if nobody had held it.
TEST_F(HeldFileLayer, AFileReleasedBeforeTheDeadlineIsRead) {
  WriteBytes(t / "tovrin.dat", "old\r\n");
  auto holder = std::make_unique<Holder>((t / "tovrin.dat").wstring(), DWORD{0});
  static Holder* releasing;
  static int asks;
  releasing = holder.get();
  asks = 0;
  // The holder lets go at the third attempt of each: two are refused by the system itself.
  MyFunc::SetFileRefusalHookForTesting([](MyFunc::FileRefusal r) {
    if (r == MyFunc::FileRefusal::Read && ++asks == 3) releasing->Release();
    return false;
  });
  DeadlineIn(2000);
  std::vector<std::u16string> lines;
  MyFunc::TextEncoding encoding;
  EXPECT_TRUE(MyFunc::ReadTextFile(t.U16("tovrin.dat"), encoding, lines));
  EXPECT_EQ(lines, std::vector<std::u16string>{u"old"});
  EXPECT_EQ(asks, 3);
  MyFunc::SetFileRefusalHookForTesting(nullptr);
}

// A folder deeper than the plain form of the file functions reaches (MAX_PATH): every routine of
// the layer works there, through the extended form of the path.
TEST_F(HeldFileLayer, EveryRoutineWorksInAFolderDeeperThanMaxPath) {
  std::wstring deep = L"\\\\?\\" + t.path().wstring();
  for (int i = 0; deep.size() < 320; ++i) {
    deep += L"\\" + std::wstring(40, static_cast<wchar_t>(L'a' + i)) + L"\u56F3";
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr)) << GetLastError();
  }
  const std::wstring plain = deep.substr(4);
  ASSERT_GT(plain.size(), static_cast<std::size_t>(MAX_PATH));
  const std::u16string file(reinterpret_cast<const char16_t*>((plain + L"\\tovrin.dat").c_str()));

  EXPECT_FALSE(MyFunc::FileThere(file));
  EXPECT_TRUE(MyFunc::WriteTextFile(file, {u"50", u"線"}, true, MyFunc::Sync::Yes));
  EXPECT_TRUE(MyFunc::FileThere(file));
  std::vector<std::u16string> lines;
  MyFunc::TextEncoding encoding;
  EXPECT_TRUE(MyFunc::ReadTextFile(file, encoding, lines));
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"50", u"線"}));
  {
    const MyFunc::SaveLock lock(file);
    EXPECT_TRUE(lock.Locked());
  }
  EXPECT_TRUE(MyFunc::OverwriteWithLine(file, "hq"));
  EXPECT_TRUE(MyFunc::ReadTextFile(file, encoding, lines));
  EXPECT_EQ(lines, std::vector<std::u16string>{u"hq"});
  EXPECT_EQ(MyFunc::RemoveLeftoverTemporaryFiles(
                std::u16string(reinterpret_cast<const char16_t*>(plain.c_str())) + u"\\"),
            0);
  EXPECT_TRUE(MyFunc::EraseFile(file));
  EXPECT_FALSE(MyFunc::FileThere(file));
}

}  // namespace
#endif
