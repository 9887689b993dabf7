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
#include <chrono>
#include <climits>
#include <cstdint>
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

bool Fail(FileProblem problem) {
  SetLastFileProblem(problem);
  return false;
}

// What the error of a failed call means for the caller.
FileProblem ProblemOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
      return FileProblem::NotThere;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileProblem::Held;
    case ERROR_FILE_READ_ONLY:
      return FileProblem::ReadOnly;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return FileProblem::Denied;
    case ERROR_BAD_FILE_TYPE:
      return FileProblem::NotAFile;
    default:
      return FileProblem::Other;
  }
}

bool FailWithLastError() {
  return Fail(ProblemOf(GetLastError()));
}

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

// The path as the wide functions take it: as it is, or in the extended form where it is too long
// for their plain form (the temporary file beside a target has a longer name than the target, so
// each path is judged on its own).
bool WidePath(std::u16string_view path, std::wstring& wide) {
  if (path.empty() || path.size() >= kMaxPath || path.find(u'\0') != path.npos) return false;
  wide.assign(reinterpret_cast<const wchar_t*>(path.data()), path.size());
  if (wide.size() >= kLongPathFrom) {
    const std::wstring full = FullPath(wide);
    const std::u16string extended = ExtendedLengthPath(
        std::u16string_view(reinterpret_cast<const char16_t*>(full.data()), full.size()));
    wide.assign(extended.begin(), extended.end());
  }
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
// it when it changed, a backup or sync client, an editor. Opening, reading, replacing and deleting
// it then fail with one of these errors (access is also denied to a file whose deletion is
// pending, and a replacement over a file held open with delete sharing). They are retried with
// growing pauses until the held-file deadline; a file that stays refused (no permission at all)
// costs the wait once. Attempts tell a refusal that no waiting mends (a read-only file, a folder)
// by another error.
bool HeldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION;
}

// Runs attempt until it succeeds, fails for another reason than a held file, or the deadline has
// passed. attempt sets the last error when it fails, and it is left so.
template <typename Attempt>
bool RetryWhileHeld(Attempt attempt) {
  const FileClock::time_point deadline = HeldFileDeadline();
  DWORD pause = 10;
  for (;;) {
    if (attempt()) return true;
    const DWORD error = GetLastError();
    const FileClock::time_point now = FileClock::now();
    if (!HeldByAnother(error) || now >= deadline) return false;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    Sleep(static_cast<DWORD>(std::min<long long>(pause, left)));
    pause = std::min<DWORD>(pause * 2, 200);
    SetLastError(error);
  }
}

// The attributes of an existing file or folder, INVALID_FILE_ATTRIBUTES when there is none.
DWORD AttributesOf(const std::wstring& wide) {
  return GetFileAttributesW(wide.c_str());
}

bool IsFolder(DWORD attrs) {
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

namespace detail {

// ---- Whole-file buffer -------------------------------------------------------------------------

FileBytes::~FileBytes() {
  if (data_) VirtualFree(data_, 0, MEM_RELEASE);
}

bool FileBytes::Read(std::u16string_view path) {
  std::wstring wide;
  if (data_ || !WidePath(path, wide)) return Fail(FileProblem::NotThere);
  bool ok = false;
  bool refused = false;
  // A file held by another program (see RetryWhileHeld) cannot be opened, or its bytes cannot be
  // read while it keeps a range locked: the whole read is tried again.
  RetryWhileHeld([&] {
    if (Refused(FileRefusal::Read)) {
      refused = true;
      SetLastError(ERROR_INVALID_FUNCTION);
      return false;
    }
    refused = false;
    ok = ReadOnce(wide);
    return ok;
  });
  if (ok) return true;
  return refused ? Fail(FileProblem::Denied) : FailWithLastError();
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
  if (h == INVALID_HANDLE_VALUE) {
    // A folder refuses to be opened as a file with "access denied", which no waiting mends.
    if (GetLastError() == ERROR_ACCESS_DENIED && IsFolder(AttributesOf(wide)))
      SetLastError(ERROR_DIRECTORY);
    return false;
  }
  bool ok = false;
  // Only a file on disk: a console, pipe or device could block the reader or never end. It is
  // there all the same: a file that cannot be read, not a missing one.
  const bool onDisk = GetFileType(h) == FILE_TYPE_DISK;
  DWORD error = onDisk ? ERROR_NOT_ENOUGH_MEMORY : ERROR_BAD_FILE_TYPE;
  LARGE_INTEGER length;
  if (onDisk && GetFileSizeEx(h, &length) && length.QuadPart >= 0 &&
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

// ---- Code pages ------------------------------------------------------------------------------

namespace {

UINT WindowsCodePage(CodePage page) {
  return page == CodePage::Cp932 ? 932 : CP_ACP;
}

}  // namespace

CodePageCodec::~CodePageCodec() = default;

bool CodePageCodec::Decode(const char* bytes, std::size_t n, U16Out& out) {
  if (n == 0) return true;
  if (n > INT_MAX) return false;
  const int count = static_cast<int>(n);
  const int units =
      MultiByteToWideChar(WindowsCodePage(page_), MB_ERR_INVALID_CHARS, bytes, count, nullptr, 0);
  if (units <= 0) return false;
  auto* d = reinterpret_cast<wchar_t*>(out.Room(static_cast<std::size_t>(units)));
  if (MultiByteToWideChar(WindowsCodePage(page_), MB_ERR_INVALID_CHARS, bytes, count, d, units) !=
      units)
    return false;
  out.n += static_cast<std::size_t>(units);
  return true;
}

bool CodePageCodec::Encode(const char16_t* text, std::size_t n, ByteOut& out) {
  if (n == 0) return true;
  if (n > INT_MAX / 4) return false;
  const int count = static_cast<int>(n);
  const auto* src = reinterpret_cast<const wchar_t*>(text);
  // No best fit: a character that the code page lacks must fail here (and become "?"), not turn
  // into a look-alike. UTF-8 and GB18030 as the system code page take neither that flag nor
  // the default-character report; they lack no character, and refuse only a lone surrogate.
  const UINT cp = WindowsCodePage(page_);
  const UINT acp = cp == CP_ACP ? GetACP() : cp;
  const bool complete = acp == CP_UTF8 || acp == 54936;
  const DWORD flags = complete ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* const reportDefault = complete ? nullptr : &usedDefault;
  const int bytes = WideCharToMultiByte(cp, flags, src, count, nullptr, 0, nullptr, reportDefault);
  if (bytes <= 0 || usedDefault) return false;
  char* d = out.Room(static_cast<std::size_t>(bytes));
  if (WideCharToMultiByte(cp, flags, src, count, d, bytes, nullptr, reportDefault) != bytes ||
      usedDefault)
    return false;
  out.n += static_cast<std::size_t>(bytes);
  return true;
}

// ---- Temporary file ---------------------------------------------------------------------------

namespace {

// A name of the layer's own form in the folder of the path whose name starts at nameAt, free at
// the moment; the counter and the process id keep writers apart.
std::wstring TemporaryName(const std::wstring& path, std::size_t nameAt) {
  static std::atomic<unsigned> counter{0};
  const std::string name = kTempPrefix + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(counter++) + kTempSuffix;
  return path.substr(0, nameAt) + std::wstring(name.begin(), name.end());
}

}  // namespace

bool TempFile::Create(std::u16string_view target, ReadOnlyMark readOnly) {
  std::wstring wide;
  if (handle_ != -1 || created_ || !WidePath(target, wide)) return Fail(FileProblem::NotThere);
  readOnly_ = readOnly;
  std::size_t nameAt = wide.find_last_of(L"\\/");
  nameAt = nameAt == wide.npos ? 0 : nameAt + 1;
  if (nameAt == 0 && wide.size() >= 2 && wide[1] == L':') nameAt = 2;  // "C:name"
  if (nameAt == wide.size()) return Fail(FileProblem::NotThere);       // "folder\" names no file
  target_.assign(wide.begin(), wide.end());
  // A folder that takes no new files (a protected folder) refuses this first step.
  if (FaultInjected(FileStep::Open)) return Fail(FileProblem::Denied);

  // Unique within the folder: the process id keeps other processes apart, the counter other
  // writes of this one, and CREATE_NEW skips a leftover of a process that died with this id. No
  // sharing: while the handle is open, no other process can open or delete the file, so that
  // RemoveLeftoverTemporaryFiles elsewhere cannot take it for a leftover.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring temp = TemporaryName(wide, nameAt);
    const HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      temp_.assign(temp.begin(), temp.end());
      handle_ = reinterpret_cast<std::intptr_t>(h);
      created_ = true;
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return Fail(ProblemOf(error));
  }
  return Fail(FileProblem::Other);
}

bool TempFile::Write(const char* bytes, std::size_t n) {
  if (handle_ == -1 || FaultInjected(FileStep::Write)) return Fail(FileProblem::Other);
  while (n > 0) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), bytes, chunk, &written, nullptr) || written == 0)
      return Fail(FileProblem::Other);  // a full disk, a quota
    bytes += written;
    n -= written;
  }
  return true;
}

// CloseHandle hands the file to the system and reports what went wrong on the way. With
// Sync::Yes the data go to the disk first (FlushFileBuffers), so that the move that follows can
// never put an empty file in place of the old one.
bool TempFile::Close(Sync sync) {
  if (handle_ == -1) return Fail(FileProblem::Other);
  const HANDLE h = AsHandle(handle_);
  handle_ = -1;
  if (FaultInjected(FileStep::Flush) ||
      (sync == Sync::Yes && (Refused(FileRefusal::Sync) || !FlushFileBuffers(h)))) {
    CloseHandle(h);
    return Fail(FileProblem::Other);
  }
  return CloseHandle(h) != 0 || Fail(FileProblem::Other);
}

// MOVEFILE_WRITE_THROUGH makes the call return only once the move is complete and, for
// Sync::Yes, on the disk. A target that another program holds open refuses the move while it
// does (RetryWhileHeld); where the holder lets others delete it (as sync clients and scanners
// often do), ReplaceFileW can still give its name to the new file: the old one goes to a backup
// name, which is deleted afterwards. A target marked read-only is refused at once, as Windows
// itself refuses to replace it (Wine does not, which is why the attribute is looked at here), or
// its mark is cleared first where it is to be (and set again should the move not succeed).
bool TempFile::MoveOverTarget(Sync sync) {
  (void)sync;  // the move is written through either way
  if (!created_ || handle_ != -1) return Fail(FileProblem::Other);
  const auto* temp = reinterpret_cast<const wchar_t*>(temp_.c_str());
  const auto* target = reinterpret_cast<const wchar_t*>(target_.c_str());
  const std::wstring wideTarget(target_.begin(), target_.end());
  const std::size_t nameAt = wideTarget.find_last_of(L"\\/:") + 1;  // Create found one
  bool nameFreed = false;  // ReplaceFileW moved the old file away, and it could not come back
  // The attributes before a read-only mark was cleared, to be set again should the move fail.
  DWORD clearedFrom = INVALID_FILE_ATTRIBUTES;
  const bool moved = RetryWhileHeld([&] {
    if (FaultInjected(FileStep::Move)) {
      SetLastError(ERROR_INVALID_FUNCTION);
      return false;
    }
    // Neither a folder in the target's place nor a read-only target is held: no waiting mends it.
    const DWORD attrs = GetFileAttributesW(target);
    if (IsFolder(attrs)) {
      SetLastError(ERROR_DIRECTORY);
      return false;
    }
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY)) {
      if (readOnly_ == ReadOnlyMark::Respect) {
        SetLastError(ERROR_FILE_READ_ONLY);
        return false;
      }
      // Refused while another program holds the file without write sharing: retried as held.
      if (!SetFileAttributesW(target, attrs & ~FILE_ATTRIBUTE_READONLY)) return false;
      clearedFrom = attrs;
    }
    if (MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    if (attrs == INVALID_FILE_ATTRIBUTES || !HeldByAnother(error)) {
      SetLastError(error);
      return false;
    }
    const std::wstring backup = TemporaryName(wideTarget, nameAt);
    if (ReplaceFileW(target, temp, backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
      DeleteFileW(backup.c_str());  // the old file; should its holder keep it, a later run does
      return true;
    }
    const DWORD replaceError = GetLastError();
    if (replaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
      // Half done: the old file went to the backup name, but the new one could not take the
      // target's (a scanner may hold it in its turn). Once more; failing that, the old file goes
      // back, and the next attempt starts afresh.
      if (MoveFileExW(temp, target, MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(backup.c_str());
        return true;
      }
      nameFreed = !MoveFileExW(backup.c_str(), target, MOVEFILE_WRITE_THROUGH);
    }
    // Both files keep their names (ERROR_UNABLE_TO_MOVE_REPLACEMENT with a backup name,
    // ERROR_UNABLE_TO_REMOVE_REPLACED) or the holder shares no deletion: still held.
    SetLastError(HeldByAnother(replaceError) || replaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
                         replaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 ||
                         replaceError == ERROR_UNABLE_TO_REMOVE_REPLACED
                     ? ERROR_SHARING_VIOLATION
                     : replaceError);
    return false;
  });
  if (moved) {
    created_ = false;
    return true;
  }
  const DWORD error = GetLastError();
  if (clearedFrom != INVALID_FILE_ATTRIBUTES &&
      GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesW(target, clearedFrom);
  // The target's name may have been left free (the old file could not come back from its backup
  // name, and the new one could not take it until the end): the new file must not be lost with
  // its temporary name, which a later run would clear away. A copy under the target's name needs
  // no renaming, which is what the holders refuse; failing that, the temporary file stays.
  if (nameFreed && GetFileAttributesW(target) == INVALID_FILE_ATTRIBUTES &&
      GetFileAttributesW(temp) != INVALID_FILE_ATTRIBUTES) {
    if (CopyFileW(temp, target, TRUE)) {
      DeleteFileW(temp);
      created_ = false;
      return true;
    }
    created_ = false;
  }
  return Fail(ProblemOf(error));
}

void TempFile::Discard() {
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
  handle_ = -1;
  if (created_) DeleteFileW(reinterpret_cast<const wchar_t*>(temp_.c_str()));
  created_ = false;
}

}  // namespace detail

// ---- Lock of a save ----------------------------------------------------------------------------

// The lock file is open for its holder alone, and goes when the holder closes it (or dies): any
// other saver meets a sharing violation, or, in the moment of its deletion, a denied access, and
// waits. A folder that takes no new files denies the access too, but then there is no lock file.
// A folder or a reparse point (a symbolic link, a junction) of the lock's name is no lock file:
// the name itself would be deleted on close, or what a link leads to; it is refused at once.
SaveLock::SaveLock(std::u16string_view target) {
  try {
    std::wstring wide;
    if (target.empty() || !WidePath(FileOf(target), wide)) {
      Fail(FileProblem::NotThere);
      return;
    }
    HANDLE h = INVALID_HANDLE_VALUE;
    RetryWhileHeld([&] {
      if (detail::Refused(FileRefusal::Lock)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
      }
      const DWORD attrs = AttributesOf(wide);
      if (attrs != INVALID_FILE_ATTRIBUTES &&
          (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        SetLastError(ERROR_BAD_FILE_TYPE);
        return false;
      }
      // Reading and deleting are all that a lock needs.
      h = CreateFileW(wide.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE |
                          FILE_FLAG_OPEN_REPARSE_POINT,
                      nullptr);
      if (h != INVALID_HANDLE_VALUE) return true;
      const DWORD error = GetLastError();
      SetLastError(error == ERROR_ACCESS_DENIED && AttributesOf(wide) == INVALID_FILE_ATTRIBUTES
                       ? ERROR_WRITE_PROTECT
                       : error);
      return false;
    });
    if (h == INVALID_HANDLE_VALUE) {
      // Denied while the file was there: another saver's, going away.
      const DWORD error = GetLastError();
      Fail(error == ERROR_ACCESS_DENIED ? FileProblem::Held : ProblemOf(error));
      return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(h);
    SetLastFileProblem(FileProblem::None);
  } catch (...) {
    Fail(FileProblem::Other);
  }
}

SaveLock::~SaveLock() {
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
}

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
    if (!WidePath(name, wide) || !WellFormedPath(name)) return Fail(FileProblem::NotThere);
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0 || length > kMaxPath) return Fail(FileProblem::NotThere);
    std::wstring full(length, L'\0');
    wchar_t* namePart = nullptr;
    const DWORD got = GetFullPathNameW(wide.c_str(), length, full.data(), &namePart);
    // No name: a folder.
    if (got == 0 || got >= length || namePart == nullptr) return Fail(FileProblem::NotThere);
    const std::wstring folder(full.data(), static_cast<std::size_t>(namePart - full.data()));
    if (!IsFolder(AttributesOf(folder))) return Fail(FileProblem::NotThere);
    full.resize(got);
    // Every refusal counts, not only a missing file, a denied access or a sharing violation: a
    // file that is still there must never be reported as deleted. A file that another program
    // holds without letting others delete it is waited for; a read-only one is not.
    const bool deleted = RetryWhileHeld([&] {
      if (detail::Refused(FileRefusal::Delete)) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return false;
      }
      if (DeleteFileW(full.c_str())) return true;
      const DWORD error = GetLastError();
      const DWORD attrs = AttributesOf(full);
      SetLastError(error == ERROR_ACCESS_DENIED && attrs != INVALID_FILE_ATTRIBUTES &&
                           (attrs & FILE_ATTRIBUTE_READONLY)
                       ? ERROR_FILE_READ_ONLY
                       : error);
      return false;
    });
    if (!deleted) return FailWithLastError();
    SetLastFileProblem(FileProblem::None);
    return true;
  } catch (...) {
    return Fail(FileProblem::Other);
  }
}

bool OverwriteWithLine(std::u16string_view path, std::string_view asciiLine) {
  try {
    std::wstring wide;
    if (!WidePath(path, wide)) return Fail(FileProblem::NotThere);
    HANDLE h = INVALID_HANDLE_VALUE;
    // The name itself is opened, not what a symbolic link or junction in its place leads to: that
    // could lie outside the folder, a file of anyone's that the user may write, which would be cut
    // to the line. A read-only file refuses the opening with "access denied", which no waiting
    // mends: it is not held.
    RetryWhileHeld([&] {
      h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (h != INVALID_HANDLE_VALUE) return true;
      const DWORD error = GetLastError();
      const DWORD attrs = AttributesOf(wide);
      SetLastError(error == ERROR_ACCESS_DENIED && attrs != INVALID_FILE_ATTRIBUTES &&
                           (attrs & FILE_ATTRIBUTE_READONLY)
                       ? ERROR_FILE_READ_ONLY
                       : error);
      return false;
    });
    if (h == INVALID_HANDLE_VALUE) return FailWithLastError();
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
      CloseHandle(h);
      return Fail(FileProblem::NotAFile);
    }
    unsigned char head[3] = {0, 0, 0};
    DWORD got = 0;
    bool ok = ReadFile(h, head, 3, &got, nullptr) != 0;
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
    ok = CloseHandle(h) != 0 && ok;
    SetLastFileProblem(ok ? FileProblem::None : FileProblem::Other);
    return ok;
  } catch (...) {
    return Fail(FileProblem::Other);
  }
}

namespace {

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
void SetFileToClearOnSignal(std::u16string_view, std::string_view, std::u16string_view) {}

}  // namespace MyFunc
