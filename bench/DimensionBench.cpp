// Dimensions whose text is blank: the store and the writer put the measured length in its place,
// so each costs a distance in the extended format (Extended.h) and a number text. BM_Distance is
// that distance alone.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "JwwGaibu.h"
#include "MyFunc.h"

namespace {

void BM_Distance(benchmark::State& state) {
  double x = 0.5;
  for (auto _ : state) {
    x += 0.001;
    benchmark::DoNotOptimize(MyFunc::Distance(0.25, x, 1000.125, 3 * x));
  }
}
BENCHMARK(BM_Distance);

// n dimensions with a blank text added to the store.
void BM_BlankDimensions(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    JwwGaibu::TJGdata d;
    for (int32_t i = 0; i < n; ++i) {
      const double x = 0.37 * i;
      d.A_Dim(x, 0, x + 123.456, 10 + i % 89, x, 5, 1, 0, u"");
    }
    benchmark::DoNotOptimize(d.EntN);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BlankDimensions)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
