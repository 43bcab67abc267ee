// The live journal's cost per tick over a week of 0.1-s samples (6,048,000): a tick of ten
// samples appended as the window does, forced to disk every few seconds. The journal lives on
// the disk the user's state folder is on (not a memory file system, where a sync is free).
//
//   build/bench/journal_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "recordings/LiveJournal.h"

namespace {

constexpr int WEEK = 6048000;
constexpr int PER_TICK = 10;  // 0.1-s samples, a tick a second
constexpr double TICK_LIMIT_MS = 10.0;

// A folder beside the user's journals, removed afterwards.
struct StateFolder {
  std::string path;
  StateFolder() {
    std::filesystem::create_directories(LiveJournal::Folder());
    std::string tmpl = LiveJournal::Folder() + "/bench-XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    path = tmpl;
  }
  ~StateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

void JournalWeek(benchmark::State& state) {
  Storage rec("13/12/2026 09:00:00", 100, 1, false);
  rec.SetPressureScaling(104, 2, 15, 'b');
  std::vector<LoggerSample> tick(PER_TICK);
  for (auto _ : state) {
    StateFolder folder;
    std::string error;
    auto journal = LiveJournal::Start(rec, "vrx", "", error, folder.path);
    if (!journal) {
      state.SkipWithError(error.c_str());
      return;
    }
    // Simulated time: tick i comes i seconds after the start, so the journal syncs as often
    // as it would in the week itself.
    const auto start = LiveJournal::Clock::now();
    std::vector<double> ticks;
    ticks.reserve(WEEK / PER_TICK);
    double worst = 0, worstCpu = 0;
    int worstAt = 0;
    for (int t = 0; t < WEEK / PER_TICK; ++t) {
      for (int i = 0; i < PER_TICK; ++i) tick[static_cast<size_t>(i)] = {(t * 7 + i) % 900, 500 + (t + i) % 200};
      const double cpu0 = bench::ThreadCpuMs();
      const auto t0 = bench::Clock::now();
      if (!journal->Append(tick, start + std::chrono::seconds(t))) {
        state.SkipWithError(journal->Error().c_str());
        return;
      }
      const double ms = bench::MsSince(t0);
      ticks.push_back(ms);
      if (ms > worst) worst = ms, worstAt = t;
      worstCpu = std::max(worstCpu, bench::ThreadCpuMs() - cpu0);
    }
    journal->Sync();
    const double bytesPerSample = static_cast<double>(journal->BytesWritten()) / WEEK;
    std::sort(ticks.begin(), ticks.end());
    const double median = ticks[ticks.size() / 2], p999 = ticks[ticks.size() * 999 / 1000];

    // What the next start does with it: the recording rebuilt.
    const auto r0 = bench::Clock::now();
    JournalContents back;
    std::string message;
    const bool read = journal->Read(back, message);
    const double rebuildMs = bench::MsSince(r0);
    state.counters["worst_tick_ms"] = worst;
    state.counters["worst_tick_cpu_ms"] = worstCpu;
    state.counters["median_tick_ms"] = median;
    state.counters["bytes_per_sample"] = bytesPerSample;
    state.counters["rebuild_ms"] = rebuildMs;
    std::printf("journal, a week of 0.1-s samples: worst tick %.3f ms (limit %.0f ms; tick %d, with a sync every "
                "%lld s), CPU %.3f ms; median %.4f ms, 99.9th percentile %.3f ms; %.2f bytes a sample; "
                "rebuilding it %.0f ms%s\n",
                worst, TICK_LIMIT_MS, worstAt, static_cast<long long>(LiveJournal::SYNC_EVERY.count()), worstCpu,
                median, p999, bytesPerSample, rebuildMs,
                read && back.recording.GetSampleCount() == WEEK ? "" : " (READ BACK WRONG)");
  }
}
BENCHMARK(JournalWeek)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
