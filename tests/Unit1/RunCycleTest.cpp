// One run from FormShow to FormClose, with the real files: which files each kind of run reads
// and writes, and where it looks for them.
#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/auxv.h>
#endif

#include <filesystem>
#include <string>

#include "ExePath.h"
#include "MyFunc.h"
#include "TempDir.h"
#include "Unit1.h"

namespace fs = std::filesystem;
using tovrin_test::ReadBytes;
using tovrin_test::WriteBytes;
using TempFolder = tovrin_test::TempDir;
using Unit1::TForm1;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

TEST(Paths, FolderOfAPath) {
  const struct {
    std::u16string path, folder;
  } cases[] = {
      {u"C:\\Tools\\lines.exe", u"C:\\Tools\\"},
      {u"C:/Tools/lines.exe", u"C:/Tools/"},
      {u"\\\\server\\share\\tovrin.exe", u"\\\\server\\share\\"},
      {u"/opt/tovrin/bin/tovrin", u"/opt/tovrin/bin/"},
      {u"/opt/odd\\name/tovrin", u"/opt/odd\\name/"},  // a backslash is part of a POSIX name
      {u"/tovrin", u"/"},
      {u"tovrin", u""},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Unit1::FolderOf(c.path), c.folder) << MyFunc::Utf16ToUtf8(c.path);
  }
}

TEST(Paths, SettingsFileBesideTheExecutable) {
  const struct {
    std::u16string path, dat;
  } cases[] = {
      {u"C:\\Tools\\lines.exe", u"C:\\Tools\\lines.dat"},
      {u"C:\\Tools\\lines.v2.exe", u"C:\\Tools\\lines.v2.dat"},  // only the last dot
      {u"C:\\Tools.v2\\lines", u"C:\\Tools.v2\\lines.dat"},      // a folder's dot is no extension
      {u"/opt/tovrin/bin/tovrin", u"/opt/tovrin/bin/tovrin.dat"},
      {u"/home/a.b/tools/tovrin", u"/home/a.b/tools/tovrin.dat"},
      {u"/opt/x\\y.z/tovrin", u"/opt/x\\y.z/tovrin.dat"},  // ... even after a backslash on POSIX
      {u"/opt/tovrin.", u"/opt/tovrin.dat"},               // an empty extension is replaced too
      {u"/opt/.tovrin", u"/opt/.tovrin.dat"},              // a leading dot begins the name
      {u"C:\\線図\\作図.EXE", u"C:\\線図\\作図.dat"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Unit1::SettingsPathOf(c.path), c.dat) << MyFunc::Utf16ToUtf8(c.path);
  }
}

TEST(Paths, ExecutablePathIsThisTestProgram) {
  const std::u16string exe = Unit1::ExecutablePath();
  ASSERT_FALSE(exe.empty());
  const fs::path p(MyFunc::Utf16ToUtf8(exe));
  EXPECT_TRUE(p.is_absolute());
  EXPECT_TRUE(fs::is_regular_file(p));
  EXPECT_EQ(p.stem().string(), "test_Unit1");
#ifdef __linux__
  // The same file as the one the program was started from, as the system told its loader. Not
  // /proc/self/exe itself: under an emulator in user mode (the cross builds' QEMU) that is the
  // emulator, and only reading the link gives the emulated program.
  const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  ASSERT_NE(started, nullptr);
  EXPECT_TRUE(fs::equivalent(p, started));
#endif
}

// The host's folder with the tool "in" it (the form only needs the path).
struct HostFolder {
  TempFolder t;
  fs::path folder;
  HostFolder() : folder(t.path() / "cad.tools") { fs::create_directory(folder); }
  std::u16string Exe() const { return MyFunc::Utf8ToUtf16((folder / "tovrin").string()); }
  fs::path Exchange() const { return folder / "JWC_TEMP.TXT"; }
  fs::path Settings() const { return folder / "tovrin.dat"; }
};

TEST(RunCycle, LineRunReadsAndWritesBothFilesBesideTheExecutable) {
  HostFolder h;
  WriteBytes(h.Exchange(), "lg1\r\nly2\r\nhp1 1 2\r\nhp2 3 4\r\n");
  WriteBytes(h.Settings(), kBom + "-20\r\n30\r\n9\r\n9\r\n");
  TForm1 f(h.Exe(), {u"/R0"});
  f.FormShow();

  // The folder with the platform's separator at its end (a backslash on Windows).
  EXPECT_EQ(MyFunc::Utf16ToUtf8(f.AppPath), (h.folder / "").string());
  EXPECT_EQ(MyFunc::Utf16ToUtf8(f.DatFile), h.Settings().string());
  EXPECT_EQ(f.JG, nullptr) << "the line run closes the form and frees the exchange object";
  EXPECT_EQ(ReadBytes(h.Exchange()), "lg1\r\nly2\r\nlc1\r\nlt1\r\n1 2 3 4\r\n");
  // The window position goes back as it was read; the last end point is the new one.
  EXPECT_EQ(ReadBytes(h.Settings()), kBom + "-20\r\n30\r\n3\r\n4\r\n0\r\n0\r\n-1\r\n0\r\n");
}

TEST(RunCycle, FormCloseRunsOnce) {
  HostFolder h;
  TForm1 f(h.Exe(), {u"/R0"});
  f.FormShow();
  ASSERT_TRUE(fs::exists(h.Settings()));
  fs::remove(h.Settings());
  fs::remove(h.Exchange());
  f.FormClose();
  EXPECT_FALSE(fs::exists(h.Settings()));
  EXPECT_FALSE(fs::exists(h.Exchange()));
}

TEST(RunCycle, DialogRunReadsTheExchangeFileButNeverWritesIt) {
  HostFolder h;
  const std::string in = "hp1 1 2\r\nhp2 3 4\r\n";
  WriteBytes(h.Exchange(), in);
  TForm1 f(h.Exe(), {});
  f.FormShow();
  ASSERT_NE(f.JG, nullptr) << "the dialog waits with the exchange object alive";
  EXPECT_TRUE(f.JG->IPoints[2].flg);
  EXPECT_EQ(f.JG->IPoints[2].x, 3);
  EXPECT_EQ(f.JG->t_MemN, 0);

  // What the dialog changes (here directly) is saved at the close; the exchange file is not.
  f.col = 10;
  f.ListBox1.push_back(u"C=10 L=0 W=");
  f.FormClose();
  EXPECT_EQ(f.JG, nullptr);
  EXPECT_EQ(ReadBytes(h.Exchange()), in);
  EXPECT_EQ(ReadBytes(h.Settings()),
            kBom + "50\r\n50\r\n0\r\n0\r\n10\r\n0\r\n-1\r\n1\r\nC=10 L=0 W=\r\n");
}

TEST(RunCycle, DialogRunWithoutExchangeFileCreatesNone) {
  HostFolder h;
  TForm1 f(h.Exe(), {});
  f.FormShow();
  f.FormClose();
  EXPECT_FALSE(fs::exists(h.Exchange()));
  EXPECT_TRUE(fs::exists(h.Settings()));
}

TEST(RunCycle, ParametersAreTextsAndAMissingOneIsEmpty) {
  TForm1 f(u"/x/tovrin", {u"/R3", u"@", u""});
  EXPECT_TRUE(f.IsLineRun());
  EXPECT_EQ(f.ParamCount(), 3u);
  EXPECT_EQ(f.Param(1), u"/R3");
  EXPECT_EQ(f.Param(2), u"@");
  EXPECT_EQ(f.Param(3), u"");
  EXPECT_EQ(f.Param(4), u"");
  EXPECT_EQ(f.Param(0), u"");
  EXPECT_FALSE(TForm1(u"/x/tovrin", {}).IsLineRun());
}

}  // namespace
