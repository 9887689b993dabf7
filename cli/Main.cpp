// The entry point of the commands: the arguments in UTF-8 on every system (on Windows from the
// UTF-16 command line, so that any file name and any typed value arrive), handed to the command's
// own Cli::Main.
#include "CommandLine.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  return Cli::Main(Cli::Arguments(argc, argv));
}
#else
int main(int argc, char** argv) {
  return Cli::Main(Cli::Arguments(argc, argv));
}
#endif
