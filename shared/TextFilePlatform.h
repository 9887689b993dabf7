// Internal to the text-file layer: the few operating-system pieces that TextFile.cpp builds on.
// TextFile_posix.cpp and TextFile_win.cpp each implement them; nothing outside unit MyFunc
// includes this header (the unit tests aside).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "TextFile.h"

#include "Simd.h"

namespace MyFunc::detail {

// A growing output of code units that is never cleared, only rewound: a buffer reused for every
// line of a file costs neither an allocation nor a fill once it has the size of the longest line.
// U16Out holds decoded text, ByteOut the bytes that WriteTextFile hands to the system.
template <typename Unit>
struct GrowingOut {
  std::basic_string<Unit> buf;
  std::size_t n = 0;  // units in use

  // Room for at least k more units at buf.data() + n.
  Unit* Room(std::size_t k) {
    if (buf.size() - n < k) buf.resize(n + k > buf.size() * 2 ? n + k : buf.size() * 2);
    return buf.data() + n;
  }
  std::basic_string_view<Unit> View() const { return {buf.data(), n}; }
};
using U16Out = GrowingOut<char16_t>;
using ByteOut = GrowingOut<char>;

// Where byte k (0 ... 7) of the eight bytes that memcpy loaded into a word lies in it, counted in
// memory order: the first byte is the word's lowest on a little-endian machine and its highest on
// a big-endian one.
constexpr int ByteShift(int k) {
  return std::endian::native == std::endian::little ? 8 * k : 56 - 8 * k;
}

// Widens the leading ASCII bytes of p[0, n) into d and answers how many there were: the fast path
// of every byte encoding, since exchange files are mostly ASCII digits and blanks. Sixteen bytes at
// a time where the processor allows, then eight, while none has its high bit set.
inline std::size_t WidenAscii(const unsigned char* p, std::size_t n, char16_t* d) {
  std::size_t i = 0;
#ifdef TOVRIN_SSE2_TEXT
  for (; n - i >= 16; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (_mm_movemask_epi8(v) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_unpacklo_epi8(v, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8),
                     _mm_unpackhi_epi8(v, _mm_setzero_si128()));
  }
#endif
  for (; n - i >= 8; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080u) break;
    for (int k = 0; k < 8; ++k) d[i + k] = static_cast<char16_t>((w >> ByteShift(k)) & 0xFF);
  }
  while (i < n && p[i] < 0x80) {
    d[i] = p[i];
    ++i;
  }
  return i;
}

// The reverse: narrows the leading ASCII units of p[0, n) into d, four at a time. The test holds in
// either byte order: each unit lies whole in one 16-bit lane of the word, whichever lane it is.
inline std::size_t NarrowAscii(const char16_t* p, std::size_t n, char* d) {
  std::size_t i = 0;
  for (; n - i >= 4; i += 4) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0xFF80FF80FF80FF80u) break;
    for (int k = 0; k < 4; ++k) d[i + k] = static_cast<char>(p[i + k]);
  }
  while (i < n && p[i] < 0x80) {
    d[i] = static_cast<char>(p[i]);
    ++i;
  }
  return i;
}

// One step of reading UTF-8 at p (p < end): the length of the valid sequence that starts there
// (1 ... 4) with its code point in cp, or, when none starts there, minus the length of the
// maximal subpart of one (1 ... 3 bytes: a valid start and the continuation bytes that fitted),
// which a decoder that replaces replaces as one unit and one that refuses refuses. The only
// reader of UTF-8 sequences in the unit: no overlong forms, no surrogates, nothing above
// U+10FFFF.
inline int Utf8Step(const unsigned char* p, const unsigned char* end, std::uint32_t& cp) {
  const unsigned c = *p;
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  int need;
  unsigned lo = 0x80, hi = 0xBF;  // the range allowed for the first continuation byte
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    cp = c & 0x0F;
    if (c == 0xE0)
      lo = 0xA0;  // no overlong forms
    else if (c == 0xED)
      hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    cp = c & 0x07;
    if (c == 0xF0)
      lo = 0x90;  // no overlong forms
    else if (c == 0xF4)
      hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;  // 80 ... C1 and F5 ... FF start nothing
  }
  for (int i = 1; i <= need; ++i) {
    if (end - p <= i || p[i] < lo || p[i] > hi) return -i;  // the unfitting byte is not part of it
    cp = (cp << 6) | (p[i] & 0x3Fu);
    lo = 0x80;
    hi = 0xBF;
  }
  return need + 1;
}

// UTF-8 and UTF-16 conversions (Utf.cpp), appending to out. See Utf8ToUtf16 for the rules.
void AppendUtf8AsUtf16(std::string_view bytes, U16Out& out);
void AppendUtf16AsUtf8(std::u16string_view text, ByteOut& out);

// True when the test hook asks this step to fail; every platform step asks right before the
// operating-system call that it stands for.
bool FaultInjected(FileStep step);
// The same for the operations outside WriteTextFile.
bool Refused(FileRefusal what);

// The whole content of a file in memory that the system hands out page by page, so that the part
// already consumed can be given back while the rest is still being read.
class FileBytes {
 public:
  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  // Reads the whole regular file; false when it cannot be opened or read (or is no regular file,
  // so that a pipe or a device can never block or flood the reader).
  bool Read(std::u16string_view path);
  const unsigned char* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  // Returns the memory before offset to the system, in whole steps of Granule() bytes. Those
  // bytes must not be touched again: they are unmapped (decommitted), so a stray access faults
  // instead of reading garbage.
  void Release(std::size_t offset);
  // The step in which Release gives memory back: a huge page for a large file where the system
  // has them, 1 MiB otherwise (a step per page would cost a system call per page).
  std::size_t Granule() const { return granule_; }

 private:
  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;      // bytes read
  std::size_t mapped_ = 0;    // bytes of address space allocated
  std::size_t released_ = 0;  // bytes at the start already given back
  std::size_t granule_ = std::size_t{1} << 20;

  bool Allocate(std::size_t want);  // the buffer for want bytes (where the platform needs a step)
  bool ReadOnce(const std::wstring& path);  // Windows: one attempt of Read
};

// A code page: the ANSI code page (the system's on Windows, the iconv encoding named at build time
// elsewhere) or code page 932 whatever the machine's own is (the code page of the host's files).
// Conversions are strict: they either convert the whole input or leave out as it was and answer
// false, so that the caller can apply its own rule for what is invalid. Whatever the platform
// needs is opened on first use and kept until the codec is destroyed.
class CodePageCodec {
 public:
  explicit CodePageCodec(CodePage page = CodePage::Ansi) : page_(page) {}
  CodePageCodec(const CodePageCodec&) = delete;
  CodePageCodec& operator=(const CodePageCodec&) = delete;
  ~CodePageCodec();

  bool Decode(const char* bytes, std::size_t n, U16Out& out);
  bool Encode(const char16_t* text, std::size_t n, ByteOut& out);

 private:
  CodePage page_;
  void* decoder_ = nullptr;  // iconv_t, POSIX only
  void* encoder_ = nullptr;
  bool decoderTried_ = false;
  bool encoderTried_ = false;
};

// The name of a temporary file: the prefix, the writer's process id, "-", a counter, the suffix.
inline constexpr char kTempPrefix[] = "tovrin-";
inline constexpr char kTempSuffix[] = ".tmp";

// True for a name of that form exactly (what RemoveLeftoverTemporaryFiles may remove).
template <typename Char>
bool IsTemporaryFileName(std::basic_string_view<Char> name) {
  const std::string_view prefix = kTempPrefix, suffix = kTempSuffix;
  if (name.size() <= prefix.size() + suffix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (name[i] != static_cast<Char>(prefix[i])) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (name[name.size() - suffix.size() + i] != static_cast<Char>(suffix[i])) return false;
  const auto isDigit = [](Char c) { return c >= '0' && c <= '9'; };
  std::size_t i = prefix.size();
  const std::size_t end = name.size() - suffix.size();
  const std::size_t pidStart = i;
  while (i < end && isDigit(name[i])) ++i;
  if (i == pidStart || i == end || name[i] != '-') return false;
  const std::size_t counterStart = ++i;
  while (i < end && isDigit(name[i])) ++i;
  return i == end && i > counterStart;
}

// A temporary file beside a target, which either replaces the target or disappears. Its name,
// "tovrin-<process>-<n>.tmp", is what RemoveLeftoverTemporaryFiles looks for; while it exists its
// writer holds it (locked on POSIX, open for itself alone on Windows), so that no other process
// takes it for a leftover.
class TempFile {
 public:
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  // Closes and removes the temporary file unless it has replaced the target.
  ~TempFile() { Discard(); }

  // readOnly: what MoveOverTarget does with a target marked read-only.
  bool Create(std::u16string_view target, ReadOnlyMark readOnly);  // FileStep::Open
  bool Write(const char* bytes, std::size_t n);                    // FileStep::Write
  bool Close(Sync sync);                                           // FileStep::Flush
  bool MoveOverTarget(Sync sync);                                  // FileStep::Move
  void Discard();

 private:
  std::intptr_t handle_ = -1;  // file descriptor or HANDLE; -1 when closed
  std::intptr_t lock_ = -1;    // POSIX: a second descriptor that keeps the lock until the move
  bool created_ = false;
  ReadOnlyMark readOnly_ = ReadOnlyMark::Respect;
  std::u16string target_;
  std::u16string temp_;
  std::string nativeTarget_;  // POSIX: the paths as the system takes them (PathToBytes)
  std::string nativeTemp_;
};

}  // namespace MyFunc::detail
