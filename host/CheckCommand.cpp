// tovrin-host check: registration files read as the host reads them.
#include "Commands.h"
#include "MyFunc.h"
#include "Play.h"
#include "Registration.h"
#include "TextFile.h"

namespace Host {

// No options, so HelpText prints no options part for this command; the name still has to exist
// because the command table refers to it.
const std::span<const Cli::TOption> kCheckOptions{};

int CheckCommand(const std::vector<std::string>& args) {
  const auto parsed = Cli::Parse(kCheckOptions, args);
  if (!parsed) return Usage("check: " + parsed.reason());
  if (parsed->positional.empty()) return Usage("check: name at least one registration file");
  // The worst outcome wins: with std::max a later file that passes cannot lower the status, and an
  // unreadable file (2) outranks one that fails (1).
  int status = kOk;
  for (const std::string& a : parsed->positional) {
    const auto file = MyFunc::FsPath(Cli::PathArgument(a));
    const auto bytes = Cli::ReadBytes(file);
    if (!bytes) {
      Cli::PrintError("tovrin-host: cannot read " + a + "\n");
      status = std::max(status, static_cast<int>(kUsage));
      continue;
    }
    const TRegistration reg =
        ReadRegistration(MyFunc::PathForDisplay(MyFunc::PathText(file.filename())), *bytes);
    Cli::Print(DescribeRegistration(reg));
    if (!reg.Passes()) status = std::max(status, static_cast<int>(kFails));
  }
  return status;
}

}  // namespace Host
