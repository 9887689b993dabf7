// The real tovrin.exe, driven from outside through its window messages as a user would drive it:
// every test copies the executable into a fresh folder, writes a settings file beside it, starts
// it, works the dialog and reads the settings file that the run leaves behind.
//
// The dialog needs a display: under Wine this runs on a virtual X screen (scripts/test-windows.sh).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DialogDriver.h"

namespace {

using namespace tovrin_dialog_test;

HWND FocusOf(DWORD threadId) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

// ---- Layout --------------------------------------------------------------------------------

// Where the window and its controls are, at every scale: DialogScaleTest.cpp.
TEST_F(DialogTest, WindowControlsCaptionsAndLists) {
  TovrinRun run(exe_);
  ASSERT_TRUE(run.Started());
  const HWND hwnd = run.WaitForDialog();
  ASSERT_NE(hwnd, nullptr) << "no dialog window appeared";
  Dialog d(hwnd);

  EXPECT_EQ(Utf8(Text(hwnd)), "Tovrin - 線の作図");
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX) << "only the system menu and minimise";
  EXPECT_FALSE(style & WS_THICKFRAME) << "a single fixed border";
  // Its own task-bar button: an unowned window that is no tool window.
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), nullptr);
  const LONG exStyle = GetWindowLongW(hwnd, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
  EXPECT_FALSE(exStyle & WS_EX_TOOLWINDOW);

  const struct {
    HWND hwnd;
    HWND parent;
    const char* caption;
  } controls[] = {
      {d.panel2, hwnd, nullptr},          {d.panel1, hwnd, nullptr},
      {d.button1, d.panel2, "ＯＫ (&Y)"}, {d.button2, d.panel2, "キャンセル (&N)"},
      {d.label1, d.panel1, "線色"},       {d.label2, d.panel1, "線種"},
      {d.label3, d.panel1, "線幅"},       {d.combo1, d.panel1, nullptr},
      {d.combo2, d.panel1, nullptr},      {d.combo3, d.panel1, nullptr},
      {d.button3, d.panel1, "登録→"},     {d.button4, d.panel1, "削除←"},
      {d.list, d.panel1, nullptr},
  };
  for (const auto& c : controls) {
    ASSERT_NE(c.hwnd, nullptr);
    const int id = GetDlgCtrlID(c.hwnd);
    EXPECT_EQ(GetParent(c.hwnd), c.parent) << "control " << id;
    if (c.caption) {
      EXPECT_EQ(Utf8(Text(c.hwnd)), c.caption) << "control " << id;
    }
  }

  // Selection-only lists for colour and line type, an editable one for the width; a plain,
  // unsorted, single-selection preset list.
  EXPECT_EQ(GetWindowLongW(d.combo1, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
  EXPECT_EQ(GetWindowLongW(d.combo2, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
  EXPECT_EQ(GetWindowLongW(d.combo3, GWL_STYLE) & 3, CBS_DROPDOWN);
  const LONG listStyle = GetWindowLongW(d.list, GWL_STYLE);
  EXPECT_FALSE(listStyle & (LBS_SORT | LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
  EXPECT_EQ(GetWindowLongW(d.button1, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);

  EXPECT_EQ(Send(d.combo1, CB_GETCOUNT), 266);
  EXPECT_EQ(Send(d.combo2, CB_GETCOUNT), 51);
  EXPECT_EQ(Send(d.combo3, CB_GETCOUNT), 12);
  EXPECT_EQ(Utf8(ComboItem(d.combo1, 0)), "現在線色");
  EXPECT_EQ(Utf8(ComboItem(d.combo1, 265)), "SXF-256");
  EXPECT_EQ(Utf8(ComboItem(d.combo2, 10)), "ランダム線1");
  EXPECT_EQ(Utf8(ComboItem(d.combo2, 50)), "SXF-32");
  EXPECT_EQ(Utf8(ComboItem(d.combo3, 0)), "");
  EXPECT_EQ(Utf8(ComboItem(d.combo3, 11)), "100");

  // The money-green background of the form's panels.
  HDC screen = GetDC(nullptr);
  RECT panel2;
  GetClientRect(d.panel2, &panel2);
  POINT p{panel2.right - 20, panel2.bottom / 2};  // right of the buttons
  ClientToScreen(d.panel2, &p);
  const COLORREF pixel = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(pixel & 0xFFFFFF, RGB(192, 220, 192) & 0xFFFFFF) << std::hex << pixel;

  d.Click(d.button2);
  EXPECT_EQ(run.WaitForEnd(), 0u);
}

TEST_F(DialogTest, TabWalksTheControlsInTheirOrder) {
  TovrinRun run(exe_);
  const HWND hwnd = run.WaitForDialog();
  ASSERT_NE(hwnd, nullptr);
  Dialog d(hwnd);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(run.ThreadId()) == d.combo1; }))
      << "the first control in tab order starts with the focus";
  const HWND order[] = {d.combo2, d.combo3,  d.button3, d.button4,
                        d.list,   d.button1, d.button2, d.combo1};
  for (HWND next : order) {
    HWND focus = FocusOf(run.ThreadId());
    d.Key(focus, VK_TAB);
    EXPECT_TRUE(WaitUntil([&] {
      HWND f = FocusOf(run.ThreadId());
      // The edit field inside the width box counts as the box.
      return f == next || (f && GetParent(f) == next);
    })) << "expected control "
        << GetDlgCtrlID(next);
    if (next == d.button3) {
      // A push button with the focus is the one that Enter presses: 登録→ adds a preset and the
      // dialog stays open.
      const auto isDefault = [](HWND b) {
        return (GetWindowLongW(b, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
      };
      EXPECT_TRUE(WaitUntil([&] { return isDefault(d.button3) && !isDefault(d.button1); }));
      d.Key(d.button3, VK_RETURN);
      EXPECT_TRUE(WaitUntil([&] { return d.PresetCount() == 1; }));
      EXPECT_FALSE(run.Ended());
    }
  }
  EXPECT_TRUE(WaitUntil([&] {
    return (GetWindowLongW(d.button1, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  })) << "away from the push buttons, OK is the default again";
  d.Click(d.button2);
  EXPECT_EQ(run.WaitForEnd(), 0u);
  EXPECT_EQ(SettingsLines(Settings()).back(), "C=0 L=0 W=");
}

// ---- Filling, OK, Cancel --------------------------------------------------------------------

TEST_F(DialogTest, FirstRunShowsDefaultsAndOkWritesThem) {
  TovrinRun run(exe_);
  const HWND hwnd = run.WaitForDialog();
  ASSERT_NE(hwnd, nullptr);
  Dialog d(hwnd);
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(d.Colour(), 0);
  EXPECT_EQ(d.LineType(), 0);
  EXPECT_EQ(d.Width(), L"");
  EXPECT_EQ(d.PresetCount(), 0);

  d.Click(d.button1);
  EXPECT_EQ(run.WaitForEnd(), 0u);
  EXPECT_EQ(SettingsLines(Settings()),
            (std::vector<std::string>{"50", "50", "0", "0", "0", "0", "-1", "0"}));
  EXPECT_FALSE(fs::exists(Exchange())) << "a dialog run never writes the exchange file";
}

TEST_F(DialogTest, OkStoresTheChosenColourLineTypeAndWidth) {
  WriteSettings(Settings(), {"60", "70", "1.5", "-2", "3", "4", "25", "0"});
  TovrinRun run(exe_);
  const HWND hwnd = run.WaitForDialog();
  ASSERT_NE(hwnd, nullptr);
  Dialog d(hwnd);
  EXPECT_EQ(d.Colour(), 3);
  EXPECT_EQ(d.LineType(), 4);
  EXPECT_EQ(d.Width(), L"25");

  d.ChooseColour(10);    // SXF-1
  d.ChooseLineType(10);  // ランダム線1
  d.TypeWidth(L"15");
  d.Click(d.button1);
  EXPECT_EQ(run.WaitForEnd(), 0u);
  EXPECT_EQ(SettingsLines(Settings()),
            (std::vector<std::string>{"60", "70", "1.5", "-2", "10", "10", "15", "0"}));
}

TEST_F(DialogTest, WidthThatIsNoNumberAndColourBeyondTheList) {
  WriteSettings(Settings(), {"60", "70", "0", "0", "300", "2", "-1", "0"});
  TovrinRun run(exe_);
  const HWND hwnd = run.WaitForDialog();
  ASSERT_NE(hwnd, nullptr);
  Dialog d(hwnd);
  EXPECT_EQ(d.Colour(), -1) << "colour 300 selects nothing";
  EXPECT_EQ(d.Width(), L"");
  d.TypeWidth(L"abc");
  d.Click(d.button1);
  EXPECT_EQ(run.WaitForEnd(), 0u);
  const auto lines = SettingsLines(Settings());
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[4], "-1") << "nothing selected is stored as -1";
  EXPECT_EQ(lines[5], "2");
  EXPECT_EQ(lines[6], "0") << "a width that is no number is stored as 0";
}

// Every way of leaving without OK keeps the stored choice, and keeps the presets added.
TEST_F(DialogTest, CancelEscapeAndCloseBoxKeepTheStoredChoiceButSaveThePresets) {
  const struct {
    const char* way;
    std::function<void(const Dialog&)> leave;
  } ways[] = {
      {"Cancel button", [](const Dialog& d) { d.Click(d.button2); }},
      {"Escape", [](const Dialog& d) { d.Key(d.combo1, VK_ESCAPE); }},
      {"Alt+N", [](const Dialog& d) { d.AltKey(d.combo1, L'n'); }},
      {"close box", [](const Dialog& d) { PostMessageW(d.form, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    WriteSettings(Settings(), {"60", "70", "0", "0", "3", "4", "25", "1", "C=1 L=1 W="});
    TovrinRun run(exe_);
    const HWND hwnd = run.WaitForDialog();
    ASSERT_NE(hwnd, nullptr);
    Dialog d(hwnd);
    d.ChooseColour(12);
    d.ChooseLineType(19);
    d.TypeWidth(L"40");
    d.Click(d.button3);  // 登録→
    EXPECT_EQ(d.PresetCount(), 2);
    way.leave(d);
    EXPECT_EQ(run.WaitForEnd(), 0u);
    EXPECT_EQ(SettingsLines(Settings()),
              (std::vector<std::string>{"60", "70", "0", "0", "3", "4", "25", "2",
                                        "C=1 L=1 W=", "C=12 L=19 W=40"}));
  }
}

TEST_F(DialogTest, EnterAndAltYAreOk) {
  const struct {
    const char* way;
    std::function<void(const Dialog&)> confirm;
  } ways[] = {
      {"Enter", [](const Dialog& d) { d.Key(d.combo1, VK_RETURN); }},
      {"Alt+Y", [](const Dialog& d) { d.AltKey(d.combo1, L'y'); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    WriteSettings(Settings(), {"60", "70", "0", "0", "0", "0", "-1", "0"});
    TovrinRun run(exe_);
    const HWND hwnd = run.WaitForDialog();
    ASSERT_NE(hwnd, nullptr);
    Dialog d(hwnd);
    d.ChooseColour(5);
    d.ChooseLineType(7);
    d.TypeWidth(L"100");
    way.confirm(d);
    EXPECT_EQ(run.WaitForEnd(), 0u);
    EXPECT_EQ(SettingsLines(Settings()),
              (std::vector<std::string>{"60", "70", "0", "0", "5", "7", "100", "0"}));
  }
}

// ---- Presets --------------------------------------------------------------------------------

TEST_F(DialogTest, PresetsAreAddedSelectedByMouseAndKeyboardAndDeleted) {
  WriteSettings(Settings(), {"60", "70", "0", "0", "0", "0", "-1", "0"});
  TovrinRun run(exe_);
  const HWND hwnd = run.WaitForDialog();
  ASSERT_NE(hwnd, nullptr);
  Dialog d(hwnd);

  d.ChooseColour(10);
  d.ChooseLineType(10);
  d.TypeWidth(L"15");
  d.Click(d.button3);  // 登録→ C=10 L=10 W=15
  d.ChooseColour(3);
  d.ChooseLineType(0);
  d.TypeWidth(L"");
  d.Click(d.button3);  // 登録→ C=3 L=0 W=
  ASSERT_EQ(d.PresetCount(), 2);
  EXPECT_EQ(Utf8(d.PresetText(0)), "C=10 L=10 W=15");
  EXPECT_EQ(Utf8(d.PresetText(1)), "C=3 L=0 W=");

  // Selecting the first entry with the mouse brings its colour, line type and width back.
  d.ClickPreset(0);
  EXPECT_TRUE(WaitUntil([&] { return d.Colour() == 10; }));
  EXPECT_EQ(d.LineType(), 10);
  EXPECT_EQ(d.Width(), L"15");
  EXPECT_EQ(d.Preset(), 0);

  // Down arrow in the list selects the second entry, whose empty width empties the box.
  d.Key(d.list, VK_DOWN);
  EXPECT_TRUE(WaitUntil([&] { return d.Preset() == 1 && d.Colour() == 3; }));
  EXPECT_EQ(d.LineType(), 0);
  EXPECT_EQ(d.Width(), L"");

  // 削除← removes the selected entry and leaves the controls alone.
  d.Click(d.button4);
  ASSERT_EQ(d.PresetCount(), 1);
  EXPECT_EQ(Utf8(d.PresetText(0)), "C=10 L=10 W=15");
  EXPECT_EQ(d.Colour(), 3);
  // Nothing selected now: a second 削除← does nothing.
  d.Click(d.button4);
  EXPECT_EQ(d.PresetCount(), 1);

  d.Click(d.button2);  // Cancel: the presets are saved all the same
  EXPECT_EQ(run.WaitForEnd(), 0u);
  EXPECT_EQ(SettingsLines(Settings()), (std::vector<std::string>{"60", "70", "0", "0", "0", "0",
                                                                 "-1", "1", "C=10 L=10 W=15"}));
}

// The settings opened twice: two runs of tovrin.exe show their dialogs over one settings file at
// the same time, each adds a preset with 登録→ and is closed with OK, one after the other. The
// file keeps both presets after the one it held, and the colour, line type and width of the
// dialog closed last.
TEST_F(DialogTest, TwoDialogsAtOnceKeepBothPresetsAndTheChoiceOfTheOneClosedLast) {
  WriteSettings(Settings(), {"60", "70", "0", "0", "0", "0", "-1", "1", "C=1 L=1 W="});
  TovrinRun first(exe_);
  const HWND firstWindow = first.WaitForDialog();
  ASSERT_NE(firstWindow, nullptr);
  TovrinRun last(exe_);
  const HWND lastWindow = last.WaitForDialog();
  ASSERT_NE(lastWindow, nullptr);
  Dialog a(firstWindow), b(lastWindow);
  EXPECT_EQ(a.PresetCount(), 1);
  EXPECT_EQ(b.PresetCount(), 1);

  a.ChooseColour(2);
  a.ChooseLineType(3);
  a.TypeWidth(L"20");
  a.Click(a.button3);  // 登録→ C=2 L=3 W=20
  b.ChooseColour(5);
  b.ChooseLineType(6);
  b.TypeWidth(L"35");
  b.Click(b.button3);  // 登録→ C=5 L=6 W=35
  a.Click(a.button1);
  EXPECT_EQ(first.WaitForEnd(), 0u);
  b.Click(b.button1);
  EXPECT_EQ(last.WaitForEnd(), 0u);
  EXPECT_EQ(SettingsLines(Settings()),
            (std::vector<std::string>{"60", "70", "0", "0", "5", "6", "35", "3",
                                      "C=1 L=1 W=", "C=2 L=3 W=20", "C=5 L=6 W=35"}));
}

TEST_F(DialogTest, PresetsFromTheSettingsFileAreShownAndKeptInOrder) {
  WriteSettings(Settings(), {"60", "70", "0", "0", "0", "0", "-1", "9", "C=2 L=3 W=20", "abc", "",
                             "C=265 L=50 W=100"});
  TovrinRun run(exe_);
  const HWND hwnd = run.WaitForDialog();
  ASSERT_NE(hwnd, nullptr);
  Dialog d(hwnd);
  ASSERT_EQ(d.PresetCount(), 4);
  EXPECT_EQ(Utf8(d.PresetText(1)), "abc");
  d.ClickPreset(1);  // a malformed entry: first entries, empty width
  EXPECT_TRUE(WaitUntil([&] { return d.Preset() == 1; }));
  EXPECT_EQ(d.Colour(), 0);
  EXPECT_EQ(d.LineType(), 0);
  EXPECT_EQ(d.Width(), L"");
  d.ClickPreset(3);
  EXPECT_TRUE(WaitUntil([&] { return d.Colour() == 265; }));
  EXPECT_EQ(d.LineType(), 50);
  EXPECT_EQ(d.Width(), L"100");
  d.Click(d.button1);
  EXPECT_EQ(run.WaitForEnd(), 0u);
  EXPECT_EQ(SettingsLines(Settings()),
            (std::vector<std::string>{"60", "70", "0", "0", "265", "50", "100", "4", "C=2 L=3 W=20",
                                      "abc", "", "C=265 L=50 W=100"}));
}

// ---- Window position ------------------------------------------------------------------------

TEST_F(DialogTest, PositionIsReadAndTheNormalPositionWrittenAlsoWhenMinimised) {
  WriteSettings(Settings(), {"120", "80", "0", "0", "0", "0", "-1", "0"});
  TovrinRun run(exe_);
  const HWND hwnd = run.WaitForDialog();
  ASSERT_NE(hwnd, nullptr);
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 80);

  SetWindowPos(hwnd, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PostMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(hwnd) != FALSE; }));
  PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(run.WaitForEnd(), 0u);
  const auto lines = SettingsLines(Settings());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "200") << "the position when restored, not the minimised one";
  EXPECT_EQ(lines[1], "150");
}

// ---- Runs without the dialog ----------------------------------------------------------------

TEST_F(DialogTest, ADialogRunReadsButNeverWritesTheExchangeFile) {
  const std::string exchange = "hq\r\n";
  WriteBytes(Exchange(), exchange);
  TovrinRun run(exe_);
  const HWND hwnd = run.WaitForDialog();
  ASSERT_NE(hwnd, nullptr);
  Dialog d(hwnd);
  d.Click(d.button1);
  EXPECT_EQ(run.WaitForEnd(), 0u);
  EXPECT_EQ(ReadBytes(Exchange()), exchange);
}

// Top-level windows of a process, hidden ones included.
int WindowsOf(DWORD pid) {
  struct Count {
    DWORD pid;
    int n;
  } count{pid, 0};
  EnumWindows(
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        auto* c = reinterpret_cast<Count*>(lParam);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner == c->pid) ++c->n;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count.n;
}

// A line run works and ends without ever creating a window. The run is watched for windows for
// as long as it lives; the dialog run beside it shows that the watch sees a window when there is
// one.
TEST_F(DialogTest, ALineRunCreatesNoWindow) {
  WriteSettings(Settings(), {"120", "80", "0", "0", "0", "0", "-1", "0"});
  for (const bool lineRun : {false, true}) {
    SCOPED_TRACE(lineRun ? "line run" : "dialog run");
    TovrinRun run(exe_, lineRun ? L"/R0" : L"");
    ASSERT_TRUE(run.Started());
    int most = 0;
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    while (!run.Ended() && std::chrono::steady_clock::now() < end) {
      most = std::max(most, WindowsOf(run.ProcessId()));
      if (!lineRun && run.FindDialog()) PostMessageW(run.FindDialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(run.WaitForEnd(), 0u);
    if (lineRun) {
      EXPECT_EQ(most, 0);
    } else {
      EXPECT_GT(most, 0);
    }
  }
  EXPECT_TRUE(fs::exists(Exchange())) << "the line run writes the exchange file";
  const auto lines = SettingsLines(Settings());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "120") << "a line run moves nothing";
  EXPECT_EQ(lines[1], "80");
}

// The message box that a run shows (over its dialog, or alone), once it is there.
HWND WaitForMessageBox(const TovrinRun& run) {
  HWND found = nullptr;
  WaitUntil([&] {
    found = run.FindWindowOfClass(L"#32770");
    return found != nullptr || run.Ended();
  });
  return found;
}

// Settings that cannot be saved (a read-only file) or read (held by another program throughout)
// are told in Japanese, over the dialog before it closes or instead of it, and the settings file
// stays exactly as it was. A read-only file is not waited for.
TEST_F(DialogTest, SettingsThatCannotBeSavedOrReadAreToldInAMessageBox) {
  const std::vector<std::string> before = {"60", "70", "1.5", "-2",        "3",
                                           "4",  "25", "1",   "C=1 L=1 W="};
  for (const bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only at the save" : "held from the start");
    WriteSettings(Settings(), before);
    const std::string bytes = ReadBytes(Settings());
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (readOnly) {
      ASSERT_TRUE(SetFileAttributesW(Settings().c_str(), FILE_ATTRIBUTE_READONLY));
    } else {
      holder = CreateFileW(Settings().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    }
    TovrinRun run(exe_);
    HWND dialog = nullptr;
    if (readOnly) {
      dialog = run.WaitForDialog();
      ASSERT_NE(dialog, nullptr);
      Dialog d(dialog);
      d.ChooseColour(7);
      PostMessageW(d.button1, BM_CLICK, 0, 0);  // the box keeps the click's handler busy
    }
    const auto asked = std::chrono::steady_clock::now();
    const HWND box = WaitForMessageBox(run);
    ASSERT_NE(box, nullptr) << "no message box";
    if (readOnly) {
      EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(2000))
          << "a read-only file is not held: nothing to wait for";
      EXPECT_EQ(GetWindow(box, GW_OWNER), dialog) << "shown over the dialog";
      EXPECT_TRUE(IsWindowVisible(dialog)) << "before the dialog closes";
    } else {
      EXPECT_EQ(run.FindDialog(), nullptr)
          << "no dialog on defaults that would replace the presets";
    }
    EXPECT_EQ(Text(box), kDialogCaption);
    const std::string said = Utf8(Text(GetDlgItem(box, 0xFFFF)));
    EXPECT_NE(said.find(readOnly ? "読み取り専用" : "読めない"), std::string::npos) << said;
    EXPECT_NE(said.find("tovrin.dat"), std::string::npos) << said;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(run.WaitForEnd(), 1u);
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
    SetFileAttributesW(Settings().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(Settings()), bytes);
  }
}

}  // namespace
