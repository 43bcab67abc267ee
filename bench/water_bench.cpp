// The analysis of a week of live reading at 0.1 s (6,048,000 samples), each figure with its
// limit (limit_ms) beside it; the medians of seven repetitions are what count:
//   Summary, Nights, Events     each at most 30 ms
//   SpanDrag                    one update of the span panel while a cursor is dragged over
//                               the week (the other cursor at the start): at most 16 ms
//   SpanIndexBuild              the index made once when a recording is shown (no limit;
//                               for the record)
#include <benchmark/benchmark.h>

#include <random>

#include "WeekRecording.h"
#include "water/Water.h"

namespace {

const Storage& Week() {
  static const Storage rec = bench::WeekOfLiveReading();
  return rec;
}

void Limit(benchmark::State& state, double ms) { state.counters["limit_ms"] = ms; }

void BM_Summary(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(water::Summarize(Week()));
  Limit(state, 30);
}

void BM_Nights(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(water::CheckNights(Week(), water::NightSettings{}));
  Limit(state, 30);
}

void BM_Events(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(water::FindEvents(Week(), water::EventSettings{}));
  Limit(state, 30);
}

void BM_SpanDrag(benchmark::State& state) {
  const water::SpanIndex index(Week());
  std::mt19937 rng(1);
  const int n = Week().GetSampleCount();
  for (auto _ : state) {
    // The worst spans are the long ones: from near the start to anywhere in the week.
    const int from = static_cast<int>(rng() % 1000), to = n - 1 - static_cast<int>(rng() % (n / 2));
    benchmark::DoNotOptimize(index.Stats(Week(), from, to));
  }
  Limit(state, 16);
}

void BM_SpanIndexBuild(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(water::SpanIndex(Week()));
}

void Setup(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_Summary)->Apply(Setup);
BENCHMARK(BM_Nights)->Apply(Setup);
BENCHMARK(BM_Events)->Apply(Setup);
BENCHMARK(BM_SpanDrag)->Apply(Setup);
BENCHMARK(BM_SpanIndexBuild)->Apply(Setup);
