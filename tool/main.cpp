// Program start of the native build. A line run needs no window, so it runs here in full; the
// settings dialog belongs to the Windows build (main_win.cpp).
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ExePath.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "TextFile.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  // A write beyond the file-size limit fails as an error; a termination signal ends the run
  // without leaving a temporary file or the host's own input behind.
  MyFunc::EndCleanlyOnSignals();
  if (argc < 2) {
    // Without parameters the host asks for the settings dialog. Saying so beats writing the
    // settings file back unchanged and looking as if something had been set.
    std::fputs(
        "tovrin: the settings dialog is part of the Windows build; "
        "this build runs line switches only (/R0 ... /R9)\n",
        stderr);
    return 2;
  }
  std::u16string exe;
  try {
    exe = Unit1::ExecutablePath();
    if (exe.empty()) {
      // Without its own folder the tool would read and write files in some other place.
      std::fputs("tovrin: cannot tell where the executable lies (/proc/self/exe)\n", stderr);
      return 1;
    }
    std::vector<std::u16string> params;
    params.reserve(static_cast<std::size_t>(argc - 1));
    for (int i = 1; i < argc; ++i) params.push_back(MyFunc::Utf8ToUtf16(argv[i]));

    Unit1::TForm1 form(exe, std::move(params));
    const int status = form.RunGuarded([&form] { form.FormShow(); });  // it closes the form itself
    if (!form.Complaint().empty()) std::fputs(form.Complaint().c_str(), stderr);
    return status;
  } catch (...) {
    // Not even the run could be set up (no memory for its parameters). Every run of this build
    // is a line run: the host must still not read its own input back.
    try {
      if (!exe.empty()) JwwGaibu::DiscardTempFile(Unit1::ExchangePathOf(exe));
    } catch (...) {
    }
    return 1;
  }
}
