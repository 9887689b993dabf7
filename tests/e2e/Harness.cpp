#include "Harness.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace fs = std::filesystem;

const ToolSetup& Setup() {
  static const ToolSetup setup = [] {
    ToolSetup s;
    const char* tool = std::getenv("TOVRIN_E2E_TOOL");
    s.tool = (tool && *tool) ? tool : TOVRIN_E2E_TOOL;
    const char* emu = std::getenv("TOVRIN_E2E_EMULATOR");
    std::istringstream words((emu && *emu) ? emu : TOVRIN_E2E_EMULATOR);
    for (std::string w; words >> w;) s.emulator.push_back(w);
    return s;
  }();
  return setup;
}

std::string SettingsFileName(const fs::path& tool) {
  return tool.filename().replace_extension(".dat").string();
}

TempFolder::TempFolder() {
  std::string templ = (fs::temp_directory_path() / "tovrin-e2e-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

namespace {

RunResult RunOnce(const fs::path& tool, const std::vector<std::string>& args, const fs::path& cwd) {
  std::vector<std::string> argv = Setup().emulator;
  argv.push_back(tool.string());
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  // Output goes to files outside the tool's folder, so that it cannot disturb the listing.
  TempFolder capture;
  const fs::path outFile = capture.path() / "stdout";
  const fs::path errFile = capture.path() / "stderr";

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0) {
      _exit(125);
    }
    execvp(cargv[0], cargv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  RunResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadBytes(outFile).value_or("");
  r.err = ReadBytes(errFile).value_or("");
  return r;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    files[e.path().filename().string()] = ReadBytes(e.path()).value_or("(not a file)");
  return files;
}

}  // namespace

RunResult Run(const fs::path& tool, const std::vector<std::string>& args, const fs::path& cwd) {
  if (Setup().emulator.empty()) return RunOnce(tool, args, cwd);
  // Wine now and then ends a start with status 1 before the program has run: nothing written,
  // not a byte of the tool's folder changed (seen twice in about 18,000 starts; a build of the
  // tool that logged each of its own ways to end logged none of them in the failure it caught). A
  // line run of ours never ends like that: one that fails takes the host's file away. Such a start
  // is made once more, and the log says so; a tool that really ended so would do it again.
  const fs::path folder = tool.parent_path();
  const std::map<std::string, std::string> before = Contents(folder);
  RunResult r = RunOnce(tool, args, cwd);
  if (r.exitCode == 1 && r.out.empty() && Contents(folder) == before) {
    std::fprintf(stderr, "e2e: the emulator ended %s with status 1 before it ran; started again\n",
                 tool.filename().string().c_str());
    r = RunOnce(tool, args, cwd);
  }
  return r;
}

std::optional<std::string> ReadBytes(const fs::path& p) {
  if (!fs::is_regular_file(p)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Show(const std::string& bytes) {
  std::string s;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      s += "\\r\\n\n";
      ++i;
    } else if (c >= 0x20 && c < 0x7F && c != '\\') {
      s += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      s += buf;
    }
  }
  return s;
}

}  // namespace e2e
