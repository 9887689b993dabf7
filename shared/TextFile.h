// The text-file layer of unit MyFunc: reading a whole text file as lines in the encoding that its
// byte-order mark names (or the ANSI code page), and replacing a file with lines in UTF-8 with a
// mark or in the ANSI code page. The exchange file and the settings file both go through here.
#pragma once

#include <cstdint>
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
// missing file, a folder, a pipe or a device; the empty path).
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

// Replaces the file at path with the lines, each followed by CR LF: in UTF-8 preceded by the mark
// EF BB BF when utf8 is true, otherwise in the ANSI code page without a mark. The lines are
// written to a temporary file in the same folder, which is then moved over the target, so the
// target is either the complete new file or untouched. On failure the temporary file is removed
// and false is returned. On Windows a target that another program holds for a moment (a virus
// scanner, the search indexer) is retried for about a second before the move gives up.
bool WriteTextFile(std::u16string_view path, const std::vector<std::u16string>& lines, bool utf8,
                   Sync sync = Sync::No);
// The same for the first count lines of the vector (the exchange object's buffer may be longer).
bool WriteTextFile(std::u16string_view path, const std::vector<std::u16string>& lines,
                   std::size_t count, bool utf8, Sync sync = Sync::No);

// Overwrites the file in place, without a temporary file, with one line of ASCII text and CR LF,
// preceded by the UTF-8 mark when the file starts with one: for a file whose content must go when
// it can neither be replaced nor deleted (its folder refuses new files and deletions, but the file
// itself may be written). Not atomic, which is why it is meant for a few bytes. False when the
// file cannot be opened or written.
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

// ---- Ending by a signal (POSIX; nothing elsewhere)
// -------------------------------------------------

// For programs, not for the library: installs the handlers that end the process cleanly. SIGXFSZ
// is ignored, so that a write beyond the file-size limit fails as an error instead of ending the
// process in the middle of it. SIGTERM, SIGINT and SIGHUP remove the temporary file of a
// replacement that is being written, dispose of the file named by SetFileToClearOnSignal (deleted,
// or else overwritten in place as by OverwriteWithLine), and end the process by the same signal.
// They are held back from this call until the first SetFileToClearOnSignal, so that one that
// comes before the run knows its file is handled as soon as it does. (A signal that the process
// was started with ignored stays ignored.)
void EndCleanlyOnSignals();
// The file that a run must not leave behind as it is when a signal ends it, and the line that
// stands in for it when it cannot be deleted; an empty path: none. The path is converted here, so
// that the handler needs no memory of its own.
void SetFileToClearOnSignal(std::u16string_view path, std::string_view asciiLine);

// ---- Encodings (exposed for tests and tools) ----------------------------------------------------

// Decoding never fails: what is invalid in the encoding becomes U+FFFD (see TextFile.cpp for
// the exact rule); encoding into the ANSI code page writes "?" for what it cannot represent.
std::u16string DecodeText(std::string_view bytes, TextEncoding encoding);
std::string EncodeAnsi(std::u16string_view text);
std::string EncodeUtf8(std::u16string_view text);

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
// retries of a held file on Windows included); Delete, EraseFile's deletion; Sync, WriteTextFile's
// bringing the data to the disk with Sync::Yes (asked right before it, within the Flush step).
enum class FileRefusal { Read, Delete, Sync };
using FileRefusalHook = bool (*)(FileRefusal what);
void SetFileRefusalHookForTesting(FileRefusalHook hook);

}  // namespace MyFunc
