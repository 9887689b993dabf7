// tovrin-host: the host's side of a run as a command (make, check and run a registration file).
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Commands.h"
#include "Play.h"

int Cli::Main(const std::vector<std::string>& args) {
  if (args.empty()) return Host::Usage("name a command: make, check, run or reference");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    Cli::Print(Host::HelpText());
    return Host::kOk;
  }
  if (command == "--version") {
    Cli::Print("tovrin-host " TOVRIN_VERSION "\n");
    return Host::kOk;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  for (const Host::TCommandInfo& c : Host::CommandTable())
    if (c.name == command) return c.run(rest);
  return Host::Usage("unknown command " + command);
}
