// The program's parameters as UTF-16 (MyFunc.h: ParamStr).
#ifdef _WIN32
// windows.h comes first: shellapi.h relies on its definitions.
#include <windows.h>

#include <shellapi.h>
#endif

#include <string>

#include "MyFunc.h"
#include "TextFile.h"

namespace MyFunc {

std::u16string ParamStr(int argc, char** argv, int n) {
  if (n < 1 || n >= argc || argv == nullptr) return {};
#ifdef _WIN32
  // The same command line as argv, split the same way, so parameter n is the same one.
  int wideCount = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
  if (wide == nullptr) return {};
  std::u16string param;
  if (n < wideCount) {
    const wchar_t* p = wide[n];
    while (*p != L'\0') param.push_back(static_cast<char16_t>(*p++));
  }
  LocalFree(wide);
  return param;
#else
  return argv[n] ? PathFromBytes(argv[n]) : std::u16string();
#endif
}

}  // namespace MyFunc
