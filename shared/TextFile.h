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

// Reads the whole file and hands every line, in file order, to onLine. Lines end at CR LF, at a
// lone CR and at a lone LF; a break at the very end adds no empty line. The mark is not part of
// the text. Returns false, without calling onLine, when the file cannot be opened or read (a
// folder, a pipe or a device is not read either); encoding is then Ansi.
// The view passed to onLine is valid only during the call. Lines are decoded one at a time, and
// the part of the file already handed over is given back to the system as reading goes on, so
// that what the caller builds from the lines takes the place of the file in memory.
bool ReadTextFileLines(std::u16string_view path, TextEncoding& encoding,
                       const std::function<void(std::u16string_view line)>& onLine);

// Receives the lines of a file from ReadTextFileLines below, and beforehand how many there are,
// so that what is built from them can be sized once instead of growing line by line.
class TextLineSink {
 public:
  virtual ~TextLineSink() = default;
  // Called once, after the whole file has been read and before the first line: the number of
  // lines that follow (each of them comes either to AsciiLine, which takes it, or to Line).
  virtual void Begin(std::size_t lineCount) { (void)lineCount; }
  // Offered first, for a line of a UTF-8 or ANSI file that is all ASCII, so that its bytes are its
  // text (one unit each): true when the sink has taken the line, which then does not come to
  // Line. Exchange files are mostly such lines, and a sink that reads them as bytes spares their
  // widening. The view is valid only during the call.
  virtual bool AsciiLine(std::string_view line) {
    (void)line;
    return false;
  }
  // Every line in file order that AsciiLine did not take, as for onLine above; the view is valid
  // only during the call.
  virtual void Line(std::u16string_view line) = 0;
};

// The same as the function above, handing the lines to sink.
bool ReadTextFileLines(std::u16string_view path, TextEncoding& encoding, TextLineSink& sink);

// The same, collecting the lines (lines is emptied first).
bool ReadTextFile(std::u16string_view path, TextEncoding& encoding,
                  std::vector<std::u16string>& lines);

// Replaces the file at path with the lines, each followed by CR LF: in UTF-8 preceded by the mark
// EF BB BF when utf8 is true, otherwise in the ANSI code page without a mark. The lines are
// written to a temporary file in the same folder, which is then moved over the target, so the
// target is either the complete new file or untouched. On failure the temporary file is removed
// and false is returned.
bool WriteTextFile(std::u16string_view path, const std::vector<std::u16string>& lines, bool utf8);
// The same for the first count lines of the vector (the exchange object's buffer may be longer).
bool WriteTextFile(std::u16string_view path, const std::vector<std::u16string>& lines,
                   std::size_t count, bool utf8);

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
// hands the rest to the system. Move: moving it over the target. The hook is asked once per
// step and call, right before the system call it stands for.
enum class FileStep { Open, Write, Flush, Move };
using FileFaultHook = bool (*)(FileStep step);
void SetFileFaultHookForTesting(FileFaultHook hook);

}  // namespace MyFunc
