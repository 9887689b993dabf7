// Temporary files left by writers that died: removed when they are of the layer's own naming, old
// enough and held by nobody; a file that a live writer holds is never touched, however old it
// looks.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "TempDir.h"
#include "TextFile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using tovrin_test::TempDir;
using tovrin_test::WriteBytes;

namespace {

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Makes the file look older. False where the system refuses: Windows lets nobody touch a file
// that its writer holds for itself alone, not even its time (nor a folder's time under Wine).
bool Age(const fs::path& p, std::chrono::seconds by) {
  std::error_code ec;
  const auto t = fs::last_write_time(p, ec);
  if (!ec) fs::last_write_time(p, t - by, ec);
  return !ec;
}

// The folder as the layer takes it, with its separator at the end.
std::u16string FolderArg(const TempDir& t) {
  return (t.path() / "").u16string();
}

// Holds a file as a live writer does: locked (POSIX) or open for itself alone (Windows).
class Holder {
 public:
  explicit Holder(const fs::path& p) {
#ifdef _WIN32
    h_ = CreateFileW(p.wstring().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
    ok_ = h_ != INVALID_HANDLE_VALUE;
#else
    fd_ = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
    ok_ = fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0;
#endif
  }
  ~Holder() {
#ifdef _WIN32
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
#else
    if (fd_ >= 0) ::close(fd_);
#endif
  }
  bool ok() const {
    return ok_;
  }

 private:
#ifdef _WIN32
  HANDLE h_ = INVALID_HANDLE_VALUE;
#else
  int fd_ = -1;
#endif
  bool ok_ = false;
};

TEST(Leftovers, OnlyOldUnheldFilesOfTheLayersNamingAreRemoved) {
  TempDir t;
  const auto old = std::chrono::seconds(MyFunc::kLeftoverAgeSeconds + 60);
  const struct {
    const char* name;
    bool old, held, goes;
  } cases[] = {
      {"tovrin-4242-0.tmp", true, false, true},      {"tovrin-1-17.tmp", true, false, true},
      {"tovrin-4242-1.tmp", false, false, false},  // young: its writer may be on another machine
      {"tovrin-4242-2.tmp", true, true, false},    // a live writer holds it
      {"tovrin-4242-3.tmp.bak", true, false, false}, {"tovrin-x-3.tmp", true, false, false},
      {"tovrin--3.tmp", true, false, false},         {"tovrin-3-.tmp", true, false, false},
      {"tovrin-3.tmp", true, false, false},          {"xtovrin-1-2.tmp", true, false, false},
      {"JWC_TEMP.TXT", true, false, false},          {"tovrin.dat", true, false, false},
  };
  for (const auto& c : cases) {
    WriteBytes(t / c.name, "half a file");
    if (c.old) {
      ASSERT_TRUE(Age(t / c.name, old)) << c.name;
    }
  }
  fs::create_directory(t / "tovrin-5-5.tmp");  // a folder of that name is no leftover
  Age(t / "tovrin-5-5.tmp", old);

  int removed;
  {
    Holder holder(t / "tovrin-4242-2.tmp");
    ASSERT_TRUE(holder.ok());
    removed = MyFunc::RemoveLeftoverTemporaryFiles(FolderArg(t));
  }
  std::set<std::string> want = {"tovrin-5-5.tmp"};
  int gone = 0;
  for (const auto& c : cases) {
    if (c.goes) {
      ++gone;
    } else {
      want.insert(c.name);
    }
  }
  EXPECT_EQ(removed, gone);
  EXPECT_EQ(Names(t.path()), want);
}

// A real writer, stopped in the middle of its write (from the fault hook, which it asks before
// each write), with its temporary file made to look a day old (on POSIX; Windows refuses that for
// a file its writer holds, and the test above shows that such a file is not deleted): the
// cleaner leaves it alone, and the write completes.
const TempDir* g_folder = nullptr;
int g_removedWhileWriting = -1;
std::vector<std::string> g_seenWhileWriting;
bool CleanWhileWriting(MyFunc::FileStep step) {
  if (step != MyFunc::FileStep::Write || g_removedWhileWriting >= 0) return false;
  for (const auto& e : fs::directory_iterator(g_folder->path())) {
    g_seenWhileWriting.push_back(e.path().filename().string());
    Age(e.path(), std::chrono::hours(24));
  }
  g_removedWhileWriting = MyFunc::RemoveLeftoverTemporaryFiles(FolderArg(*g_folder));
  return false;
}

TEST(Leftovers, AFileThatALiveWriterHoldsIsNeverTaken) {
  TempDir t;
  g_folder = &t;
  g_removedWhileWriting = -1;
  g_seenWhileWriting.clear();
  const std::vector<std::u16string> lines(20000, u"0 0 1 1");
  MyFunc::SetFileFaultHookForTesting(&CleanWhileWriting);
  const bool written = MyFunc::WriteTextFile(t.U16("tovrin.dat"), lines, true, MyFunc::Sync::Yes);
  MyFunc::SetFileFaultHookForTesting(nullptr);
  ASSERT_EQ(g_seenWhileWriting.size(), 1u);
  EXPECT_EQ(g_seenWhileWriting[0].rfind("tovrin-", 0), 0u) << g_seenWhileWriting[0];
  EXPECT_EQ(g_removedWhileWriting, 0);
  EXPECT_TRUE(written);
  EXPECT_EQ(Names(t.path()), std::set<std::string>{"tovrin.dat"});
  EXPECT_EQ(fs::file_size(t / "tovrin.dat"), 3 + 20000 * 9u);
}

}  // namespace
