// The text-file layer of unit MyFunc: reading a whole text file as lines in the encoding that its
// byte-order mark names (or the ANSI code page), and replacing a file with lines in UTF-8 with a
// mark or in the ANSI code page. The exchange file and the settings file both go through here.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace MyFunc {

// How a file was read: the byte-order mark that it started with, or none (the ANSI code page).
enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// What a read found, told to a sink before the first line.
struct TextFileInfo {
  TextEncoding encoding = TextEncoding::Ansi;
  std::uint64_t bytes = 0;  // the size of the file, the mark included
  std::size_t lines = 0;    // the number of lines that follow
};

// One line of a file, valid only during the call that hands it over. A line of a UTF-8 or ANSI
// file that is all ASCII comes as its bytes, which are its text one unit each (exchange files are
// mostly such lines, and a reader of numbers takes them as they are); every other line comes
// decoded to UTF-16.
class TextLine {
 public:
  static TextLine Ascii(std::string_view bytes) { return TextLine(bytes, {}, true); }
  static TextLine Utf16(std::u16string_view units) { return TextLine({}, units, false); }

  bool IsAscii() const { return ascii_; }
  std::string_view AsciiBytes() const { return bytes_; }  // when IsAscii()
  std::u16string_view Units() const { return units_; }    // when !IsAscii()
  // The text as UTF-16 either way: an ASCII line widened into scratch.
  std::u16string_view Text(std::u16string& scratch) const;

 private:
  TextLine(std::string_view bytes, std::u16string_view units, bool ascii)
      : bytes_(bytes), units_(units), ascii_(ascii) {}
  std::string_view bytes_;
  std::u16string_view units_;
  bool ascii_;
};

// Receives the lines of a file from ReadTextFileLines, and beforehand what was read (the
// encoding, the size, the number of lines), so that what is built from them can be sized once
// instead of growing line by line.
class TextLineSink {
 public:
  virtual ~TextLineSink() = default;
  // Called once, after the whole file has been read and before the first line.
  virtual void Begin(const TextFileInfo& info) { (void)info; }
  // Every line, in file order.
  virtual void Line(const TextLine& line) = 0;
};

// Reads the whole file and hands every line, in file order, to sink. Lines end at CR LF, at a
// lone CR and at a lone LF; a break at the very end adds no empty line. The mark is not part of
// the text. Returns false, without calling the sink, when the file cannot be opened or read (a
// missing file, a folder, a pipe or a device; the empty path). Only a regular file is read: a pipe,
// device or socket (or a link to one) is neither opened for long nor waited on, and counts as a
// file that is there but cannot be read (FileProblem::NotAFile), never as no file at all.
// Lines are decoded one at a time, and the part of the file already handed over is given back to
// the system as reading goes on, so that what the caller builds from the lines takes the place of
// the file in memory.
bool ReadTextFileLines(std::u16string_view path, TextLineSink& sink);

// The same, handing every line as UTF-16 to onLine (the view is valid only during the call);
// encoding is the one read, Ansi when the file could not be read.
bool ReadTextFileLines(std::u16string_view path, TextEncoding& encoding,
                       const std::function<void(std::u16string_view line)>& onLine);

// The same, collecting the lines (lines is emptied first).
bool ReadTextFile(std::u16string_view path, TextEncoding& encoding,
                  std::vector<std::u16string>& lines);

// Whether WriteTextFile brings the data to the disk before the move. No: the move alone makes the
// replacement atomic for every reader and after a crash of the process; a power cut right after it
// may still leave an empty or partial file, as the system writes the data later. Yes: the data are
// flushed before the move and the folder after it (POSIX: fsync of both; Windows: FlushFileBuffers
// and a move written through), so that a power cut leaves the old or the new file. The flush costs
// a disk write on every call.
enum class Sync { No, Yes };

// What WriteTextFile does with a target that is marked read-only (Windows: the attribute; POSIX: no
// write permission bit at all).
enum class ReadOnlyMark {
  // The user's word that the file must not change (a settings file copied from a CD, or marked on
  // purpose): it is not replaced, at once (FileProblem::ReadOnly), whoever could replace it.
  Respect,
  // A scratch file that belongs to another program's exchange with us, whose mark says nothing to
  // its owner (the host's exchange file): the mark is cleared, and the file replaced by one that
  // its owner may read and write.
  Clear,
};

// Replaces the file at path with the lines, each followed by CR LF: in UTF-8 preceded by the mark
// EF BB BF when utf8 is true, otherwise in the ANSI code page without a mark. The lines are
// written to a temporary file in the same folder, which is then moved over the target, so the
// target is either the complete new file or untouched. On failure the temporary file is removed
// and false is returned (LastFileProblem says why). A target marked read-only is not replaced, or
// its mark cleared first, as readOnly says. On Windows a target that another program holds (a
// virus scanner, the search indexer) is retried until the held-file deadline; where it is held
// open with delete sharing, ReplaceFileW takes its name over.
bool WriteTextFile(std::u16string_view path, const std::vector<std::u16string>& lines, bool utf8,
                   Sync sync = Sync::No, ReadOnlyMark readOnly = ReadOnlyMark::Respect);
// The same for the first count lines of the vector (the exchange object's buffer may be longer).
bool WriteTextFile(std::u16string_view path, const std::vector<std::u16string>& lines,
                   std::size_t count, bool utf8, Sync sync = Sync::No,
                   ReadOnlyMark readOnly = ReadOnlyMark::Respect);

// ---- Why a file operation failed ----------------------------------------------------------------

// What the last failed read, write, deletion or lock of this thread ran into (like errno): set by
// every function of this layer that returns false, None after one that succeeded.
enum class FileProblem {
  None,
  NotThere,  // no file at the path (nothing, or a folder in its place), or no folder
  Held,      // another program held it until the held-file deadline (Windows sharing and locks)
  ReadOnly,  // the file is marked read-only
  Denied,    // access refused: no permission, or a protected folder (Controlled Folder Access)
  NotAFile,  // something that is no file stands there: a pipe, a device, a socket (or a link to
             // one), or a link or folder where the layer follows none (see OverwriteWithLine,
             // SaveLock)
  Other,     // anything else: a full disk, an error of the device, no memory
};
FileProblem LastFileProblem();
void SetLastFileProblem(FileProblem problem);

// ---- Waiting for a file that another program holds --------------------------------------------

// Other programs open fresh files for a moment: virus scanners, the search indexer, sync and
// backup clients. On Windows their sharing modes then refuse a read, a replacement or a deletion,
// which is tried again with growing pauses until a deadline. By default each call has a deadline
// of its own, kDefaultHeldWait after it starts; a program that wants one limit for its whole run
// sets it here, for every call of every thread. Past the deadline a call still makes one attempt.
// POSIX has no such holds: only SaveLock waits there.
using FileClock = std::chrono::steady_clock;
inline constexpr std::chrono::milliseconds kDefaultHeldWait{1000};
void SetHeldFileDeadline(FileClock::time_point deadline);
void ClearHeldFileDeadline();
// The deadline for a call that starts now: the one set, or now + kDefaultHeldWait.
FileClock::time_point HeldFileDeadline();

// Serialises the saves of one file among processes, so that two programs that each read the file,
// change their part and write it back (a dialog and a line run at the same moment) never undo
// each other: a lock file beside the target, "<name>.lock", which exists only while a saver holds
// it (Windows: open for its holder alone and removed when closed, also when the holder dies;
// POSIX: flock'ed and removed by its holder). The constructor waits for another holder until the
// held-file deadline. The lock file is only opened for reading (a lock needs no more), so that a
// lock file left by a saver of another user (a folder shared by several users, a process killed
// before it could remove it) does not stop every save after it.
class SaveLock {
 public:
  explicit SaveLock(std::u16string_view target);
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  ~SaveLock();
  // False when the lock could not be taken (LastFileProblem says why: Held while another saver
  // kept it; Denied where the folder takes no new files, or a lock file of another user may not
  // be opened; NotAFile where a folder, a link or anything else but a file stands in its place,
  // which no waiting mends).
  bool Locked() const { return handle_ != -1; }
  // The lock file of a target, for a message that tells the user what stands in the way.
  static std::u16string FileOf(std::u16string_view target) {
    return std::u16string(target) + u".lock";
  }

 private:
  std::intptr_t handle_ = -1;
  std::string native_;  // POSIX: the lock file's path as the system takes it
};

// ---- Long paths (Windows) -----------------------------------------------------------------------

// The file functions of Windows take at most MAX_PATH - 1 units of path, fewer for some (248 for a
// folder), unless the path is given in the extended form "\\?\C:\..." or
// "\\?\UNC\server\share\...", which they pass on without parsing. This turns a full, normalised
// path ("C:\a\b", "\\server\s\b") into that form; a path already in it, or one of another kind,
// comes back as it is. The Windows half of the layer uses it for every path that needs it
// (kLongPathFrom units and more), after making the path full; it is here so that it can be tested
// on every machine.
inline constexpr std::size_t kLongPathFrom = 248;
std::u16string ExtendedLengthPath(std::u16string_view fullPath);

// Overwrites the file in place, without a temporary file, with one line of ASCII text and CR LF,
// preceded by the UTF-8 mark when the file starts with one: for a file whose content must go when
// it can neither be replaced nor deleted (its folder refuses new files and deletions, but the file
// itself may be written). Not atomic, which is why it is meant for a few bytes. A symbolic link (or
// on Windows any reparse point) in the file's place is not followed: what it leads to may lie
// outside the folder, and is not ours to cut (FileProblem::NotAFile). False when the file cannot be
// opened or written.
bool OverwriteWithLine(std::u16string_view path, std::string_view asciiLine);

// True when both paths name the same file: the same file of the system (device and inode on POSIX,
// volume and file index on Windows, so links and other spellings count), or the same path (on
// Windows ignoring case) when either does not exist.
bool SameFile(std::u16string_view a, std::u16string_view b);

// Removes the temporary files that WriteTextFile left in the folder (a path ending in its
// separator) when its process died while writing, as a process killed outright does. Only files of
// the layer's own naming ("tovrin-<process>-<n>.tmp") that are at least kLeftoverAge old, and never
// one that a writer still holds: a writer keeps its temporary file locked (POSIX) or open for
// itself alone (Windows) until it has been moved, and such a file is skipped. The age covers what
// locks cannot: a writer on another machine sharing the folder, and the moment between closing
// and moving on Windows. Returns the number of files removed.
inline constexpr int kLeftoverAgeSeconds = 600;
int RemoveLeftoverTemporaryFiles(std::u16string_view folder);

// ---- Paths of the system (POSIX)
// ------------------------------------------------------------------

// A POSIX path is bytes, usually but not always UTF-8 (a folder from an old archive may be named in
// CP932). These map such a path onto UTF-16 and back without loss: valid UTF-8 decodes as usual,
// and each byte that is not part of valid UTF-8 becomes one of the lone low surrogates
// U+DC80 ... U+DCFF, which no valid UTF-8 yields and which turns back into that byte. So every byte
// path comes back as the same bytes and names the same file. Texts inside files are not paths and
// are decoded as before (invalid UTF-8 as U+FFFD).
std::u16string PathFromBytes(std::string_view bytes);
// False for a path that no byte path gives: one with a NUL or with a lone surrogate other than
// U+DC80 ... U+DCFF.
bool PathToBytes(std::u16string_view path, std::string& bytes);

// Every program's one way between a path as text and a path of std::filesystem: on Windows the
// UTF-16 units as they are, elsewhere the bytes of PathToBytes, so that a folder whose name is no
// UTF-8 is named as it is (std::filesystem would convert from UTF-16 itself, and throw on the
// escapes that stand for such bytes). A path that no byte path gives (a NUL in it) becomes the
// empty path, which names nothing.
std::filesystem::path FsPath(std::u16string_view path);
std::u16string PathText(const std::filesystem::path& path);
// A path for a message in UTF-8: on Windows its text; elsewhere its bytes as they are, as other
// programs print file names (a name that is no UTF-8 shows as the terminal shows such bytes).
std::string PathForDisplay(std::u16string_view path);

// ---- Ending by a signal (POSIX; nothing elsewhere)
// -------------------------------------------------

// For programs, not for the library: installs the handlers that end the process cleanly. SIGXFSZ
// is ignored, so that a write beyond the file-size limit fails as an error instead of ending the
// process in the middle of it. SIGTERM, SIGINT and SIGHUP remove the temporary file of a
// replacement that is being written and a SaveLock's lock file, dispose of the file named by
// SetFileToClearOnSignal (deleted, or else overwritten in place as by OverwriteWithLine), and end
// the process by the same signal.
// They are held back from this call until the first SetFileToClearOnSignal, so that one that
// comes before the run knows its file is handled as soon as it does. (A signal that the process
// was started with ignored stays ignored.)
void EndCleanlyOnSignals();
// The file that a run must not leave behind as it is when a signal ends it, and the line that
// stands in for it when it cannot be deleted; an empty path: none. The path is converted here, so
// that the handler needs no memory of its own.
// committedBy names the file whose replacement commits the run (a tool's settings file that stores
// what the drawing in path counts on): from the moment WriteTextFile has moved it into place, in
// the same step with the signals held back, path is no longer disposed of, so that no signal can
// take away what the file just stored already counts on. Empty: path stays until called again.
void SetFileToClearOnSignal(std::u16string_view path, std::string_view asciiLine,
                            std::u16string_view committedBy = {});

// ---- Encodings
// ------------------------------------------------------------------------------------

// The code pages the layer converts: the ANSI code page of files without a mark (the system's on
// Windows, the one chosen at build time elsewhere), and code page 932 (Shift_JIS as Windows has
// it) whatever the machine's own is, in which the host reads and writes its own files.
enum class CodePage { Ansi, Cp932 };

// Decoding never fails: what is invalid in the encoding becomes U+FFFD (see TextFile.cpp for
// the exact rule); encoding into a code page writes "?" for what it cannot represent.
std::u16string DecodeText(std::string_view bytes, TextEncoding encoding);
std::u16string DecodeCodePage(std::string_view bytes, CodePage page);
std::string EncodeAnsi(std::u16string_view text);
std::string EncodeCodePage(std::u16string_view text, CodePage page);
std::string EncodeUtf8(std::u16string_view text);

// The strict forms, for what must be refused rather than repaired (a file an author hands the
// host): the whole text or false, with `bad` the index of the first byte (decoding) or UTF-16
// unit (encoding) that fails. Strict encoding also refuses a character without a form of its own,
// one that the code page gives back as another character (as some tables do for the wave dash),
// since the reader would see another text than the writer meant.
bool DecodeCodePageStrict(std::string_view bytes, CodePage page, std::u16string& text,
                          std::size_t& bad);
bool EncodeCodePageStrict(std::u16string_view text, CodePage page, std::string& bytes,
                          std::size_t& bad);
bool DecodeUtf8Strict(std::string_view bytes, std::u16string& text, std::size_t& bad);
// The valid UTF-8 sequence at the start of bytes: its length (1 ... 4 bytes) and its code point in
// cp, or 0 when none starts there (the rules of the decoding: no overlong forms, no surrogates,
// nothing above U+10FFFF). For callers that must refuse invalid UTF-8 rather than replace it.
int Utf8SequenceAt(std::string_view bytes, std::uint32_t& cp);

// ---- Test seam: file-operation faults -----------------------------------------------------------

// The steps of WriteTextFile that can fail. A test sets a hook that answers true for the step
// that shall fail; the layer then behaves exactly as if the operating system had refused it.
// Open: creating the temporary file. Write: each hand-over of buffered bytes (some 64 KiB;
// the last one comes even when nothing is left). Flush: closing the temporary file, which
// hands the rest to the system (after bringing it to the disk with Sync::Yes). Move: moving it
// over the target. The hook is asked once per step and call, right before the system call it
// stands for (and before each retry of a move on Windows, which only a held target causes).
enum class FileStep { Open, Write, Flush, Move };
using FileFaultHook = bool (*)(FileStep step);
void SetFileFaultHookForTesting(FileFaultHook hook);

// The same for the other file operations: Read, each attempt to open and read a whole file (the
// retries of a held file on Windows included), refused as access is (FileProblem::Denied); Delete,
// EraseFile's deletion; Sync, WriteTextFile's bringing the data to the disk with Sync::Yes (asked
// right before it, within the Flush step); Lock, each attempt of SaveLock, refused as if another
// saver held the lock.
enum class FileRefusal { Read, Delete, Sync, Lock };
using FileRefusalHook = bool (*)(FileRefusal what);
void SetFileRefusalHookForTesting(FileRefusalHook hook);

}  // namespace MyFunc
