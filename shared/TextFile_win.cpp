// The Windows half of the text-file layer and of the small file routines: paths go to the wide
// (W) functions as they are, the ANSI code page is the system's (CP_ACP).

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <iterator>
#include <string>

#include "MyFunc.h"
#include "TextFilePlatform.h"

#ifndef WC_ERR_INVALID_CHARS
#define WC_ERR_INVALID_CHARS 0x00000080
#endif

namespace MyFunc {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide strings are UTF-16");

// The longest path that the wide functions take (with the \\?\ prefix).
constexpr std::size_t kMaxPath = 32767;

bool WidePath(std::u16string_view path, std::wstring& wide) {
  if (path.empty() || path.size() >= kMaxPath || path.find(u'\0') != path.npos) return false;
  wide.assign(reinterpret_cast<const wchar_t*>(path.data()), path.size());
  return true;
}

std::size_t PageSize() {
  static const std::size_t size = [] {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<std::size_t>(info.dwPageSize);
  }();
  return size;
}

HANDLE AsHandle(std::intptr_t h) {
  return reinterpret_cast<HANDLE>(h);
}

// Another program may hold a file for a moment: a virus scanner or the search indexer that opened
// it when it changed, a backup, an editor. Opening, reading and replacing it then fail with one of
// these errors (access is also denied to a file whose deletion is pending). They are retried with
// growing waits, about a second in all, before the operation gives up; a file that stays refused
// (no permission at all) costs that second once.
bool HeldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION;
}
constexpr DWORD kHeldWaitsMs[] = {10, 20, 40, 80, 160, 320, 370};

// Runs attempt until it succeeds, fails for another reason than a held file, or the waits are
// used up. attempt sets the last error when it fails.
template <typename Attempt>
bool RetryWhileHeld(Attempt attempt) {
  for (std::size_t i = 0;; ++i) {
    if (attempt()) return true;
    if (i == std::size(kHeldWaitsMs) || !HeldByAnother(GetLastError())) return false;
    Sleep(kHeldWaitsMs[i]);
  }
}

}  // namespace

namespace detail {

// ---- Whole-file buffer -------------------------------------------------------------------------

FileBytes::~FileBytes() {
  if (data_) VirtualFree(data_, 0, MEM_RELEASE);
}

bool FileBytes::Read(std::u16string_view path) {
  std::wstring wide;
  if (data_ || !WidePath(path, wide)) return false;
  bool ok = false;
  // A file held by another program (see RetryWhileHeld) cannot be opened, or its bytes cannot be
  // read while it keeps a range locked: the whole read is tried again.
  RetryWhileHeld([&] {
    if (Refused(FileRefusal::Read)) {
      SetLastError(ERROR_INVALID_FUNCTION);
      return false;
    }
    ok = ReadOnce(wide);
    return ok;
  });
  return ok;
}

bool FileBytes::ReadOnce(const std::wstring& wide) {
  if (data_) {
    VirtualFree(data_, 0, MEM_RELEASE);
    data_ = nullptr;
    size_ = mapped_ = released_ = 0;
  }
  // Others may go on reading and writing: the host has finished with the file when we run.
  const HANDLE h =
      CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  DWORD error = ERROR_INVALID_FUNCTION;
  LARGE_INTEGER length;
  // Only a file on disk: a console, pipe or device could block the reader or never end.
  if (GetFileType(h) == FILE_TYPE_DISK && GetFileSizeEx(h, &length) && length.QuadPart >= 0 &&
      static_cast<std::uint64_t>(length.QuadPart) < SIZE_MAX / 4) {
    const auto want = static_cast<std::size_t>(length.QuadPart);
    ok = true;
    if (want > 0) {
      // Pages of our own, so that the consumed part can be decommitted while the rest is read.
      void* m = VirtualAlloc(nullptr, want, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
      if (!m) {
        ok = false;
      } else {
        data_ = static_cast<unsigned char*>(m);
        mapped_ = want;
        while (size_ < want) {
          const auto chunk = static_cast<DWORD>(std::min<std::size_t>(want - size_, 1u << 30));
          DWORD got = 0;
          if (!ReadFile(h, data_ + size_, chunk, &got, nullptr)) {
            error = GetLastError();
            ok = false;
            break;
          }
          if (got == 0) break;  // the file shrank meanwhile: take what there is
          size_ += got;
        }
      }
    }
  }
  CloseHandle(h);
  SetLastError(error);
  return ok;
}

void FileBytes::Release(std::size_t offset) {
  if (!data_) return;
  const std::size_t end = std::min(offset, size_) / PageSize() * PageSize();
  if (end <= released_) return;
  VirtualFree(data_ + released_, end - released_, MEM_DECOMMIT);
  released_ = end;
}

// ---- ANSI code page ---------------------------------------------------------------------------

AnsiCodec::~AnsiCodec() = default;

bool AnsiCodec::Decode(const char* bytes, std::size_t n, U16Out& out) {
  if (n == 0) return true;
  if (n > INT_MAX) return false;
  const int count = static_cast<int>(n);
  const int units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, count, nullptr, 0);
  if (units <= 0) return false;
  auto* d = reinterpret_cast<wchar_t*>(out.Room(static_cast<std::size_t>(units)));
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, count, d, units) != units)
    return false;
  out.n += static_cast<std::size_t>(units);
  return true;
}

bool AnsiCodec::Encode(const char16_t* text, std::size_t n, ByteOut& out) {
  if (n == 0) return true;
  if (n > INT_MAX / 4) return false;
  const int count = static_cast<int>(n);
  const auto* src = reinterpret_cast<const wchar_t*>(text);
  // No best fit: a character that the code page lacks must fail here (and become "?"), not turn
  // into a look-alike. UTF-8 and GB18030 as the system code page take neither that flag nor
  // the default-character report; they lack no character, and refuse only a lone surrogate.
  const UINT acp = GetACP();
  const bool complete = acp == CP_UTF8 || acp == 54936;
  const DWORD flags = complete ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* const reportDefault = complete ? nullptr : &usedDefault;
  const int bytes =
      WideCharToMultiByte(CP_ACP, flags, src, count, nullptr, 0, nullptr, reportDefault);
  if (bytes <= 0 || usedDefault) return false;
  char* d = out.Room(static_cast<std::size_t>(bytes));
  if (WideCharToMultiByte(CP_ACP, flags, src, count, d, bytes, nullptr, reportDefault) != bytes ||
      usedDefault)
    return false;
  out.n += static_cast<std::size_t>(bytes);
  return true;
}

// ---- Temporary file ---------------------------------------------------------------------------

bool TempFile::Create(std::u16string_view target) {
  std::wstring wide;
  if (handle_ != -1 || created_ || !WidePath(target, wide)) return false;
  std::size_t nameAt = target.find_last_of(u"\\/");
  nameAt = nameAt == target.npos ? 0 : nameAt + 1;
  if (nameAt == 0 && target.size() >= 2 && target[1] == u':') nameAt = 2;  // "C:name"
  if (nameAt == target.size()) return false;  // "folder\" names no file
  target_ = target;
  if (FaultInjected(FileStep::Open)) return false;

  // Unique within the folder: the process id keeps other processes apart, the counter other
  // writes of this one, and CREATE_NEW skips a leftover of a process that died with this id. No
  // sharing: while the handle is open, no other process can open or delete the file, so that
  // RemoveLeftoverTemporaryFiles elsewhere cannot take it for a leftover.
  static std::atomic<unsigned> counter{0};
  const std::string stem = kTempPrefix + std::to_string(GetCurrentProcessId()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = std::u16string(target.substr(0, nameAt)) +
            Utf8ToUtf16(stem + std::to_string(counter++) + kTempSuffix);
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(temp_.c_str()), GENERIC_WRITE, 0,
                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<std::intptr_t>(h);
      created_ = true;
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

bool TempFile::Write(const char* bytes, std::size_t n) {
  if (handle_ == -1 || FaultInjected(FileStep::Write)) return false;
  while (n > 0) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), bytes, chunk, &written, nullptr) || written == 0)
      return false;
    bytes += written;
    n -= written;
  }
  return true;
}

// CloseHandle hands the file to the system and reports what went wrong on the way. With
// Sync::Yes the data go to the disk first (FlushFileBuffers), so that the move that follows can
// never put an empty file in place of the old one.
bool TempFile::Close(Sync sync) {
  if (handle_ == -1) return false;
  const HANDLE h = AsHandle(handle_);
  handle_ = -1;
  if (FaultInjected(FileStep::Flush) ||
      (sync == Sync::Yes && (Refused(FileRefusal::Sync) || !FlushFileBuffers(h)))) {
    CloseHandle(h);
    return false;
  }
  return CloseHandle(h) != 0;
}

// MOVEFILE_WRITE_THROUGH makes the call return only once the move is complete and, for
// Sync::Yes, on the disk. A target that another program holds open without letting others delete
// it refuses the move for that while (RetryWhileHeld).
bool TempFile::MoveOverTarget(Sync sync) {
  (void)sync;  // the move is written through either way
  if (!created_ || handle_ != -1) return false;
  const bool moved = RetryWhileHeld([&] {
    if (FaultInjected(FileStep::Move)) {
      SetLastError(ERROR_INVALID_FUNCTION);
      return false;
    }
    return MoveFileExW(reinterpret_cast<const wchar_t*>(temp_.c_str()),
                       reinterpret_cast<const wchar_t*>(target_.c_str()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  });
  if (!moved) return false;
  created_ = false;
  return true;
}

void TempFile::Discard() {
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
  handle_ = -1;
  if (created_) DeleteFileW(reinterpret_cast<const wchar_t*>(temp_.c_str()));
  created_ = false;
}

}  // namespace detail

// ---- Small file routines ------------------------------------------------------------------------

bool FileThere(std::u16string_view name) {
  try {
    std::wstring wide;
    if (!WidePath(name, wide)) return false;
    const DWORD attrs = GetFileAttributesW(wide.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return false;
    if (!(attrs & FILE_ATTRIBUTE_REPARSE_POINT)) return !(attrs & FILE_ATTRIBUTE_DIRECTORY);
    // A symbolic link reports its own attributes; what counts is its target, which opening the
    // link reaches (BACKUP_SEMANTICS lets a folder open too, so that it can be told apart).
    const HANDLE h =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool file =
        GetFileInformationByHandle(h, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(h);
    return file;
  } catch (...) {
    return false;
  }
}

// Well formed: no control characters and none of the characters that no Windows file name may
// hold (the "?" of a leading \\?\ aside).
static bool WellFormedPath(std::u16string_view path) {
  if (path.substr(0, 4) == u"\\\\?\\") path.remove_prefix(4);
  for (const char16_t c : path) {
    if (c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*')
      return false;
  }
  return true;
}

bool EraseFile(std::u16string_view name) {
  try {
    std::wstring wide;
    if (!WidePath(name, wide) || !WellFormedPath(name)) return false;
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0 || length > kMaxPath) return false;
    std::wstring full(length, L'\0');
    wchar_t* namePart = nullptr;
    const DWORD got = GetFullPathNameW(wide.c_str(), length, full.data(), &namePart);
    if (got == 0 || got >= length || namePart == nullptr) return false;  // no name: a folder
    const std::wstring folder(full.data(), static_cast<std::size_t>(namePart - full.data()));
    const DWORD attrs = GetFileAttributesW(folder.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY)) return false;
    // Every refusal counts, not only a missing file, a denied access or a sharing violation: a
    // file that is still there must never be reported as deleted.
    return !detail::Refused(FileRefusal::Delete) && DeleteFileW(full.c_str()) != 0;
  } catch (...) {
    return false;
  }
}

bool OverwriteWithLine(std::u16string_view path, std::string_view asciiLine) {
  try {
    std::wstring wide;
    if (!WidePath(path, wide)) return false;
    const HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    unsigned char head[3] = {0, 0, 0};
    DWORD got = 0;
    bool ok = GetFileType(h) == FILE_TYPE_DISK && ReadFile(h, head, 3, &got, nullptr);
    std::string out;
    if (ok && got == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
      out = "\xEF\xBB\xBF";
    out.append(asciiLine);
    out += "\r\n";
    // Emptied first: should the write fail, the file holds nothing rather than a mixture.
    DWORD written = 0;
    ok = ok && SetFilePointer(h, 0, nullptr, FILE_BEGIN) == 0 && SetEndOfFile(h) &&
         WriteFile(h, out.data(), static_cast<DWORD>(out.size()), &written, nullptr) &&
         written == out.size();
    return CloseHandle(h) != 0 && ok;
  } catch (...) {
    return false;
  }
}

namespace {

// The full path, or the path itself when the system cannot make one.
std::wstring FullPath(const std::wstring& path) {
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  if (got == 0 || got >= length) return path;
  full.resize(got);
  return full;
}

// The identity of an existing file: volume and file index.
bool FileId(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE h =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  return ok;
}

}  // namespace

bool SameFile(std::u16string_view a, std::u16string_view b) {
  try {
    if (a == b) return true;
    std::wstring wa, wb;
    if (!WidePath(a, wa) || !WidePath(b, wb)) return false;
    BY_HANDLE_FILE_INFORMATION ia, ib;
    if (FileId(wa, ia) && FileId(wb, ib)) {
      return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
             ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
    }
    // Names of the system ignore case.
    const std::wstring fa = FullPath(wa), fb = FullPath(wb);
    return CompareStringOrdinal(fa.c_str(), static_cast<int>(fa.size()), fb.c_str(),
                                static_cast<int>(fb.size()), TRUE) == CSTR_EQUAL;
  } catch (...) {
    return false;
  }
}

int RemoveLeftoverTemporaryFiles(std::u16string_view folder) {
  try {
    std::wstring wide;
    if (!WidePath(folder, wide)) return 0;
    if (wide.back() != L'\\' && wide.back() != L'/') wide += L'\\';
    const std::wstring pattern = wide + L"tovrin-*.tmp";
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return 0;
    FILETIME nowTime;
    GetSystemTimeAsFileTime(&nowTime);
    const auto ticks = [](const FILETIME& t) {
      return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    const std::uint64_t now = ticks(nowTime);
    constexpr std::uint64_t kTicksPerSecond = 10000000;  // FILETIME counts 100 ns
    int removed = 0;
    do {
      const std::wstring_view name(found.cFileName);
      const std::uint64_t written = ticks(found.ftLastWriteTime);
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
          !detail::IsTemporaryFileName(name) || written > now ||
          now - written < kLeftoverAgeSeconds * kTicksPerSecond)
        continue;
      // A writer keeps its file open for itself alone, so the deletion fails while it lives.
      if (DeleteFileW((wide + std::wstring(name)).c_str())) ++removed;
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return removed;
  } catch (...) {
    return 0;
  }
}

// Windows ends a process without signals that it could catch: nothing to install.
void EndCleanlyOnSignals() {}
void SetFileToClearOnSignal(std::u16string_view, std::string_view) {}

}  // namespace MyFunc
