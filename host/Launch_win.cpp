// Running a batch file as the host does, on Windows (and under Wine): cmd.exe runs it from the
// working folder and the host waits for it. With --press-ok, a window that the tool opens meanwhile
// is closed with its default button, as a user's OK would close it.
#include <windows.h>

#include <tlhelp32.h>

#include <chrono>
#include <cwchar>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Launch.h"
#include "MyFunc.h"
#include "TextFile.h"

namespace Host {

namespace {

std::wstring Wide(std::u16string_view s) {
  return std::wstring(s.begin(), s.end());
}

std::wstring Quoted(std::u16string_view s) {
  return L"\"" + Wide(s) + L"\"";
}

// The processes that `root` started, directly or through others (cmd.exe starts the tool).
bool Descends(DWORD pid, DWORD root) {
  const HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return false;
  std::map<DWORD, DWORD> parent;
  PROCESSENTRY32W e{};
  e.dwSize = sizeof e;
  for (BOOL more = Process32FirstW(snap, &e); more; more = Process32NextW(snap, &e))
    parent[e.th32ProcessID] = e.th32ParentProcessID;
  CloseHandle(snap);
  for (int depth = 0; depth < 16 && pid != 0; ++depth) {
    if (pid == root) return true;
    const auto it = parent.find(pid);
    if (it == parent.end() || it->second == pid) return false;
    pid = it->second;
  }
  return false;
}

struct Search {
  DWORD root = 0;
  HANDLE job = nullptr;
  ULONGLONG begun = 0;  // when the run began, as a FILETIME
  HWND found = nullptr;
};

ULONGLONG Ticks(const FILETIME& t) {
  return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// The system's own programs, which may start during a run (Wine starts its desktop and services
// on demand): their windows are no tool's.
bool SystemProgram(HANDLE process) {
  wchar_t path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  if (!QueryFullProcessImageNameW(process, 0, path, &size)) return false;
  const wchar_t* name = wcsrchr(path, L'\\');
  name = name ? name + 1 : path;
  for (const wchar_t* system :
       {L"explorer.exe", L"services.exe", L"winedevice.exe", L"plugplay.exe", L"rpcss.exe",
        L"conhost.exe", L"svchost.exe", L"cmd.exe"})
    if (lstrcmpiW(name, system) == 0) return true;
  return false;
}

// A process of the run: started by cmd.exe (also through start, whose own process may be gone),
// in the run's job, or started after the run began by something other than the system.
bool Ours(DWORD pid, const Search& s) {
  if (pid == GetCurrentProcessId()) return false;
  if (Descends(pid, s.root)) return true;
  const HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!p) return false;
  BOOL inJob = FALSE;
  if (s.job) IsProcessInJob(p, s.job, &inJob);
  FILETIME created{}, exited{}, kernel{}, user{};
  const bool late = GetProcessTimes(p, &created, &exited, &kernel, &user) &&
                    Ticks(created) >= s.begun && !SystemProgram(p);
  CloseHandle(p);
  return inJob != FALSE || late;
}

BOOL CALLBACK FindWindowOfRun(HWND hwnd, LPARAM lParam) {
  auto& s = *reinterpret_cast<Search*>(lParam);
  if (!IsWindowVisible(hwnd)) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (!Ours(pid, s)) return TRUE;
  s.found = hwnd;
  return FALSE;
}

HWND WindowOfRun(DWORD root, HANDLE job, ULONGLONG begun) {
  Search s{root, job, begun, nullptr};
  EnumWindows(FindWindowOfRun, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// The button that Enter would press: the default push button, or the one with the identifier
// IDOK.
BOOL CALLBACK FindDefaultButton(HWND hwnd, LPARAM lParam) {
  auto& found = *reinterpret_cast<HWND*>(lParam);
  wchar_t cls[32] = {};
  GetClassNameW(hwnd, cls, 32);
  if (lstrcmpiW(cls, L"Button") != 0) return TRUE;
  if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    found = hwnd;
    return FALSE;
  }
  if (!found && GetDlgCtrlID(hwnd) == IDOK) found = hwnd;
  return TRUE;
}

LRESULT Send(HWND hwnd, UINT msg) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(hwnd, msg, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
  return static_cast<LRESULT>(result);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string ReadFileBytes(HANDLE file) {
  std::string out;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(file, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  return out;
}

}  // namespace

TLaunched RunBatchFile(const std::u16string& bat, const std::vector<std::u16string>& args,
                       const std::u16string& cwd, const TLaunchOptions& options) {
  TLaunched out;
  if (options.native) {
    out.failure = "--native is for other systems: on Windows the batch file runs in cmd.exe";
    return out;
  }
  // The batch file and its answers reach cmd through a variable that the wrapper expands: /s
  // makes cmd take off the outer pair of quotes and keep everything between them as it stands,
  // so that the quoted path and the quoted answers survive. The wrapper writes the error level
  // into a file of the run.
  std::u16string call = u"\"" + bat + u"\"";
  for (const auto& a : args) call += u" " + a;
  const std::u16string status = options.scratch + u"\\status";
  const std::u16string wrapper = options.scratch + u"\\run.bat";
  if (!Cli::WriteBytes(MyFunc::FsPath(wrapper), detail::CmdWrapper(status))) {
    out.failure = "cannot write into the run's temporary folder";
    return out;
  }
  SetEnvironmentVariableW(L"TOVRIN_HOST_CALL", Wide(call).c_str());
  std::wstring cmd = L"cmd.exe /s /c " + Quoted(wrapper);

  // The output goes to a file of our own, which the processes of the run inherit.
  wchar_t tempDir[MAX_PATH + 1] = {}, tempFile[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, tempDir);
  GetTempFileNameW(tempDir, L"thr", 0, tempFile);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE output =
      CreateFileW(tempFile, GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  const HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nul;
  si.hStdOutput = output;
  si.hStdError = output;
  PROCESS_INFORMATION pi{};
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const ULONGLONG begun = Ticks(now);
  const std::wstring folder = Wide(cwd);
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, folder.c_str(), &si, &pi)) {
    out.failure = "cannot start cmd.exe";
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (job) CloseHandle(job);
    return out;
  }
  if (job) AssignProcessToJobObject(job, pi.hProcess);
  ResumeThread(pi.hThread);

  const auto begin = std::chrono::steady_clock::now();
  auto late = [&] { return options.timeout > 0 && Seconds(begin) > options.timeout; };
  bool windowSeen = false;
  HANDLE tool = nullptr;  // the process of the window that --press-ok closed
  while (WaitForSingleObject(pi.hProcess, 20) != WAIT_OBJECT_0) {
    if (late()) {
      TerminateProcess(pi.hProcess, 1);
      if (job) TerminateJobObject(job, 1);
      out.timedOut = true;
      if (windowSeen) out.notes.push_back("the tool's window was still open at the time-out");
      break;
    }
    const HWND window = WindowOfRun(pi.dwProcessId, job, begun);
    if (!window) continue;
    if (!windowSeen) {
      windowSeen = true;
      out.notes.push_back(options.pressOk ? "the tool opened a window; pressed its default button"
                                          : "the tool opened a window, left to the user");
    }
    if (!options.pressOk || tool) continue;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    tool = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (tool) WaitForInputIdle(tool, 5000);
    HWND button = nullptr;
    EnumChildWindows(window, FindDefaultButton, reinterpret_cast<LPARAM>(&button));
    if (!button) {
      PostMessageW(window, WM_CLOSE, 0, 0);
      out.failure = "the tool's window has no default button to press (closed it instead)";
      continue;
    }
    Send(button, BM_CLICK);
  }
  if (!out.timedOut && out.failure.empty() && options.pressOk) {
    // A window that shows only now, after the batch file has ended, belongs to a tool that was
    // started without waiting for it: the host would already be reading the exchange file back.
    HWND after = nullptr;
    for (int i = 0; i < 250 && !after && !tool; ++i, Sleep(20))
      after = WindowOfRun(pi.dwProcessId, job, begun);
    if (after) {
      PostMessageW(after, WM_CLOSE, 0, 0);
      out.failure =
          "the batch file ended while the tool's window was still open: the host reads the "
          "exchange file back as soon as the batch file ends (call the tool directly, not through "
          "start)";
    } else if (!windowSeen) {
      out.notes.push_back("--press-ok: the tool opened no window");
    }
  }
  if (tool) {
    if (WaitForSingleObject(tool, 5000) != WAIT_OBJECT_0 && out.failure.empty())
      out.failure = "the tool did not end after its default button was pressed";
    CloseHandle(tool);
  }
  std::string printed;
  if (output != INVALID_HANDLE_VALUE) {
    printed = ReadFileBytes(output);
    CloseHandle(output);
  }
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (job) CloseHandle(job);
  detail::TakeCmdResult(out, out.timedOut ? std::nullopt : Cli::ReadBytes(MyFunc::FsPath(status)),
                        printed);
  return out;
}

}  // namespace Host
