// A dialog run of an unpacked tovrin.exe, as a user makes one: starts the executable without
// parameters in its own folder, waits for the settings dialog, checks its caption and lists,
// chooses a colour and presses OK, and waits for the run to end.
//
// Usage: press-ok.exe <tovrin.exe> <colour index>
// Exit code 0 when all of that happened; 1 with a message on standard error otherwise.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "DialogView.h"

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "press-ok: %s\n", what);
  return 1;
}

LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(hwnd, msg, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
  return static_cast<LRESULT>(result);
}

struct Search {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK FindDialog(HWND hwnd, LPARAM lParam) {
  auto* s = reinterpret_cast<Search*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  if (pid == s->pid && std::wcscmp(cls, Unit1::kDialogWindowClass) == 0 && IsWindowVisible(hwnd)) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return Fail("usage: press-ok.exe <tovrin.exe> <colour index>");
  const std::wstring exe = argv[1];
  const int colour = _wtoi(argv[2]);
  const std::wstring dir = exe.substr(0, exe.find_last_of(L"\\/"));
  std::wstring cmd = L"\"" + exe + L"\"";

  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(),
                      &si, &pi))
    return Fail("cannot start tovrin.exe");

  Search search{pi.dwProcessId, nullptr};
  for (int i = 0; i < 1000 && !search.found; ++i) {  // 20 seconds
    if (WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0) break;
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
  }
  const HWND form = search.found;
  if (!form) {
    TerminateProcess(pi.hProcess, 99);
    return Fail("the settings dialog did not show");
  }
  WaitForInputIdle(pi.hProcess, 5000);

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
  } else {
    Send(ok, BM_CLICK);
  }
  if (status != 0) TerminateProcess(pi.hProcess, 99);

  DWORD code = 99;
  if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 99);
    status = Fail("tovrin.exe did not end after OK");
  } else if (GetExitCodeProcess(pi.hProcess, &code) && code != 0 && status == 0) {
    status = Fail("tovrin.exe ended with an error code");
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return status;
}
