// Paths as text and as std::filesystem paths, where a path is UTF-16 (TextFile.h).
#include <filesystem>
#include <string>
#include <string_view>

#include "MyFunc.h"
#include "TextFile.h"

namespace MyFunc {

std::filesystem::path FsPath(std::u16string_view path) {
  if (path.find(u'\0') != std::u16string_view::npos) return {};
  return std::filesystem::path(std::wstring(path.begin(), path.end()));
}

std::u16string PathText(const std::filesystem::path& path) {
  const std::wstring& w = path.native();
  return std::u16string(w.begin(), w.end());
}

std::string PathForDisplay(std::u16string_view path) {
  return Utf16ToUtf8(path);
}

}  // namespace MyFunc
