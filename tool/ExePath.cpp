// Path arithmetic of the line tool; the platform's part is in ExePath_posix.cpp / ExePath_win.cpp.
#include "ExePath.h"

namespace Unit1 {

namespace {

// Position of the last separator of the path, or npos.
std::size_t LastSeparator(std::u16string_view path) {
  if (!path.empty() && path.front() == u'/') return path.rfind(u'/');
  return path.find_last_of(u"\\/");
}

}  // namespace

std::u16string FolderOf(std::u16string_view path) {
  const std::size_t sep = LastSeparator(path);
  if (sep == std::u16string_view::npos) return {};
  return std::u16string(path.substr(0, sep + 1));
}

std::u16string SettingsPathOf(std::u16string_view path) {
  const std::size_t sep = LastSeparator(path);
  const std::size_t nameStart = sep == std::u16string_view::npos ? 0 : sep + 1;
  const std::size_t dot = path.rfind(u'.');
  std::u16string out(path);
  if (dot != std::u16string_view::npos && dot > nameStart) out.resize(dot);
  out += u".dat";
  return out;
}

std::u16string ExchangePathOf(std::u16string_view exePath) {
  return FolderOf(exePath) + u"JWC_TEMP.TXT";
}

}  // namespace Unit1
