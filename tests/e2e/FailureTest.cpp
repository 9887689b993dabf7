// Runs of the native tool that fail in ways only a real process shows: a limit on file size or
// on memory, a termination signal in the middle of a write, a folder that refuses new files and
// a settings file that may not be read (as a user without privileges), a folder named in CP932,
// an executable named after its own file, a run killed outright. Whatever happens, the host never
// reads its own input back, the settings file is the previous or the new one, and no temporary
// file stays.
//
// These start the tool directly (POSIX), not through an emulator: under Wine the limits and
// signals would act on Wine, and the Windows build has tests of its own for what applies there.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Harness.h"
#include "NothingToDraw.h"

namespace fs = std::filesystem;

namespace {

const std::string kBom = "\xEF\xBB\xBF";
const std::string kHostAttrs = "lg2\r\nly5\r\nlc3\r\nlt2\r\nlw4\r\n";

std::string HostExchange() {
  return kHostAttrs + "hp1 10 20\r\nhp2 110 70\r\n";
}
// What "/R0" writes for it with the settings below (colour and line type "the host's").
const std::string kNewExchange = kHostAttrs + "10 20 110 70\r\n";

// A settings file with presets; presets lines of about 16 bytes.
std::string Settings(std::size_t presets) {
  std::string s =
      kBom + "50\r\n50\r\n7\r\n8\r\n0\r\n0\r\n-1\r\n" + std::to_string(presets) + "\r\n";
  s.reserve(s.size() + presets * 18);
  for (std::size_t i = 0; i < presets; ++i) s += "C=1 L=2 W=" + std::to_string(i) + "\r\n";
  return s;
}
// ... and what "/R0" leaves in it: the last end point is point 2.
std::string SettingsAfter(std::size_t presets) {
  std::string s = Settings(presets);
  return s.replace(s.find("7\r\n8\r\n"), 6, "110\r\n70\r\n");
}

bool IsTemporary(const std::string& name) {
  return name.rfind("tovrin-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp";
}
std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> t;
  for (const std::string& n : e2e::Listing(folder))
    if (IsTemporary(n)) t.push_back(n);
  return t;
}

// How the child is set up before the tool starts, beyond what the host does.
struct ChildSetup {
  rlim_t fileSize = RLIM_INFINITY;
  rlim_t addressSpace = RLIM_INFINITY;
  bool dropPrivileges = false;  // run as "nobody" when the test runs as root
  uid_t uid = 0;
  gid_t gid = 0;
};

// Starts the tool as the host does: in the folder given, every termination signal at its default
// (whatever the test's own parent ignores), output to files outside the tool's folder.
pid_t Start(const fs::path& tool, const std::vector<std::string>& args, const fs::path& capture,
            const ChildSetup& setup = {}) {
  std::vector<std::string> argv = {tool.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  const std::string out = (capture / "stdout").string(), err = (capture / "stderr").string();
  const std::string cwd = tool.parent_path().string();

  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGXFSZ}) std::signal(sig, SIG_DFL);
  const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(cwd.c_str()) != 0) _exit(125);
  rlimit r{};
  if (setup.fileSize != RLIM_INFINITY) {
    r.rlim_cur = r.rlim_max = setup.fileSize;
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(124);
  }
  if (setup.addressSpace != RLIM_INFINITY) {
    r.rlim_cur = r.rlim_max = setup.addressSpace;
    if (setrlimit(RLIMIT_AS, &r) != 0) _exit(124);
  }
  if (setup.dropPrivileges &&
      (setgroups(0, nullptr) != 0 || setgid(setup.gid) != 0 || setuid(setup.uid) != 0))
    _exit(123);
  execv(cargv[0], cargv.data());
  _exit(127);
}

// The exit status, or 128 + n for a process that died of signal n.
int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// True once the process has a handler for sig (Linux: /proc/<pid>/status), or it is gone.
bool HandlerInstalled(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  if (!status) return true;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return (mask >> (sig - 1)) & 1;
    }
  }
  return true;
}

// A folder of the host with the tool in it.
class HostFolder {
 public:
  explicit HostFolder(const std::string& name = "host", const std::string& toolName = "") {
    folder_ = temp_.path() / name;
    fs::create_directory(folder_);
    const fs::path built = e2e::Setup().tool;
    tool_ = folder_ / (toolName.empty() ? built.filename().string() : toolName);
    fs::copy_file(built, tool_);
    fs::create_directory(temp_.path() / "capture");
  }
  const fs::path& folder() const { return folder_; }
  const fs::path& tool() const { return tool_; }
  fs::path exchange() const { return folder_ / "JWC_TEMP.TXT"; }
  fs::path settings() const { return folder_ / e2e::SettingsFileName(tool_); }
  fs::path capture() const { return temp_.path() / "capture"; }
  std::string err() const { return e2e::ReadBytes(capture() / "stderr").value_or(""); }
  // Lets a user without privileges into the folder (the temporary folder above it is the test's
  // own, closed to others).
  void OpenToOthers(fs::perms folderPerms) const {
    fs::permissions(temp_.path(), fs::perms::owner_all | fs::perms::group_exec |
                                      fs::perms::others_exec | fs::perms::group_read |
                                      fs::perms::others_read);
    fs::permissions(capture(), fs::perms::all);
    fs::permissions(folder_, folderPerms);
  }
  ~HostFolder() {
    std::error_code ec;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
  }

 private:
  e2e::TempFolder temp_;
  fs::path folder_, tool_;
};

class NativeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::Setup().emulator.empty())
      GTEST_SKIP() << "limits and signals of a process under an emulator act on the emulator";
  }
  // The setup that runs the tool as a user without privileges: "nobody" when the test runs as
  // root (who may read and write anything), the test's own user otherwise.
  static bool Unprivileged(ChildSetup& s) {
    if (geteuid() != 0) return true;
    const passwd* pw = getpwnam("nobody");
    if (!pw) return false;
    s.dropPrivileges = true;
    s.uid = pw->pw_uid;
    s.gid = pw->pw_gid;
    return true;
  }
};

TEST_F(NativeRun, AFileSizeLimitFailsTheWritesInsteadOfKillingTheRun) {
  HostFolder h;
  e2e::WriteBytes(h.exchange(), HostExchange());
  e2e::WriteBytes(h.settings(), Settings(100));
  ChildSetup s;
  s.fileSize = 16;  // smaller than either file
  const int status = Wait(Start(h.tool(), {"/R0"}, h.capture(), s));
  EXPECT_EQ(status, 1) << "not " << 128 + SIGXFSZ << " (SIGXFSZ)";
  // Room for "nothing to draw" and no more: the host's input does not stay.
  EXPECT_EQ(e2e::ReadBytes(h.exchange()), "hq\r\n");
  EXPECT_EQ(e2e::ReadBytes(h.settings()), Settings(100));
  EXPECT_EQ(e2e::Listing(h.folder()).size(), 3u) << "the tool and its two files, nothing else";
}

TEST_F(NativeRun, MemoryRunningOutEndsTheRunWithoutTheHostsInput) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit allows";
#endif
  HostFolder h;
  // 24 MB of line records: the file fits into the limit, the entities it holds do not.
  std::string big = HostExchange();
  big.reserve(24 << 20);
  while (big.size() < (24u << 20)) big += "0 0 1 1\r\n";
  e2e::WriteBytes(h.exchange(), big);
  e2e::WriteBytes(h.settings(), Settings(100));
  ChildSetup s;
  s.addressSpace = 96u << 20;
  const int status = Wait(Start(h.tool(), {"/R0"}, h.capture(), s));
  EXPECT_EQ(status, 1) << h.err();
  const auto left = e2e::ReadBytes(h.exchange());
  EXPECT_TRUE(!left || *left == "hq\r\n") << "the host's input must not stay";
  EXPECT_EQ(e2e::ReadBytes(h.settings()), Settings(100));
  EXPECT_TRUE(Temporaries(h.folder()).empty());
}

struct SignalCase {
  int sig;
  const char* name;
};
class Signal : public NativeRun, public ::testing::WithParamInterface<SignalCase> {};

// In the middle of the settings file's write (many presets make it long), as soon as a temporary
// file shows: it goes, the previous presets stay, and the run ends by the signal.
TEST_P(Signal, DuringAWriteLeavesNoTemporaryFileAndThePreviousSettings) {
  const int sig = GetParam().sig;
  HostFolder h;
  e2e::WriteBytes(h.exchange(), HostExchange());
  const std::string previous = Settings(1000000);  // about 17 MB
  e2e::WriteBytes(h.settings(), previous);
  const pid_t pid = Start(h.tool(), {"/R0"}, h.capture());
  bool seen = false;
  for (int i = 0; i < 200000 && !seen; ++i) {
    seen = !Temporaries(h.folder()).empty();
    if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  ASSERT_TRUE(seen) << "no temporary file showed";
  kill(pid, sig);
  EXPECT_EQ(Wait(pid), 128 + sig);
  EXPECT_TRUE(Temporaries(h.folder()).empty());
  // The exchange file is new (written before the settings) or, were it caught in its own short
  // write, gone; never the host's input.
  const auto exchange = e2e::ReadBytes(h.exchange());
  EXPECT_TRUE(!exchange || *exchange == kNewExchange);
  EXPECT_TRUE(e2e::ReadBytes(h.settings()) == previous) << "the presets were replaced or cut";
}

// While the exchange file is read (a long one): the host's input goes, the settings stay.
TEST_P(Signal, WhileReadingTakesTheHostsInputAway) {
  const int sig = GetParam().sig;
  HostFolder h;
  std::string big = HostExchange();
  while (big.size() < (32u << 20)) big += "hp3 1 2\r\n";
  e2e::WriteBytes(h.exchange(), big);
  e2e::WriteBytes(h.settings(), Settings(10));
  const pid_t pid = Start(h.tool(), {"/R0"}, h.capture());
  for (int i = 0; i < 100000 && !HandlerInstalled(pid, sig); ++i)
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  kill(pid, sig);
  EXPECT_EQ(Wait(pid), 128 + sig);
  const auto exchange = e2e::ReadBytes(h.exchange());
  EXPECT_TRUE(!exchange || *exchange == kNewExchange) << "the host's input must not stay";
  EXPECT_EQ(e2e::ReadBytes(h.settings()), Settings(10));
  EXPECT_TRUE(Temporaries(h.folder()).empty());
}

INSTANTIATE_TEST_SUITE_P(Termination, Signal,
                         ::testing::Values(SignalCase{SIGTERM, "SIGTERM"},
                                           SignalCase{SIGINT, "SIGINT"},
                                           SignalCase{SIGHUP, "SIGHUP"}),
                         [](const ::testing::TestParamInfo<SignalCase>& signal) {
                           return std::string(signal.param.name);
                         });

// SIGTERM or SIGINT at any moment of a line run, from its start to past its end: the host draws
// the line and the next run starts from its end, or the host draws nothing and the next run
// starts where it did before. Never one without the other, and nothing left in the folder (no
// temporary file, no lock). The host's own file starts with "hq", as the host writes it, so a run
// ended before it could touch anything leaves the host nothing to draw as well.
TEST_F(NativeRun, ASignalAtAnyMomentLeavesTheDrawingAndItsEndPointInStep) {
  const std::string host = "hq\r\n" + HostExchange();
  const auto prepare = [&](const HostFolder& h) {
    e2e::WriteBytes(h.exchange(), host);
    e2e::WriteBytes(h.settings(), Settings(2));
  };
  HostFolder h;
  std::vector<std::string> toolAndSettings = {h.tool().filename().string(),
                                              h.settings().filename().string()};
  std::sort(toolAndSettings.begin(), toolAndSettings.end());
  // How long an undisturbed run takes here, from the start of its process to its end.
  std::vector<std::chrono::microseconds> took;
  for (int i = 0; i < 5; ++i) {
    prepare(h);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(Start(h.tool(), {"/R0"}, h.capture())), 0) << h.err();
    took.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start));
  }
  std::sort(took.begin(), took.end());
  const auto run = took[took.size() / 2];

  // Delays spread evenly over the run and a fifth beyond it, in a shuffled order. A sanitizer's
  // build runs several times slower: fewer of them there, for its checks of the same ways out.
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kKills = 60;
#else
  constexpr int kKills = 300;
#endif
  std::mt19937 random(29);
  std::vector<int> order(kKills);
  for (int i = 0; i < kKills; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), random);
  int drawn = 0, nothing = 0, bySignal = 0;
  for (int i = 0; i < kKills; ++i) {
    const auto delay = run * 6 * order[i] / (5 * kKills);
    const int sig = i % 2 ? SIGINT : SIGTERM;
    prepare(h);
    const pid_t pid = Start(h.tool(), {"/R0"}, h.capture());
    std::this_thread::sleep_for(delay);
    kill(pid, sig);
    const int status = Wait(pid);
    bySignal += status == 128 + sig;
    const auto exchange = e2e::ReadBytes(h.exchange());
    const auto settings = e2e::ReadBytes(h.settings());
    const bool nothingToDraw =
        !exchange || *exchange == host || tovrin_test::LeavesNothingToDraw(*exchange);
    if (exchange == kNewExchange && settings == SettingsAfter(2)) {
      ++drawn;
    } else if (nothingToDraw && settings == Settings(2)) {
      ++nothing;
    } else {
      ADD_FAILURE() << "signal " << sig << " after " << delay.count() << " us (a run takes "
                    << run.count() << " us), status " << status << ": the exchange file holds "
                    << (exchange ? e2e::Show(*exchange) : "nothing") << ", the settings file "
                    << (settings == SettingsAfter(2) ? "the new end point"
                        : settings == Settings(2)    ? "the old end point"
                                                     : "something else");
    }
    std::vector<std::string> names = e2e::Listing(h.folder());
    std::erase(names, "JWC_TEMP.TXT");
    EXPECT_EQ(names, toolAndSettings)
        << "left over after signal " << sig << " at " << delay.count() << " us";
  }
  std::printf(
      "%d signals over a run of %lld us: %d drawn with the end point stored, %d nothing "
      "drawn with the end point kept; %d ended by the signal\n",
      kKills, static_cast<long long>(run.count()), drawn, nothing, bySignal);
  // The delays cover the whole run, so both outcomes must have come up.
  EXPECT_GT(drawn, 0);
  EXPECT_GT(nothing, 0);
}

TEST_F(NativeRun, AFolderThatRefusesNewFilesGetsNothingToDrawAndKeepsThePresets) {
  ChildSetup s;
  if (!Unprivileged(s)) GTEST_SKIP() << "running as root without a user \"nobody\" to drop to";
  HostFolder h;
  e2e::WriteBytes(h.exchange(), HostExchange());
  e2e::WriteBytes(h.settings(), Settings(5));
  fs::permissions(h.exchange(), fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                    ~fs::perms::others_exec);  // 0666: the file may be written
  // 0555: nothing may be created or deleted in the folder, by its owner neither.
  h.OpenToOthers(fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const int status = Wait(Start(h.tool(), {"/R0"}, h.capture(), s));
  EXPECT_EQ(status, 1) << h.err();
  EXPECT_EQ(e2e::ReadBytes(h.exchange()), "hq\r\n");
  EXPECT_EQ(e2e::ReadBytes(h.settings()), Settings(5));
  EXPECT_EQ(e2e::Listing(h.folder()).size(), 3u);
}

// A file that is there but may not be read (as a user without privileges) is no empty file: the run
// draws nothing, from whichever switch, tells the host why, and keeps the settings, the last end
// point among them, exactly as they were.
TEST_F(NativeRun, AFileThatMayNotBeReadGetsNoLineDrawnAndKeepsTheSettings) {
  ChildSetup s;
  if (!Unprivileged(s)) GTEST_SKIP() << "running as root without a user \"nobody\" to drop to";
  const std::vector<std::string> switches[] = {{"/R0"}, {"/R2"}, {"/R3", "@", "10", "5"}};
  for (const bool exchangeUnreadable : {true, false}) {
    for (const auto& args : switches) {
      SCOPED_TRACE((exchangeUnreadable ? "exchange file, " : "settings file, ") + args[0]);
      HostFolder h;
      e2e::WriteBytes(h.exchange(), HostExchange());
      e2e::WriteBytes(h.settings(), Settings(5));
      const fs::perms readWrite = fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::group_write |
                                  fs::perms::others_read | fs::perms::others_write;
      fs::permissions(h.exchange(), readWrite);
      fs::permissions(h.settings(), readWrite);
      // 0200: not even its owner may read it.
      fs::permissions(exchangeUnreadable ? h.exchange() : h.settings(), fs::perms::owner_write);
      h.OpenToOthers(fs::perms::all);  // the folder takes new files from anyone
      const int status = Wait(Start(h.tool(), args, h.capture(), s));
      EXPECT_EQ(status, 1);
      const std::string err = h.err();
      EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
      EXPECT_NE(err.find("cannot be read"), std::string::npos) << err;
      const std::string exchange = e2e::ReadBytes(h.exchange()).value_or("(none)");
      const std::string said = tovrin_test::ErrorRecordText(exchange);
      EXPECT_NE(said.find(exchangeUnreadable ? "JWC_TEMP.TXT" : h.settings().filename().string()),
                std::string::npos)
          << exchange;
      fs::permissions(h.settings(), fs::perms::owner_read, fs::perm_options::add);
      EXPECT_EQ(e2e::ReadBytes(h.settings()), Settings(5)) << "the presets and the end point stay";
      EXPECT_TRUE(Temporaries(h.folder()).empty());
      EXPECT_EQ(e2e::Listing(h.folder()).size(), 3u);
    }
  }
}

// A pipe, a link to a device or a socket in the place of either file is there, but no file: a line
// run reads nothing from it (neither made-up data nor an endless wait), draws nothing and keeps
// the end point. The host gets an error record in the exchange file's place.
TEST_F(NativeRun, APipeDeviceOrSocketInAFilesPlaceIsAFileThatCannotBeRead) {
  for (const bool exchange : {true, false}) {
    for (const std::string kind : {"pipe", "device", "socket"}) {
      SCOPED_TRACE((exchange ? "exchange file: " : "settings file: ") + kind);
      HostFolder h;
      e2e::WriteBytes(h.exchange(), HostExchange());
      e2e::WriteBytes(h.settings(), Settings(5));
      const fs::path place = exchange ? h.exchange() : h.settings();
      fs::remove(place);
      int sock = -1;
      if (kind == "pipe") {
        ASSERT_EQ(mkfifo(place.c_str(), 0644), 0);
      } else if (kind == "device") {
        fs::create_symlink("/dev/zero", place);
      } else {
        sock = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = place.string();
        ASSERT_LT(path.size(), sizeof address.sun_path);
        path.copy(address.sun_path, path.size());
        ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      }
      const pid_t pid = Start(h.tool(), {"/R2"}, h.capture());
      int status = -1;
      for (int i = 0; i < 1000 && status < 0; ++i) {
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
        if (status < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (status < 0) {
        kill(pid, SIGKILL);
        Wait(pid);
        FAIL() << "the run waited on the " << kind;
      }
      if (sock >= 0) close(sock);
      EXPECT_EQ(status, 1);
      const std::string err = h.err();
      EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
      EXPECT_NE(err.find("no ordinary file"), std::string::npos) << err;
      if (exchange) {
        EXPECT_NE(tovrin_test::ErrorRecordText(e2e::ReadBytes(h.exchange()).value_or("")), "")
            << "an error record in place of the " << kind;
        EXPECT_EQ(e2e::ReadBytes(h.settings()), Settings(5));
      } else {
        EXPECT_NE(tovrin_test::ErrorRecordText(e2e::ReadBytes(h.exchange()).value_or("")), "");
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(place))) << "left as it was";
      }
      EXPECT_TRUE(Temporaries(h.folder()).empty());
    }
  }
}

// The exchange file a link to a file outside the folder, the folder closed to new files and
// deletions: neither the run's last way out ("hq" in place) nor the signal handler's writes
// through the link. The file it leads to may be anybody's that the user may write.
TEST_F(NativeRun, NoWriteGoesThroughALinkOutOfTheFolder) {
  ChildSetup s;
  if (!Unprivileged(s)) GTEST_SKIP() << "running as root without a user \"nobody\" to drop to";
  for (const bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal ? "ended by SIGTERM while reading" : "a run that fails");
    HostFolder h;
    const fs::path outside = h.folder().parent_path() / "outside.txt";
    std::string input = HostExchange();
    // Long enough to be read when the signal comes.
    if (bySignal)
      while (input.size() < (32u << 20)) input += "hp3 1 2\r\n";
    e2e::WriteBytes(outside, input);
    fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write |
                                 fs::perms::group_read | fs::perms::group_write |
                                 fs::perms::others_read | fs::perms::others_write);
    fs::create_symlink(outside, h.exchange());
    e2e::WriteBytes(h.settings(), Settings(5));
    // 0555: nothing may be created or deleted in the folder.
    h.OpenToOthers(fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const pid_t pid = Start(h.tool(), {"/R0"}, h.capture(), s);
    if (bySignal) {
      for (int i = 0; i < 100000 && !HandlerInstalled(pid, SIGTERM); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      kill(pid, SIGTERM);
      EXPECT_EQ(Wait(pid), 128 + SIGTERM);
    } else {
      EXPECT_EQ(Wait(pid), 1);
    }
    EXPECT_TRUE(e2e::ReadBytes(outside) == input)
        << "the file outside was written through the link";
    EXPECT_TRUE(fs::is_symlink(h.exchange()));
    EXPECT_EQ(e2e::ReadBytes(h.settings()), Settings(5));
  }
}

// The exchange file is the host's scratch file: a read-only mark on it protects nothing of the
// user's, so where the folder takes new files it is replaced all the same, with the drawing when
// it could be read, else with the error record that says why (not deleted, which would leave the
// host with neither its input nor a reason).
TEST_F(NativeRun, AReadOnlyOrUnreadableExchangeFileIsReplacedWhereTheFolderAllows) {
  ChildSetup s;
  if (!Unprivileged(s)) GTEST_SKIP() << "running as root without a user \"nobody\" to drop to";
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  for (const fs::perms mode : {readOnly, fs::perms::none}) {
    SCOPED_TRACE(mode == readOnly ? "read-only" : "no permission at all");
    HostFolder h;
    e2e::WriteBytes(h.exchange(), HostExchange());
    e2e::WriteBytes(h.settings(), Settings(5));
    fs::permissions(h.settings(), fs::perms::owner_read | fs::perms::owner_write |
                                      fs::perms::others_read | fs::perms::others_write);
    fs::permissions(h.exchange(), mode);
    h.OpenToOthers(fs::perms::all);
    const int status = Wait(Start(h.tool(), {"/R0"}, h.capture(), s));
    const std::string exchange = e2e::ReadBytes(h.exchange()).value_or("(none)");
    if (mode == readOnly) {
      EXPECT_EQ(status, 0) << h.err();
      EXPECT_EQ(exchange, kNewExchange);
      EXPECT_EQ(e2e::ReadBytes(h.settings()), SettingsAfter(5));
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_NE(tovrin_test::ErrorRecordText(exchange).find("JWC_TEMP.TXT"), std::string::npos)
          << e2e::Show(exchange);
      EXPECT_EQ(e2e::ReadBytes(h.settings()), Settings(5));
    }
    EXPECT_EQ(e2e::Listing(h.folder()).size(), 3u);
  }
}

// A POSIX file name may hold line breaks. The error record names the settings file, and the
// exchange file holds one record per line: a name with CR LF and "0 0 500 500" in it would put a
// line into the host's drawing, and standard error would get three lines for one complaint.
TEST_F(NativeRun, AFileNameWithLineBreaksStaysOnTheLineOfItsMessage) {
  HostFolder h("host", "x\r\n0 0 500 500\r\nx");
  e2e::WriteBytes(h.exchange(), HostExchange());
  e2e::WriteBytes(h.settings(), Settings(1));
  fs::permissions(h.settings(), fs::perms::owner_read | fs::perms::group_read |
                                    fs::perms::others_read);  // read-only: cannot be saved
  EXPECT_EQ(Wait(Start(h.tool(), {"/R0"}, h.capture())), 1);
  const std::string exchange = e2e::ReadBytes(h.exchange()).value_or("");
  EXPECT_TRUE(tovrin_test::LeavesNothingToDraw(exchange)) << e2e::Show(exchange);
  EXPECT_NE(exchange.find("x 0 0 500 500 x.dat"), std::string::npos) << e2e::Show(exchange);
  const std::string err = h.err();
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
  EXPECT_EQ(err.find('\r'), std::string::npos) << err;
  EXPECT_EQ(e2e::ReadBytes(h.settings()), Settings(1));
}

// What may stand in the place of the save lock, tovrin.dat.lock: a lock file left by a saver of
// another user is only opened for reading, which is all a lock needs, so it stops nothing unless
// it may not even be read; a folder or a link of that name, or a lock file that may not be
// opened, costs the line with a reason that names the lock file and says to delete it.
TEST_F(NativeRun, WhatStandsInTheLocksPlaceIsNamedInTheMessage) {
  ChildSetup s;
  if (!Unprivileged(s)) GTEST_SKIP() << "running as root without a user \"nobody\" to drop to";
  const struct {
    const char* what;
    bool drawn;
    const char* said;  // in the complaint on standard error
  } cases[] = {
      {"another user's lock file, 0644", true, ""},
      {"another user's lock file, 0600", false, "belongs to another user and may not be opened"},
      {"a folder", false, "is a folder or a link, not a lock file; delete it"},
      {"a link", false, "is a folder or a link, not a lock file; delete it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostFolder h;
    e2e::WriteBytes(h.exchange(), HostExchange());
    e2e::WriteBytes(h.settings(), Settings(3));
    const fs::path lock = h.folder() / (h.settings().filename().string() + ".lock");
    const std::string what = c.what;
    if (what == "a folder") {
      fs::create_directory(lock);
    } else if (what == "a link") {
      e2e::WriteBytes(h.folder().parent_path() / "elsewhere", "kept");
      fs::create_symlink(h.folder().parent_path() / "elsewhere", lock);
    } else {
      // The test's own user's: another than the tool's only when the test drops to "nobody".
      if (!s.dropPrivileges) continue;
      e2e::WriteBytes(lock, "");
      fs::permissions(lock, what.find("0644") != std::string::npos
                                ? fs::perms::owner_read | fs::perms::owner_write |
                                      fs::perms::group_read | fs::perms::others_read
                                : fs::perms::owner_read | fs::perms::owner_write);
    }
    for (const fs::path& p : {h.exchange(), h.settings()})
      fs::permissions(p, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                             ~fs::perms::others_exec);
    h.OpenToOthers(fs::perms::all);
    const int status = Wait(Start(h.tool(), {"/R0"}, h.capture(), s));
    const std::string err = h.err();
    if (c.drawn) {
      EXPECT_EQ(status, 0) << err;
      EXPECT_EQ(e2e::ReadBytes(h.exchange()), kNewExchange);
      EXPECT_EQ(e2e::ReadBytes(h.settings()), SettingsAfter(3));
      continue;
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("the lock file " + lock.string() + " " + c.said), std::string::npos) << err;
    const std::string said =
        tovrin_test::ErrorRecordText(e2e::ReadBytes(h.exchange()).value_or(""));
    EXPECT_NE(said.find(lock.filename().string()), std::string::npos) << e2e::Show(said);
    EXPECT_EQ(e2e::ReadBytes(h.settings()), Settings(3));
  }
}

TEST_F(NativeRun, AFolderNamedInCp932IsFoundByItsBytes) {
  HostFolder h("\x90\x7D\x96\xCA host");  // 図面 in CP932: no UTF-8
  e2e::WriteBytes(h.exchange(), HostExchange());
  e2e::WriteBytes(h.settings(), Settings(2));
  const int status = Wait(Start(h.tool(), {"/R0"}, h.capture()));
  EXPECT_EQ(status, 0) << h.err();
  EXPECT_EQ(e2e::ReadBytes(h.exchange()), kNewExchange);
  EXPECT_EQ(e2e::ReadBytes(h.settings()), SettingsAfter(2));
  EXPECT_EQ(e2e::Listing(h.folder()).size(), 3u);
}

TEST_F(NativeRun, AnExecutableNamedAfterItsOwnFileIsNeverWrittenOver) {
  const struct {
    const char* name;
    const char* otherFile;  // the run's file that is not the executable
  } cases[] = {{"tool.dat", "JWC_TEMP.TXT"}, {"JWC_TEMP.TXT", "JWC_TEMP.dat"}};
  const auto built = e2e::ReadBytes(e2e::Setup().tool);
  ASSERT_TRUE(built);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostFolder h("host", c.name);
    if (std::string(c.otherFile) == "JWC_TEMP.TXT") e2e::WriteBytes(h.exchange(), HostExchange());
    const int status = Wait(Start(h.tool(), {"/R0"}, h.capture()));
    EXPECT_EQ(status, 1);
    EXPECT_NE(h.err().find("this executable itself"), std::string::npos) << h.err();
    EXPECT_EQ(e2e::ReadBytes(h.tool()), *built);
    EXPECT_TRUE(fs::exists(h.folder() / c.otherFile));
  }
}

// A run killed outright in the middle of the settings file's write leaves its temporary file; a
// later run removes it once it is old enough to belong to no live writer.
TEST_F(NativeRun, TheTemporaryFileOfAKilledRunIsRemovedByALaterRun) {
  HostFolder h;
  e2e::WriteBytes(h.exchange(), HostExchange());
  const std::string previous = Settings(1000000);
  e2e::WriteBytes(h.settings(), previous);
  const pid_t pid = Start(h.tool(), {"/R0"}, h.capture());
  // The exchange file is written first and in a moment; the settings file after it, long enough
  // to be caught: only once the exchange file is new is the temporary file the settings file's.
  std::vector<std::string> temps;
  for (int i = 0; i < 200000 && temps.empty(); ++i) {
    if (e2e::ReadBytes(h.exchange()) == kNewExchange) temps = Temporaries(h.folder());
    if (temps.empty()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  ASSERT_EQ(temps.size(), 1u);
  kill(pid, SIGKILL);
  ASSERT_EQ(Wait(pid), 128 + SIGKILL);
  ASSERT_EQ(Temporaries(h.folder()), temps) << "a killed run cannot clean up after itself";
  EXPECT_EQ(e2e::ReadBytes(h.settings()), previous);

  // Right away the file might still be a writer's on another machine: it stays.
  e2e::WriteBytes(h.exchange(), HostExchange());
  e2e::WriteBytes(h.settings(), Settings(2));
  EXPECT_EQ(Wait(Start(h.tool(), {"/R0"}, h.capture())), 0);
  EXPECT_EQ(Temporaries(h.folder()), temps);

  // An hour later it goes.
  const fs::path leftover = h.folder() / temps[0];
  fs::last_write_time(leftover, fs::last_write_time(leftover) - std::chrono::hours(1));
  e2e::WriteBytes(h.exchange(), HostExchange());
  EXPECT_EQ(Wait(Start(h.tool(), {"/R0"}, h.capture())), 0);
  EXPECT_TRUE(Temporaries(h.folder()).empty());
  EXPECT_EQ(e2e::ReadBytes(h.exchange()), kNewExchange);
  EXPECT_EQ(e2e::ReadBytes(h.settings()), SettingsAfter(2));
}

}  // namespace
