// Program start of the Windows build. A line run creates no window: it reads, draws, writes and
// ends, exactly as the native build does. A dialog run shows the settings dialog until it closes.
// windows.h comes first: shellapi.h relies on its definitions.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "DialogView.h"
#include "Unit1.h"

namespace {

std::u16string Utf16(const wchar_t* s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s));
}

// The full path of the running executable. MAX_PATH is not a limit: the buffer grows until the
// path fits.
std::u16string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return Utf16(path.c_str());
    }
    path.resize(path.size() * 2);
  }
}

// The parameters after the program name, split as the C runtime would, in UTF-16.
std::vector<std::u16string> Parameters() {
  std::vector<std::u16string> params;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return params;
  for (int i = 1; i < argc; ++i) params.push_back(Utf16(argv[i]));
  LocalFree(argv);
  return params;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  Unit1::TForm1 form(ExecutablePath(), Parameters());
  form.FormShow();
  if (!form.IsLineRun()) Unit1::RunDialog(form, showCommand);
  form.FormClose();
  return 0;
}
