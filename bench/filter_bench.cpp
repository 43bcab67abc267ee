// Switching the moving-average filter on for a week of live reading at 0.1 s (6,048,000
// samples), beside the plain way: the same copies and, per position, the sum of the whole
// window (the filter as first written). Both must give the same floats, bit for bit. The
// second argument is how many series get smoothed copies: 1 for the flow alone (the view a
// start shows), 2 for flow with pressure on the right axis (the rest wait until asked for),
// 3 for an export. Ours is timed with the copies' summaries that the curves ask for next.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/prctl.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "Storage.h"
#include "WeekRecording.h"

namespace {

const Storage& Week() {
  static const Storage rec = bench::WeekOfLiveReading();
  return rec;
}

void PlainSmooth(std::vector<float>& v, int64_t k) {
  const int64_t n = static_cast<int64_t>(v.size());
  const double width = static_cast<double>(2 * k + 1);
  for (int64_t i = k; i < n - k; ++i) {
    double sum = 0;
    for (int64_t j = i - k; j <= i + k; ++j) sum += v[static_cast<size_t>(j)];
    v[static_cast<size_t>(i)] = static_cast<float>(sum / width);
  }
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// What the curves ask for next, as the button's redraw does: the summaries of the copies on
// show (the range, block ranges).
void ShownSummaries(const Storage& s, bool pressure, bool volume) {
  benchmark::DoNotOptimize(s.Summary(SeriesBounds::FLOW).count);
  if (pressure) benchmark::DoNotOptimize(s.Summary(SeriesBounds::PRESSURE).count);
  if (volume) benchmark::DoNotOptimize(s.Summary(SeriesBounds::VOLUME).count);
}

void BM_FilterOn(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  const bool pressureToo = state.range(1) >= 2;
  const bool volume = state.range(1) == 3;
  Storage mine = Week();
  std::vector<float> flow, volumeValues, pressure, flowCopy, volumeCopy, pressureCopy;
  std::vector<double> mineCpu;
  bench::SideBySide(
      state,
      [&] {
        mine = Week();
        flow = Week().GetFlow();
        volumeValues = Week().GetVolume();
        pressure = Week().GetPressure();
      },
      [&] {
        const double c0 = bench::ThreadCpuMs();
        mine.ApplyFilter(true, k);
        mine.MakeShown(true, pressureToo, volume);
        ShownSummaries(mine, pressureToo, volume);
        mineCpu.push_back(bench::ThreadCpuMs() - c0);
      },
      [&] {
        flowCopy = flow;
        PlainSmooth(flow, k);
        if (pressureToo) {
          pressureCopy = pressure;
          PlainSmooth(pressure, k);
        }
        if (volume) {
          volumeCopy = volumeValues;
          PlainSmooth(volumeValues, k);
        }
      });
  // The last round left the plain way's results in flow, volume and pressure.
  mine = Week();
  mine.ApplyFilter(true, k);
  if (!SameBits(mine.ShownFlow(), flow) || (pressureToo && !SameBits(mine.ShownPressure(), pressure)) ||
      (volume && !SameBits(mine.ShownVolume(), volumeValues)))
    state.SkipWithError("filtered values differ from the plain way");
  state.counters["mine_cpu_ms"] = bench::Median(mineCpu);
  state.counters["samples"] = static_cast<double>(mine.GetSampleCount());
  state.counters["limit_ms"] = 50;
}

// The flow alone switched on where the copy's pages are fresh from the system, as at the end of
// a week of live reading (the week's own buffers have taken the heap's free room): above, the
// allocator hands each round the pages the round before gave back, already faulted in. Here
// every copy is mapped afresh; the second argument 0 has the system give it 4 KB pages only
// (no huge pages to be had, or none wanted), each faulted in by itself. The other core faults
// in the later pages meanwhile, so the main thread's CPU is the figure that shows it.
void BM_FilterOnFreshPages(benchmark::State& state) {
  const bool hugePages = state.range(1) != 0;
  mallopt(M_MMAP_THRESHOLD, 1 << 20);  // fixed: every copy mapped and unmapped whole
  if (!hugePages) prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
  Storage mine = Week();
  std::vector<double> wall, cpu;
  for (auto _ : state) {
    state.PauseTiming();
    mine.ApplyFilter(false, 0);
    state.ResumeTiming();
    const double c0 = bench::ThreadCpuMs();
    const auto t0 = bench::Clock::now();
    mine.ApplyFilter(true, static_cast<int>(state.range(0)));
    mine.MakeShown(true, false, false);
    ShownSummaries(mine, false, false);
    wall.push_back(bench::MsSince(t0));
    cpu.push_back(bench::ThreadCpuMs() - c0);
  }
  if (!hugePages) prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
  state.counters["mine_ms"] = bench::Median(wall);
  state.counters["mine_cpu_ms"] = bench::Median(cpu);
  state.counters["limit_ms"] = 50;
}

}  // namespace

BENCHMARK(BM_FilterOn)->Args({2, 1})->Args({2, 2})->Args({2, 3})->Args({10, 2})->Iterations(7)->Unit(benchmark::kMillisecond);
// Last: it fixes the allocator's threshold for the rest of the process.
BENCHMARK(BM_FilterOnFreshPages)->Args({2, 1})->Args({2, 0})->Iterations(7)->Unit(benchmark::kMillisecond);
