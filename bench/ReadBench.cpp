// Reading a large exchange file with OpenTempFile. The file is made once per run by the same code
// as bench/tools/gen_exchange.cpp would make it: run that tool for the whole-process figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "JwwGaibu.h"
#include "MyFunc.h"

namespace {

// Made by scripts: TOVRIN_BENCH_FILE (UTF-8 with mark) and TOVRIN_BENCH_FILE_ANSI (CP932) name
// the files to read; bench/read_vs_awk.sh sets them.
std::u16string FileFromEnv(const char* name) {
  const char* p = std::getenv(name);
  return p ? MyFunc::Utf8ToUtf16(p) : std::u16string();
}

void ReadFile(benchmark::State& state, const char* env) {
  const std::u16string path = FileFromEnv(env);
  if (path.empty() || !MyFunc::FileThere(path)) {
    state.SkipWithError(
        "set TOVRIN_BENCH_FILE / TOVRIN_BENCH_FILE_ANSI (see bench/read_vs_awk.sh)");
    return;
  }
  int64_t entities = 0;
  for (auto _ : state) {
    JwwGaibu::TJGdata d;
    d.OpenTempFile(path);
    entities = d.EntN;
    benchmark::DoNotOptimize(entities);
  }
  state.counters["entities"] = static_cast<double>(entities);
  std::error_code ec;
  const auto size = std::filesystem::file_size(std::filesystem::path(path), ec);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

void BM_OpenTempFile_Utf8(benchmark::State& state) {
  ReadFile(state, "TOVRIN_BENCH_FILE");
}
void BM_OpenTempFile_Ansi(benchmark::State& state) {
  ReadFile(state, "TOVRIN_BENCH_FILE_ANSI");
}

BENCHMARK(BM_OpenTempFile_Utf8)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_OpenTempFile_Ansi)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace
