// Inputs that cost out of proportion in a careless reader, timed at four sizes: a long line (of a
// text record, of a file name), a line of blanks and tokens, polyline groups replayed with
// S_EntAllp, a file of nothing but CR, a UTF-16 file of odd length. One iteration reads the file
// into a new exchange object, replays the store with S_EntAllp and writes the exchange file back,
// as a tool built on the library would.
//
// Google Benchmark fits the times of each input to c * n (n the size of the file) and prints the
// fit's coefficient and its RMS error: a cost in proportion to the size fits with a small error,
// and the time per byte (bytes_per_second) stays level from size to size. The heap of the same
// inputs is checked by tests/*/ProportionalCostTest.cpp; the figures are in docs/reliability.md.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "JwwGaibu.h"
#include "MadeFiles.h"
#include "MyFunc.h"

using tovrin_test::kMiB;
using tovrin_test::Repeat;
using tovrin_test::Utf16LE;

namespace {

// The inputs, by kind, for a size argument k = 1, 2, 4, 8 (8 is the full size).
std::string MakeFile(int kind, std::size_t k) {
  switch (kind) {
    case 0:  // a 10 MB line of a text record
      return "ch 0 0 1 0 \"" + std::string(k * 10 * kMiB / 8, 'x') + "\r\n";
    case 1:  // a 10 MB line of a file name
      return "file=" + std::string(k * 10 * kMiB / 8, 'x') + "\r\n";
    case 2:  // a million blanks, then a million tokens, on one line
      return std::string(k * kMiB / 8, ' ') + Repeat("7 ", k * kMiB / 8) + "\r\n";
    case 3:  // a million polyline groups of one line each
      return Repeat("pl\r\n0 0 1 1\r\n", k * 1000000 / 8);
    case 4:  // 10 MB of nothing but CR
      return std::string(k * 10 * kMiB / 8, '\r');
    case 5:  // a UTF-16 file of odd length: half a million lines and an odd byte
      return Utf16LE(Repeat("0 0 1 1\r\n", k * 500000 / 8)) + "1";
    default:
      return {};
  }
}

// The file of each kind and size, written once per process.
const std::filesystem::path& FileFor(int kind, std::size_t k) {
  static std::map<std::pair<int, std::size_t>, std::filesystem::path> files;
  auto& path = files[{kind, k}];
  if (path.empty()) {
    path = std::filesystem::temp_directory_path() /
           ("tovrin-cost-" + std::to_string(::getpid()) + "-" + std::to_string(kind) + "-" +
            std::to_string(k) + ".txt");
    const std::string bytes = MakeFile(kind, k);
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  return path;
}

void BM_Cost(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const auto k = static_cast<std::size_t>(state.range(1));
  const std::filesystem::path& in = FileFor(kind, k);
  const std::u16string inPath = MyFunc::Utf8ToUtf16(in.string());
  const std::u16string outPath = inPath + u".out";
  const auto bytes = static_cast<int64_t>(std::filesystem::file_size(in));
  for (auto _ : state) {
    JwwGaibu::TJGdata d;
    d.OpenTempFile(inPath);
    d.S_Init();
    d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    d.SaveTempFile(outPath);
    benchmark::DoNotOptimize(d.t_MemN);
  }
  std::error_code ec;
  std::filesystem::remove(std::filesystem::path(MyFunc::Utf16ToUtf8(outPath)), ec);
  state.SetComplexityN(bytes);
  state.SetBytesProcessed(state.iterations() * bytes);
}

void Sizes(benchmark::internal::Benchmark* b, int kind) {
  for (int k : {1, 2, 4, 8}) b->Args({kind, k});
  b->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Cost)->Name("Cost/TextLine10MB")->Apply([](auto* b) { Sizes(b, 0); });
BENCHMARK(BM_Cost)->Name("Cost/FileNameLine10MB")->Apply([](auto* b) { Sizes(b, 1); });
BENCHMARK(BM_Cost)->Name("Cost/BlanksAndTokens")->Apply([](auto* b) { Sizes(b, 2); });
BENCHMARK(BM_Cost)->Name("Cost/PolylineGroups1M")->Apply([](auto* b) { Sizes(b, 3); });
BENCHMARK(BM_Cost)->Name("Cost/OnlyCR10MB")->Apply([](auto* b) { Sizes(b, 4); });
BENCHMARK(BM_Cost)->Name("Cost/Utf16OddLength")->Apply([](auto* b) { Sizes(b, 5); });

// The files go when the process ends.
struct RemoveFiles {
  ~RemoveFiles() {
    std::error_code ec;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("tovrin-cost-" + std::to_string(::getpid()) + "-", 0) == 0)
        std::filesystem::remove(e.path(), ec);
    }
  }
} g_removeFiles;

}  // namespace
