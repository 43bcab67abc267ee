// Randomized recordings: what must hold whatever the samples are.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "Events.h"
#include "Nights.h"
#include "Pressure.h"
#include "Span.h"
#include "Summary.h"
#include "Volumes.h"
#include "WaterFixture.h"

using namespace water;
using watertest::Recording;

namespace {

// Bursts of flow between stretches without, pressure falling while it flows.
Storage RandomRecording(std::mt19937& rng, int n) {
  std::vector<float> flow, pressure;
  bool on = false;
  for (int k = 0; k < n; ++k) {
    if (rng() % 20 == 0) on = !on;
    flow.push_back(on ? static_cast<float>(rng() % 300) / 10 : 0.0f);
    pressure.push_back(on ? 2.5f + static_cast<float>(rng() % 50) / 100 : 3.2f);
  }
  return Recording(flow, 100 * static_cast<int>(1 + rng() % 20), "13/12/2026 10:00:00", pressure);
}

}  // namespace

TEST(WaterProperties, SpansSplitEventsDoNotOverlapSummariesIgnoreTheOrderOfHalves) {
  std::mt19937 rng(2026);
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(trial);
    const int n = 2 * static_cast<int>(20 + rng() % 2000);
    const Storage rec = RandomRecording(rng, n);
    const SpanIndex index(rec);

    // The volume of a span is the sum of the volumes of any split of it.
    int a = static_cast<int>(rng() % n), c = static_cast<int>(rng() % n);
    if (a > c) std::swap(a, c);
    const int b = a + static_cast<int>(rng() % (c - a + 1));
    const double whole = SpanStatistics(rec, a, c).volume;
    EXPECT_NEAR(whole, SpanStatistics(rec, a, b).volume + SpanStatistics(rec, b, c).volume, 1e-9 * (1 + whole));
    EXPECT_NEAR(whole, index.Stats(rec, a, b).volume + index.Stats(rec, b, c).volume, 1e-9 * (1 + whole));

    // Events never overlap, lie in order, and hold at least k samples above the threshold.
    EventSettings settings;
    settings.threshold = static_cast<double>(rng() % 100) / 10;
    settings.minSamples = 1 + static_cast<int>(rng() % 4);
    settings.mergeSeconds = static_cast<double>(rng() % 5);
    const auto events = FindEvents(rec, settings);
    for (size_t i = 0; i < events.size(); ++i) {
      EXPECT_LE(events[i].first, events[i].last);
      EXPECT_GT(rec.GetFlow()[static_cast<size_t>(events[i].first)], settings.threshold);
      EXPECT_GT(rec.GetFlow()[static_cast<size_t>(events[i].last)], settings.threshold);
      if (i > 0) {
        EXPECT_LT(events[i - 1].last + 1, events[i].first);
      }
      EXPECT_LE(events[i].peak.value, SpanStatistics(rec, events[i].first, events[i].last).flowMax.value);
    }

    // The two halves in the other order: the same figures but for the step where they meet.
    const int half = n / 2;
    std::vector<float> flow(rec.GetFlow().begin() + half, rec.GetFlow().end());
    flow.insert(flow.end(), rec.GetFlow().begin(), rec.GetFlow().begin() + half);
    std::vector<float> pressure(rec.GetPressure().begin() + half, rec.GetPressure().end());
    pressure.insert(pressure.end(), rec.GetPressure().begin(), rec.GetPressure().begin() + half);
    const Storage swapped = Recording(flow, rec.GetIntervalMs(), rec.GetDateTime(), pressure);
    const RecordingSummary x = Summarize(rec), y = Summarize(swapped);
    EXPECT_EQ(x.samples, y.samples);
    EXPECT_EQ(x.duration, y.duration);
    EXPECT_EQ(x.peakFlow.value, y.peakFlow.value);
    EXPECT_EQ(x.pressureMin.value, y.pressureMin.value);
    EXPECT_EQ(x.pressureMax.value, y.pressureMax.value);
    EXPECT_DOUBLE_EQ(x.zeroShare, y.zeroShare);
    EXPECT_NEAR(x.meanFlowWhileFlowing, y.meanFlowWhileFlowing, 1e-9);
    // The volume of the halves without the step between them, in either order.
    const auto halves = [&](const Storage& r) {
      return SpanStatistics(r, 0, half - 1).volume + SpanStatistics(r, half, n - 1).volume;
    };
    EXPECT_NEAR(halves(rec), halves(swapped), 1e-9 * (1 + x.totalVolume));
  }
}

TEST(WaterProperties, DamagedRecordingsGiveFiguresNotCrashes) {
  // What a hand-edited or damaged work file can hold: every analysis runs through it.
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::vector<float> time, flow;
    int intervalMs;
  } cases[] = {
      {"times no number", {nan, nan, nan}, {1, 0, 2}, 0},
      {"times ages away", {0, 1e30f, 2e30f}, {1, 0, 2}, 0},
      {"flow no number", {0, 1, 2, 3}, {nan, 5, inf, -inf}, 1000},
      {"longest interval", {0, 1, 2}, {3, 0, 3}, 2147483647},
      {"negative interval", {0, 1, 2}, {3, 0, 3}, -1000},
      {"all times equal", {5, 5, 5, 5}, {1, 2, 0, 1}, 0},
      {"tiny steps", {0, 1e-30f, 2e-30f}, {1, 1, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Storage rec("13/12/2026 02:00:00", c.intervalMs, 1, false);
    for (size_t k = 0; k < c.time.size(); ++k) rec.AppendSample(c.time[k], c.flow[k], 3.0f, 0);
    const RecordingSummary s = Summarize(rec);
    EXPECT_EQ(s.samples, static_cast<int>(c.time.size()));
    (void)SpanIndex(rec).Stats(rec, 0, 99);
    (void)SpanStatisticsBetween(rec, -1e300, 1e300);
    for (const FlowEvent& e : FindEvents(rec, EventSettings{})) EXPECT_LE(e.first, e.last);
    const NightReport nights = CheckNights(rec, NightSettings{});
    EXPECT_LE(nights.nights.size(), 2u);
    (void)HourlyDailyVolumes(rec);
    (void)CheckPressure(rec, PressureLimits{});
  }
}
