// The running executable's path on Windows.
#include <windows.h>

#include <string>

#include "ExePath.h"

namespace Unit1 {

std::u16string ExecutablePath() {
  // GetModuleFileNameW cuts a path that does not fit and says so only by filling the buffer, so
  // the buffer grows until the path fits; MAX_PATH is no limit for long-path-aware systems.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return std::u16string(path.begin(), path.end());
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace Unit1
