// Drives the real tovrin.exe from outside through its window messages, as a user would: starts it
// in a folder of its own, finds its dialog and the controls in it, works them, and reads the
// settings file that the run leaves behind. Shared by the dialog test programs' files.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DialogView.h"
#include "TempDir.h"

namespace tovrin_dialog_test {

namespace fs = std::filesystem;
using namespace Unit1;
using tovrin_test::ReadBytes;
using tovrin_test::TempDir;
using tovrin_test::WriteBytes;

inline constexpr auto kTimeout = std::chrono::seconds(20);

inline std::string Utf8(std::wstring_view s) {
  if (s.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

// Waits until the condition holds, letting the dialog's thread work in between.
inline bool WaitUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + kTimeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The settings file as lines, after checking its frame: the UTF-8 mark first, every line ended
// by CR LF.
inline std::vector<std::string> SettingsLines(const fs::path& file) {
  const std::string bytes = ReadBytes(file);
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF") << "settings file without the UTF-8 mark";
  std::vector<std::string> lines;
  std::size_t pos = 3;
  while (pos < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) {
      ADD_FAILURE() << "last settings line not ended by CR LF";
      lines.push_back(bytes.substr(pos));
      break;
    }
    lines.push_back(bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

inline void WriteSettings(const fs::path& file, const std::vector<std::string>& lines) {
  std::string bytes = "\xEF\xBB\xBF";
  for (const auto& line : lines) bytes += line + "\r\n";
  WriteBytes(file, bytes);
}

inline std::wstring Text(HWND hwnd) {
  wchar_t buffer[512] = {};
  SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                      5000, nullptr);
  return buffer;
}

inline std::wstring ComboItem(HWND combo, int index) {
  wchar_t buffer[256] = {};
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

inline int Send(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(hwnd, msg, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
  return static_cast<int>(result);
}

// The rectangle of a control relative to its parent's client area.
inline RECT RectInParent(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// One start of tovrin.exe in its own folder.
class TovrinRun {
 public:
  TovrinRun(const fs::path& exe, const std::wstring& params = L"") {
    std::wstring cmd = L"\"" + exe.wstring() + L"\"";
    if (!params.empty()) cmd += L" " + params;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    const std::wstring dir = exe.parent_path().wstring();
    started_ = CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              dir.c_str(), &si, &pi_) != 0;
  }
  ~TovrinRun() {
    if (!started_) return;
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 99);
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }
  bool Started() const { return started_; }
  DWORD ProcessId() const { return pi_.dwProcessId; }
  DWORD ThreadId() const { return pi_.dwThreadId; }

  // The dialog window of this process, once it is visible and waiting for input.
  HWND WaitForDialog() {
    HWND found = nullptr;
    WaitUntil([&] {
      found = FindDialog();
      return found != nullptr || Ended();
    });
    if (found) WaitForInputIdle(pi_.hProcess, 5000);
    return found;
  }
  HWND FindDialog() const { return FindWindowOfClass(kDialogWindowClass); }
  // A visible top-level window of this process of the given class ("#32770": a message box).
  HWND FindWindowOfClass(std::wstring_view windowClass) const {
    struct Search {
      DWORD pid;
      std::wstring_view cls;
      HWND hwnd;
    } search{pi_.dwProcessId, windowClass, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM lParam) -> BOOL {
          auto* s = reinterpret_cast<Search*>(lParam);
          DWORD pid = 0;
          GetWindowThreadProcessId(hwnd, &pid);
          wchar_t cls[64] = {};
          GetClassNameW(hwnd, cls, 64);
          if (pid == s->pid && std::wstring_view(cls) == s->cls && IsWindowVisible(hwnd)) {
            s->hwnd = hwnd;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hwnd;
  }
  bool Ended() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; }
  // Waits for the end of the run; its exit code, or ~0 when it did not end in time.
  DWORD WaitForEnd() {
    if (WaitForSingleObject(pi_.hProcess, static_cast<DWORD>(kTimeout.count() * 1000)) !=
        WAIT_OBJECT_0)
      return ~0u;
    DWORD code = ~0u;
    GetExitCodeProcess(pi_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION pi_{};
  bool started_ = false;
};

// The controls of a running dialog.
struct Dialog {
  HWND form = nullptr;
  HWND panel1 = nullptr, panel2 = nullptr;
  HWND label1 = nullptr, label2 = nullptr, label3 = nullptr;
  HWND combo1 = nullptr, combo2 = nullptr, combo3 = nullptr;
  HWND button1 = nullptr, button2 = nullptr, button3 = nullptr, button4 = nullptr;
  HWND list = nullptr;

  explicit Dialog(HWND hwnd) : form(hwnd) {
    panel1 = GetDlgItem(form, kIdPanel1);
    panel2 = GetDlgItem(form, kIdPanel2);
    label1 = GetDlgItem(panel1, kIdLabel1);
    label2 = GetDlgItem(panel1, kIdLabel2);
    label3 = GetDlgItem(panel1, kIdLabel3);
    combo1 = GetDlgItem(panel1, kIdComboBox1);
    combo2 = GetDlgItem(panel1, kIdComboBox2);
    combo3 = GetDlgItem(panel1, kIdComboBox3);
    button3 = GetDlgItem(panel1, kIdButton3);
    button4 = GetDlgItem(panel1, kIdButton4);
    list = GetDlgItem(panel1, kIdListBox1);
    button1 = GetDlgItem(panel2, kIdButton1);
    button2 = GetDlgItem(panel2, kIdButton2);
  }

  int Colour() const { return Send(combo1, CB_GETCURSEL); }
  int LineType() const { return Send(combo2, CB_GETCURSEL); }
  std::wstring Width() const { return Text(combo3); }
  int Preset() const { return Send(list, LB_GETCURSEL); }
  int PresetCount() const { return Send(list, LB_GETCOUNT); }
  std::wstring PresetText(int i) const {
    wchar_t buffer[256] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }

  // What a user's choice in a list does: the selection changes and the list reports it.
  void ChooseColour(int index) const { Choose(combo1, kIdComboBox1, index); }
  void ChooseLineType(int index) const { Choose(combo2, kIdComboBox2, index); }
  void TypeWidth(const wchar_t* text) const {
    SendMessageW(combo3, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    Send(panel1, WM_COMMAND, MAKEWPARAM(kIdComboBox3, CBN_EDITCHANGE),
         reinterpret_cast<LPARAM>(combo3));
  }
  void Click(HWND button) const { Send(button, BM_CLICK); }
  // A mouse click on preset entry i (the list is scrolled to the top).
  void ClickPreset(int i) const {
    const int h = Send(list, LB_GETITEMHEIGHT, 0);
    const LPARAM at = MAKELPARAM(10, i * h + h / 2);
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(list, WM_LBUTTONUP, 0, at);
  }
  // A key pressed while the control has the focus; it passes the dialog manager first.
  void Key(HWND control, WPARAM vk) const {
    PostMessageW(control, WM_KEYDOWN, vk, 1);
    PostMessageW(control, WM_KEYUP, vk, 1 | (1u << 30) | (1u << 31));
  }
  void AltKey(HWND control, wchar_t ch) const {
    // Alt held: bit 29 of the key data. The dialog manager reads WM_SYSCHAR for mnemonics.
    PostMessageW(control, WM_SYSCHAR, ch, 1 | (1u << 29));
  }

 private:
  void Choose(HWND combo, int id, int index) const {
    Send(combo, CB_SETCURSEL, static_cast<WPARAM>(index));
    Send(panel1, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = dir_ / "tovrin.exe";
    ASSERT_TRUE(CopyFileW(fs::path(TOVRIN_EXE).c_str(), exe_.c_str(), FALSE))
        << "cannot copy " << TOVRIN_EXE;
  }
  fs::path Settings() const { return dir_ / "tovrin.dat"; }
  fs::path Exchange() const { return dir_ / "JWC_TEMP.TXT"; }

  TempDir dir_;
  fs::path exe_;
};

}  // namespace tovrin_dialog_test
