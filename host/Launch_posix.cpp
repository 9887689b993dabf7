// Running a batch file as the host does, on a system other than Windows: through Wine's cmd, or,
// with --native, through the batch interpreter (Batch.cpp) and the native build of the tool.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <locale.h>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Host.h"
#include "MyFunc.h"
#include "TextFile.h"

namespace Host {

namespace {

namespace fs = std::filesystem;

std::string Bytes(std::u16string_view path) {
  std::string b;
  if (!MyFunc::PathToBytes(path, b)) b = MyFunc::Utf16ToUtf8(path);
  return b;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A program found on the PATH, as a shell would find it.
std::string OnPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  if (!path) return "";
  std::string all = path;
  for (std::size_t from = 0;;) {
    const std::size_t colon = all.find(':', from);
    std::string dir =
        all.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string::npos) return "";
    from = colon + 1;
  }
}

struct Started {
  int status = -1;  // the exit status; 128 + n after signal n
  bool timedOut = false;
  std::string failure;
};

// Starts argv[0] (found on the PATH) from cwd with extra environment settings, its output into
// `output`, and waits (at most `timeout` seconds when that is not 0).
Started Spawn(const std::vector<std::string>& argv, const std::string& cwd,
              const std::vector<std::pair<std::string, std::string>>& env, double timeout,
              std::string& output) {
  Started s;
  char folder[] = "/tmp/tovrin-host-XXXXXX";
  if (!mkdtemp(folder)) {
    s.failure = "cannot make a temporary folder";
    return s;
  }
  // Output through a file, not a pipe: Wine's background processes would inherit a pipe and keep
  // it open long after the run.
  const std::string outFile = std::string(folder) + "/output";
  std::vector<char*> cargv;
  std::vector<std::string> copy = argv;
  for (std::string& a : copy) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    s.failure = "cannot start a process";
    rmdir(folder);
    return s;
  }
  if (pid == 0) {
    setpgid(0, 0);  // its own process group, so that a time-out ends what it started too
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || dup2(in, 0) < 0 ||
        chdir(cwd.c_str()) != 0)
      _exit(125);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    execvp(cargv[0], cargv.data());
    _exit(127);
  }
  const auto begin = std::chrono::steady_clock::now();
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (timeout > 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() > timeout) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      s.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  s.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  output += ReadAll(outFile);
  unlink(outFile.c_str());
  rmdir(folder);
  if (s.status == 125) s.failure = "cannot set up the process (its working folder " + cwd + ")";
  if (s.status == 127) s.failure = "cannot start " + argv[0];
  return s;
}

struct NativeContext {
  double timeout = 0;
  bool timedOut = false;
};

int ExecNative(const std::u16string& program, const std::vector<std::u16string>& args,
               const std::u16string& cwd, std::string& output, std::string& failure,
               void* context) {
  auto& ctx = *static_cast<NativeContext*>(context);
  std::vector<std::string> argv{Bytes(program)};
  for (const auto& a : args) argv.push_back(MyFunc::Utf16ToUtf8(a));
  const Started s = Spawn(argv, Bytes(cwd), {}, ctx.timeout, output);
  if (s.timedOut) {
    ctx.timedOut = true;
    failure = "the tool did not end within the time-out";
    return -1;
  }
  if (!s.failure.empty()) {
    failure = s.failure;
    return -1;
  }
  return s.status;
}

// The path of a file of this machine as a program under Wine sees it: Wine's drive Z: is the
// root of the file system.
std::u16string WinePath(const std::u16string& path) {
  std::u16string p = MyFunc::PathText(fs::absolute(MyFunc::FsPath(path)).lexically_normal());
  for (char16_t& c : p)
    if (c == u'/') c = u'\\';
  return u"Z:" + p;
}

bool LocaleExists(const char* name) {
  const locale_t l = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
  if (l == static_cast<locale_t>(0)) return false;
  freelocale(l);
  return true;
}

}  // namespace

TRunOutcome RunBatchFile(const std::u16string& bat, const std::vector<std::u16string>& args,
                         const std::u16string& cwd, const TRunOptions& options) {
  TRunOutcome out;
  if (options.pressOk) {
    out.failure =
        "--press-ok works a window through Windows' messages, which this build cannot send: run "
        "tovrin-host.exe, the Windows build (here under Wine), or leave the dialog to the user";
    return out;
  }
  if (options.native) {
    const std::string bytes = ReadAll(MyFunc::FsPath(bat));
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
      std::size_t end = bytes.find('\n', start);
      std::string raw =
          bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      std::u16string line;
      std::size_t bad = 0;
      if (!DecodeCp932(raw, line, bad)) line = MyFunc::Utf8ToUtf16(raw);
      lines.push_back(std::move(line));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    // The host passes each answer in quotes, as cmd.exe hands it to the batch file: %1 keeps them,
    // %~1 takes them off.
    std::vector<std::u16string> quoted;
    for (const auto& a : args) quoted.push_back(u"\"" + a + u"\"");
    NativeContext ctx{options.timeout};
    const TInterpreted r = InterpretBatchFile(lines, bat, quoted, cwd, ExecNative, &ctx);
    out.started = true;
    out.status = r.status;
    out.output = r.output;
    out.failure = r.failure;
    for (const auto& s : r.started)
      out.notes.push_back("started natively: " + MyFunc::Utf16ToUtf8(s));
    return out;
  }

  std::string wine =
      options.wine.empty() ? OnPath("wine") : OnPath(MyFunc::Utf16ToUtf8(options.wine));
  if (wine.empty()) {
    out.failure =
        "Wine is not installed (no wine on the PATH): install it (Debian: apt-get install wine), "
        "name it with --wine PROGRAM, or run a native build of the tool with --native";
    return out;
  }
  // The host's users have code page 932; Wine takes its ANSI code page from the locale.
  const char* japanese = "ja_JP.UTF-8";
  if (!LocaleExists(japanese))
    out.notes.push_back(
        "the locale ja_JP.UTF-8 is missing, so Wine runs the tool with another ANSI code page than "
        "the host's users have (make it: localedef -i ja_JP -f UTF-8 ja_JP.UTF-8)");
  // The batch file and its answers reach cmd through a variable that it expands itself: Wine
  // would put backslashes before the quotes of an argument that held them, which cmd does not
  // understand.
  std::u16string call = u"\"" + WinePath(bat) + u"\"";
  for (const auto& a : args) call += u" \"" + a + u"\"";
  std::vector<std::pair<std::string, std::string>> env{
      {"LC_ALL", japanese},
      {"LANG", japanese},
      {"TOVRIN_HOST_CALL", MyFunc::Utf16ToUtf8(call)},
  };
  if (!std::getenv("WINEDEBUG")) env.push_back({"WINEDEBUG", "-all"});
  if (!std::getenv("WINEDLLOVERRIDES")) env.push_back({"WINEDLLOVERRIDES", "mscoree,mshtml="});
  const Started s = Spawn({wine, "cmd", "/s", "/c", "%TOVRIN_HOST_CALL%"}, Bytes(cwd), env,
                          options.timeout, out.output);
  if (s.timedOut) {
    out.failure = "the batch file did not end within the time-out";
    return out;
  }
  if (!s.failure.empty()) {
    out.failure = s.failure;
    return out;
  }
  out.started = true;
  out.status = s.status;
  return out;
}

}  // namespace Host
