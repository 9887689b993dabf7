// The settings dialog as a Win32 window (Windows build only; DialogView_win.cpp). It creates the
// controls, copies their state into the dialog model before each handler and back afterwards, and
// runs the message loop until the window closes.
#pragma once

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

// The window class of the dialog, for tests that look for the window.
inline constexpr wchar_t kDialogWindowClass[] = L"TovrinForm1";
// Application title and window caption.
inline constexpr wchar_t kDialogCaption[] = L"Tovrin - 線の作図";

// Shows the dialog for a form whose FormShow has run, waits until the user closes it, and leaves
// the window's normal-state position in form.Left / form.Top. showCommand: how the process was
// asked to show its window (wWinMain's last argument). Returns false when no window could be made.
bool RunDialog(TForm1& form, int showCommand);

}  // namespace Unit1
