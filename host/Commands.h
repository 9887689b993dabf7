// The commands of tovrin-host, one file each (MakeCommand.cpp, CheckCommand.cpp, RunCommand.cpp,
// ReferenceCommand.cpp), each with its table of options, which drives both its parser and its part
// of --help and of the reference.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"

namespace Host {

struct TCommandInfo {
  std::string_view name;
  std::string_view usage;    // "make SOURCE.bat.in ... [-o DIR]"
  std::string_view summary;  // what it does, lines of at most 96 characters
  std::span<const Cli::TOption> options;
  int (*run)(const std::vector<std::string>& args);
};

std::span<const TCommandInfo> CommandTable();

// The whole --help text.
std::string HelpText();
// What each exit status means.
std::string ExitStatusText();
// The reference for authors (docs/tool-reference.md), made from the tables of directives,
// findings, records, options and exit statuses.
std::string ReferenceText();

// A usage error: the message on standard error, and the exit status that means it.
int Usage(const std::string& message);

int MakeCommand(const std::vector<std::string>& args);
int CheckCommand(const std::vector<std::string>& args);
int RunCommand(const std::vector<std::string>& args);
int ReferenceCommand(const std::vector<std::string>& args);

extern const std::span<const Cli::TOption> kMakeOptions;
extern const std::span<const Cli::TOption> kCheckOptions;
extern const std::span<const Cli::TOption> kRunOptions;
extern const std::span<const Cli::TOption> kReferenceOptions;

}  // namespace Host
