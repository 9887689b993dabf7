// Writing the exchange file: one million line records through S_Line and SaveTempFile, side by
// side with a plain snprintf("%.15g") loop that writes the same values to a file. Writing lies on
// the path of every line run and of every replay of a big store.
//
// Arguments of every benchmark: values (0 drawn, 1 computed), encoding (0 ANSI, 1 UTF-8).
//   drawn     coordinates as a user draws them: millimetres with up to three decimals;
//   computed  coordinates out of rotations and intersections: full 17-digit doubles, which take
//             the long way through the 15-digit rounding.
// The snprintf loop ignores the encoding argument: its text is ASCII, the same bytes in both.
//
//   cmake --preset bench && cmake --build build/bench --target bench_tovrin
//   build/bench/bench/bench_tovrin --benchmark_filter=WriteLines --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line)

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "JwwGaibu.h"

namespace {

constexpr int kLines = 1000000;

struct ValueSets {
  std::vector<double> drawn, computed;
  ValueSets() {
    drawn.reserve(4 * kLines);
    computed.reserve(4 * kLines);
    uint64_t s = 0x9E3779B97F4A7C15ull;
    auto next = [&s] {
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      return s >> 11;
    };
    for (int i = 0; i < 4 * kLines; ++i) {
      drawn.push_back(static_cast<double>(next() % 20000000) / 1000.0 - 10000.0);
      const double a = static_cast<double>(next() % 360000) / 1000.0 * 0.017453292519943295;
      computed.push_back(static_cast<double>(next() % 2000000) / 100.0 * std::cos(a));
    }
  }
};

// 4 * kLines coordinates, the same stream for every benchmark of a kind.
const std::vector<double>& Values(int64_t kind) {
  static const ValueSets sets;
  return kind == 0 ? sets.drawn : sets.computed;
}

// A file in a folder of its own under the system's temporary folder.
class TempFile {
 public:
  TempFile() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = std::filesystem::temp_directory_path() / ("tovrin_writebench_" + std::to_string(stamp));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "JWC_TEMP.TXT").string();
    for (char c : path_) path16_.push_back(static_cast<unsigned char>(c));  // an ASCII path
  }
  ~TempFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }
  const std::u16string& path16() const { return path16_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
  std::u16string path16_;
};

const TempFile& File() {
  static TempFile f;
  return f;
}

// withEncoding: whether the benchmark writes through the exchange object's encoding.
void SetLabel(benchmark::State& state, bool withEncoding) {
  std::string label = state.range(0) == 0 ? "drawn" : "computed";
  if (withEncoding) label += state.range(1) == 0 ? " ANSI" : " UTF-8";
  state.SetLabel(label);
  state.SetItemsProcessed(state.iterations() * kLines);
}

// The whole write as a line run does it: S_Line for every line, then SaveTempFile. Creating and
// freeing the exchange object are not timed.
void BM_WriteLines_SLineAndSave(benchmark::State& state) {
  const std::vector<double>& v = Values(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto jg = std::make_unique<JwwGaibu::TJGdata>();
    jg->MojiCode = state.range(1) == 1;
    jg->S_Init();
    state.ResumeTiming();
    for (std::size_t i = 0; i < v.size(); i += 4) jg->S_Line(v[i], v[i + 1], v[i + 2], v[i + 3]);
    const bool saved = jg->SaveTempFile(File().path16());
    benchmark::DoNotOptimize(saved);
    state.PauseTiming();
    jg.reset();
    state.ResumeTiming();
  }
  SetLabel(state, true);
}

// The yardstick: the same values through snprintf("%.15g") and fwrite into a file.
void BM_WriteLines_Snprintf(benchmark::State& state) {
  const std::vector<double>& v = Values(state.range(0));
  for (auto _ : state) {
    std::FILE* f = std::fopen(File().path().c_str(), "wb");
    if (f == nullptr) {
      state.SkipWithError("cannot create the file");
      break;
    }
    char buf[128];
    for (std::size_t i = 0; i < v.size(); i += 4) {
      const int n = std::snprintf(buf, sizeof buf, "%.15g %.15g %.15g %.15g\r\n", v[i], v[i + 1],
                                  v[i + 2], v[i + 3]);
      std::fwrite(buf, 1, static_cast<std::size_t>(n), f);
    }
    std::fclose(f);
  }
  SetLabel(state, false);
}

// The two halves of the first benchmark on their own: building the records ...
void BM_WriteLines_SLineOnly(benchmark::State& state) {
  const std::vector<double>& v = Values(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto jg = std::make_unique<JwwGaibu::TJGdata>();
    jg->S_Init();
    state.ResumeTiming();
    for (std::size_t i = 0; i < v.size(); i += 4) jg->S_Line(v[i], v[i + 1], v[i + 2], v[i + 3]);
    benchmark::DoNotOptimize(jg->t_MemN);
    state.PauseTiming();
    jg.reset();
    state.ResumeTiming();
  }
  SetLabel(state, false);
}

// ... and writing the buffer to the file.
void BM_WriteLines_SaveOnly(benchmark::State& state) {
  const std::vector<double>& v = Values(state.range(0));
  JwwGaibu::TJGdata jg;
  jg.MojiCode = state.range(1) == 1;
  jg.S_Init();
  for (std::size_t i = 0; i < v.size(); i += 4) jg.S_Line(v[i], v[i + 1], v[i + 2], v[i + 3]);
  for (auto _ : state) {
    const bool saved = jg.SaveTempFile(File().path16());
    benchmark::DoNotOptimize(saved);
  }
  SetLabel(state, true);
}

void WriteArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"values", "utf8"});
  for (int values : {0, 1})
    for (int utf8 : {0, 1}) b->Args({values, utf8});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// For the benchmarks that do not encode.
void ValueArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"values", "utf8"});
  for (int values : {0, 1}) b->Args({values, 0});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_WriteLines_SLineAndSave)->Apply(WriteArgs);
BENCHMARK(BM_WriteLines_Snprintf)->Apply(ValueArgs);
BENCHMARK(BM_WriteLines_SLineOnly)->Apply(ValueArgs);
BENCHMARK(BM_WriteLines_SaveOnly)->Apply(WriteArgs);

}  // namespace
