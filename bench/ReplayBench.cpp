// Replay of the entity store. S_EntAllp writes polyline groups last, group by group; the plain way
// to do that scans the whole order list once per group number, which costs groups x entities.
// BM_EntAllp measures ours, BM_EntAllpPlain the plain loops on the same stores, so that the two
// can be read side by side; BM_EntAll is the replay without groups for scale.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "JwwGaibu.h"

namespace {

using JwwGaibu::TJGdata;

// `lines` lines in lines / 2 groups of two. Interleaved: the two lines of group k stand at
// positions k and k + lines / 2, so every group spans half the order list (the worst case of the
// scan ahead). Otherwise the two lines stand side by side, as the reader delivers them.
std::unique_ptr<TJGdata> GroupedStore(int32_t lines, bool interleaved) {
  auto d = std::make_unique<TJGdata>();
  const int32_t groups = lines / 2;
  for (int32_t i = 0; i < lines; ++i) {
    d->A_Col(1 + i % 3, 0);  // attributes change, so the attribute commands write too
    d->A_Line(i, 0, i, 1 + (i % 7));
    const int32_t group = interleaved ? i % groups : i / 2;
    d->EntLine[static_cast<std::size_t>(i)].CrvNo = group + 1;
  }
  d->WidF = true;
  return d;
}

// The plain loops, lines only: for each group number a scan of the whole order list, and for each
// grouped line a scan ahead for the next line of its group.
void PlainEntAllp(TJGdata& d) {
  int32_t maxCrv = 0;
  for (int32_t i = 0; i < d.EntN; ++i) {
    maxCrv = std::max(maxCrv, d.EntLine[static_cast<std::size_t>(d.EntNo[i].no)].CrvNo);
  }
  for (int32_t j = 1; j <= maxCrv; ++j) {
    int32_t g = 0;
    for (int32_t i = 0; i < d.EntN; ++i) {
      const JwwGaibu::TJwwEntLine& e = d.EntLine[static_cast<std::size_t>(d.EntNo[i].no)];
      if (e.CrvNo != j) continue;
      d.S_LGrp(e.att.LGrp);
      d.S_Lay(e.att.Lay);
      d.S_Col(e.att.Col, 0);
      d.S_Ltp(e.att.Ltp, 0);
      d.S_Wid(e.att.Wid);
      if (e.CrvNo != g) {
        d.S_PLineStart();
        g = e.CrvNo;
      }
      d.S_Attr(e.att.Attr);
      d.S_Line(e.x1, e.y1, e.x2, e.y2);
      bool goesOn = false;
      for (int32_t k = i + 1; k < d.EntN && !goesOn; ++k) {
        goesOn = d.EntLine[static_cast<std::size_t>(d.EntNo[k].no)].CrvNo == g;
      }
      if (!goesOn) {
        d.S_PLineEnd();
        g = 0;
      }
    }
  }
  d.S_LGrp(d.CurLGrp);
  d.S_Lay(d.CurLay);
}

template <typename Replay>
void Run(benchmark::State& state, Replay replay) {
  const auto lines = static_cast<int32_t>(state.range(0));
  auto d = GroupedStore(lines, state.range(1) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    d->StopJwwGaibu();
    d->S_Init();
    state.ResumeTiming();
    replay(*d);
    benchmark::DoNotOptimize(d->t_MemN);
  }
  state.counters["records"] = d->t_MemN;
  state.SetItemsProcessed(state.iterations() * lines);
}

void BM_EntAllp(benchmark::State& state) {
  Run(state, [](TJGdata& d) { d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1); });
}

void BM_EntAllpPlain(benchmark::State& state) {
  Run(state, PlainEntAllp);
}

void BM_EntAll(benchmark::State& state) {
  Run(state, [](TJGdata& d) { d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1); });
}

// Arguments: lines, interleaved groups (1) or side by side (0).
BENCHMARK(BM_EntAllp)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Args({200000, 0})
    ->Args({200000, 1})
    ->Unit(benchmark::kMillisecond);
// The plain loops only where they finish in reasonable time: at 200,000 lines they would scan
// 100,000 x 200,000 entries.
BENCHMARK(BM_EntAllpPlain)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntAll)->Args({200000, 0})->Unit(benchmark::kMillisecond);

}  // namespace
