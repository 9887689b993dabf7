// The portable half of the text-file layer: byte-order marks, line splitting, the decoding and
// encoding rules, and the order of the steps that replace a file. The operating-system pieces
// (whole-file buffer, ANSI code page, temporary file) are in TextFile_posix.cpp / _win.cpp.
//
// What is invalid never stops a read; the rules, chosen so that every valid text comes back
// byte for byte and nothing invalid can hide a line break or swallow the character after it:
//  - UTF-8: one U+FFFD per maximal invalid subsequence (see Utf.cpp).
//  - ANSI code page: a run of non-ASCII bytes is converted as a whole; when the code page
//    refuses it, character by character: the shortest prefix of 1 ... 4 bytes that converts
//    strictly is one character, and when none does, the first byte becomes U+FFFD and decoding
//    goes on with the next byte. So a lone lead byte costs one U+FFFD and the byte after it
//    (say an ASCII letter that cannot be its trail byte) survives.
//  - UTF-16: an odd last byte becomes U+FFFD; lone surrogates are kept as they are, so that they
//    reach the caller unchanged (they are only replaced when written, below).
//  - NUL bytes are text like any other: U+0000.
// Writing: UTF-8 turns a lone surrogate into U+FFFD; the ANSI code page writes "?" for each
// character (a surrogate pair being one character) that it cannot represent.
//
// The ANSI code page: a file written in it reads back as the same text, and ordinary Japanese
// text in CP932 comes back byte for byte. CP932 has 398 codes for characters that have another
// code too (the NEC selection of IBM extensions in rows ED and EE repeats the IBM extensions at
// FA ... FC; nine NEC row-13 symbols repeat JIS symbols; fifteen IBM extensions repeat NEC row-13
// or JIS codes). Such a code reads as its character and is written back as the one code that the
// code page prefers for it, as Windows itself does.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "Simd.h"

#include "MyFunc.h"
#include "TextFile.h"
#include "TextFilePlatform.h"

namespace MyFunc {

namespace {

std::atomic<FileFaultHook> g_faultHook{nullptr};
std::atomic<FileRefusalHook> g_refusalHook{nullptr};

thread_local FileProblem t_problem = FileProblem::None;
// The held-file deadline in ticks of FileClock; 0: none set.
std::atomic<FileClock::rep> g_deadline{0};

// Bytes collected before they are handed to the system when writing.
constexpr std::size_t kWriteChunk = std::size_t{64} << 10;

using detail::ByteOut;
using detail::CodePageCodec;
using detail::U16Out;

void AppendUnit(char16_t c, U16Out& out) {
  *out.Room(1) = c;
  ++out.n;
}

// One run of non-ASCII bytes in the ANSI code page (the rule at the top of the file).
void AppendAnsiRun(const unsigned char* p, const unsigned char* end, CodePageCodec& codec,
                   U16Out& out) {
  if (codec.Decode(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p), out))
    return;
  while (p < end) {
    // Double-byte code pages need two bytes; four covers every multi-byte code page (UTF-8
    // among them, which Windows allows as the system code page).
    const std::size_t most = std::min<std::size_t>(4, static_cast<std::size_t>(end - p));
    std::size_t k = 1;
    while (k <= most && !codec.Decode(reinterpret_cast<const char*>(p), k, out)) ++k;
    if (k > most) {
      AppendUnit(0xFFFD, out);
      k = 1;
    }
    p += k;
  }
}

// Every ANSI code page agrees with ASCII on 00 ... 7F, so ASCII is widened directly and only
// the non-ASCII runs go to the code page. A run also takes every byte that directly follows a
// non-ASCII byte, since a trail byte of a double-byte character may lie in the ASCII range
// ("ソ" is 83 5C); a run never has to end inside a character.
void AppendAnsiAsUtf16(const unsigned char* p, const unsigned char* end, CodePageCodec& codec,
                       U16Out& out) {
  while (p < end) {
    const auto left = static_cast<std::size_t>(end - p);
    const std::size_t ascii = detail::WidenAscii(p, left, out.Room(left));
    out.n += ascii;
    if (ascii == left) break;
    p += ascii;
    const unsigned char* q = p + 1;
    while (q < end && (*q >= 0x80 || q[-1] >= 0x80)) ++q;
    AppendAnsiRun(p, q, codec, out);
    p = q;
  }
}

// n bytes of UTF-16; an odd last byte becomes U+FFFD.
void AppendUtf16Bytes(const unsigned char* p, std::size_t n, bool bigEndian, U16Out& out) {
  const std::size_t units = n / 2;
  char16_t* d = out.Room(units + 1);
  if (bigEndian) {
    for (std::size_t i = 0; i < units; ++i)
      d[i] = static_cast<char16_t>(p[2 * i] << 8 | p[2 * i + 1]);
  } else {
    for (std::size_t i = 0; i < units; ++i)
      d[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
  }
  if (n % 2) d[units] = 0xFFFD;
  out.n += units + n % 2;
}

void AppendBytes(std::string_view s, ByteOut& out) {
  std::copy(s.begin(), s.end(), out.Room(s.size()));
  out.n += s.size();
}

void AppendAnsi(std::u16string_view text, CodePageCodec& codec, ByteOut& out) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  while (p < end) {
    const auto left = static_cast<std::size_t>(end - p);
    const std::size_t ascii = detail::NarrowAscii(p, left, out.Room(left));
    out.n += ascii;
    if (ascii == left) break;
    p += ascii;
    const char16_t* q = p;
    while (q < end && *q >= 0x80) ++q;  // a surrogate pair never straddles the end of a run
    if (!codec.Encode(p, static_cast<std::size_t>(q - p), out)) {
      while (p < q) {
        const std::size_t k = q - p >= 2 && IsSurrogatePair(p) ? 2 : 1;
        if (!codec.Encode(p, k, out)) AppendBytes("?", out);
        p += k;
      }
    }
    p = q;
  }
}

bool IsBreak(unsigned c) {
  return c == '\r' || c == '\n';
}

// The first CR or LF in [p, end), or end. Exchange files are long runs of short lines, so this
// looks at eight bytes at a time: a byte of w is zero exactly where w had the byte looked for.
// The word only answers whether the eight bytes hold a break, never where, so the machine's byte
// order does not matter; the break itself is found byte by byte.
const unsigned char* FindBreak(const unsigned char* p, const unsigned char* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  auto hasZeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if (hasZeroByte(w ^ (kOnes * '\r')) | hasZeroByte(w ^ (kOnes * '\n'))) break;
    p += 8;
  }
  while (p < end && !IsBreak(*p)) ++p;
  return p;
}

}  // namespace

namespace detail {

bool FaultInjected(FileStep step) {
  const FileFaultHook hook = g_faultHook.load(std::memory_order_relaxed);
  return hook != nullptr && hook(step);
}

bool Refused(FileRefusal what) {
  const FileRefusalHook hook = g_refusalHook.load(std::memory_order_relaxed);
  return hook != nullptr && hook(what);
}

}  // namespace detail

FileProblem LastFileProblem() {
  return t_problem;
}

void SetLastFileProblem(FileProblem problem) {
  t_problem = problem;
}

void SetHeldFileDeadline(FileClock::time_point deadline) {
  // 0 stands for "none", so a deadline at the clock's very epoch moves by a tick.
  const FileClock::rep ticks = deadline.time_since_epoch().count();
  g_deadline.store(ticks == 0 ? 1 : ticks);
}

void ClearHeldFileDeadline() {
  g_deadline.store(0);
}

FileClock::time_point HeldFileDeadline() {
  const FileClock::rep ticks = g_deadline.load();
  if (ticks == 0) return FileClock::now() + kDefaultHeldWait;
  return FileClock::time_point(FileClock::duration(ticks));
}

std::u16string ExtendedLengthPath(std::u16string_view fullPath) {
  const auto isSeparator = [](char16_t c) { return c == u'\\' || c == u'/'; };
  const auto isLetter = [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  };
  // "\\?\..." and "\\.\..." (devices) are taken as they are.
  if (fullPath.size() >= 4 && isSeparator(fullPath[0]) && isSeparator(fullPath[1]) &&
      (fullPath[2] == u'?' || fullPath[2] == u'.') && isSeparator(fullPath[3]))
    return std::u16string(fullPath);
  // The extended form is passed on unparsed, so its separators must be the system's own.
  const auto withBackslashes = [&](std::u16string prefix, std::u16string_view rest) {
    for (const char16_t c : rest) prefix.push_back(c == u'/' ? u'\\' : c);
    return prefix;
  };
  // "C:\...": a drive.
  if (fullPath.size() >= 3 && isLetter(fullPath[0]) && fullPath[1] == u':' &&
      isSeparator(fullPath[2]))
    return withBackslashes(u"\\\\?\\", fullPath);
  // "\\server\share\...": a network share.
  if (fullPath.size() >= 3 && isSeparator(fullPath[0]) && isSeparator(fullPath[1]) &&
      !isSeparator(fullPath[2]))
    return withBackslashes(u"\\\\?\\UNC\\", fullPath.substr(2));
  return std::u16string(fullPath);
}

void SetFileFaultHookForTesting(FileFaultHook hook) {
  g_faultHook.store(hook);
}

void SetFileRefusalHookForTesting(FileRefusalHook hook) {
  g_refusalHook.store(hook);
}

namespace {

// The number of lines that a byte encoding's text p[0, n) splits into: one per LF and per CR
// that no LF follows, and one more when the text after the last break is not empty. Sixteen
// bytes at a time where the processor allows, counted in byte lanes that are summed up before
// they can overflow.
std::size_t CountByteLines(const unsigned char* p, std::size_t n) {
  if (n == 0) return 0;
  std::size_t breaks = 0;
  std::size_t i = 0;
#ifdef TOVRIN_SSE2_TEXT
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  while (n - i > 16) {
    // Each block also looks at the byte after it, for a CR LF across the boundary.
    const std::size_t blocks = std::min<std::size_t>((n - i - 1) / 16, 255);
    __m128i lanes = _mm_setzero_si128();
    for (std::size_t k = 0; k < blocks; ++k, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
      const __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr));
      lanes = _mm_sub_epi8(lanes, _mm_or_si128(_mm_cmpeq_epi8(v, lf), loneCr));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    breaks += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
              static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; i < n; ++i) breaks += p[i] == '\n' || (p[i] == '\r' && (i + 1 == n || p[i + 1] != '\n'));
  return breaks + (IsBreak(p[n - 1]) ? 0 : 1);
}

// The end of the line of a byte encoding that starts at b[pos] (the offset of its break, or size),
// and whether the line is all ASCII. Exchange files are mostly ASCII digits and blanks, so both are
// looked for together, sixteen bytes at a time where the processor allows.
std::size_t ByteLineEnd(const unsigned char* b, std::size_t pos, std::size_t size, bool& ascii) {
  ascii = true;
  std::size_t i = pos;
#ifdef TOVRIN_SSE2_TEXT
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  while (size - i >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    // Bits of the bytes that end the ASCII run: a break, or a byte with its high bit set.
    const auto stop = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(v, _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)))));
    if (stop == 0) {
      i += 16;
      continue;
    }
    i += static_cast<std::size_t>(std::countr_zero(stop));
    if (IsBreak(b[i])) return i;
    ascii = false;
    break;
  }
#endif
  const auto e = static_cast<std::size_t>(FindBreak(b + i, b + size) - b);
  for (; ascii && i < e; ++i) ascii = b[i] < 0x80;
  return e;
}

// Decodes the bytes [p, end) of a line in a byte encoding, appending to out.
void DecodeByteLine(const unsigned char* p, const unsigned char* end, bool utf8,
                    CodePageCodec& codec, U16Out& out) {
  if (utf8) {
    detail::AppendUtf8AsUtf16({reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)},
                              out);
  } else {
    AppendAnsiAsUtf16(p, end, codec, out);
  }
}

// Hands every line to a function as UTF-16.
class FunctionSink final : public TextLineSink {
 public:
  FunctionSink(TextEncoding& encoding, const std::function<void(std::u16string_view line)>& onLine)
      : encoding_(encoding), onLine_(onLine) {}
  void Begin(const TextFileInfo& info) override { encoding_ = info.encoding; }
  void Line(const TextLine& line) override { onLine_(line.Text(scratch_)); }

 private:
  TextEncoding& encoding_;
  const std::function<void(std::u16string_view line)>& onLine_;
  std::u16string scratch_;
};

}  // namespace

std::u16string_view TextLine::Text(std::u16string& scratch) const {
  if (!ascii_) return units_;
  if (scratch.size() < bytes_.size()) scratch.resize(bytes_.size());
  detail::WidenAscii(reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size(),
                     scratch.data());
  return {scratch.data(), bytes_.size()};
}

bool ReadTextFileLines(std::u16string_view path, TextEncoding& encoding,
                       const std::function<void(std::u16string_view line)>& onLine) {
  encoding = TextEncoding::Ansi;
  FunctionSink sink(encoding, onLine);
  return ReadTextFileLines(path, sink);
}

bool ReadTextFileLines(std::u16string_view path, TextLineSink& sink) {
  TextEncoding encoding = TextEncoding::Ansi;
  detail::FileBytes file;
  if (!file.Read(path)) return false;  // Read has said why
  t_problem = FileProblem::None;
  const unsigned char* const b = file.Data();
  const std::size_t size = file.Size();

  std::size_t pos = 0;
  if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    encoding = TextEncoding::Utf8;
    pos = 3;
  } else if (size >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    encoding = TextEncoding::Utf16LE;
    pos = 2;
  } else if (size >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    encoding = TextEncoding::Utf16BE;
    pos = 2;
  }
  const bool wide = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
  const bool bigEndian = encoding == TextEncoding::Utf16BE;
  const std::size_t unit = wide ? 2 : 1;
  // The code unit at byte offset i (i + unit <= size): CR and LF are single units in every
  // encoding read here, and no multi-byte character of UTF-8 or of an ANSI code page contains
  // the bytes 0D or 0A, so lines can be split before they are decoded.
  auto at = [&](std::size_t i) -> unsigned {
    if (!wide) return b[i];
    return static_cast<unsigned>(bigEndian ? (b[i] << 8 | b[i + 1]) : (b[i] | b[i + 1] << 8));
  };
  // The end of the UTF-16 line that starts at byte offset i: its break, or the end of the file
  // (an odd last byte included).
  auto wideLineEnd = [&](std::size_t i) {
    while (i + 2 <= size && !IsBreak(at(i))) i += 2;
    return i + 2 > size ? size : i;
  };

  if (wide) {
    std::size_t lines = 0;
    for (std::size_t i = pos; i < size; ++lines) {
      const std::size_t e = wideLineEnd(i);
      if (e == size) {
        ++lines;
        break;
      }
      i = e + 2;
      if (at(e) == '\r' && i + 2 <= size && at(i) == '\n') i += 2;
    }
    sink.Begin(TextFileInfo{encoding, size, lines});
  } else {
    sink.Begin(TextFileInfo{encoding, size, CountByteLines(b + pos, size - pos)});
  }

  CodePageCodec codec;
  U16Out line;  // reused for every line: decoded one line at a time, never the whole file
  std::size_t releasedUpTo = 0;
  while (pos < size) {
    std::size_t e;
    bool ascii = false;
    if (wide) {
      e = wideLineEnd(pos);
    } else {
      e = ByteLineEnd(b, pos, size, ascii);
    }
    // An ASCII line goes as its bytes; any other is decoded.
    if (ascii) {
      sink.Line(TextLine::Ascii({reinterpret_cast<const char*>(b + pos), e - pos}));
    } else {
      line.n = 0;
      if (wide) {
        AppendUtf16Bytes(b + pos, e - pos, bigEndian, line);
      } else {
        DecodeByteLine(b + pos, b + e, encoding == TextEncoding::Utf8, codec, line);
      }
      sink.Line(TextLine::Utf16(line.View()));
    }

    if (e == size) break;
    pos = e + unit;
    if (at(e) == '\r' && pos + unit <= size && at(pos) == '\n') pos += unit;
    // The consumed start of the buffer goes back to the system as reading goes on, so that a
    // long file costs little more than its unread part while the caller builds from it.
    if (pos - releasedUpTo >= file.Granule()) {
      file.Release(pos);
      releasedUpTo = pos;
    }
  }
  return true;
}

bool ReadTextFile(std::u16string_view path, TextEncoding& encoding,
                  std::vector<std::u16string>& lines) {
  lines.clear();
  return ReadTextFileLines(path, encoding,
                           [&lines](std::u16string_view line) { lines.emplace_back(line); });
}

bool WriteTextFile(std::u16string_view path, const std::vector<std::u16string>& lines, bool utf8,
                   Sync sync, ReadOnlyMark readOnly) {
  return WriteTextFile(path, lines, lines.size(), utf8, sync, readOnly);
}

bool WriteTextFile(std::u16string_view path, const std::vector<std::u16string>& lines,
                   std::size_t count, bool utf8, Sync sync, ReadOnlyMark readOnly) {
  if (path.empty()) {
    t_problem = FileProblem::NotThere;
    return false;
  }
  count = std::min(count, lines.size());
  try {
    // On every early return the temporary file is closed and removed by its destructor, and the
    // target stays as it was; the step that failed has said why.
    detail::TempFile file;
    if (!file.Create(path, readOnly)) return false;
    CodePageCodec codec;
    ByteOut out;
    out.Room(kWriteChunk + 4096);
    if (utf8) AppendBytes("\xEF\xBB\xBF", out);
    for (std::size_t i = 0; i < count; ++i) {
      if (utf8) {
        detail::AppendUtf16AsUtf8(lines[i], out);
      } else {
        AppendAnsi(lines[i], codec, out);
      }
      AppendBytes("\r\n", out);
      if (out.n >= kWriteChunk) {
        if (!file.Write(out.buf.data(), out.n)) return false;
        out.n = 0;
      }
    }
    if (!file.Write(out.buf.data(), out.n)) return false;  // the rest, even when nothing is left
    if (!file.Close(sync)) return false;
    if (!file.MoveOverTarget(sync)) return false;
    t_problem = FileProblem::None;
    return true;
  } catch (const std::bad_alloc&) {
    t_problem = FileProblem::Other;
    return false;
  }
}

namespace {

// One codec per code page and thread for the conversions of single texts, so that a caller that
// converts line by line does not open the system's converter once per line.
CodePageCodec& CodecFor(CodePage page) {
  thread_local CodePageCodec ansi(CodePage::Ansi);
  thread_local CodePageCodec cp932(CodePage::Cp932);
  return page == CodePage::Cp932 ? cp932 : ansi;
}

// The bytes of the character that starts at p in a code page, the shortest prefix of 1 ... 4 that
// converts (the rule of the decoding), or 0 when none does.
std::size_t CharacterAt(const unsigned char* p, const unsigned char* end, CodePageCodec& codec) {
  if (*p < 0x80) return 1;
  U16Out scratch;
  const std::size_t most = std::min<std::size_t>(4, static_cast<std::size_t>(end - p));
  for (std::size_t k = 1; k <= most; ++k) {
    scratch.n = 0;
    if (codec.Decode(reinterpret_cast<const char*>(p), k, scratch)) return k;
  }
  return 0;
}

// One character (one unit, or a surrogate pair) in a code page that gives it back as itself.
bool EncodeExactly(std::u16string_view character, CodePageCodec& codec, ByteOut& out) {
  const std::size_t start = out.n;
  if (!codec.Encode(character.data(), character.size(), out)) return false;
  U16Out back;
  if (!codec.Decode(out.buf.data() + start, out.n - start, back) || back.View() != character) {
    out.n = start;
    return false;
  }
  return true;
}

}  // namespace

std::u16string DecodeText(std::string_view bytes, TextEncoding encoding) {
  U16Out out;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  switch (encoding) {
    case TextEncoding::Utf8:
      detail::AppendUtf8AsUtf16(bytes, out);
      break;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
      AppendUtf16Bytes(p, bytes.size(), encoding == TextEncoding::Utf16BE, out);
      break;
    case TextEncoding::Ansi:
      AppendAnsiAsUtf16(p, p + bytes.size(), CodecFor(CodePage::Ansi), out);
      break;
  }
  out.buf.resize(out.n);
  return std::move(out.buf);
}

std::u16string DecodeCodePage(std::string_view bytes, CodePage page) {
  U16Out out;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  AppendAnsiAsUtf16(p, p + bytes.size(), CodecFor(page), out);
  out.buf.resize(out.n);
  return std::move(out.buf);
}

std::string EncodeAnsi(std::u16string_view text) {
  return EncodeCodePage(text, CodePage::Ansi);
}

std::string EncodeCodePage(std::u16string_view text, CodePage page) {
  ByteOut out;
  AppendAnsi(text, CodecFor(page), out);
  out.buf.resize(out.n);
  return std::move(out.buf);
}

bool DecodeCodePageStrict(std::string_view bytes, CodePage page, std::u16string& text,
                          std::size_t& bad) {
  CodePageCodec& codec = CodecFor(page);
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = begin + bytes.size();
  U16Out out;
  if (codec.Decode(bytes.data(), bytes.size(), out)) {
    text.assign(out.buf.data(), out.n);
    return true;
  }
  // Character by character, to say where.
  for (const unsigned char* p = begin; p < end;) {
    const std::size_t k = CharacterAt(p, end, codec);
    if (k == 0) {
      bad = static_cast<std::size_t>(p - begin);
      return false;
    }
    p += k;
  }
  bad = 0;  // the code page refused the whole but took every character: the first is blamed
  return false;
}

bool EncodeCodePageStrict(std::u16string_view text, CodePage page, std::string& bytes,
                          std::size_t& bad) {
  CodePageCodec& codec = CodecFor(page);
  ByteOut out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] < 0x80) {
      *out.Room(1) = static_cast<char>(text[i++]);
      ++out.n;
      continue;
    }
    const std::size_t k = i + 1 < text.size() && IsSurrogatePair(text.data() + i) ? 2 : 1;
    if (!EncodeExactly(text.substr(i, k), codec, out)) {
      bad = i;
      return false;
    }
    i += k;
  }
  bytes.assign(out.buf.data(), out.n);
  return true;
}

bool DecodeUtf8Strict(std::string_view bytes, std::u16string& text, std::size_t& bad) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = begin + bytes.size();
  std::u16string out;
  out.reserve(bytes.size());
  for (const unsigned char* p = begin; p < end;) {
    std::uint32_t cp = 0;
    const int n = detail::Utf8Step(p, end, cp);
    if (n < 0) {
      bad = static_cast<std::size_t>(p - begin);
      return false;
    }
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    p += n;
  }
  text = std::move(out);
  return true;
}

std::string EncodeUtf8(std::u16string_view text) {
  return Utf16ToUtf8(text);
}

}  // namespace MyFunc
