// The POSIX half of the text-file layer and of the small file routines: paths are bytes (UTF-8 as
// a rule, any bytes taken as they are, PathToBytes), the ANSI code page is the iconv encoding
// chosen at build time (TOVRIN_ANSI_CODEPAGE).

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <thread>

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

// The path as the system takes it. A path with a NUL, or a lone surrogate that stands for no byte,
// is refused: the one would cut it short, the other would name a different file than the caller
// meant.
bool NativePath(std::u16string_view path, std::string& native) {
  return !path.empty() && PathToBytes(path, native);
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

// What an errno of a failed open, read, rename or unlink means for the caller.
FileProblem ProblemOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
      return FileProblem::NotThere;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileProblem::Denied;
    case ELOOP:  // a link where the layer follows none (O_NOFOLLOW)
    case ENXIO:  // a socket, or a pipe without a reader
      return FileProblem::NotAFile;
    default:
      return FileProblem::Other;
  }
}

bool Fail(FileProblem problem) {
  SetLastFileProblem(problem);
  return false;
}

// A regular file without any write permission bit: marked read-only by its owner (as with the
// read-only attribute of Windows), so it is not replaced, whoever could.
bool MarkedReadOnly(const std::string& native) {
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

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
  if (data_ || !NativePath(path, native)) return Fail(FileProblem::NotThere);
  if (Refused(FileRefusal::Read)) return Fail(FileProblem::Denied);
  // A pipe, device or socket in the file's place (or a link to one) is not opened at all: a pipe
  // could wait for a writer or hand over made-up data, a device never end. It is there all the
  // same, so it is a file that cannot be read, not a missing one (which would be read as empty).
  struct stat st;
  if (::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return Fail(FileProblem::NotAFile);
  // O_NONBLOCK: should a pipe take the file's place in the moment since, opening it must not wait
  // for a writer; it is refused below.
  const int fd = OpenRetrying(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Fail(ProblemOf(errno));
  bool ok = false;
  FileProblem problem = FileProblem::Other;
  const bool stated = ::fstat(fd, &st) == 0;
  if (stated && S_ISDIR(st.st_mode)) {
    problem = FileProblem::NotThere;  // a folder is no file
  } else if (stated && !S_ISREG(st.st_mode)) {
    problem = FileProblem::NotAFile;
  } else if (stated && st.st_size >= 0 && static_cast<std::uintmax_t>(st.st_size) < SIZE_MAX / 4) {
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
  return ok || Fail(problem);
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

// ---- Code pages ------------------------------------------------------------------------------

namespace {

// The iconv name of a code page: CP932 is Microsoft's table (the host's), which iconv knows by
// that name; the ANSI code page is chosen at build time.
const char* IconvName(CodePage page) {
  return page == CodePage::Cp932 ? "CP932" : TOVRIN_ANSI_CODEPAGE;
}

}  // namespace

CodePageCodec::~CodePageCodec() {
  if (decoder_) iconv_close(static_cast<iconv_t>(decoder_));
  if (encoder_) iconv_close(static_cast<iconv_t>(encoder_));
}

// Without the code page in this system's iconv, nothing converts: every non-ASCII byte reads as
// U+FFFD and every non-ASCII character is written as "?".
bool CodePageCodec::Decode(const char* bytes, std::size_t n, U16Out& out) {
  const iconv_t cd = OpenOnce(decoder_, decoderTried_, kUtf16, IconvName(page_));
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

bool CodePageCodec::Encode(const char16_t* text, std::size_t n, ByteOut& out) {
  const iconv_t cd = OpenOnce(encoder_, encoderTried_, IconvName(page_), kUtf16);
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

namespace {

// The temporary file being written, for the signal handler (EndCleanlyOnSignals): a path of bytes
// that stays put while it is published. One at a time; a second writer at the same moment (another
// thread of a library user) is simply not published.
std::atomic<const char*> g_tempForSignal{nullptr};
// The same for the lock file of a SaveLock.
std::atomic<const char*> g_lockForSignal{nullptr};
// The file that a run disposes of when a signal ends it, and its stand-in line
// (SetFileToClearOnSignal). Set and read as whole pointers, so that the handler never sees half a
// path; the texts they point to stay put while they are published.
std::atomic<const char*> g_clearPath{nullptr};
std::atomic<const char*> g_clearLine{nullptr};
// The file whose replacement commits the run: once it is in place, the file above stays.
std::atomic<const char*> g_commitPath{nullptr};

// The signals that EndCleanlyOnSignals handles (none until it is called).
sigset_t g_handledSignals;
std::atomic<bool> g_signalsHandled{false};

// Holds the handled signals back while a temporary file is created and published, so that none
// can end the process with the file on disk but not yet known to the handler; one that comes
// meanwhile arrives when the hold ends.
class SignalsHeldBack {
 public:
  SignalsHeldBack() : held_(g_signalsHandled.load()) {
    if (held_) pthread_sigmask(SIG_BLOCK, &g_handledSignals, &before_);
  }
  ~SignalsHeldBack() {
    if (held_) pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

 private:
  bool held_;
  sigset_t before_;
};

// Locks the new temporary file for as long as its writer lives, so that
// RemoveLeftoverTemporaryFiles in another process leaves it alone, and keeps a second descriptor of
// it: a flock lock belongs to the open file, so it lasts until the second descriptor is closed
// after the move, although the first one is closed (and its errors checked) before. False when a
// cleaner removed the file in the moment between its creation and the lock (it then has no name
// left); the caller takes another name. A file system without locks leaves the file unlocked, which
// cleaners there cannot lock either, so they skip it.
bool LockAsOwn(int fd, std::intptr_t& lock) {
  int r;
  do r = ::flock(fd, LOCK_EX);
  while (r != 0 && errno == EINTR);
  struct stat st;
  if (r == 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0) return false;
  lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  return true;
}

void ReleaseLock(std::intptr_t& lock) {
  if (lock >= 0) ::close(static_cast<int>(lock));
  lock = -1;
}

int FsyncRetrying(int fd) {
  int r;
  do r = ::fsync(fd);
  while (r != 0 && errno == EINTR);
  return r;
}

// Brings a rename in the folder of path to the disk. A failure changes nothing that could be
// undone: the file is in place, and the replacement has succeeded (even without the memory for
// the folder's name: a caller told otherwise would take back what its file already counts on).
void SyncFolderOf(const std::string& path) noexcept {
  try {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)FsyncRetrying(fd);
    ::close(fd);
  } catch (...) {
  }
}

}  // namespace

bool TempFile::Create(std::u16string_view target, ReadOnlyMark readOnly) {
  if (handle_ >= 0 || created_ || !NativePath(target, nativeTarget_))
    return Fail(FileProblem::NotThere);
  readOnly_ = readOnly;
  const std::size_t slash = nativeTarget_.rfind('/');
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  if (nameAt == nativeTarget_.size()) return Fail(FileProblem::NotThere);  // "folder/" names none
  target_ = target;
  // A folder that takes no new files refuses this first step.
  if (FaultInjected(FileStep::Open)) return Fail(FileProblem::Denied);

  // Unique within the folder: the process id keeps other processes apart, the counter other
  // writes of this one, and O_EXCL skips a leftover of a process that died with this id.
  static std::atomic<unsigned> counter{0};
  const std::string stem =
      nativeTarget_.substr(0, nameAt) + kTempPrefix + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    nativeTemp_ = stem + std::to_string(counter++) + kTempSuffix;
    const SignalsHeldBack hold;
    const int fd =
        OpenRetrying(nativeTemp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
      if (errno != EEXIST) return Fail(ProblemOf(errno));
      continue;
    }
    if (!LockAsOwn(fd, lock_)) {
      ::close(fd);
      continue;
    }
    handle_ = fd;
    created_ = true;
    const char* expected = nullptr;
    g_tempForSignal.compare_exchange_strong(expected, nativeTemp_.c_str());
    // The new file keeps the permission bits of the one it replaces, as if overwritten in place;
    // a mark that is to be cleared goes: its owner may read and write the new one.
    struct stat st;
    if (::stat(nativeTarget_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      mode_t mode = st.st_mode & 07777;
      if (readOnly_ == ReadOnlyMark::Clear) mode |= S_IRUSR | S_IWUSR;
      (void)::fchmod(fd, mode);
    }
    return true;
  }
  return Fail(FileProblem::Other);
}

bool TempFile::Write(const char* bytes, std::size_t n) {
  if (handle_ < 0 || FaultInjected(FileStep::Write)) return Fail(FileProblem::Other);
  const int fd = static_cast<int>(handle_);
  while (n > 0) {
    const ssize_t r = ::write(fd, bytes, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return Fail(FileProblem::Other);  // a full disk, a quota, the file-size limit
    bytes += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// Closing hands the file to the system; close() can still report a failed write (on network file
// systems for instance). With Sync::Yes the data go to the disk first, so that the move that
// follows can never put an empty file in place of the old one, whatever happens to the machine.
bool TempFile::Close(Sync sync) {
  if (handle_ < 0) return Fail(FileProblem::Other);
  const int fd = static_cast<int>(handle_);
  handle_ = -1;
  if (FaultInjected(FileStep::Flush) ||
      (sync == Sync::Yes && (Refused(FileRefusal::Sync) || FsyncRetrying(fd) != 0))) {
    ::close(fd);
    return Fail(FileProblem::Other);
  }
  return ::close(fd) == 0 || Fail(FileProblem::Other);
}

bool TempFile::MoveOverTarget(Sync sync) {
  if (!created_ || handle_ >= 0 || FaultInjected(FileStep::Move)) return Fail(FileProblem::Other);
  // A file without write bits may be replaced by whoever may write its folder; the mark is the
  // owner's word all the same, unless it is to be cleared.
  if (readOnly_ == ReadOnlyMark::Respect && MarkedReadOnly(nativeTarget_))
    return Fail(FileProblem::ReadOnly);
  {
    // The move and what it settles for the signal handler are one step: a signal that comes
    // meanwhile arrives when both are done. The temporary file is gone by its name; and where the
    // target is the file that commits the run, what the handler would dispose of now belongs to
    // what the committed file counts on (the drawing whose end point it stores), and stays.
    const SignalsHeldBack hold;
    if (::rename(nativeTemp_.c_str(), nativeTarget_.c_str()) != 0) return Fail(ProblemOf(errno));
    created_ = false;
    const char* mine = nativeTemp_.c_str();
    g_tempForSignal.compare_exchange_strong(mine, nullptr);
    const char* commit = g_commitPath.load();
    if (commit && nativeTarget_ == commit) {
      g_clearPath.store(nullptr);
      g_clearLine.store(nullptr);
      g_commitPath.store(nullptr);
    }
  }
  ReleaseLock(lock_);
  if (sync == Sync::Yes) SyncFolderOf(nativeTarget_);
  return true;
}

void TempFile::Discard() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
  if (created_) {
    // Removed while still locked, so that no cleaner sees it unlocked.
    ::unlink(nativeTemp_.c_str());
    const char* mine = nativeTemp_.c_str();
    g_tempForSignal.compare_exchange_strong(mine, nullptr);
  }
  created_ = false;
  ReleaseLock(lock_);
}

}  // namespace detail

// ---- Lock of a save ----------------------------------------------------------------------------

SaveLock::SaveLock(std::u16string_view target) {
  try {
    if (target.empty() || !NativePath(FileOf(target), native_)) {
      Fail(FileProblem::NotThere);
      return;
    }
    const FileClock::time_point deadline = HeldFileDeadline();
    auto pause = std::chrono::milliseconds(5);
    for (;;) {
      if (!detail::Refused(FileRefusal::Lock)) {
        const detail::SignalsHeldBack hold;  // a signal finds the lock file published, or none
        // Read only: flock needs no more. Not through a link (it could lead anywhere), and not
        // waiting on a pipe in its place.
        const int fd =
            OpenRetrying(native_.c_str(),
                         O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0666);
        // A folder that takes no new files, or a lock file that may not be opened, is no holder
        // to wait for; nor is a folder or a link of the lock's name.
        if (fd < 0) {
          Fail(errno == EISDIR ? FileProblem::NotAFile : ProblemOf(errno));
          return;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
          ::close(fd);
          Fail(FileProblem::NotAFile);
          return;
        }
        int r;
        do r = ::flock(fd, LOCK_EX | LOCK_NB);
        while (r != 0 && errno == EINTR);
        const int error = errno;
        if (r == 0) {
          // Still the file of that name: the holder before may have removed it meanwhile, and
          // the next saver locks the one created after it.
          struct stat held, named;
          if (::fstat(fd, &held) == 0 && ::stat(native_.c_str(), &named) == 0 &&
              held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            handle_ = fd;
            detail::g_lockForSignal.store(native_.c_str());
            SetLastFileProblem(FileProblem::None);
            return;
          }
          ::close(fd);
          continue;
        }
        ::close(fd);
        if (error != EWOULDBLOCK && error != EAGAIN) {
          Fail(FileProblem::Other);  // a file system without locks
          return;
        }
      }
      const FileClock::time_point now = FileClock::now();
      if (now >= deadline) {
        Fail(FileProblem::Held);
        return;
      }
      std::this_thread::sleep_for(std::min<FileClock::duration>(pause, deadline - now));
      pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
  } catch (...) {
    Fail(FileProblem::Other);
  }
}

SaveLock::~SaveLock() {
  if (handle_ == -1) return;
  // Removed while still locked, so that the next saver never locks a file that is going away
  // unawares (it checks that the name still leads to the file it locked).
  const detail::SignalsHeldBack hold;
  ::unlink(native_.c_str());
  detail::g_lockForSignal.store(nullptr);
  ::close(static_cast<int>(handle_));
}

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
    if (!NativePath(name, native) || native.size() >= PATH_MAX) return Fail(FileProblem::NotThere);
    const std::size_t slash = native.rfind('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t nameLength = native.size() - nameAt;
    if (nameLength == 0 || nameLength > NAME_MAX) return Fail(FileProblem::NotThere);
    const std::string folder = slash == std::string::npos ? "." : native.substr(0, nameAt);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return Fail(FileProblem::NotThere);
    // Every refusal counts, not only a missing file or a denied access: a file that is still
    // there must never be reported as deleted. unlink also refuses a folder.
    if (detail::Refused(FileRefusal::Delete)) return Fail(FileProblem::Denied);
    if (::unlink(native.c_str()) != 0) return Fail(ProblemOf(errno));
    SetLastFileProblem(FileProblem::None);
    return true;
  } catch (...) {
    return Fail(FileProblem::Other);
  }
}

namespace {

// OverwriteWithLine on a path of bytes, with nothing but calls that a signal handler may make: the
// line, CR LF and the mark go out in one write from a buffer on the stack. A symbolic link in the
// file's place is not followed (O_NOFOLLOW): it could lead out of the folder to a file of anyone's
// that the user may write, which would be cut to the line. On failure errno says why.
bool OverwriteNative(const char* path, const char* line) {
  int fd;
  do fd = ::open(path, O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st;
  unsigned char head[3] = {0, 0, 0};
  char out[256];
  std::size_t n = 0;
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    ok = false;
    errno = ENXIO;  // a pipe or a device: no file to overwrite
  }
  ok = ok && ::pread(fd, head, 3, 0) >= 0;
  if (ok && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
    out[n++] = '\xEF';
    out[n++] = '\xBB';
    out[n++] = '\xBF';
  }
  for (const char* c = line; *c && n < sizeof out - 2; ++c) out[n++] = *c;
  out[n++] = '\r';
  out[n++] = '\n';
  // Emptied first: should the write fail, the file holds nothing rather than a mixture.
  ok = ok && ::ftruncate(fd, 0) == 0 && ::pwrite(fd, out, n, 0) == static_cast<ssize_t>(n);
  const int error = errno;
  const bool closed = ::close(fd) == 0;
  if (!ok) errno = error;
  return closed && ok;
}

extern "C" void EndBySignal(int sig) {
  const int savedErrno = errno;
  if (const char* temp = detail::g_tempForSignal.load()) ::unlink(temp);
  if (const char* lock = detail::g_lockForSignal.load()) ::unlink(lock);
  if (const char* path = detail::g_clearPath.load()) {
    if (::unlink(path) != 0 && errno != ENOENT) {
      const char* line = detail::g_clearLine.load();
      OverwriteNative(path, line ? line : "");
    }
  }
  // The signal is blocked while its handler runs: raised again with its default action, it ends
  // the process as soon as the handler returns, and the parent sees which signal it was.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
  errno = savedErrno;
}

}  // namespace

bool OverwriteWithLine(std::u16string_view path, std::string_view asciiLine) {
  try {
    std::string native;
    if (!NativePath(path, native)) return Fail(FileProblem::NotThere);
    if (!OverwriteNative(native.c_str(), std::string(asciiLine).c_str()))
      return Fail(ProblemOf(errno));
    SetLastFileProblem(FileProblem::None);
    return true;
  } catch (...) {
    return Fail(FileProblem::Other);
  }
}

bool SameFile(std::u16string_view a, std::u16string_view b) {
  try {
    if (a == b) return true;
    std::string na, nb;
    struct stat sa, sb;
    return NativePath(a, na) && NativePath(b, nb) && ::stat(na.c_str(), &sa) == 0 &&
           ::stat(nb.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  } catch (...) {
    return false;
  }
}

int RemoveLeftoverTemporaryFiles(std::u16string_view folder) {
  try {
    std::string native;
    if (!NativePath(folder, native)) return 0;
    DIR* const dir = ::opendir(native.c_str());
    if (!dir) return 0;
    const int dfd = ::dirfd(dir);
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* e = ::readdir(dir)) {
      if (!detail::IsTemporaryFileName(std::string_view(e->d_name))) continue;
      const int fd =
          ::openat(dfd, e->d_name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
      if (fd < 0) continue;
      struct stat st, named;
      // Old enough, and no writer holds its lock; then, still the file of that name (not one
      // that a writer has just created in its place), it goes.
      const bool leftover = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                            now - st.st_mtime >= kLeftoverAgeSeconds &&
                            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                            ::fstatat(dfd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                            named.st_dev == st.st_dev && named.st_ino == st.st_ino;
      if (leftover && ::unlinkat(dfd, e->d_name, 0) == 0) ++removed;
      ::close(fd);
    }
    ::closedir(dir);
    return removed;
  } catch (...) {
    return 0;
  }
}

void EndCleanlyOnSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);

  // Held back until the run has named its file (SetFileToClearOnSignal), and from before the
  // first handler is in place: a signal in between would end the process with the handler
  // installed but nothing yet to clear.
  constexpr int kEnding[] = {SIGTERM, SIGINT, SIGHUP};
  sigset_t all, before, ignored;
  sigemptyset(&all);
  sigemptyset(&ignored);
  for (const int sig : kEnding) sigaddset(&all, sig);
  pthread_sigmask(SIG_BLOCK, &all, &before);

  struct sigaction end {};
  end.sa_handler = &EndBySignal;
  end.sa_mask = all;
  sigemptyset(&detail::g_handledSignals);
  for (const int sig : kEnding) {
    // A signal that the caller has the process ignore (nohup, a background job) stays ignored,
    // and needs no holding back: it is let through again unless the caller held it back itself.
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
      if (!sigismember(&before, sig)) sigaddset(&ignored, sig);
      continue;
    }
    ::sigaction(sig, &end, nullptr);
    sigaddset(&detail::g_handledSignals, sig);
  }
  pthread_sigmask(SIG_UNBLOCK, &ignored, nullptr);
  detail::g_signalsHandled.store(true);
}

void SetFileToClearOnSignal(std::u16string_view path, std::string_view asciiLine,
                            std::u16string_view committedBy) {
  // The texts live here; a new file is published only after the old one was taken back.
  static std::string nativePath, line, nativeCommit;
  detail::g_commitPath.store(nullptr);
  detail::g_clearPath.store(nullptr);
  detail::g_clearLine.store(nullptr);
  try {
    if (!path.empty() && NativePath(path, nativePath)) {
      line.assign(asciiLine);
      detail::g_clearLine.store(line.c_str());
      detail::g_clearPath.store(nativePath.c_str());
      if (!committedBy.empty() && NativePath(committedBy, nativeCommit))
        detail::g_commitPath.store(nativeCommit.c_str());
    }
  } catch (...) {
  }
  // The run knows its file now: a signal that came meanwhile arrives here.
  if (detail::g_signalsHandled.load())
    pthread_sigmask(SIG_UNBLOCK, &detail::g_handledSignals, nullptr);
}

}  // namespace MyFunc
