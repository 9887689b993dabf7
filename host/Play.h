// tovrin-host run: one run of a registration file, played as the host plays it (parse -> play ->
// report). Play does the run and returns a report that tests can look at; ReportText says it for
// the author, and its last line is the verdict: one line that names what happened, whose exit
// status the command returns.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "HostFile.h"
#include "Launch.h"
#include "Registration.h"
#include "Result.h"

namespace Host {

// The exit statuses of tovrin-host, one meaning each.
enum TStatus : int {
  kOk = 0,           // make, check: every file passes; run: the host takes the result
  kFails = 1,        // make, check: a file is refused or fails; run: the host shows an error
  kUsage = 2,        // wrong arguments, a file that cannot be read, a registration file that
                     // does not pass check, answers that do not fit what it asks
  kNotExecuted = 3,  // run: the host says "not executed"
  kNotRun = 4,       // run: the run could not be made (no Wine, a program not found, ...)
  kCrashed = 5,      // run: the tool crashed, or the run did not end within the time-out
  kDiffers = 6,      // run --expect: the exchange file after the run is not the expected one
};

struct TRunRequest {
  std::u16string bat;  // the registration file
  std::vector<TAnswer> answers;
  int menu = 0;
  THostState state;
  std::optional<std::u16string> drawing;  // an exchange file of entities
  TLaunchOptions launch;
  std::optional<std::u16string> out;     // keep before.txt, after.txt and picture.svg there
  std::optional<std::u16string> expect;  // the exchange file expected after the run
};

enum class TOutcome {
  Drawn,        // the host takes the result: what it draws, deletes, notes
  NotExecuted,  // "hq" still first, or no exchange file left
  HostError,    // "he", or records that the host cannot take
  Crashed,      // the tool crashed
  TimedOut,     // the run did not end within the time-out
  NotRun,       // the run could not be made
  BadRequest,   // the registration file or the answers: nothing was run
  AsExpected,   // --expect: the exchange file after the run is the expected one
  Differs,      // --expect: it is not
};

struct TVerdict {
  TOutcome outcome = TOutcome::NotRun;
  std::string text;  // after "verdict: "
  int status = kNotRun;
};

struct TPlayReport {
  std::string call;  // the batch file and its arguments
  std::vector<TFinding> checkFindings;
  std::string registrationText;  // check's report, for a file that does not pass
  std::u16string exchange;
  std::size_t sentRecords = 0;
  std::size_t selected = 0;
  std::vector<std::string> notes;
  bool launched = false;
  TLaunched run;
  TResult result;
  std::string drawnText;  // what the host draws, deletes, shows
  std::vector<std::string> kept;
  std::string expectation;  // --expect: where the files differ
  TVerdict verdict;
};

TPlayReport Play(const TRunRequest& request);

// The verdict from what a run came to; `reg` and `sent` say what the file asked and was given.
// `expectation` is the first difference from the expected file, empty when they are the same; none
// without --expect.
TVerdict Judge(const TRegistration& reg, const THostFile& sent, const TLaunched& run,
               const TResult& result, const std::optional<std::string>& expectation,
               double timeout);

std::string ReportText(const TPlayReport& report);

}  // namespace Host
