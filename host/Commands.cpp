// The table of tovrin-host's commands, and the help made from it.
#include "Commands.h"

#include <array>

#include "Play.h"
#include "Text.h"

namespace Host {

namespace {

// One row per command, in the order HelpText prints them; the fields follow TCommandInfo, and the
// array's size has to grow with a new row. The option spans are copied from other files while this
// array is initialised, so they must have their values by then. A summary carries its own line
// breaks, since HelpText hands it to Indented as it stands.
const std::array<TCommandInfo, 4> kCommands{{
    {"make", "make SOURCE.bat.in ... [-o DIR]",
     "Makes each registration file from its source, kept in UTF-8 with LF (CR LF and a\n"
     "byte-order mark are taken with a warning), in the form the host reads: code page 932\n"
     "(Shift_JIS), CR LF, no byte-order mark. The file goes to DIR under the source's name\n"
     "without \".in\", and a line says so. A source that cannot become one, or whose file would\n"
     "break a rule of the host, is refused with its line and the reason.",
     kMakeOptions, MakeCommand},
    {"check", "check FILE.bat ...",
     "Reads each registration file as the host does and reports, with line numbers and a code\n"
     "that the reference explains, what the host refuses or misreads (errors), what is legal\n"
     "but probably not meant (warnings), and directives the checker does not know; for a file\n"
     "without errors, what the host shows and asks, in order (for each item of a menu), and\n"
     "how the file calls the tool.",
     kCheckOptions, CheckCommand},
    {"run", "run FILE.bat [ANSWER ...] [OPTION ...]",
     "Plays the host for one run: writes the exchange file JWC_TEMP.TXT as the host would\n"
     "(beside the batch file with #cd), runs the batch file, waits for it, reads the file back\n"
     "as the host would, and ends with one line that begins with \"verdict:\" and says what\n"
     "happened, as the exit status does. Answers are given in the order the file asks.",
     kRunOptions, RunCommand},
    {"reference", "reference",
     "Prints the reference for authors: every directive, what the host does with it and the\n"
     "run option that answers it; every finding's code with its fix; every record kind with an\n"
     "example line; the options and the exit statuses.",
     kReferenceOptions, ReferenceCommand},
}};

}  // namespace

// The span views the static array, so it stays valid for the whole run and a caller may keep it.
std::span<const TCommandInfo> CommandTable() {
  return kCommands;
}

// The numbers are written out by hand, so they have to change together with the constants the
// commands return. CheckCommand also relies on their order when it keeps the greater of two
// statuses.
std::string ExitStatusText() {
  return "  0  make, check: every file passes; run: the host takes the result\n"
         "  1  make, check: a file is refused or fails; run: the host shows an error (its own\n"
         "     \"he\", or records it cannot take)\n"
         "  2  wrong arguments, a file that cannot be read; run: a registration file that does\n"
         "     not pass check, or answers that do not fit what it asks\n"
         "  3  run: not executed (\"hq\" still first, or no exchange file left)\n"
         "  4  run: the run could not be made (no Wine, a program not found, a statement that\n"
         "     --native cannot play)\n"
         "  5  run: the tool crashed, or the run did not end within the time-out\n"
         "  6  run --expect: the exchange file after the run is not the expected one\n";
}

std::string HelpText() {
  std::string out =
      "usage: tovrin-host COMMAND ...\n"
      "The host's side of a run, for people who write tools for the host CAD program: make,\n"
      "check and run the registration files (batch files) through which the host starts a tool.\n";
  for (const TCommandInfo& c : kCommands) {
    // The copy is needed because std::string has no + for a string_view before C++26.
    out += "\ntovrin-host " + std::string(c.usage) + "\n";
    out += Indented(c.summary, "    ");
    // A command with an empty option table, such as check, ends with its summary.
    if (!c.options.empty()) out += Cli::Help(c.options, 4, 27);
  }
  // The compiler joins the adjacent literals before + applies, so the only sum made at run time is
  // one literal and the string from ExitStatusText.
  out +=
      "\ntovrin-host --help | --version\n"
      "\nWithout #cd the host keeps the exchange file in its own program folder; run then uses a\n"
      "temporary folder for it, which is also the working folder. Under Wine the tool runs with\n"
      "the Japanese code page (the locale ja_JP.UTF-8), as on the host's users' machines, in a\n"
      "Wine prefix of tovrin-host's own (made once in ~/.cache/tovrin-host) unless WINEPREFIX\n"
      "names one. tovrin-host reference explains every directive, finding code and record.\n"
      "\nexit status:\n" +
      ExitStatusText();
  return out;
}

// Callers put their command's name first and return the result directly: check without files
// prints "tovrin-host: check: name at least one registration file", then the hint on a line of its
// own, and ends with kUsage.
int Usage(const std::string& message) {
  Cli::PrintError("tovrin-host: " + message + "\n(tovrin-host --help tells how)\n");
  return kUsage;
}

}  // namespace Host
