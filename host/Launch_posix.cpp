// Running a batch file as the host does, on a system other than Windows: through Wine's cmd, or,
// with --native, through the batch interpreter (Interpreter.cpp) and the programs of this machine.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <locale.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CommandLine.h"
#include "Launch.h"
#include "MyFunc.h"
#include "Text.h"
#include "TextFile.h"

namespace Host {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Bytes(std::u16string_view path) {
  std::string b;
  if (!MyFunc::PathToBytes(path, b)) b = MyFunc::Utf16ToUtf8(path);
  return b;
}

// A program found on the PATH, as a shell would find it.
std::string OnPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  if (!path) return "";
  const std::string all = path;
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

// Opens what a stream of the child names; -1 when it cannot.
int OpenStream(const TStream& s, const std::string& capture) {
  switch (s.kind) {
    case TStream::TKind::Capture:
      return open(capture.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    case TStream::TKind::File:
      return open(Bytes(s.path).c_str(),
                  O_WRONLY | O_CREAT | O_CLOEXEC | (s.append ? O_APPEND : O_TRUNC), 0666);
    case TStream::TKind::Discard:
    case TStream::TKind::SameAsOutput:
      return open("/dev/null", O_WRONLY | O_CLOEXEC);
  }
  return -1;
}

struct Spawned {
  TProcessResult result;
};

// Starts argv[0] (a path) from cwd with extra environment settings and the streams of the
// request, and waits for it until the deadline (none: Clock::time_point::max()). The capture file
// collects what goes to Capture; its contents are appended to `captured` and the file emptied.
TProcessResult Spawn(const std::vector<std::string>& argv, const std::string& cwd,
                     const TProcessRequest& request, const std::string& capture,
                     Clock::time_point deadline, std::string& captured) {
  TProcessResult r;
  std::vector<std::string> copy = argv;
  std::vector<char*> cargv;
  for (std::string& a : copy) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  const std::string input = request.input ? Bytes(*request.input) : std::string("/dev/null");
  const int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = OpenStream(request.output, capture);
  const int err =
      request.error.kind == TStream::TKind::SameAsOutput ? -1 : OpenStream(request.error, capture);
  // The child tells through this pipe why it could not start the program; a successful exec
  // closes it unwritten. So no exit status of the program is ever taken for a failure to start.
  int report[2] = {-1, -1};
  if (in < 0 || out < 0 || (err < 0 && request.error.kind != TStream::TKind::SameAsOutput) ||
      pipe2(report, O_CLOEXEC) != 0) {
    r.failure = "cannot open its input or output (" + std::string(std::strerror(errno)) + ")";
    for (int fd : {in, out, err})
      if (fd >= 0) close(fd);
    return r;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    r.failure = "cannot start a process";
    for (int fd : {in, out, err, report[0], report[1]})
      if (fd >= 0) close(fd);
    return r;
  }
  if (pid == 0) {
    setpgid(0, 0);  // its own process group, so that a time-out ends what it started too
    int step = 0;
    const bool ok = (step = 1, dup2(in, 0) >= 0) && (step = 2, dup2(out, 1) >= 0) &&
                    (step = 3, dup2(err >= 0 ? err : out, 2) >= 0) &&
                    (step = 4, chdir(cwd.c_str()) == 0);
    if (ok) {
      for (const auto& [name, value] : request.environment) setenv(name.c_str(), value.c_str(), 1);
      step = 5;
      execv(cargv[0], cargv.data());
    }
    const int failed[2] = {step, errno};
    [[maybe_unused]] const ssize_t w = write(report[1], failed, sizeof failed);
    _exit(127);
  }
  for (int fd : {in, out, err, report[1]})
    if (fd >= 0) close(fd);
  int failed[2] = {0, 0};
  ssize_t got;
  do {
    got = read(report[0], failed, sizeof failed);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  int status = 0;
  if (got == static_cast<ssize_t>(sizeof failed)) {
    waitpid(pid, &status, 0);
    r.failure =
        std::string(failed[0] == 4 ? "cannot enter its working folder" : "cannot start it") + " (" +
        std::strerror(failed[1]) + ")";
    return r;
  }
  r.started = true;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (Clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFSIGNALED(status) && !r.timedOut) r.signal = WTERMSIG(status);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (const auto bytes = Cli::ReadBytes(MyFunc::FsPath(MyFunc::PathFromBytes(capture)))) {
    captured += *bytes;
    truncate(capture.c_str(), 0);
  }
  return r;
}

// The path of a file of this machine as a program under Wine sees it: Wine's drive Z: is the
// root of the file system.
std::u16string WinePath(const std::u16string& path) {
  std::error_code ec;
  std::u16string p = MyFunc::PathText(fs::absolute(MyFunc::FsPath(path), ec).lexically_normal());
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

// The host's machines do not tell JWC_TEMP.TXT from jwc_temp.txt, and scripts name it either way.
// Here the other spellings of its name stand beside it as links to it for the run; after it, a
// spelling that a tool replaced with a file of its own is the exchange file, and the links go.
class ExchangeSpellings {
 public:
  explicit ExchangeSpellings(const std::u16string& exchange) {
    if (exchange.empty()) return;
    const fs::path file = MyFunc::FsPath(exchange);
    folder_ = file.parent_path();
    name_ = file.filename();
    for (const char* other : {"jwc_temp.txt", "JWC_TEMP.txt", "jwc_temp.TXT", "Jwc_Temp.txt"}) {
      const fs::path link = folder_ / other;
      std::error_code ec;
      if (fs::exists(fs::symlink_status(link, ec))) continue;  // it is there: the folder's own
      fs::create_symlink(name_, link, ec);
      if (!ec) links_.push_back(link);
    }
  }
  ~ExchangeSpellings() {
    std::error_code ec;
    for (const fs::path& link : links_) {
      const fs::file_status st = fs::symlink_status(link, ec);
      if (fs::is_regular_file(st))
        fs::rename(link, folder_ / name_, ec);  // written anew under that spelling
      else if (fs::is_symlink(st))
        fs::remove(link, ec);
    }
  }
  ExchangeSpellings(const ExchangeSpellings&) = delete;
  ExchangeSpellings& operator=(const ExchangeSpellings&) = delete;

 private:
  fs::path folder_, name_;
  std::vector<fs::path> links_;
};

TLaunched RunNative(const std::u16string& bat, const std::vector<std::u16string>& args,
                    const std::u16string& cwd, const TLaunchOptions& options) {
  TLaunched out;
  const auto bytes = Cli::ReadBytes(MyFunc::FsPath(bat));
  if (!bytes) {
    out.failure = "cannot read " + MyFunc::PathForDisplay(bat);
    return out;
  }
  TInterpreterSetup setup;
  for (const std::string_view raw : LinesOf(*bytes))
    setup.lines.push_back(MyFunc::DecodeCodePage(raw, MyFunc::CodePage::Cp932));
  setup.batPath = bat;
  setup.args = args;
  setup.cwd = cwd;
  setup.exchange = options.exchange;
  if (const char* path = std::getenv("PATH")) setup.path = MyFunc::PathFromBytes(path);
  const Clock::time_point deadline =
      options.timeout > 0 ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(options.timeout))
                          : Clock::time_point::max();
  const std::string capture = Bytes(options.scratch) + "/output";
  setup.run = [&](const TProcessRequest& request, std::string& captured) {
    std::vector<std::string> argv{Bytes(request.program)};
    for (const auto& a : request.args) argv.push_back(MyFunc::Utf16ToUtf8(a));
    return Spawn(argv, Bytes(request.cwd), request, capture, deadline, captured);
  };
  const ExchangeSpellings spellings(options.exchange);
  TInterpreted r = InterpretBatchFile(setup);
  out.ran = true;
  out.statusKnown = true;
  out.status = r.status;
  out.output = r.output;
  out.timedOut = r.timedOut;
  for (const TProgramRun& p : r.programs) {
    if (!p.found || !p.result.started)
      out.notFound.push_back("\"" + MyFunc::Utf16ToUtf8(p.commandLine) + "\" (line " +
                             std::to_string(p.line) + ")");
    if (p.result.signal)
      out.crashes.push_back(
          {MyFunc::Utf16ToUtf8(p.commandLine), p.result.signal, 0, SignalName(p.result.signal)});
    if (!p.note.empty()) out.notes.push_back(p.note);
  }
  out.native = std::move(r);
  return out;
}

// A Wine prefix of tovrin-host's own, made once in the user's cache folder, unless the caller
// names one: a run neither needs nor changes the user's own Windows setup (~/.wine).
std::string WinePrefix(std::vector<std::string>& notes) {
  if (const char* set = std::getenv("WINEPREFIX"); set && *set) return set;
  std::string cache;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) {
    cache = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    cache = std::string(home) + "/.cache";
  } else {
    cache = "/tmp";
  }
  const std::string prefix = cache + "/tovrin-host/wine";
  std::error_code ec;
  if (!fs::exists(prefix + "/.tovrin-host-ready", ec))
    notes.push_back("Wine's prefix for tovrin-host is made at " + prefix +
                    " (once; it takes some seconds)");
  return prefix;
}

}  // namespace

TLaunched RunBatchFile(const std::u16string& bat, const std::vector<std::u16string>& args,
                       const std::u16string& cwd, const TLaunchOptions& options) {
  TLaunched out;
  if (options.pressOk) {
    out.failure =
        "--press-ok works a window through Windows' messages, which this build cannot send: run "
        "tovrin-host.exe, the Windows build (here under Wine), or leave the dialog to the user";
    return out;
  }
  if (options.native) return RunNative(bat, args, cwd, options);

  const std::string wine =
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
  const std::string prefix = WinePrefix(out.notes);
  std::vector<std::pair<std::string, std::string>> env{
      {"LC_ALL", japanese}, {"LANG", japanese}, {"WINEPREFIX", prefix}};
  if (!std::getenv("WINEDEBUG")) env.push_back({"WINEDEBUG", "-all"});
  if (!std::getenv("WINEDLLOVERRIDES"))
    env.push_back({"WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d"});
  const Clock::time_point deadline =
      options.timeout > 0 ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(options.timeout))
                          : Clock::time_point::max();
  const std::string capture = Bytes(options.scratch) + "/output";
  std::string ignored;
  // The prefix is made whatever the run's time-out: a prefix cut short would stay broken.
  auto wineRun = [&](std::vector<std::string> argv) {
    TProcessRequest request;
    request.environment = env;
    argv.insert(argv.begin(), wine);
    return Spawn(argv, "/", request, capture, Clock::time_point::max(), ignored);
  };

  // Our own prefix, once: made, and told to let a crashing program end without a dialog or a
  // debugger's report.
  const std::string ready = prefix + "/.tovrin-host-ready";
  std::error_code ec;
  if (!std::getenv("WINEPREFIX") && !fs::exists(ready, ec)) {
    fs::create_directories(prefix, ec);
    const TProcessResult made = wineRun({"wineboot", "-i"});
    wineRun({"reg", "add", "HKCU\\Software\\Wine\\WineDbg", "/v", "ShowCrashDialog", "/t",
             "REG_DWORD", "/d", "0", "/f"});
    wineRun({"reg", "add", "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug", "/v",
             "Debugger", "/t", "REG_SZ", "/d", "", "/f"});
    if (made.started && fs::is_directory(prefix + "/drive_c", ec)) Cli::WriteBytes(ready, "");
    ignored.clear();
  }

  // The batch file and its answers reach cmd through a variable that it expands itself: Wine
  // would put backslashes before the quotes of an argument that held them, which cmd does not
  // understand. The wrapper writes the error level into a file of the run.
  std::u16string call = u"\"" + WinePath(bat) + u"\"";
  for (const auto& a : args) call += u" " + a;
  const std::u16string status = options.scratch + u"/status";
  const std::u16string wrapper = options.scratch + u"/run.bat";
  if (!Cli::WriteBytes(MyFunc::FsPath(wrapper), detail::CmdWrapper(WinePath(status)))) {
    out.failure = "cannot write into the run's temporary folder";
    return out;
  }
  std::string output;
  TProcessRequest request;
  request.environment = env;
  request.environment.push_back({"TOVRIN_HOST_CALL", MyFunc::Utf16ToUtf8(call)});
  const TProcessResult r = Spawn({wine, "cmd", "/s", "/c", MyFunc::Utf16ToUtf8(WinePath(wrapper))},
                                 Bytes(cwd), request, capture, deadline, output);
  if (!r.started) {
    out.failure = "cannot start Wine (" + r.failure + ")";
    return out;
  }
  out.timedOut = r.timedOut;
  detail::TakeCmdResult(out, Cli::ReadBytes(MyFunc::FsPath(status)), output);
  return out;
}

}  // namespace Host
