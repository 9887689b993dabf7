// UTF-8 <-> UTF-16, for UTF-8 files, command lines, paths and messages.
//
// Decoding replaces every maximal subpart of an ill-formed sequence by one U+FFFD (the practice
// that Unicode recommends, and what browsers do): a byte that can start no sequence is one
// replacement; a valid start followed by too few or unfitting continuation bytes is one
// replacement for the start and the continuation bytes that did fit, and decoding goes on at
// the byte that did not fit. So "\xE6\x97" + "A" gives U+FFFD "A", and the CESU-style surrogate
// "\xED\xA0\x80" gives three replacements (ED allows only 80 ... 9F after it).
//
// Encoding writes a lone surrogate, which UTF-8 cannot carry, as U+FFFD (EF BF BD).

#include <cstdint>
#include <cstring>
#include <utility>

#include "MyFunc.h"
#include "TextFilePlatform.h"

namespace MyFunc {
namespace detail {

void AppendUtf8AsUtf16(std::string_view bytes, U16Out& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  // No sequence yields more units than it has bytes (four bytes make a surrogate pair), and a
  // replacement always covers at least one byte.
  char16_t* d = out.Room(bytes.size());
  while (p < end) {
    const std::size_t ascii = WidenAscii(p, static_cast<std::size_t>(end - p), d);
    p += ascii;
    d += ascii;
    if (p == end) break;
    std::uint32_t cp = 0;
    const int n = Utf8Step(p, end, cp);
    if (n < 0) {
      *d++ = 0xFFFD;  // the maximal subpart: the byte that did not fit starts the next attempt
      p += -n;
      continue;
    }
    p += n;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *d++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *d++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *d++ = static_cast<char16_t>(cp);
    }
  }
  out.n = static_cast<std::size_t>(d - out.buf.data());
}

void AppendUtf16AsUtf8(std::u16string_view text, ByteOut& out) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  auto* d = reinterpret_cast<unsigned char*>(out.Room(3 * text.size()));  // at most 3 per unit
  while (p < end) {
    const std::size_t ascii =
        NarrowAscii(p, static_cast<std::size_t>(end - p), reinterpret_cast<char*>(d));
    p += ascii;
    d += ascii;
    if (p == end) break;
    std::uint32_t c = *p++;  // not ASCII
    if (c < 0x800) {
      *d++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
      if (IsHighSurrogate(static_cast<char16_t>(c)) || IsLowSurrogate(static_cast<char16_t>(c))) {
        if (IsHighSurrogate(static_cast<char16_t>(c)) && p < end && IsLowSurrogate(*p)) {
          c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00u);
          *d++ = static_cast<unsigned char>(0xF0 | (c >> 18));
          *d++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
          *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
          *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
          continue;
        }
        c = 0xFFFD;  // a lone surrogate
      }
      *d++ = static_cast<unsigned char>(0xE0 | (c >> 12));
      *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
  }
  out.n = static_cast<std::size_t>(reinterpret_cast<char*>(d) - out.buf.data());
}

}  // namespace detail

std::u16string Utf8ToUtf16(std::string_view s) {
  detail::U16Out out;
  detail::AppendUtf8AsUtf16(s, out);
  out.buf.resize(out.n);
  return std::move(out.buf);
}

std::string Utf16ToUtf8(std::u16string_view s) {
  detail::ByteOut out;
  detail::AppendUtf16AsUtf8(s, out);
  out.buf.resize(out.n);
  return std::move(out.buf);
}

}  // namespace MyFunc
