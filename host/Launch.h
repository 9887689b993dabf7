// Running a registration file as the host does: cmd.exe on Windows, Wine's cmd elsewhere, or the
// interpreter of batch files with the programs of this machine (--native). What it reports is
// what the verdict of a run is made from: whether the batch file ran, its exit status, a program
// that cmd could not find, a tool that crashed, the time-out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Batch.h"

namespace Host {

struct TLaunchOptions {
  bool native = false;      // the interpreter with native programs (not on Windows)
  bool pressOk = false;     // Windows: press the default button of a window the tool opens
  double timeout = 0;       // seconds; 0: wait as long as it takes
  std::u16string wine;      // POSIX: the Wine program (empty: "wine" on the PATH)
  std::u16string scratch;   // a folder of the run's own, for the launcher's files
  std::u16string exchange;  // the exchange file: one file whatever the case of its name
};

// A tool that ended by a crash.
struct TCrash {
  std::string program;  // as started, when known
  int signal = 0;       // POSIX: the signal that ended it
  uint32_t code = 0;    // Windows: the exception code (0xC0000005 ...)
  std::string what;     // its name: "SIGSEGV", "access violation", Wine's own words ...
};

struct TLaunched {
  std::string failure;  // why the run could not be made; empty: it was
  bool ran = false;     // the batch file ran (to its end, or until it was stopped)
  bool statusKnown = false;
  int status = 0;      // its exit status: the error level at its end
  std::string output;  // what it printed, in UTF-8
  bool timedOut = false;
  std::vector<TCrash> crashes;
  std::vector<std::string> notFound;  // programs that cmd found nowhere
  // --native: the interpreter's own account (each program it started, a statement it could not
  // play, where cmd ended the batch file early); none under Wine or on Windows, where what cmd
  // started is not known.
  std::optional<TInterpreted> native;
  std::vector<std::string> notes;
};

// Runs the batch file `bat` with the arguments (as the batch file gets them: a typed value in its
// quotes), from the working folder `cwd`.
TLaunched RunBatchFile(const std::u16string& bat, const std::vector<std::u16string>& args,
                       const std::u16string& cwd, const TLaunchOptions& options);

namespace detail {
// The batch file that runs the registration file in a cmd of its own, named in the environment
// variable TOVRIN_HOST_CALL ("bat" and its arguments), and then writes its error level into the
// file at `statusPath` (a path as cmd takes it): cmd's own exit status is cut to a byte under
// Wine, and an "exit" without /b in the registration file would end a caller in the same cmd.
std::string CmdWrapper(std::u16string_view statusPath);
// What cmd's run came to: the status file's error level (a crash's exception code among them),
// the programs it did not find and the crashes that Wine reported, from its output in code page
// 932, which becomes out.output in UTF-8.
void TakeCmdResult(TLaunched& out, const std::optional<std::string>& status,
                   std::string_view output);
}  // namespace detail

// The name of a Windows exception code ("access violation"), or empty for one it does not know.
std::string ExceptionName(uint32_t code);
// The name of a signal ("SIGSEGV").
std::string SignalName(int signal);

}  // namespace Host
