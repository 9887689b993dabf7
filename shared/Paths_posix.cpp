// Paths as text and as std::filesystem paths, where a path is bytes (TextFile.h).
#include <filesystem>
#include <string>
#include <string_view>

#include "MyFunc.h"
#include "TextFile.h"

namespace MyFunc {

std::filesystem::path FsPath(std::u16string_view path) {
  std::string bytes;
  if (!PathToBytes(path, bytes)) return {};
  return std::filesystem::path(std::move(bytes));
}

std::u16string PathText(const std::filesystem::path& path) {
  return PathFromBytes(path.native());
}

std::string PathForDisplay(std::u16string_view path) {
  std::string bytes;
  return PathToBytes(path, bytes) ? bytes : Utf16ToUtf8(path);
}

}  // namespace MyFunc
