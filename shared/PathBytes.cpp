// Byte paths as UTF-16 and back, without loss (TextFile.h): valid UTF-8 as usual, every other
// byte as a lone low surrogate U+DC80 ... U+DCFF. Valid UTF-8 never yields a surrogate, so the
// two kinds of units cannot be confused, and bytes -> text -> bytes gives the same bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "TextFile.h"
#include "TextFilePlatform.h"

namespace MyFunc {

namespace {

constexpr char16_t kByteEscape = 0xDC00;  // + the byte, 80 ... FF

void AppendUtf8(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUtf16(std::uint32_t cp, std::u16string& out) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}

}  // namespace

int Utf8SequenceAt(std::string_view bytes, std::uint32_t& cp) {
  if (bytes.empty()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const int n = detail::Utf8Step(p, p + bytes.size(), cp);
  return n > 0 ? n : 0;
}

std::u16string PathFromBytes(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::uint32_t cp = 0;
    const int n = Utf8SequenceAt(bytes.substr(i), cp);
    if (n == 0) {
      out += static_cast<char16_t>(kByteEscape + static_cast<unsigned char>(bytes[i++]));
      continue;
    }
    AppendUtf16(cp, out);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

bool PathToBytes(std::u16string_view path, std::string& bytes) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char16_t c = path[i];
    if (c == 0) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 == path.size() || path[i + 1] < 0xDC00 || path[i + 1] > 0xDFFF) return false;
      AppendUtf8(0x10000 + ((c - 0xD800u) << 10) + (path[i + 1] - 0xDC00u), out);
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      if (c < kByteEscape + 0x80) return false;  // a lone surrogate that stands for no byte
      out += static_cast<char>(c - kByteEscape);
    } else {
      AppendUtf8(c, out);
    }
  }
  bytes = std::move(out);
  return true;
}

}  // namespace MyFunc
