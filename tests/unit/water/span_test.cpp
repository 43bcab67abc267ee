#include "Span.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "WaterFixture.h"

using namespace water;
using watertest::Recording;

namespace {

std::vector<float> Ramp(int n) {
  std::vector<float> v;
  for (int k = 0; k < n; ++k) v.push_back(static_cast<float>(k));
  return v;
}

}  // namespace

TEST(SpanStatistics, HandComputedSpans) {
  struct Case {
    const char* name;
    std::vector<float> flow;
    int first, last;
    double volume, mean, min, minTime, max, maxTime, duration;
  } cases[] = {
      // 6 L/min for 10 s is 1 L.
      {"constant", watertest::Same(11, 6), 0, 10, 1.0, 6, 6, 0, 6, 0, 10},
      // The ramp q = t over 10 s: the integral 50 L s/min, exact under the trapezoid rule.
      {"ramp", Ramp(11), 0, 10, 50.0 / 60, 5, 0, 0, 10, 10, 10},
      {"ramp inside", Ramp(11), 2, 4, (2.5 + 3.5) / 60, 3, 2, 2, 4, 4, 2},
      // One sample holds no step: no volume, its own flow as the mean.
      {"one sample", Ramp(11), 7, 7, 0, 7, 7, 7, 7, 7, 0},
      // Reversed ends are the same span; ends beyond the recording are cut.
      {"reversed", Ramp(11), 4, 2, (2.5 + 3.5) / 60, 3, 2, 2, 4, 4, 2},
      {"clamped", Ramp(11), -5, 99, 50.0 / 60, 5, 0, 0, 10, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Storage rec = Recording(c.flow);
    const SpanStats s = SpanStatistics(rec, c.first, c.last);
    ASSERT_TRUE(s.valid);
    EXPECT_NEAR(s.volume, c.volume, 1e-9);
    EXPECT_NEAR(s.flowMean, c.mean, 1e-9);
    EXPECT_EQ(s.flowMin.value, c.min);
    EXPECT_EQ(s.flowMin.time, c.minTime);
    EXPECT_EQ(s.flowMax.value, c.max);
    EXPECT_EQ(s.flowMax.time, c.maxTime);
    EXPECT_DOUBLE_EQ(s.duration, c.duration);
  }
}

TEST(SpanStatistics, PressureDropUnderLoad) {
  // Pressure holds at 3.0 bar until a tap opens at 3 s, dips to 2.4 and recovers when it closes.
  const Storage rec =
      Recording({0, 0, 0, 5, 8, 5, 0}, 1000, "13/12/2026 10:00:00", {3.0f, 3.0f, 3.0f, 2.6f, 2.4f, 2.5f, 3.0f});
  struct Case {
    int first, last;
    double before, drop, atPeak;
  } cases[] = {
      {1, 6, 3.0, 0.6, 2.4},            // the pressure before the flow starts, less the span's lowest
      {3, 5, 3.0, 0.6, 2.4},            // the flow starts at the span's first sample: the one before counts
      {4, 6, NO_VALUE, NO_VALUE, 2.4},  // already flowing: no start in the span
      {0, 2, NO_VALUE, NO_VALUE, 3.0},  // no flow at all; peak flow 0 first at the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const SpanStats s = SpanStatistics(rec, c.first, c.last);
    if (std::isnan(c.drop)) {
      EXPECT_FALSE(s.pressureBeforeFlow.Found());
      EXPECT_TRUE(std::isnan(s.pressureDrop));
    } else {
      EXPECT_NEAR(s.pressureBeforeFlow.value, c.before, 1e-6);
      EXPECT_NEAR(s.pressureDrop, c.drop, 1e-6);
    }
    EXPECT_NEAR(s.pressureAtPeakFlow, c.atPeak, 1e-6);
  }
  const SpanStats all = SpanStatistics(rec, 0, 6);
  EXPECT_NEAR(all.pressureMin.value, 2.4, 1e-6);
  EXPECT_EQ(all.pressureMin.time, 4);
  EXPECT_NEAR(all.pressureMax.value, 3.0, 1e-6);
  EXPECT_EQ(all.pressureMax.index, 0);  // the earliest of equal values
  EXPECT_NEAR(all.pressureMean, (3.0 + 3.0 + 3.0 + 2.6 + 2.4 + 2.5 + 3.0 - (3.0 + 3.0) / 2) / 6, 1e-6);
}

TEST(SpanStatistics, BetweenTimesTakesTheSamplesInside) {
  const Storage rec = Recording(Ramp(11), 500);  // samples every 0.5 s
  const SpanStats s = SpanStatisticsBetween(rec, 1.2, 2.6);
  ASSERT_TRUE(s.valid);
  EXPECT_EQ(s.first, 3);
  EXPECT_EQ(s.last, 5);
  EXPECT_DOUBLE_EQ(s.start, 1.5);
  EXPECT_DOUBLE_EQ(s.end, 2.5);
  EXPECT_DOUBLE_EQ(s.duration, 1.0);
  EXPECT_FALSE(SpanStatisticsBetween(rec, 1.1, 1.4).valid);  // no sample between
  EXPECT_FALSE(SpanStatisticsBetween(rec, 9, 20).valid);
  EXPECT_FALSE(SpanStatistics(Recording({}), 0, 5).valid);
}

TEST(SpanStatistics, VolumeAgreesWithTheRecordingsOwnSeries) {
  // The logger adds each sample's flow for a whole interval; the trapezoid differs from its
  // difference by half the end samples' steps, nothing more.
  std::mt19937 rng(7);
  std::vector<float> flow;
  for (int k = 0; k < 3000; ++k) flow.push_back(static_cast<float>(rng() % 500) / 10);
  const Storage rec = Recording(flow, 100);
  const double dt = 0.1;
  for (int trial = 0; trial < 50; ++trial) {
    int i = static_cast<int>(rng() % 3000), j = static_cast<int>(rng() % 3000);
    if (i > j) std::swap(i, j);
    const SpanStats s = SpanStatistics(rec, i, j);
    const double own = static_cast<double>(rec.GetVolume()[j]) - rec.GetVolume()[i];
    const double ends = (static_cast<double>(flow[j]) - flow[i]) / 2 * dt / 60;
    EXPECT_NEAR(s.volume, own - ends, 1e-3) << i << ".." << j;
  }
}

TEST(SpanIndex, AnswersAsAFullPassDoes) {
  std::mt19937 rng(11);
  std::vector<float> flow, pressure;
  const int n = 10 * SpanIndex::BLOCK + 77;
  for (int k = 0; k < n; ++k) {
    const bool on = (k / 300) % 2 == 1;
    flow.push_back(on ? static_cast<float>(5 + rng() % 20) : 0.0f);
    pressure.push_back(3.0f - (on ? 0.5f : 0.0f) + static_cast<float>(rng() % 10) / 100);
  }
  Storage rec = Recording(flow, 100, "13/12/2026 10:00:00", pressure);
  SpanIndex index(rec);
  const auto same = [&](int i, int j) {
    const SpanStats a = SpanStatistics(rec, i, j), b = index.Stats(rec, i, j);
    ASSERT_EQ(a.valid, b.valid);
    EXPECT_NEAR(a.volume, b.volume, 1e-9 * (1 + std::fabs(a.volume)));
    EXPECT_NEAR(a.flowMean, b.flowMean, 1e-9 * (1 + std::fabs(a.flowMean)));
    EXPECT_NEAR(a.pressureMean, b.pressureMean, 1e-9);
    for (auto [x, y] : {std::pair{a.flowMin, b.flowMin},
                        {a.flowMax, b.flowMax},
                        {a.pressureMin, b.pressureMin},
                        {a.pressureMax, b.pressureMax},
                        {a.pressureBeforeFlow, b.pressureBeforeFlow}}) {
      EXPECT_EQ(x.index, y.index) << i << ".." << j;
      if (x.Found()) {
        EXPECT_EQ(x.value, y.value);
      }
    }
  };
  const int B = SpanIndex::BLOCK;
  for (auto [i, j] : {std::pair{0, n - 1}, {0, B - 1}, {B, 2 * B}, {B - 1, 3 * B + 1}, {5, 7}, {n - 3, n - 1}})
    same(i, j);
  for (int trial = 0; trial < 200; ++trial) same(static_cast<int>(rng() % n), static_cast<int>(rng() % n));

  // A live recording grows: the index takes in the new samples, and they count at once.
  for (int k = 0; k < 3 * B; ++k)
    rec.AppendSample(static_cast<float>((n + k) * 0.1), 1.0f + static_cast<float>(k % 7), 2.0f, 0);
  same(0, rec.GetSampleCount() - 1);  // before Update: the new samples by a pass
  index.Update(rec);
  same(0, rec.GetSampleCount() - 1);
  same(n - 5, rec.GetSampleCount() - 2);
}

TEST(SpanStatistics, ReadTheMeasuredSamplesWhileTheFilterIsOn) {
  Storage rec = Recording({0, 0, 10, 0, 0, 10, 10, 0});
  const SpanStats before = SpanStatistics(rec, 0, 7);
  rec.ApplyFilter(true, 1);
  const SpanStats after = SpanStatistics(rec, 0, 7);
  EXPECT_EQ(after.volume, before.volume);
  EXPECT_EQ(after.flowMax.value, 10);
  EXPECT_EQ(SpanIndex(rec).Stats(rec, 0, 7).flowMax.value, 10);
}
