// The running executable's path on POSIX systems with /proc (Linux and its kin).
#include <unistd.h>

#include <climits>
#include <string>

#include "ExePath.h"
#include "TextFile.h"

namespace Unit1 {

std::u16string ExecutablePath() {
  // /proc/self/exe names the file itself, with every symbolic link resolved, so a tool started
  // through a link keeps its files beside the real executable. readlink does not terminate the
  // text, and a result that fills the buffer may have been cut off: then try a larger one.
  std::string buf(PATH_MAX, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buf.size()) {
      buf.resize(static_cast<std::size_t>(n));
      // The bytes as they are, valid UTF-8 or not (a folder named in CP932), so that the
      // files beside the executable are found under exactly these bytes.
      return MyFunc::PathFromBytes(buf);
    }
    buf.resize(buf.size() * 2);
  }
}

}  // namespace Unit1
