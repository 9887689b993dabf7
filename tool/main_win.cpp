// Program start of the Windows build. A line run creates no window: it reads, draws, writes and
// ends, exactly as the native build does. A dialog run shows the settings dialog until it closes.
// windows.h comes first: shellapi.h relies on its definitions.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <utility>
#include <vector>

#include "DialogView.h"
#include "ExePath.h"
#include "Unit1.h"

namespace {

// The parameters after the program name, split as the C runtime would split them, in UTF-16.
std::vector<std::u16string> Parameters() {
  std::vector<std::u16string> params;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return params;
  for (int i = 1; i < argc; ++i) {
    const std::wstring_view arg(argv[i]);
    params.emplace_back(arg.begin(), arg.end());
  }
  LocalFree(argv);
  return params;
}

// One line for whoever started the tool with a standard error of its own (a log, a console, a
// test); a GUI program started from the host has none, and the write goes nowhere.
void WriteToStandardError(const std::string& line) {
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE || line.empty()) return;
  DWORD written = 0;
  WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  try {
    std::u16string exe = Unit1::ExecutablePath();
    // Without its own folder the tool would read and write files in some other place; a GUI
    // program has nobody to tell, so it only ends with a failure code.
    if (exe.empty()) return 1;
    Unit1::TForm1 form(std::move(exe), Parameters());
    bool shown = true;
    const int status = form.RunGuarded([&] {
      form.FormShow();  // a line run closes the form itself
      if (form.IsLineRun()) return;
      // Settings that could not be read are not shown as defaults that would be saved over them.
      if (!form.Notice().empty()) {
        Unit1::ShowNotice(form.Notice());
        return;
      }
      // Without a window (no desktop to show it on) the run still ends as a closed dialog would.
      shown = Unit1::RunDialog(form, showCommand);
      form.FormClose();
    });
    WriteToStandardError(form.Complaint());
    return status != 0 ? status : (shown ? 0 : 1);
  } catch (...) {
    // Not even the run could be set up (no memory for its path or parameters), so it cannot tell
    // a line run from a dialog run: it ends without touching either file.
    return 1;
  }
}
