// tovrin-picture: draws exchange files as SVG, read through the library's own reader.
#include <charconv>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DoubleRounding.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Picture.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr const char kUsage[] =
    "usage: tovrin-picture [options] SENT [WRITTEN]\n"
    "Draws exchange files as SVG on standard output.\n"
    "  SENT     the exchange file as the host wrote it: the points it sent (P1, P2, ...), the\n"
    "           axis angle and the selected entities (grey); '-' for none\n"
    "  WRITTEN  the same file after a tool's run: the entities the tool wrote (red)\n"
    "options:\n"
    "  --last X,Y          the last end point before the run (L)\n"
    "  --last-after X,Y    the last end point after the run (L')\n"
    "  --title TEXT        a caption, top left\n"
    "  --guide X1,Y1,X2,Y2 a construction line, thin and dashed (may be repeated)\n"
    "  --view X1,Y1,X2,Y2  the part of the drawing to show (default: all that is drawn)\n"
    "  --width PX          the width of the picture in pixels (default 480)\n"
    "  -o FILE             write the picture to FILE\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "tovrin-picture: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// Numbers separated by commas, exactly `count` of them.
std::optional<std::vector<double>> Numbers(std::string_view s, std::size_t count) {
  std::vector<double> out;
  while (true) {
    const std::size_t comma = s.find(',');
    const std::string_view part = s.substr(0, comma);
    double v = 0.0;
    const auto [end, ec] =
        MyFunc::detail::DoubleFromChars(part.data(), part.data() + part.size(), v);
    if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    out.push_back(v);
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  if (out.size() != count) return std::nullopt;
  return out;
}

// Arguments as UTF-8 on every platform; paths go to the library as UTF-16.
int Run(const std::vector<std::string>& args) {
  Picture::TPictureInput in;
  std::vector<std::string> files;
  std::string outFile;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--last" || a == "--last-after") {
      const auto v = value();
      const auto n = v ? Numbers(*v, 2) : std::nullopt;
      if (!n) return Fail(a + " takes X,Y");
      (a == "--last" ? in.lastBefore : in.lastAfter) = Picture::TPt{(*n)[0], (*n)[1]};
    } else if (a == "--guide") {
      const auto v = value();
      const auto n = v ? Numbers(*v, 4) : std::nullopt;
      if (!n) return Fail("--guide takes X1,Y1,X2,Y2");
      in.guides.push_back({{(*n)[0], (*n)[1]}, {(*n)[2], (*n)[3]}});
    } else if (a == "--view") {
      const auto v = value();
      const auto n = v ? Numbers(*v, 4) : std::nullopt;
      if (!n || (*n)[0] >= (*n)[2] || (*n)[1] >= (*n)[3])
        return Fail("--view takes X1,Y1,X2,Y2 with X1 < X2 and Y1 < Y2");
      Picture::TBox box;
      box.Add(Picture::TPt{(*n)[0], (*n)[1]});
      box.Add(Picture::TPt{(*n)[2], (*n)[3]});
      in.view = box;
    } else if (a == "--width") {
      const auto v = value();
      const auto n = v ? Numbers(*v, 1) : std::nullopt;
      if (!n || (*n)[0] < 100.0 || (*n)[0] > 10000.0) return Fail("--width takes 100 ... 10000");
      in.width = (*n)[0];
      in.maxHeight = in.width * 0.75;
    } else if (a == "--title") {
      const auto v = value();
      if (!v) return Fail("--title takes a text");
      in.title = *v;
    } else if (a == "-o") {
      const auto v = value();
      if (!v) return Fail("-o takes a file name");
      outFile = *v;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      return Fail("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.empty() || files.size() > 2) return Fail("name one or two exchange files");

  JwwGaibu::TJGdata sent, written;
  if (files[0] != "-") {
    if (!sent.OpenTempFile(MyFunc::Utf8ToUtf16(files[0]))) return Fail("cannot read " + files[0]);
    in.sent = &sent;
  }
  if (files.size() == 2) {
    if (!written.OpenTempFile(MyFunc::Utf8ToUtf16(files[1])))
      return Fail("cannot read " + files[1]);
    in.written = &written;
  }

  const std::string svg = Picture::DrawSvg(in);
  if (outFile.empty()) {
    std::fwrite(svg.data(), 1, svg.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::ofstream out(std::filesystem::path(MyFunc::Utf8ToUtf16(outFile)),
                    std::ios::binary | std::ios::trunc);
  out.write(svg.data(), static_cast<std::streamsize>(svg.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "tovrin-picture: cannot write %s\n", outFile.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

#ifdef _WIN32
// The command line in UTF-16, so that any file name reaches the library; the picture goes out
// in bytes, without the console's line-end translation.
int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(MyFunc::Utf16ToUtf8(std::u16string(argv[i], argv[i] + std::wcslen(argv[i]))));
  return Run(args);
}
#else
int main(int argc, char** argv) {
  return Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
