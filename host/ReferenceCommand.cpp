// tovrin-host reference: the reference for authors on standard output.
#include "Commands.h"
#include "Play.h"

namespace Host {

const std::span<const Cli::TOption> kReferenceOptions{};

int ReferenceCommand(const std::vector<std::string>& args) {
  const auto parsed = Cli::Parse(kReferenceOptions, args);
  if (!parsed) return Usage("reference: " + parsed.reason());
  if (!parsed->positional.empty()) return Usage("reference takes no arguments");
  Cli::Print(ReferenceText());
  return kOk;
}

}  // namespace Host
