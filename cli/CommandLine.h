// What tovrin-host and tovrin-picture share at the command line: a table of options that drives
// both the parser and the help text, the arguments in UTF-8 on every system with paths taken
// without loss, numbers as the options write them, and whole files as bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Expected.h"

namespace Cli {

// One option of a command. An option with a value placeholder takes the next argument.
struct TOption {
  std::string_view name;   // "--point"; a short alias after a comma: "--out,-o"
  std::string_view value;  // the placeholder of its value ("X,Y"); empty for a flag
  std::string_view help;   // what it does; lines after the first are indented with it
  bool repeats = false;    // may be given more than once
};

// The options given, in order, and the other arguments.
struct TParsed {
  struct TGiven {
    const TOption* option;
    std::string value;
  };
  std::vector<TGiven> options;
  std::vector<std::string> positional;

  bool Has(std::string_view name) const;
  // The value of the last occurrence of the option.
  std::optional<std::string> Value(std::string_view name) const;
};

// Parses the arguments by the table: an unknown option, a missing value, or an option that does
// not repeat given twice is a reason. "-" alone and everything after "--" are positional.
Expected<TParsed> Parse(std::span<const TOption> table, const std::vector<std::string>& args);

// The table as help text: the option and its placeholder, then its help, aligned at `column`.
std::string Help(std::span<const TOption> table, std::size_t indent = 4, std::size_t column = 27);

// Numbers separated by commas, exactly `count` of them, read as the library reads its numbers
// ("." the only separator); none for anything else.
std::optional<std::vector<double>> Numbers(std::string_view text, std::size_t count);
// A whole number in decimal; none for anything else.
std::optional<int32_t> Integer(std::string_view text);

// The arguments of main (after the program's name) in UTF-8, and a path given as one of them as
// the library's UTF-16: on Windows the arguments come from the UTF-16 command line, so any name
// survives; elsewhere an argument is the path's bytes, kept as they are.
#ifdef _WIN32
std::vector<std::string> Arguments(int argc, wchar_t** argv);
#else
std::vector<std::string> Arguments(int argc, char** argv);
#endif
std::u16string PathArgument(const std::string& arg);

// A whole file's bytes; none when it is no regular file or cannot be read.
std::optional<std::string> ReadBytes(const std::filesystem::path& path);
// Replaces the file with the bytes; false when that fails.
bool WriteBytes(const std::filesystem::path& path, std::string_view bytes);

// The command itself, which each program defines: its arguments (after the program's name) in
// UTF-8; it returns the exit status. The entry point (Main.cpp, the library tovrin_cli_main)
// calls it.
int Main(const std::vector<std::string>& args);

// A new folder in the system's temporary folder, removed with everything in it when the object
// goes (also when an early return leaves the function that made it).
class TempFolder {
 public:
  // Makes the folder; false, with no folder, when that fails.
  bool Make(std::string_view prefix);
  TempFolder() = default;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Standard output and standard error as bytes (UTF-8), without a line-end translation.
void Print(std::string_view text);
void PrintError(std::string_view text);

}  // namespace Cli
