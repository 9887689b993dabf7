// Runs the built line tool the way the host does: the tool lies in a folder of its own together
// with the exchange file (and, from the second run on, its settings file); the host writes the
// exchange file, starts the tool with a switch, waits for it and reads the file back.
//
// The tool and an optional emulator come from the environment first, then from the build:
//   TOVRIN_E2E_TOOL      path of the tool to run (a native tovrin or a Windows tovrin.exe)
//   TOVRIN_E2E_EMULATOR  command that runs it, split at blanks (for example "wine"); empty: none
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct ToolSetup {
  std::filesystem::path tool;
  std::vector<std::string> emulator;  // empty: the tool is started directly
};

// The tool and emulator of this test run (environment first, then the values built in).
const ToolSetup& Setup();

// The settings file's name beside a tool of this file name: "tovrin.exe" and "tovrin" both
// keep their settings in "tovrin.dat".
std::string SettingsFileName(const std::filesystem::path& tool);

// A fresh temporary folder, removed with everything in it at the end of its life.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int exitCode = -1;  // the exit status; 128 + n when the process died of signal n
  std::string out;    // what it wrote to standard output
  std::string err;    // ... and to standard error
};

// Starts tool (through the emulator, if any) with args, from the working folder cwd, and waits.
RunResult Run(const std::filesystem::path& tool, const std::vector<std::string>& args,
              const std::filesystem::path& cwd);

// Whole-file helpers; ReadBytes gives nullopt when there is no such file.
std::optional<std::string> ReadBytes(const std::filesystem::path& p);
void WriteBytes(const std::filesystem::path& p, const std::string& bytes);

// The names in a folder, sorted.
std::vector<std::string> Listing(const std::filesystem::path& folder);

// A readable rendering of bytes for failure messages: printable ASCII as is, CR LF as "\r\n"
// followed by a line break, everything else as \xHH.
std::string Show(const std::string& bytes);

}  // namespace e2e
