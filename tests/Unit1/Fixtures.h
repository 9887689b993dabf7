// Small helpers of the Unit1 tests: a temporary folder and whole-file reads and writes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

#include "MyFunc.h"

namespace fixtures {

// Gives a test a folder of its own and deletes it with its contents when the object goes out of
// scope.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the six X in place, hence the writable string; path_ takes the finished
    // name.
    std::string templ = (std::filesystem::temp_directory_path() / "tovrin-unit1-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same folder a second time.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // A path in the folder as the form's text.
  std::u16string U(const std::string& name) const {
    return MyFunc::Utf8ToUtf16((path_ / name).string());
  }

 private:
  std::filesystem::path path_;
};

inline std::optional<std::string> ReadBytes(const std::filesystem::path& p) {
  // A missing file gives nullopt, an empty one an empty string.
  if (!std::filesystem::is_regular_file(p)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  // Binary mode keeps line ends exactly as given.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

}  // namespace fixtures
