// The recording side of live reading over a week at 0.1 s: 604,800 ticks of 10 samples, each
// sample through Storage::AddSample as the live tick adds it, with no room reserved up front.
// Reports the worst tick (not only the median) and the heap each held sample costs, measured
// with the allocator's counters, beside the plain way: four vectors growing by doubling; and
// with the filter on, for that recording and for a week sized once as a download or an opened
// file is (sized_filtered_heap_B_per_sample). Also in RAM (resident_B_per_sample and
// filtered_resident_B_per_sample, from the process's resident pages in its first week): the
// growth room a series has reserved but not yet written is counted by the allocator only.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "Storage.h"

namespace {

constexpr int TICKS = 7 * 24 * 3600;
constexpr int PER_TICK = 10;

// The recording as it was: four vectors that double when full.
struct PlainRecording {
  std::vector<float> time, flow, pressure, volume;
  float total = 0;
  void AddSample(int n, int flowRaw, int pressureRaw) {
    time.push_back(static_cast<float>(n * 100 / 1000.0));
    flow.push_back(static_cast<float>(flowRaw));
    pressure.push_back(static_cast<float>(pressureRaw - 104) / 2.15f);
    total = static_cast<float>(total + 100.0 * flowRaw / 60000.0);
    volume.push_back(total);
  }
};

struct Run {
  std::vector<double> tickMs;
  std::vector<double> tickCpuMs;
  double heapPerSample = 0;
  double residentPerSample = 0;
};

template <class Add>
Run Week(Add add) {
  Run r;
  // Written through before the counting starts, so the bench's own records are not counted.
  r.tickMs.assign(TICKS, 0);
  r.tickCpuMs.assign(TICKS, 0);
  const size_t heap0 = bench::HeapInUse(), resident0 = bench::ResidentBytes();
  int n = 0;
  for (int t = 0; t < TICKS; ++t) {
    const double c0 = bench::ThreadCpuMs();
    const auto t0 = bench::Clock::now();
    for (int i = 0; i < PER_TICK; ++i, ++n) add(n, n % 16384, 300 + n % 97);
    r.tickMs[static_cast<size_t>(t)] = bench::MsSince(t0);
    r.tickCpuMs[static_cast<size_t>(t)] = bench::ThreadCpuMs() - c0;
  }
  r.heapPerSample = static_cast<double>(bench::HeapInUse() - heap0) / n;
  r.residentPerSample = (static_cast<double>(bench::ResidentBytes()) - static_cast<double>(resident0)) / n;
  return r;
}

double Worst(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// Wall time includes what the shared machine does to us (a preemption is 4 ms or more);
// the thread's CPU time per tick is the program's own work. Both are reported, each the
// median of the worst tick of each week.
void BM_LiveWeek(benchmark::State& state) {
  std::vector<double> mineWorst, plainWorst, mineWorstCpu, plainWorstCpu, mineMedian, plainMedian;
  double mineHeap = 0, plainHeap = 0, filteredHeap = 0, plainFilteredHeap = 0, sizedFilteredHeap = 0;
  double mineResident = 0, filteredResident = 0;
  std::vector<double> filterCpu;
  for (auto _ : state) {
    {
      Storage rec("09/03/2016 08:05:30", 100, 1, false);
      rec.SetPressureScaling(104, 2, 15, 'p');
      const Run r = Week([&](int, int f, int p) { rec.AddSample(f, p); });
      mineWorst.push_back(Worst(r.tickMs));
      mineWorstCpu.push_back(Worst(r.tickCpuMs));
      mineMedian.push_back(bench::Median(r.tickMs));
      mineHeap = r.heapPerSample;
      // Every sample in order.
      for (int i = 0; i < rec.GetSampleCount(); ++i)
        if (rec.GetFlow()[static_cast<size_t>(i)] != static_cast<float>(i % 16384)) {
          state.SkipWithError("a sample is missing or out of place");
          break;
        }
      // The filter on as the window switches it, for the curves it opens with (flow, and
      // pressure on the right): their smoothed copies; volume's waits until it is shown.
      const size_t before = bench::HeapInUse(), residentBefore = bench::ResidentBytes();
      const double f0 = bench::ThreadCpuMs();
      rec.ApplyFilter(true, 2);
      rec.MakeShown(true, true, false);
      filterCpu.push_back(bench::ThreadCpuMs() - f0);
      filteredHeap = mineHeap + static_cast<double>(bench::HeapInUse() - before) / rec.GetSampleCount();
      // Resident pages only in the first week: later weeks reuse pages the ones before freed.
      if (filteredResident == 0) {
        mineResident = r.residentPerSample;
        filteredResident =
            mineResident + (static_cast<double>(bench::ResidentBytes()) - static_cast<double>(residentBefore)) /
                               rec.GetSampleCount();
      }
    }
    {
      // A downloaded or opened week: its series sized once, then the same filter.
      const size_t before = bench::HeapInUse();
      Storage rec("09/03/2016 08:05:30", 100, 1, false);
      rec.SetPressureScaling(104, 2, 15, 'p');
      const int n = TICKS * PER_TICK;
      rec.ReserveSamples(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) rec.AddSample(i % 16384, 300 + i % 97);
      rec.ApplyFilter(true, 2);
      rec.MakeShown(true, true, false);
      sizedFilteredHeap = static_cast<double>(bench::HeapInUse() - before) / n;
    }
    {
      PlainRecording rec;
      const Run r = Week([&](int n, int f, int p) { rec.AddSample(n + 1, f, p); });
      plainWorst.push_back(Worst(r.tickMs));
      plainWorstCpu.push_back(Worst(r.tickCpuMs));
      plainMedian.push_back(bench::Median(r.tickMs));
      plainHeap = r.heapPerSample;
      // The filter as it was: unfiltered copies of flow, pressure and volume.
      const size_t before = bench::HeapInUse();
      const std::vector<float> copies[3] = {rec.flow, rec.pressure, rec.volume};
      plainFilteredHeap = plainHeap + static_cast<double>(bench::HeapInUse() - before) / rec.time.size();
    }
  }
  state.counters["samples"] = TICKS * PER_TICK;
  state.counters["worst_tick_ms"] = bench::Median(mineWorst);
  state.counters["plain_worst_tick_ms"] = bench::Median(plainWorst);
  state.counters["worst_tick_cpu_ms"] = bench::Median(mineWorstCpu);
  state.counters["plain_worst_tick_cpu_ms"] = bench::Median(plainWorstCpu);
  state.counters["x_worst_cpu_vs_plain"] = bench::Median(plainWorstCpu) / bench::Median(mineWorstCpu);
  state.counters["median_tick_us"] = bench::Median(mineMedian) * 1e3;
  state.counters["plain_median_tick_us"] = bench::Median(plainMedian) * 1e3;
  state.counters["heap_B_per_sample"] = mineHeap;
  state.counters["plain_heap_B_per_sample"] = plainHeap;
  state.counters["filtered_heap_B_per_sample"] = filteredHeap;
  state.counters["plain_filtered_heap_B_per_sample"] = plainFilteredHeap;
  state.counters["sized_filtered_heap_B_per_sample"] = sizedFilteredHeap;
  // The same in RAM (the process's resident pages): a series' growth room that nothing has
  // written yet is reserved address space, counted by the allocator but not held.
  state.counters["resident_B_per_sample"] = mineResident;
  state.counters["filtered_resident_B_per_sample"] = filteredResident;
  // Smoothing the two curves on show, on the grown recording (the button's work besides the
  // plot's reload): the filter's own figure for a recording that grew live.
  state.counters["filter_on_cpu_ms"] = bench::Median(filterCpu);
}

}  // namespace

BENCHMARK(BM_LiveWeek)->Iterations(5)->Unit(benchmark::kMillisecond);
