// Starts a program the way the host starts an external tool, and waits for it: a batch file
// through cmd.exe, anything else directly, from a working folder of the caller's choice. With
// --press-ok it also plays the user of a dialog run: it waits for the settings dialog, checks its
// caption and colour list, chooses a colour and presses OK. The dialog has to show while the
// started program still runs: a batch file that started the tool without waiting for it would end
// first, and the host would read the exchange file back too early.
//
// Usage: host-run.exe [--cwd FOLDER] [--press-ok COLOUR] PROGRAM [ARG...]
//   A batch file runs as  cmd.exe /s /c ""PROGRAM" "ARG1" "ARG2" ..."  (an empty ARG stays an
//   empty argument); the working folder is FOLDER, or else the program's own folder.
// Exit code: the program's own, or 99 with a message on standard error when the run was not as
// described (no dialog, a dialog in a line run, no end in time).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>

#include "DialogView.h"

namespace {

constexpr DWORD kTimeoutMs = 60000;
constexpr int kHarnessFailure = 99;

int Fail(const char* what) {
  std::fprintf(stderr, "host-run: %s\n", what);
  return kHarnessFailure;
}

LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(hwnd, msg, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
  return static_cast<LRESULT>(result);
}

// The visible settings dialog of any process: started through cmd.exe, the tool is not our child.
BOOL CALLBACK FindDialog(HWND hwnd, LPARAM lParam) {
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  if (std::wcscmp(cls, Unit1::kDialogWindowClass) == 0 && IsWindowVisible(hwnd)) {
    *reinterpret_cast<HWND*>(lParam) = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND VisibleDialog() {
  HWND found = nullptr;
  EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

bool IsBatchFile(const std::wstring& path) {
  if (path.size() < 4) return false;
  std::wstring ext = path.substr(path.size() - 4);
  for (auto& c : ext) c = static_cast<wchar_t>(std::towlower(c));
  return ext == L".bat" || ext == L".cmd";
}

std::wstring Quoted(const std::wstring& s) {
  return L"\"" + s + L"\"";
}

// Chooses the colour and presses OK in the dialog, which must show while `started` runs; then
// waits for the tool's process to end.
int PressOk(HANDLE started, int colour) {
  HWND form = nullptr;
  for (DWORD waited = 0; !form && waited < kTimeoutMs; waited += 20) {
    if (WaitForSingleObject(started, 20) == WAIT_OBJECT_0) {
      // A dialog that shows after all, now or a little later, belongs to a tool that was started
      // without waiting for it; it is closed so that it does not outlive the test.
      for (int i = 0; i < 500 && !form; ++i, Sleep(20)) form = VisibleDialog();
      if (!form) return Fail("the program ended without showing the settings dialog");
      PostMessageW(form, WM_CLOSE, 0, 0);
      return Fail("the program ended while the settings dialog was still open");
    }
    form = VisibleDialog();
  }
  if (!form) return Fail("the settings dialog did not show");
  DWORD pid = 0;
  GetWindowThreadProcessId(form, &pid);
  HANDLE tool = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!tool) return Fail("cannot wait for the process of the settings dialog");
  WaitForInputIdle(tool, 5000);

  wchar_t caption[128] = {};
  Send(form, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(caption));
  const HWND panel1 = GetDlgItem(form, Unit1::kIdPanel1);
  const HWND combo1 = GetDlgItem(panel1, Unit1::kIdComboBox1);
  const HWND ok = GetDlgItem(GetDlgItem(form, Unit1::kIdPanel2), Unit1::kIdButton1);
  int status = 0;
  if (std::wcscmp(caption, Unit1::kDialogCaption) != 0) {
    status = Fail("the dialog's caption is not Tovrin - 線の作図");
  } else if (Send(combo1, CB_GETCOUNT) != 266) {
    status = Fail("the colour list does not hold its 266 entries");
  } else if (Send(combo1, CB_SETCURSEL, static_cast<WPARAM>(colour)) != colour) {
    status = Fail("cannot choose the colour");
  } else if (WaitForSingleObject(started, 0) == WAIT_OBJECT_0) {
    status = Fail("the program ended while the settings dialog was still open");
  } else {
    Send(ok, BM_CLICK);
  }
  if (status != 0) PostMessageW(form, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(tool, kTimeoutMs) != WAIT_OBJECT_0 && status == 0)
    status = Fail("the tool did not end after OK");
  CloseHandle(tool);
  return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring cwd;
  int colour = -1;
  int i = 1;
  for (; i + 1 < argc && argv[i][0] == L'-' && argv[i][1] == L'-'; i += 2) {
    if (std::wcscmp(argv[i], L"--cwd") == 0)
      cwd = argv[i + 1];
    else if (std::wcscmp(argv[i], L"--press-ok") == 0)
      colour = _wtoi(argv[i + 1]);
    else
      return Fail("unknown option");
  }
  if (i >= argc)
    return Fail("usage: host-run.exe [--cwd FOLDER] [--press-ok COLOUR] PROGRAM [ARG...]");
  const std::wstring program = argv[i];
  if (cwd.empty()) cwd = program.substr(0, program.find_last_of(L"\\/"));

  std::wstring cmd;
  if (IsBatchFile(program)) {
    // /s: cmd.exe takes off the outer pair of quotes and keeps everything between as it stands,
    // so that the quoted path and the quoted answers survive.
    cmd = L"cmd.exe /s /c \"" + Quoted(program);
    for (int k = i + 1; k < argc; ++k) cmd += L" " + Quoted(argv[k]);
    cmd += L"\"";
  } else {
    cmd = Quoted(program);
    for (int k = i + 1; k < argc; ++k) cmd += L" " + Quoted(argv[k]);
  }

  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd.c_str(), &si,
                      &pi))
    return Fail("cannot start the program");

  int status = 0;
  if (colour >= 0) {
    status = PressOk(pi.hProcess, colour);
  } else {
    // A line run never opens a window; a dialog here means the wrong command line.
    for (DWORD waited = 0; waited < kTimeoutMs; waited += 20) {
      if (WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0) break;
      if (HWND form = VisibleDialog()) {
        PostMessageW(form, WM_CLOSE, 0, 0);
        status = Fail("the settings dialog showed in a line run");
        break;
      }
    }
  }
  DWORD code = kHarnessFailure;
  if (WaitForSingleObject(pi.hProcess, kTimeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, kHarnessFailure);
    status = Fail("the program did not end in time");
  } else if (status == 0 && GetExitCodeProcess(pi.hProcess, &code)) {
    status = static_cast<int>(code);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return status;
}
