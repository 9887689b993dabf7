/*
 * Sorts a program's arguments into options and positional words by a table that the caller
 * supplies, and holds the number, file and output helpers around that. Arguments comes first,
 * Parse matches its strings against the table, and Has and Value then answer from the result. That
 * result points into the table, so the table must outlive it. Failures come back as a reason, an
 * empty optional or false, and the caller decides what to print.
 */
#include "CommandLine.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "DoubleRounding.h"
#include "MyFunc.h"
#include "TextFile.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cwchar>
#endif

namespace Cli {

namespace {

// The names of an option: "--out,-o" is "--out" and "-o".
bool Named(const TOption& o, std::string_view arg) {
  // Compares whole names only: for "--out,-o" the first pass tests "--out", the second "-o", and
  // "--ou" matches neither.
  std::string_view names = o.name;
  for (;;) {
    const std::size_t comma = names.find(',');
    if (names.substr(0, comma) == arg) return true;
    if (comma == std::string_view::npos) return false;
    names.remove_prefix(comma + 1);
  }
}

std::string_view MainName(const TOption& o) {
  return o.name.substr(0, o.name.find(','));
}

}  // namespace

// Takes the main name, the one before the first comma: for "--out,-o", Has("-o") is false even if
// the user typed -o.
bool TParsed::Has(std::string_view name) const {
  for (const TGiven& g : options)
    if (MainName(*g.option) == name) return true;
  return false;
}

// The last occurrence wins. An option that takes no value yields an empty string, which differs
// from the empty optional of an option not given.
std::optional<std::string> TParsed::Value(std::string_view name) const {
  std::optional<std::string> v;
  for (const TGiven& g : options)
    if (MainName(*g.option) == name) v = g.value;
  return v;
}

Expected<TParsed> Parse(std::span<const TOption> table, const std::vector<std::string>& args) {
  TParsed parsed;
  bool onlyPositional = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" and an empty argument count as positional. A negative number such as "-5" is
    // looked up as an option unless it follows "--" or is an option's value.
    if (onlyPositional || a.size() < 2 || a[0] != '-') {
      parsed.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      onlyPositional = true;
      continue;
    }
    const TOption* option = nullptr;
    for (const TOption& o : table)
      if (Named(o, a)) option = &o;
    if (!option) return Reason("unknown option " + a);
    // Has compares main names, so "--out a -o b" counts as given twice.
    if (!option->repeats && parsed.Has(MainName(*option)))
      return Reason(std::string(MainName(*option)) + " is given twice");
    std::string value;
    // A non-empty value text in the table marks an option that takes a value. The next argument is
    // consumed whatever it looks like, even with a leading dash; "--out=x" is not split.
    if (!option->value.empty()) {
      if (i + 1 >= args.size())
        return Reason(std::string(MainName(*option)) + " takes " + std::string(option->value));
      value = args[++i];
    }
    parsed.options.push_back({option, std::move(value)});
  }
  return parsed;
}

std::string Help(std::span<const TOption> table, std::size_t indent, std::size_t column) {
  std::string out;
  for (const TOption& o : table) {
    std::string head(indent, ' ');
    std::string_view names = o.name;
    for (bool first = true;; first = false) {
      const std::size_t comma = names.find(',');
      if (!first) head += ", ";
      head += names.substr(0, comma);
      if (comma == std::string_view::npos) break;
      names.remove_prefix(comma + 1);
    }
    if (!o.value.empty()) head += " " + std::string(o.value);
    std::string_view help = o.help;
    const std::string pad(column, ' ');
    // At least one blank must separate names and help: with column 20, a head of 19 characters
    // shares the line and one of 20 gets its own.
    if (head.size() + 1 > column) {
      out += head + "\n";
      head = pad;
    } else {
      head.resize(column, ' ');
    }
    for (bool first = true;; first = false) {
      const std::size_t nl = help.find('\n');
      out += (first ? head : pad) + std::string(help.substr(0, nl)) + "\n";
      if (nl == std::string_view::npos) break;
      help.remove_prefix(nl + 1);
    }
  }
  return out;
}

std::optional<std::vector<double>> Numbers(std::string_view text, std::size_t count) {
  std::vector<double> out;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    double v = 0;
    const auto [end, ec] =
        MyFunc::detail::DoubleFromChars(part.data(), part.data() + part.size(), v);
    // The number must fill its whole part, so "1,,3" and "1,2," fail, as does an empty text
    // whatever the count.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    out.push_back(v);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (out.size() != count) return std::nullopt;
  return out;
}

std::optional<int32_t> Integer(std::string_view text) {
  int32_t v = 0;
  // from_chars accepts neither leading blanks nor a plus sign, and reports 2147483648 as out of
  // range.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

#ifdef _WIN32
std::vector<std::string> Arguments(int argc, wchar_t** argv) {
  // The output goes out as bytes: UTF-8, which the console shows when told so, and no CR added.
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(MyFunc::Utf16ToUtf8(std::u16string(argv[i], argv[i] + std::wcslen(argv[i]))));
  return args;
}

std::u16string PathArgument(const std::string& arg) {
  return MyFunc::Utf8ToUtf16(arg);  // it came in UTF-16 and is valid UTF-8
}
#else
std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::u16string PathArgument(const std::string& arg) {
  return MyFunc::PathFromBytes(arg);
}
#endif

std::optional<std::string> ReadBytes(const std::filesystem::path& path) {
  std::error_code ec;
  // Some systems let a stream open a folder, so that is ruled out first. An empty file gives an
  // empty string, not an empty optional.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so a write that fails only then still shows in the
  // returned state.
  out.close();
  return static_cast<bool>(out);
}

bool TempFolder::Make(std::string_view prefix) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return false;
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path p =
        base / (std::string(prefix) + std::to_string(random()) + std::to_string(attempt));
    // create_directory fails for a folder that is there: no two runs share one.
    if (std::filesystem::create_directory(p, ec) && !ec) {
      // Set only once the folder is created, so the destructor never removes one that this object
      // did not make.
      path_ = p;
      return true;
    }
  }
  return false;
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void Print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void PrintError(std::string_view text) {
  // Flushing stdout first keeps the two streams in order when both go to the same place.
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace Cli
