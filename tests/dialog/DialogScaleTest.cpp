// The settings dialog at the scale of the screen: the window, every control and the font grow with
// the DPI, nothing overlaps or is cut off and every caption fits; a change of DPI (the window
// moved to a screen of another scale) lays it out again; a stored position that would put the
// window out of the screen's work area shows it inside.
//
// scripts/test-windows.sh runs these tests in Wine sessions at 96, 144 and 192 DPI and names the
// session's DPI in TOVRIN_TEST_DPI, so that a setting that did not take effect fails here instead
// of testing one scale three times. The test program carries tovrin.exe's manifest: it is as
// DPI-aware as the tool, so it sees the tool's windows in real pixels, and the dialog that it runs
// itself behaves as in tovrin.exe.
//
// Fonts cannot be used across processes, so the captions are measured on a dialog that this
// program runs itself, on a thread of its own, from the same code as tovrin.exe's; the same dialog
// takes the DPI-change messages, whose rectangle Windows passes by address.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "DialogDriver.h"

namespace {

using namespace tovrin_dialog_test;

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

int Scaled(int figure, int dpi) {
  return MulDiv(figure, dpi, kLayoutDpi);
}

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") - (" +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// A control of the dialog with its row of the layout.
struct Placed {
  const TDialogLayoutRect& row;
  HWND hwnd;
  HWND parent;
};

std::vector<Placed> PlacedControls(HWND form) {
  std::vector<Placed> placed;
  for (const auto& row : kDialogLayout) {
    const HWND parent = row.ParentId ? GetDlgItem(form, row.ParentId) : form;
    placed.push_back({row, GetDlgItem(parent, row.Id), parent});
  }
  return placed;
}

// The client area and every control where the layout puts them at this DPI, to a pixel of the
// scaled figure (MulDiv's rounding, or rounding of the panels' edges from the client area); a
// closed combo box as tall as the system makes it for that height, within 2 pixels. No control
// overlaps another one of the same parent, none reaches out of its parent's client area.
void ExpectLaidOutFor(HWND form, int dpi) {
  RECT client;
  ASSERT_TRUE(GetClientRect(form, &client));
  EXPECT_EQ(client.right, Scaled(kClientWidth, dpi));
  EXPECT_EQ(client.bottom, Scaled(kClientHeight, dpi));

  const auto placed = PlacedControls(form);
  for (const auto& c : placed) {
    ASSERT_NE(c.hwnd, nullptr) << "control " << c.row.Id;
    SCOPED_TRACE("control " + std::to_string(c.row.Id));
    const RECT r = RectInParent(c.hwnd);
    const bool combo =
        c.row.Id == kIdComboBox1 || c.row.Id == kIdComboBox2 || c.row.Id == kIdComboBox3;
    EXPECT_NEAR(r.left, Scaled(c.row.X, dpi), 1) << Describe(r);
    EXPECT_NEAR(r.top, Scaled(c.row.Y, dpi), 1) << Describe(r);
    EXPECT_NEAR(r.right - r.left, Scaled(c.row.Width, dpi), 1) << Describe(r);
    EXPECT_NEAR(r.bottom - r.top, Scaled(c.row.Height, dpi), combo ? 2 : 1) << Describe(r);

    RECT inside;
    GetClientRect(c.parent, &inside);
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= inside.right && r.bottom <= inside.bottom)
        << "cut off: " << Describe(r) << " in a parent of " << Describe(inside);
  }
  for (std::size_t i = 0; i < placed.size(); ++i) {
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      if (placed[i].parent != placed[j].parent) continue;
      const RECT a = RectInParent(placed[i].hwnd);
      const RECT b = RectInParent(placed[j].hwnd);
      RECT both;
      EXPECT_FALSE(IntersectRect(&both, &a, &b))
          << "controls " << placed[i].row.Id << " " << Describe(a) << " and " << placed[j].row.Id
          << " " << Describe(b) << " overlap";
    }
  }
}

// Measures texts in a control's own font.
class TextMeasure {
 public:
  explicit TextMeasure(HWND control) : control_(control), dc_(GetDC(control)) {
    old_ = SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  }
  ~TextMeasure() {
    SelectObject(dc_, old_);
    ReleaseDC(control_, dc_);
  }
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  // The extent of a text, its mnemonic marks left out.
  SIZE Extent(std::wstring text) const {
    std::erase(text, L'&');
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  }

 private:
  HWND control_;
  HDC dc_;
  HGDIOBJ old_;
};

// Every control has the layout's font for this DPI, and every text fits in the room that its
// control gives it: a label's text in the label, a button's caption inside the button's raised edge
// and the focus frame (3 pixels at 96 DPI on each side), the longest entry of a combo box in its
// selection field, a preset entry of the largest indexes and the longest listed width in the list
// box beside its scroll bar (as wide as the system makes it at this DPI), one line of text in a
// list box item.
void ExpectTextsFit(HWND form, int dpi) {
  for (const auto& c : PlacedControls(form)) {
    if (c.row.ParentId == 0) continue;  // the panels show no text
    SCOPED_TRACE("control " + std::to_string(c.row.Id));
    LOGFONTW font{};
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(c.hwnd, WM_GETFONT, 0, 0)),
                           sizeof font, &font));
    EXPECT_EQ(font.lfHeight, -Scaled(kFontHeight, dpi));
    EXPECT_EQ(std::wstring(font.lfFaceName), L"Tahoma");

    RECT client;
    GetClientRect(c.hwnd, &client);
    wchar_t cls[32] = {};
    GetClassNameW(c.hwnd, cls, 32);
    const std::wstring kind = cls;
    const TextMeasure measure(c.hwnd);
    if (kind == L"Static" || kind == L"Button") {
      const SIZE text = measure.Extent(Text(c.hwnd));
      const int margin = kind == L"Button" ? 2 * Scaled(3, dpi) : 0;
      EXPECT_LE(text.cx + margin, client.right) << Utf8(Text(c.hwnd));
      EXPECT_LE(text.cy + margin, client.bottom) << Utf8(Text(c.hwnd));
    } else if (kind == L"ComboBox") {
      COMBOBOXINFO info{};
      info.cbSize = sizeof info;
      ASSERT_TRUE(GetComboBoxInfo(c.hwnd, &info));
      const int field = info.rcItem.right - info.rcItem.left;
      SIZE widest{};
      std::wstring widestText;
      for (int i = 0; i < Send(c.hwnd, CB_GETCOUNT); ++i) {
        const std::wstring item = ComboItem(c.hwnd, i);
        const SIZE size = measure.Extent(item);
        if (size.cx > widest.cx) widest = size, widestText = item;
      }
      EXPECT_LE(widest.cx, field) << Utf8(widestText);
      EXPECT_LE(widest.cy, info.rcItem.bottom - info.rcItem.top) << Utf8(widestText);
      EXPECT_LE(widest.cy, Send(c.hwnd, CB_GETITEMHEIGHT, 0)) << "an entry of the open list";
    } else if (kind == L"ListBox") {
      const SIZE text = measure.Extent(L"C=265 L=50 W=100");
      EXPECT_LE(text.cx, client.right - GetSystemMetricsForDpi(SM_CXVSCROLL, dpi));
      EXPECT_LE(text.cy, Send(c.hwnd, LB_GETITEMHEIGHT, 0));
    } else {
      ADD_FAILURE() << "a control of the class " << Utf8(kind);
    }
  }
}

class DialogScaleTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dpi_ = ScreenDpi();
    if (const char* asked = std::getenv("TOVRIN_TEST_DPI")) {
      ASSERT_EQ(dpi_, std::atoi(asked)) << "the screen is not at the DPI that the session set";
    }
  }
  int dpi_ = kLayoutDpi;
};

// The dialog of this program, from the same code as tovrin.exe's, on a thread of its own for a
// form whose folder is the test's: the test thread works it through messages as a user's screen
// would.
class OwnDialog {
 public:
  explicit OwnDialog(const TempDir& dir) : form_(dir.U16("tovrin.exe"), {}) {
    // A message box would wait for a click that no one gives; its text shows in the log instead.
    SetNoticeHookForTesting([](const std::u16string& text) {
      ADD_FAILURE() << "the dialog told the user: " << Utf8(std::wstring(text.begin(), text.end()));
    });
    form_.FormShow();
    thread_ = std::thread([this] {
      thread_id_ = GetCurrentThreadId();
      try {
        RunDialog(form_, SW_SHOWNORMAL);
      } catch (...) {
        failure_ = std::current_exception();
      }
      ended_ = true;
    });
  }
  ~OwnDialog() {
    if (const HWND form = Window()) PostMessageW(form, WM_CLOSE, 0, 0);
    thread_.join();
    EXPECT_FALSE(failure_) << "the dialog ended with an exception";
  }
  OwnDialog(const OwnDialog&) = delete;
  OwnDialog& operator=(const OwnDialog&) = delete;

  // The dialog window once it is shown, or nullptr when none appeared.
  HWND Window() {
    HWND found = nullptr;
    WaitUntil([&] {
      if (thread_id_ != 0) {
        EnumThreadWindows(
            thread_id_,
            [](HWND hwnd, LPARAM lParam) -> BOOL {
              wchar_t cls[64] = {};
              GetClassNameW(hwnd, cls, 64);
              if (std::wstring_view(cls) != kDialogWindowClass || !IsWindowVisible(hwnd))
                return TRUE;
              *reinterpret_cast<HWND*>(lParam) = hwnd;
              return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
      }
      return found != nullptr || ended_;
    });
    return found;
  }

 private:
  TForm1 form_;
  std::thread thread_;
  std::atomic<DWORD> thread_id_{0};
  std::atomic<bool> ended_{false};
  std::exception_ptr failure_;
};

// ---- Layout at the screen's DPI -------------------------------------------------------------

TEST_F(DialogScaleTest, TovrinExeIsLaidOutForTheScreensDpi) {
  TovrinRun run(exe_);
  ASSERT_TRUE(run.Started());
  const HWND hwnd = run.WaitForDialog();
  ASSERT_NE(hwnd, nullptr) << "no dialog window appeared";
  ExpectLaidOutFor(hwnd, dpi_);
  // The sizes for the log of the run, where they can be compared between scales.
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  std::printf("tovrin.exe at %d DPI: client area %ld x %ld, window %ld x %ld\n", dpi_, client.right,
              client.bottom, window.right - window.left, window.bottom - window.top);
  PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(run.WaitForEnd(), 0u);
}

TEST_F(DialogScaleTest, EveryTextFitsAtTheScreensDpi) {
  OwnDialog dialog(dir_);
  const HWND form = dialog.Window();
  ASSERT_NE(form, nullptr) << "no dialog window appeared";
  ExpectLaidOutFor(form, dpi_);
  ExpectTextsFit(form, dpi_);
}

// ---- A change of DPI ------------------------------------------------------------------------

// Windows tells a per-monitor window that it is now on a screen of another DPI with
// WM_DPICHANGED and the rectangle that it suggests for it there: the window's corner on the new
// screen, its outer size scaled by the change of DPI (as the frame would be, where the system
// scales the frame with the window). The window takes that corner, makes its client area the
// layout's for the new DPI whatever the frame, and lays everything out again.
TEST_F(DialogScaleTest, ADpiChangeLaysTheDialogOutAgain) {
  OwnDialog dialog(dir_);
  const HWND form = dialog.Window();
  ASSERT_NE(form, nullptr) << "no dialog window appeared";
  int from = dpi_;
  for (const int to : {120, 192, 144, 96}) {
    SCOPED_TRACE("from " + std::to_string(from) + " to " + std::to_string(to) + " DPI");
    RECT before;
    ASSERT_TRUE(GetWindowRect(form, &before));
    const POINT corner{before.left + 7, before.top + 5};
    RECT suggested{corner.x, corner.y, corner.x + MulDiv(before.right - before.left, to, from),
                   corner.y + MulDiv(before.bottom - before.top, to, from)};
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    RECT after;
    ASSERT_TRUE(GetWindowRect(form, &after));
    EXPECT_EQ(after.left, corner.x);
    EXPECT_EQ(after.top, corner.y);
    ExpectLaidOutFor(form, to);
    ExpectTextsFit(form, to);
    from = to;
  }
}

// ---- A stored position out of the work area -------------------------------------------------

// The settings file keeps the window's corner in screen pixels, which a larger scale or a screen
// since removed can put out of reach. The window is then shown inside the work area of the screen
// nearest to it, moved no further than needed, and the run writes the position that the window
// had. A line run shows no window and writes the position back as read.
TEST_F(DialogScaleTest, AStoredPositionOutOfTheWorkAreaShowsTheDialogInsideIt) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi));
  const RECT work = mi.rcWork;

  // The window's size at this DPI, from a window at a position well inside.
  SIZE size{};
  {
    WriteSettings(Settings(), {"120", "80", "0", "0", "0", "0", "-1", "0"});
    TovrinRun run(exe_);
    const HWND hwnd = run.WaitForDialog();
    ASSERT_NE(hwnd, nullptr);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 120) << "a position inside the work area is taken as it is";
    EXPECT_EQ(r.top, 80);
    size = {r.right - r.left, r.bottom - r.top};
    PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(run.WaitForEnd(), 0u);
  }
  ASSERT_LE(size.cx, work.right - work.left) << "the screen is too small for this test";
  ASSERT_LE(size.cy, work.bottom - work.top) << "the screen is too small for this test";

  const struct {
    const char* what;
    long left, top;       // stored
    long shownX, shownY;  // where the window shows
  } cases[] = {
      {"half out at the right, as kept at a smaller scale: moved left only",
       work.right - size.cx / 2, 80, work.right - size.cx, 80},
      {"far out at the top left, a screen since removed", -30000, -20000, work.left, work.top},
      {"the largest numbers", INT_MAX, INT_MAX, work.right - size.cx, work.bottom - size.cy},
      {"the smallest numbers (CreateWindow's 'default position')", INT_MIN, INT_MIN, work.left,
       work.top},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSettings(Settings(),
                  {std::to_string(c.left), std::to_string(c.top), "0", "0", "0", "0", "-1", "0"});
    TovrinRun run(exe_);
    const HWND hwnd = run.WaitForDialog();
    ASSERT_NE(hwnd, nullptr);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, c.shownX);
    EXPECT_EQ(r.top, c.shownY);
    EXPECT_EQ(r.right - r.left, size.cx);
    EXPECT_EQ(r.bottom - r.top, size.cy);
    PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(run.WaitForEnd(), 0u);
    const auto lines = SettingsLines(Settings());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::to_string(c.shownX)) << "the position that the window had";
    EXPECT_EQ(lines[1], std::to_string(c.shownY));
  }

  WriteSettings(Settings(), {"30000", "-20000", "0", "0", "0", "0", "-1", "0"});
  TovrinRun lineRun(exe_, L"/R0");
  ASSERT_TRUE(lineRun.Started());
  EXPECT_EQ(lineRun.WaitForEnd(), 0u);
  const auto lines = SettingsLines(Settings());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "30000") << "a line run writes the position back as read";
  EXPECT_EQ(lines[1], "-20000");
}

// ---- The manifest ---------------------------------------------------------------------------

// Windows learns from the manifest that the dialog scales itself and must not be stretched as a
// bitmap. Wine acts on no part of this declaration that a test could see (its windows all report
// per-monitor awareness, whatever the manifest says, and it stretches none), so the declaration
// itself is checked: per-monitor version 2, else version 1, from Windows 10 1607 on; "true/pm"
// for Windows 7 to 8.1.
TEST(TovrinExeManifest, DeclaresPerMonitorDpiAwareness) {
  const HMODULE exe = LoadLibraryExW(fs::path(TOVRIN_EXE).c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(exe, nullptr);
  const HRSRC resource = FindResourceW(exe, MAKEINTRESOURCEW(1), RT_MANIFEST);
  ASSERT_NE(resource, nullptr);
  const auto* data = static_cast<const char*>(LockResource(LoadResource(exe, resource)));
  const std::string manifest(data, SizeofResource(exe, resource));
  FreeLibrary(exe);
  EXPECT_NE(
      manifest.find(
          R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>)"),
      std::string::npos)
      << manifest;
  EXPECT_NE(
      manifest.find(
          R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>)"),
      std::string::npos)
      << manifest;
}

}  // namespace
