// tovrin-picture: draws exchange files as SVG, read through the library's own reader.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Picture.h"
#include "TextFile.h"

namespace {

constexpr std::array<Cli::TOption, 8> kOptions{{
    {"--last", "X,Y", "the last end point before the run (L)"},
    {"--last-after", "X,Y", "the last end point after the run (L')"},
    {"--title", "TEXT", "a caption, top left"},
    {"--guide", "X1,Y1,X2,Y2", "a construction line, thin and dashed (may be repeated)", true},
    {"--view", "X1,Y1,X2,Y2", "the part of the drawing to show (default: all that is drawn)"},
    {"--width", "PX", "the width of the picture in pixels (default 480)"},
    {"--out,-o", "FILE", "write the picture to FILE"},
    {"--help,-h", "", "this text"},
}};

std::string Usage() {
  return "usage: tovrin-picture [options] SENT [WRITTEN]\n"
         "Draws exchange files as SVG on standard output.\n"
         "  SENT     the exchange file as the host wrote it: the points it sent (P1, P2, ...), "
         "the\n"
         "           axis angle and the selected entities (grey); '-' for none\n"
         "  WRITTEN  the same file after a tool's run: the entities the tool wrote (red)\n"
         "options:\n" +
         Cli::Help(kOptions, 2, 22);
}

int Fail(const std::string& message) {
  Cli::PrintError("tovrin-picture: " + message + "\n" + Usage());
  return 2;
}

int Run(const std::vector<std::string>& args) {
  const auto parsed = Cli::Parse(kOptions, args);
  if (!parsed) return Fail(parsed.reason());
  Picture::TPictureInput in;
  std::string outFile;
  for (const auto& [option, value] : parsed->options) {
    const std::string_view name = option->name;
    if (name == "--help,-h") {
      Cli::Print(Usage());
      return 0;
    } else if (name == "--last" || name == "--last-after") {
      const auto n = Cli::Numbers(value, 2);
      if (!n) return Fail(std::string(name) + " takes X,Y");
      (name == "--last" ? in.lastBefore : in.lastAfter) = Picture::TPt{(*n)[0], (*n)[1]};
    } else if (name == "--guide") {
      const auto n = Cli::Numbers(value, 4);
      if (!n) return Fail("--guide takes X1,Y1,X2,Y2");
      in.guides.push_back({{(*n)[0], (*n)[1]}, {(*n)[2], (*n)[3]}});
    } else if (name == "--view") {
      const auto n = Cli::Numbers(value, 4);
      if (!n || (*n)[0] >= (*n)[2] || (*n)[1] >= (*n)[3])
        return Fail("--view takes X1,Y1,X2,Y2 with X1 < X2 and Y1 < Y2");
      Picture::TBox box;
      box.Add(Picture::TPt{(*n)[0], (*n)[1]});
      box.Add(Picture::TPt{(*n)[2], (*n)[3]});
      in.view = box;
    } else if (name == "--width") {
      const auto n = Cli::Numbers(value, 1);
      if (!n || (*n)[0] < 100.0 || (*n)[0] > 10000.0) return Fail("--width takes 100 ... 10000");
      in.width = (*n)[0];
      in.maxHeight = in.width * 0.75;
    } else if (name == "--title") {
      in.title = value;
    } else if (name == "--out,-o") {
      outFile = value;
    }
  }
  const std::vector<std::string>& files = parsed->positional;
  if (files.empty() || files.size() > 2) return Fail("name one or two exchange files");

  JwwGaibu::TJGdata sent, written;
  if (files[0] != "-") {
    if (!sent.OpenTempFile(Cli::PathArgument(files[0]))) return Fail("cannot read " + files[0]);
    in.sent = &sent;
  }
  if (files.size() == 2) {
    if (!written.OpenTempFile(Cli::PathArgument(files[1]))) return Fail("cannot read " + files[1]);
    in.written = &written;
  }

  const std::string svg = Picture::DrawSvg(in);
  if (outFile.empty()) {
    Cli::Print(svg);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (!Cli::WriteBytes(MyFunc::FsPath(Cli::PathArgument(outFile)), svg)) {
    Cli::PrintError("tovrin-picture: cannot write " + outFile + "\n");
    return 1;
  }
  return 0;
}

}  // namespace

int Cli::Main(const std::vector<std::string>& args) {
  return Run(args);
}
