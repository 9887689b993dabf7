// The settings dialog as a Win32 window (Windows build only; DialogView_win.cpp). It creates the
// controls, copies their state into the dialog model before each handler and back afterwards, and
// runs the message loop until the window closes.
#pragma once

#include <string>

#include "Unit1.h"

namespace Unit1 {

// Control identifiers, also used by the dialog test to find the controls. OK and Cancel carry the
// identifiers that the dialog manager sends for Enter and Escape.
enum TDialogControlId : int {
  kIdButton1 = 1,  // IDOK
  kIdButton2 = 2,  // IDCANCEL
  kIdPanel1 = 100,
  kIdPanel2 = 101,
  kIdLabel1 = 110,
  kIdLabel2 = 111,
  kIdLabel3 = 112,
  kIdComboBox1 = 120,
  kIdComboBox2 = 121,
  kIdComboBox3 = 122,
  kIdButton3 = 130,
  kIdButton4 = 131,
  kIdListBox1 = 140,
};

// The layout of the dialog at 96 DPI (100 %), in pixels relative to the parent's client area.
// The window lays it out for the DPI of the screen it is on: every figure, the font's character
// height included, times DPI / 96, rounded as MulDiv rounds.
inline constexpr int kLayoutDpi = 96;
inline constexpr int kClientWidth = 422;
inline constexpr int kClientHeight = 141;
inline constexpr int kPanel2Height = 41;
inline constexpr int kFontHeight = 13;  // character height of Tahoma

struct TDialogLayoutRect {
  int Id;
  int ParentId;  // 0: the form itself
  int X, Y, Width, Height;
};

// Panel 2 is aligned to the bottom of the client area and panel 1 fills the rest, so the view
// places both from the client area; their rows give the sizes at 96 DPI. A combo box's height is
// its closed height.
inline constexpr TDialogLayoutRect kDialogLayout[] = {
    {kIdPanel2, 0, 0, kClientHeight - kPanel2Height, kClientWidth, kPanel2Height},
    {kIdButton1, kIdPanel2, 4, 4, 85, 35},
    {kIdButton2, kIdPanel2, 100, 4, 130, 35},
    {kIdPanel1, 0, 0, 0, kClientWidth, kClientHeight - kPanel2Height},
    {kIdLabel1, kIdPanel1, 12, 14, 30, 16},
    {kIdLabel2, kIdPanel1, 12, 44, 30, 16},
    {kIdLabel3, kIdPanel1, 12, 74, 30, 16},
    {kIdComboBox1, kIdPanel1, 56, 9, 129, 24},
    {kIdComboBox2, kIdPanel1, 56, 39, 129, 24},
    {kIdComboBox3, kIdPanel1, 56, 69, 129, 24},
    {kIdButton3, kIdPanel1, 192, 9, 73, 32},
    {kIdButton4, kIdPanel1, 192, 64, 73, 30},
    {kIdListBox1, kIdPanel1, 271, 9, 146, 85},
};

// A layout figure (not negative) for the given DPI.
constexpr int ScaledForDpi(int figure, int dpi) {
  return (figure * dpi + kLayoutDpi / 2) / kLayoutDpi;
}

// The window class of the dialog, for tests that look for the window.
inline constexpr wchar_t kDialogWindowClass[] = L"TovrinForm1";
// Application title and window caption.
inline constexpr wchar_t kDialogCaption[] = L"Tovrin - 線の作図";

// Shows the dialog for a form whose FormShow has run, waits until the user closes it, and leaves
// the window's normal-state position in form.Left / form.Top. The form is closed (its settings
// saved) while the window still shows, so that a save that fails is told over it (ShowNotice)
// before it goes. showCommand: how the process was asked to show its window (wWinMain's last
// argument). Returns false when no window could be made.
bool RunDialog(TForm1& form, int showCommand);

// Tells the user what went wrong (TForm1::Notice) in a message box, over the dialog while it is
// open. A test program that runs the dialog in its own process has the text handed to a hook
// instead, which may be none (nothing shown); the real tovrin.exe always shows the box.
void ShowNotice(const std::u16string& text);
using TNoticeHook = void (*)(const std::u16string& text);
void SetNoticeHookForTesting(TNoticeHook hook);

}  // namespace Unit1
