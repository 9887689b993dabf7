// A dialog left open while the host runs line switches: both read the settings file when they
// begin and save it when they end, so each save must change only what its own run changed (the
// line run its last end point; the dialog its choice, its presets, its window), into the file as
// it is by then, or one undoes the other.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "DialogModel.h"
#include "MyFunc.h"
#include "NothingToDraw.h"
#include "TempDir.h"
#include "TextFile.h"
#include "Unit1.h"

using tovrin_test::ReadBytes;
using tovrin_test::TempDir;
using tovrin_test::WriteBytes;
using Unit1::TForm1;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

struct Folder {
  TempDir t;
  Folder() {
    WriteBytes(t / "JWC_TEMP.TXT", "lg1\r\nly2\r\nhp1 10 20\r\nhp2 110 70\r\n");
    // Window at 30, 40; last end point 7, 8; colour 0, line type 0, width -1; one preset.
    WriteBytes(t / "tovrin.dat",
               kBom + "30\r\n40\r\n7\r\n8\r\n0\r\n0\r\n-1\r\n1\r\nC=1 L=1 W=\r\n");
  }
  std::u16string Exe() const { return t.U16("tovrin"); }
};

// What the user does in the dialog: a new preset, colour 5 chosen with OK, the window moved.
void UseTheDialog(TForm1& dialog) {
  dialog.ListBox1.push_back(u"C=5 L=0 W=");
  dialog.col = 5;
  dialog.Left = 300;
}

// Both runs' changes: the dialog's window, choice and presets; the line run's end point (point 2).
const std::string kBoth =
    kBom + "300\r\n40\r\n110\r\n70\r\n5\r\n0\r\n-1\r\n2\r\nC=1 L=1 W=\r\nC=5 L=0 W=\r\n";

TEST(ConcurrentSave, ALineRunWhileTheDialogIsOpenKeepsItsEndPoint) {
  Folder f;
  TForm1 dialog(f.Exe(), {});
  dialog.FormShow();
  UseTheDialog(dialog);

  TForm1 line(f.Exe(), {u"/R0"});
  ASSERT_EQ(line.RunGuarded([&line] { line.FormShow(); }), 0);

  dialog.FormClose();
  EXPECT_TRUE(dialog.Notice().empty());
  EXPECT_EQ(ReadBytes(f.t / "tovrin.dat"), kBoth);
}

// The other way round: the dialog is saved while a line run is at work (here: as the line run
// replaces the exchange file, after it read the settings and before it saves them).
TForm1* g_dialog = nullptr;
bool SaveTheDialogOnce(MyFunc::FileStep step) {
  if (step == MyFunc::FileStep::Open && g_dialog) {
    TForm1* dialog = g_dialog;
    g_dialog = nullptr;  // its own save opens a file too
    UseTheDialog(*dialog);
    dialog->FormClose();
  }
  return false;
}

TEST(ConcurrentSave, TheDialogSavedDuringALineRunKeepsItsPresets) {
  Folder f;
  TForm1 dialog(f.Exe(), {});
  dialog.FormShow();

  TForm1 line(f.Exe(), {u"/R0"});
  g_dialog = &dialog;
  MyFunc::SetFileFaultHookForTesting(&SaveTheDialogOnce);
  const int status = line.RunGuarded([&line] { line.FormShow(); });
  MyFunc::SetFileFaultHookForTesting(nullptr);
  ASSERT_EQ(g_dialog, nullptr) << "the dialog was saved during the line run";
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(dialog.Notice().empty());
  EXPECT_EQ(ReadBytes(f.t / "tovrin.dat"), kBoth);
  EXPECT_EQ(ReadBytes(f.t / "JWC_TEMP.TXT"), "lg1\r\nly2\r\nlc1\r\nlt1\r\n10 20 110 70\r\n")
      << "drawn with the settings as the line run read them";
}

// Another saver that keeps the lock until the deadline: the line run cannot store its end point,
// so it takes its line back; the dialog cannot save, and says so.
TEST(ConcurrentSave, ALockHeldPastTheDeadlineCostsTheLineOrTheDialogsChanges) {
  for (const bool lineRun : {true, false}) {
    SCOPED_TRACE(lineRun ? "line run" : "dialog run");
    Folder f;
    const std::string before = ReadBytes(f.t / "tovrin.dat");
    MyFunc::SetFileRefusalHookForTesting(
        [](MyFunc::FileRefusal r) { return r == MyFunc::FileRefusal::Lock; });
    TForm1 run(f.Exe(),
               lineRun ? std::vector<std::u16string>{u"/R0"} : std::vector<std::u16string>{});
    const int status = run.RunGuarded([&run, lineRun] {
      run.FormShow();
      if (lineRun) return;
      UseTheDialog(run);
      run.FormClose();
    });
    MyFunc::SetFileRefusalHookForTesting(nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_NE(run.Complaint().find("cannot be saved"), std::string::npos) << run.Complaint();
    EXPECT_FALSE(run.Notice().empty());
    EXPECT_EQ(ReadBytes(f.t / "tovrin.dat"), before);
    if (lineRun) {
      EXPECT_TRUE(tovrin_test::LeavesNothingToDraw(ReadBytes(f.t / "JWC_TEMP.TXT")));
    }
  }
}

// The settings opened twice (two dialogs at once, each read the same file): each saves its preset
// list as changes, what it added and removed relative to what it read, into the list as the file
// holds it then; the colour, line type and width are those of the dialog closed last with OK.
// Driven through the dialog's model and the form's close, as the Windows dialog drives them.
struct DialogUse {
  std::vector<std::u16string> add;  // presets added with 登録→, the colour index as the text
  std::vector<int32_t> remove;      // then presets deleted with 削除←, by their index then
  int32_t colour = -1;              // chosen and confirmed with OK; -1: closed with Cancel
};
void Use(TForm1& form, const DialogUse& use) {
  Unit1::TDialogModel model(form);
  model.Fill();
  for (const std::u16string& p : use.add) {
    model.ComboBox1Index = MyFunc::ToInt(p);
    model.Button3Click();
  }
  for (const int32_t i : use.remove) {
    model.ListBox1Index = i;
    model.Button4Click();
  }
  if (use.colour < 0) {
    model.Button2Click();
  } else {
    model.ComboBox1Index = use.colour;
    model.Button1Click();
  }
}

TEST(ConcurrentSave, TwoDialogsAtOnceKeepBothChangesAndTheChoiceOfTheOneClosedLast) {
  const std::u16string a = u"C=11 L=0 W=", b = u"C=12 L=0 W=", c = u"C=13 L=0 W=";
  const struct {
    const char* why;
    std::vector<std::u16string> presets;  // in the file when both open
    DialogUse first, last;                // the dialog closed first, and the one closed last
    std::vector<std::u16string> saved;
    int32_t colour;
  } cases[] = {
      {"each adds a preset",
       {a},
       {{u"2"}, {}, 2},
       {{u"3"}, {}, 3},
       {a, u"C=2 L=0 W=", u"C=3 L=0 W="},
       3},
      {"the last confirms the colour it read", {a}, {{}, {}, 5}, {{}, {}, 0}, {a}, 0},
      {"the last is cancelled", {a}, {{}, {}, 5}, {{u"4"}, {}, -1}, {a, u"C=4 L=0 W="}, 5},
      {"one deletes, the other adds", {a, b}, {{}, {0}, 1}, {{u"2"}, {}, 1}, {b, u"C=2 L=0 W="}, 1},
      {"both delete the same one", {a, b, c}, {{}, {1}, 1}, {{}, {1}, 1}, {a, c}, 1},
      {"the same entry twice, one of them deleted",
       {a, a},
       {{u"2"}, {}, 1},
       {{}, {0}, 1},
       {a, u"C=2 L=0 W="},
       1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.why);
    Folder f;
    std::string file =
        kBom + "30\r\n40\r\n7\r\n8\r\n0\r\n0\r\n-1\r\n" + std::to_string(k.presets.size()) + "\r\n";
    for (const std::u16string& p : k.presets) file += MyFunc::Utf16ToUtf8(p) + "\r\n";
    WriteBytes(f.t / "tovrin.dat", file);
    TForm1 first(f.Exe(), {}), last(f.Exe(), {});
    first.FormShow();
    last.FormShow();
    Use(first, k.first);
    Use(last, k.last);
    first.FormClose();
    last.FormClose();
    EXPECT_TRUE(first.Notice().empty() && last.Notice().empty());
    TForm1 next(f.Exe(), {});
    next.FormShow();
    EXPECT_EQ(next.ListBox1, k.saved);
    EXPECT_EQ(next.col, k.colour);
  }
}

// The settings file removed while a run works (by hand, by a sync client): the save writes what the
// run began with and its own changes, the presets it read among them, changed or not.
TEST(ConcurrentSave, AFileRemovedMeanwhileGetsWhatTheRunBeganWith) {
  for (const bool presetAdded : {false, true}) {
    SCOPED_TRACE(presetAdded ? "a preset added" : "the presets as read");
    Folder f;
    TForm1 line(f.Exe(), {u"/R0"});
    line.FormShow();  // read, drawn, saved: (110, 70), the file's preset
    TForm1 dialog(f.Exe(), {});
    dialog.FormShow();
    if (presetAdded) dialog.ListBox1.push_back(u"C=5 L=0 W=");
    std::filesystem::remove(f.t / "tovrin.dat");
    dialog.FormClose();
    EXPECT_TRUE(dialog.Notice().empty());
    EXPECT_EQ(ReadBytes(f.t / "tovrin.dat"),
              kBom + "30\r\n40\r\n110\r\n70\r\n0\r\n0\r\n-1\r\n" +
                  (presetAdded ? "2\r\nC=1 L=1 W=\r\nC=5 L=0 W=\r\n" : "1\r\nC=1 L=1 W=\r\n"));
  }
}

// A folder of the lock's name is no saver to wait for: the save fails at once, and what the user
// reads names the lock file (not the settings file) and says to delete it.
TEST(ConcurrentSave, AFolderInTheLocksPlaceIsNamedAndNotWaitedFor) {
  for (const bool lineRun : {true, false}) {
    SCOPED_TRACE(lineRun ? "line run" : "dialog run");
    Folder f;
    const std::string before = ReadBytes(f.t / "tovrin.dat");
    std::filesystem::create_directory(f.t / "tovrin.dat.lock");
    TForm1 run(f.Exe(),
               lineRun ? std::vector<std::u16string>{u"/R0"} : std::vector<std::u16string>{});
    const auto start = std::chrono::steady_clock::now();
    const int status = run.RunGuarded([&run, lineRun] {
      run.FormShow();
      if (lineRun) return;
      UseTheDialog(run);
      run.FormClose();
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "waited";
    EXPECT_EQ(status, 1);
    EXPECT_NE(run.Complaint().find("tovrin.dat.lock is a folder or a link"), std::string::npos)
        << run.Complaint();
    EXPECT_NE(run.Notice().find(u"tovrin.dat.lock"), std::u16string::npos);
    EXPECT_NE(run.Notice().find(u"削除"), std::u16string::npos);
    EXPECT_EQ(ReadBytes(f.t / "tovrin.dat"), before);
    if (lineRun) {
      EXPECT_TRUE(tovrin_test::LeavesNothingToDraw(ReadBytes(f.t / "JWC_TEMP.TXT")));
    }
  }
}

}  // namespace
