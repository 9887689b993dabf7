// tovrin-host make: registration files in the host's form from their sources in UTF-8.
#include <array>
#include <filesystem>

#include "Commands.h"
#include "MyFunc.h"
#include "Play.h"
#include "Registration.h"
#include "TextFile.h"

namespace Host {

namespace {

// Turns each source named on the command line into a registration file, one after the other, and
// returns the worst status met. Wrong arguments end the command before any file is touched. After
// that each source goes through the same steps: its name is checked, its bytes are read,
// MakeRegistration converts them and the result is written to the chosen folder. A step that fails
// prints its reason, raises the status and goes on to the next source, so one bad source does not
// hold up the others.
constexpr std::array<Cli::TOption, 1> kOptions{{
    {"-o", "DIR", "the folder for the files made (default: the working folder)"},
}};

}  // namespace

const std::span<const Cli::TOption> kMakeOptions = kOptions;

int MakeCommand(const std::vector<std::string>& args) {
  const auto parsed = Cli::Parse(kOptions, args);
  if (!parsed) return Usage("make: " + parsed.reason());
  if (parsed->positional.empty()) return Usage("make: name at least one SOURCE.bat.in");
  namespace fs = std::filesystem;
  const fs::path dir = MyFunc::FsPath(Cli::PathArgument(parsed->Value("-o").value_or(".")));
  std::error_code ec;
  // The error code is not looked at here: a folder that could not be made shows up below as a
  // failed write.
  fs::create_directories(dir, ec);
  int status = kOk;
  // The larger status wins whatever the order: a refused source (1) and an unreadable one (2) give
  // 2.
  auto worst = [&status](int s) { status = std::max(status, s); };
  for (const std::string& s : parsed->positional) {
    const fs::path source = MyFunc::FsPath(Cli::PathArgument(s));
    const std::string name = MyFunc::PathForDisplay(MyFunc::PathText(source.filename()));
    // ".bat.in" is 7 characters long, so "a.bat.in" passes and a bare ".bat.in" does not. A mixed
    // spelling such as "a.Bat.in" is turned down too.
    const bool named = name.size() > 7 && (name.ends_with(".bat.in") || name.ends_with(".BAT.in"));
    if (!named) {
      Cli::PrintError(s + ":\n" +
                      FindingsText({{0, TCode::S05, "the name does not end in .bat.in"}}));
      worst(kFails);
      continue;
    }
    const auto bytes = Cli::ReadBytes(source);
    if (!bytes) {
      Cli::PrintError("tovrin-host: cannot read " + s + "\n");
      worst(kUsage);
      continue;
    }
    const fs::path made = source.filename().replace_extension();  // without ".in"
    const TMade m = MakeRegistration(MyFunc::PathForDisplay(MyFunc::PathText(made)), *bytes);
    if (!m.findings.empty())
      Cli::PrintError(s + (m.bytes.empty() ? " (refused)" : "") + ":\n" + FindingsText(m.findings));
    // Only empty bytes mean a refusal; findings that come with bytes are printed above and the
    // file is still written.
    if (m.bytes.empty()) {
      worst(kFails);
      continue;
    }
    const fs::path target = dir / made;
    if (!Cli::WriteBytes(target, m.bytes)) {
      Cli::PrintError("tovrin-host: cannot write " +
                      MyFunc::PathForDisplay(MyFunc::PathText(target)) + "\n");
      worst(kFails);
      continue;
    }
    const int lines = static_cast<int>(std::count(m.bytes.begin(), m.bytes.end(), '\n'));
    Cli::Print("made " + MyFunc::PathForDisplay(MyFunc::PathText(target)) + " from " + s + " (" +
               std::to_string(lines) + (lines == 1 ? " line" : " lines") +
               ", code page 932, CR LF)\n");
  }
  return status;
}

}  // namespace Host
