// The POSIX half of the text-file layer and of the small file routines: paths are UTF-8, the
// ANSI code page is the iconv encoding chosen at build time (TOVRIN_ANSI_CODEPAGE).

#include <fcntl.h>
#include <iconv.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>

#include "HugePages.h"
#include "MyFunc.h"
#include "TextFilePlatform.h"

#ifndef TOVRIN_ANSI_CODEPAGE
#define TOVRIN_ANSI_CODEPAGE "CP932"
#endif
#ifndef MAP_ANONYMOUS
#define MAP_ANONYMOUS MAP_ANON
#endif
#ifndef MAP_POPULATE
#define MAP_POPULATE 0
#endif
#ifndef PATH_MAX
#define PATH_MAX 4096
#endif
#ifndef NAME_MAX
#define NAME_MAX 255
#endif

namespace MyFunc {

namespace {

// The path as the system takes it, in UTF-8. A path with a NUL or a lone surrogate is refused:
// the one would cut it short and the other would turn into U+FFFD, and either way it would name
// a different file than the caller meant.
bool NativePath(std::u16string_view path, std::string& native) {
  if (path.empty()) return false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char16_t c = path[i];
    if (c == 0) return false;
    if (IsHighSurrogate(c)) {
      if (i + 1 == path.size() || !IsLowSurrogate(path[i + 1])) return false;
      ++i;
    } else if (IsLowSurrogate(c)) {
      return false;
    }
  }
  native = Utf16ToUtf8(path);
  return true;
}

std::size_t PageSize() {
  static const std::size_t size = [] {
    const long s = sysconf(_SC_PAGESIZE);
    return s > 0 ? static_cast<std::size_t>(s) : std::size_t{4096};
  }();
  return size;
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path, flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// Files from this size on get a buffer of huge pages; below it, a huge page would be mostly empty.
constexpr std::size_t kHugeFileMin = std::size_t{4} << 20;

constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

iconv_t OpenOnce(void*& slot, bool& tried, const char* to, const char* from) {
  if (!tried) {
    tried = true;
    const iconv_t cd = iconv_open(to, from);
    if (cd != reinterpret_cast<iconv_t>(-1)) slot = cd;
  }
  return slot ? static_cast<iconv_t>(slot) : reinterpret_cast<iconv_t>(-1);
}

}  // namespace

namespace detail {

// ---- Whole-file buffer -------------------------------------------------------------------------

FileBytes::~FileBytes() {
  if (data_ && mapped_ > released_) ::munmap(data_ + released_, mapped_ - released_);
}

bool FileBytes::Read(std::u16string_view path) {
  std::string native;
  if (data_ || !NativePath(path, native)) return false;
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
  const int fd = OpenRetrying(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  bool ok = false;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
      static_cast<std::uintmax_t>(st.st_size) < SIZE_MAX / 4) {
    const auto want = static_cast<std::size_t>(st.st_size);
    ok = true;
    if (want > 0 && !Allocate(want)) ok = false;
    // A file that shrinks meanwhile is taken as far as it goes; one that grows, as far as it was
    // when opened.
    while (ok && size_ < want) {
      const ssize_t r = ::read(fd, data_ + size_, want - size_);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) ok = false;
      if (r <= 0) break;
      size_ += static_cast<std::size_t>(r);
    }
  }
  ::close(fd);
  return ok;
}

// Anonymous pages rather than a mapping of the file: a read error shows in Read, as a failed read,
// and not later as a fault; and the pages can be unmapped as they are consumed. All pages are
// provided at once (MAP_POPULATE, MADV_POPULATE_WRITE) instead of one fault per page as read()
// fills them, which costs more than the copy itself on a virtual machine. A large file gets a
// buffer aligned to huge pages, advised to be backed by them (HugePages.h).
bool FileBytes::Allocate(std::size_t want) {
  granule_ = std::max(granule_, PageSize());  // munmap takes whole pages
  if (want < kHugeFileMin || !kHugePages) {
    void* m = ::mmap(nullptr, want, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | (kHugePages ? MAP_POPULATE : 0), -1, 0);
    if (m == MAP_FAILED) return false;
    data_ = static_cast<unsigned char*>(m);
    mapped_ = want;
    return true;
  }
  // Whole huge pages, found in a range one huge page longer and trimmed to them.
  const std::size_t length = (want + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
  if (length < want || length > SIZE_MAX - kHugePageSize) return false;
  void* m = ::mmap(nullptr, length + kHugePageSize, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return false;
  auto* const base = static_cast<unsigned char*>(m);
  const auto at = reinterpret_cast<std::uintptr_t>(base);
  auto* const aligned = base + ((kHugePageSize - at % kHugePageSize) % kHugePageSize);
  if (aligned > base) ::munmap(base, static_cast<std::size_t>(aligned - base));
  auto* const tail = aligned + length;
  if (tail < base + length + kHugePageSize)
    ::munmap(tail, static_cast<std::size_t>(base + length + kHugePageSize - tail));
  data_ = aligned;
  mapped_ = length;
  granule_ = kHugePageSize;
  AdviseHugePages(data_, length);
  ProvidePages(data_, length);  // where the system cannot, read() takes the faults instead
  return true;
}

void FileBytes::Release(std::size_t offset) {
  if (!data_) return;
  const std::size_t end = std::min(offset, size_) / granule_ * granule_;
  if (end <= released_) return;
  ::munmap(data_ + released_, end - released_);
  released_ = end;
}

// ---- ANSI code page ---------------------------------------------------------------------------

AnsiCodec::~AnsiCodec() {
  if (decoder_) iconv_close(static_cast<iconv_t>(decoder_));
  if (encoder_) iconv_close(static_cast<iconv_t>(encoder_));
}

// Without the code page in this system's iconv, nothing converts: every non-ASCII byte reads as
// U+FFFD and every non-ASCII character is written as "?".
bool AnsiCodec::Decode(const char* bytes, std::size_t n, U16Out& out) {
  const iconv_t cd = OpenOnce(decoder_, decoderTried_, kUtf16, TOVRIN_ANSI_CODEPAGE);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  const std::size_t start = out.n;
  char* in = const_cast<char*>(bytes);
  std::size_t inLeft = n;
  for (;;) {
    char* o = reinterpret_cast<char*>(out.Room(inLeft + 4));
    char* const base = o;
    std::size_t oLeft = (out.buf.size() - out.n) * 2;
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.n += static_cast<std::size_t>(o - base) / 2;
    if (r != static_cast<std::size_t>(-1)) return true;
    if (errno != E2BIG) break;  // EILSEQ, or EINVAL for a character cut off at the end
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.n = start;
  return false;
}

bool AnsiCodec::Encode(const char16_t* text, std::size_t n, ByteOut& out) {
  const iconv_t cd = OpenOnce(encoder_, encoderTried_, TOVRIN_ANSI_CODEPAGE, kUtf16);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  const std::size_t start = out.n;
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text));
  std::size_t inLeft = n * 2;
  for (;;) {
    char* o = out.Room(inLeft * 2 + 8);
    char* const base = o;
    std::size_t oLeft = out.buf.size() - out.n;
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.n += static_cast<std::size_t>(o - base);
    // A nonzero count means a substitute was written for something the code page lacks (some
    // iconv implementations do that); the character then counts as not representable.
    if (r == 0) return true;
    if (r != static_cast<std::size_t>(-1) || errno != E2BIG) break;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.n = start;
  return false;
}

// ---- Temporary file ---------------------------------------------------------------------------

bool TempFile::Create(std::u16string_view target) {
  std::string nativeTarget;
  if (handle_ >= 0 || created_ || !NativePath(target, nativeTarget)) return false;
  const std::size_t slash = target.find_last_of(u'/');
  const std::size_t nameAt = slash == std::u16string_view::npos ? 0 : slash + 1;
  if (nameAt == target.size()) return false;  // "folder/" names no file
  target_ = target;
  if (FaultInjected(FileStep::Open)) return false;

  // Unique within the folder: the process id keeps other processes apart, the counter other
  // writes of this one, and O_EXCL skips a leftover of a process that died with this id.
  static std::atomic<unsigned> counter{0};
  const std::string stem = "tovrin-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = std::u16string(target.substr(0, nameAt)) +
            Utf8ToUtf16(stem + std::to_string(counter++) + ".tmp");
    const int fd = OpenRetrying(Utf16ToUtf8(temp_).c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
      handle_ = fd;
      created_ = true;
      // The new file keeps the permission bits of the one it replaces, as if overwritten in place.
      struct stat st;
      if (::stat(nativeTarget.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        (void)::fchmod(fd, st.st_mode & 07777);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool TempFile::Write(const char* bytes, std::size_t n) {
  if (handle_ < 0 || FaultInjected(FileStep::Write)) return false;
  const int fd = static_cast<int>(handle_);
  while (n > 0) {
    const ssize_t r = ::write(fd, bytes, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    bytes += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// Closing hands the file to the system; close() can still report a failed write (on network file
// systems for instance). There is deliberately no fsync: the rename that follows already makes
// the replacement atomic for every reader and after a crash of this process, and a disk flush
// would make a line run cost far more than copying the file. Only a power loss right after the
// run could leave the new file incomplete.
bool TempFile::Close() {
  if (handle_ < 0) return false;
  const int fd = static_cast<int>(handle_);
  handle_ = -1;
  if (FaultInjected(FileStep::Flush)) {
    ::close(fd);
    return false;
  }
  return ::close(fd) == 0;
}

bool TempFile::MoveOverTarget() {
  if (!created_ || handle_ >= 0 || FaultInjected(FileStep::Move)) return false;
  if (::rename(Utf16ToUtf8(temp_).c_str(), Utf16ToUtf8(target_).c_str()) != 0) return false;
  created_ = false;
  return true;
}

void TempFile::Discard() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
  if (created_) ::unlink(Utf16ToUtf8(temp_).c_str());
  created_ = false;
}

}  // namespace detail

// ---- Small file routines ------------------------------------------------------------------------

// A regular file only: a folder is no file, and neither is a pipe or a device, which a reader
// could wait on or never finish reading. stat follows a symbolic link to its target.
bool FileThere(std::u16string_view name) {
  try {
    std::string native;
    struct stat st;
    return NativePath(name, native) && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  } catch (...) {
    return false;
  }
}

bool EraseFile(std::u16string_view name) {
  try {
    std::string native;
    if (!NativePath(name, native) || native.size() >= PATH_MAX) return false;
    const std::size_t slash = native.rfind('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t nameLength = native.size() - nameAt;
    if (nameLength == 0 || nameLength > NAME_MAX) return false;
    const std::string folder = slash == std::string::npos ? "." : native.substr(0, nameAt);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Every refusal counts, not only a missing file or a denied access: a file that is still
    // there must never be reported as deleted. unlink also refuses a folder.
    return ::unlink(native.c_str()) == 0;
  } catch (...) {
    return false;
  }
}

}  // namespace MyFunc
