// Program start of the native build. A line run needs no window, so it runs here in full; the
// settings dialog belongs to the Windows build (main_win.cpp).
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ExePath.h"
#include "MyFunc.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    // Without parameters the host asks for the settings dialog. Saying so beats writing the
    // settings file back unchanged and looking as if something had been set.
    std::fputs(
        "tovrin: the settings dialog is part of the Windows build; "
        "this build runs line switches only (/R0 ... /R9)\n",
        stderr);
    return 2;
  }
  std::vector<std::u16string> params;
  params.reserve(static_cast<std::size_t>(argc - 1));
  for (int i = 1; i < argc; ++i) params.push_back(MyFunc::Utf8ToUtf16(argv[i]));

  std::u16string exe = Unit1::ExecutablePath();
  if (exe.empty()) {
    // Without its own folder the tool would read and write files in some other place.
    std::fputs("tovrin: cannot tell where the executable lies (/proc/self/exe)\n", stderr);
    return 1;
  }
  Unit1::TForm1 form(std::move(exe), std::move(params));
  form.FormShow();  // a line run closes the form itself
  return 0;
}
