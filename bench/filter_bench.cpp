// Switching the moving-average filter on for a week of live reading at 0.1 s (6,048,000
// samples), beside the plain way: the same copies and, per position, the sum of the whole
// window (the filter as first written). Both must give the same floats, bit for bit. The
// second argument is how many series get smoothed copies: 2 for the curves the window shows
// by default (flow and pressure: the rest wait until asked for), 3 for an export.
#include <benchmark/benchmark.h>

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

void BM_FilterOn(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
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
        mine.MakeShown(true, true, volume);
        mineCpu.push_back(bench::ThreadCpuMs() - c0);
      },
      [&] {
        flowCopy = flow;
        pressureCopy = pressure;
        PlainSmooth(flow, k);
        PlainSmooth(pressure, k);
        if (volume) {
          volumeCopy = volumeValues;
          PlainSmooth(volumeValues, k);
        }
      });
  // The last round left the plain way's results in flow, volume and pressure.
  mine = Week();
  mine.ApplyFilter(true, k);
  if (!SameBits(mine.ShownFlow(), flow) || !SameBits(mine.ShownPressure(), pressure) ||
      (volume && !SameBits(mine.ShownVolume(), volumeValues)))
    state.SkipWithError("filtered values differ from the plain way");
  state.counters["mine_cpu_ms"] = bench::Median(mineCpu);
  state.counters["samples"] = static_cast<double>(mine.GetSampleCount());
  state.counters["limit_ms"] = 50;
}

}  // namespace

BENCHMARK(BM_FilterOn)->Args({2, 2})->Args({2, 3})->Args({10, 2})->Iterations(7)->Unit(benchmark::kMillisecond);
