// Code page 932 and UTF-8, strictly: the host's files are code page 932 whatever the machine's own
// code page is, so these never fall back on it (Windows: code page 932 by number; elsewhere
// iconv's CP932, Microsoft's table).
#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

#include <cstdint>
#include <string>
#include <string_view>

#include "Host.h"
#include "MyFunc.h"
#include "TextFile.h"

namespace Host {

namespace {

// The bytes of the character that starts at i: two after a lead byte of code page 932.
std::size_t CharBytes(std::string_view bytes, std::size_t i) {
  const auto b = static_cast<unsigned char>(bytes[i]);
  const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  return lead && i + 1 < bytes.size() ? 2 : 1;
}

// The units of the code point that starts at i: two for a surrogate pair.
std::size_t CharUnits(std::u16string_view text, std::size_t i) {
  return i + 1 < text.size() && MyFunc::IsSurrogatePair(text.data() + i) ? 2 : 1;
}

#ifdef _WIN32

constexpr UINT kCp932 = 932;

bool Decode(std::string_view bytes, std::u16string& text) {
  text.clear();
  if (bytes.empty()) return true;
  const int n = MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes.data(),
                                    static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return false;
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                      w.data(), n);
  text.assign(w.begin(), w.end());
  return true;
}

// Without best fit: a character without a form of its own fails instead of becoming a look-alike.
bool Encode(std::u16string_view text, std::string& bytes) {
  bytes.clear();
  if (text.empty()) return true;
  const std::wstring w(text.begin(), text.end());
  BOOL defaulted = FALSE;
  const int n = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, w.data(),
                                    static_cast<int>(w.size()), nullptr, 0, nullptr, &defaulted);
  if (n <= 0 || defaulted) return false;
  bytes.resize(static_cast<std::size_t>(n));
  WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, w.data(), static_cast<int>(w.size()),
                      bytes.data(), n, nullptr, &defaulted);
  return !defaulted;
}

#else

// iconv in both directions, bytes of UTF-16 in little-endian order assembled by hand so that the
// machine's byte order plays no part.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out) {
  out.clear();
  const iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  const std::size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  const bool ok = done != static_cast<std::size_t>(-1) && srcLeft == 0 &&
                  iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return ok;
}

bool Decode(std::string_view bytes, std::u16string& text) {
  std::string le;
  text.clear();
  if (!Convert("UTF-16LE", "CP932", bytes, le)) return false;
  for (std::size_t i = 0; i + 1 < le.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(le[i]) |
                                         static_cast<unsigned char>(le[i + 1]) << 8));
  return true;
}

bool Encode(std::u16string_view text, std::string& bytes) {
  std::string le;
  le.reserve(text.size() * 2);
  for (char16_t u : text) {
    le.push_back(static_cast<char>(u & 0xFF));
    le.push_back(static_cast<char>(u >> 8));
  }
  return Convert("CP932", "UTF-16LE", le, bytes);
}

#endif

// A character has a form of its own when it comes back as itself: a table that maps two
// characters onto one byte sequence (as some do for the yen sign or the wave dash) would
// otherwise turn the author's text into another.
bool EncodeExactly(std::u16string_view text, std::string& bytes) {
  std::u16string back;
  return Encode(text, bytes) && Decode(bytes, back) && back == text;
}

}  // namespace

bool DecodeCp932(std::string_view bytes, std::u16string& text, std::size_t& bad) {
  if (Decode(bytes, text)) return true;
  // Character by character, to say where.
  std::u16string one;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = CharBytes(bytes, i);
    if (!Decode(bytes.substr(i, n), one)) {
      bad = i;
      return false;
    }
    i += n;
  }
  bad = 0;
  return false;
}

bool EncodeCp932(std::u16string_view text, std::string& bytes, std::size_t& bad) {
  if (EncodeExactly(text, bytes)) return true;
  std::string one;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharUnits(text, i);
    if (!EncodeExactly(text.substr(i, n), one)) {
      bad = i;
      return false;
    }
    i += n;
  }
  bad = 0;
  return false;
}

std::string EncodeCp932Lossy(std::u16string_view text) {
  std::string bytes;
  if (EncodeExactly(text, bytes)) return bytes;
  std::string out, one;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharUnits(text, i);
    out += EncodeExactly(text.substr(i, n), one) ? one : std::string("?");
    i += n;
  }
  return out;
}

bool DecodeUtf8(std::string_view bytes, std::u16string& text, std::size_t& bad) {
  text.clear();
  for (std::size_t i = 0; i < bytes.size();) {
    std::uint32_t cp = 0;
    const int n = MyFunc::Utf8SequenceAt(bytes.substr(i), cp);
    if (n == 0) {
      bad = i;
      return false;
    }
    if (cp >= 0x10000) {
      text.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(cp));
    }
    i += static_cast<std::size_t>(n);
  }
  return true;
}

std::string Utf8(std::u16string_view text) {
  return MyFunc::Utf16ToUtf8(text);
}

}  // namespace Host
