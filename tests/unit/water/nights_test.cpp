#include "Nights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "WaterFixture.h"

using namespace water;
using watertest::Join;
using watertest::Recording;
using watertest::Same;

TEST(LeakCheck, ZeroStretchOfFiftyNineAndSixtyOneMinutes) {
  // A day at one sample a minute from noon, 1 L/min all the time but for a zero stretch
  // in the night: 59 minutes do not clear the day, 61 do.
  struct Case {
    size_t zero;
    bool neverZero;
  } cases[] = {{59, true}, {60, false}, {61, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zero);
    const size_t before = 14 * 60 + 30;  // to 02:30
    const Storage rec = Recording(Join({Same(before, 1), Same(c.zero, 0), Same(24 * 60 - before - c.zero, 1)}), 60000,
                                  "13/12/2026 12:00:00");
    const NightReport r = CheckNights(rec, NightSettings{});
    EXPECT_TRUE(r.judged);
    EXPECT_EQ(r.neverZero, c.neverZero);
    EXPECT_DOUBLE_EQ(r.longestZeroMinutes, static_cast<double>(c.zero));
    EXPECT_EQ(r.longestZeroStart.index, static_cast<int>(before));
    EXPECT_EQ(r.runFirst, 0);  // the run before the stretch is the longer
    EXPECT_EQ(r.runLast, static_cast<int>(before) - 1);
    EXPECT_DOUBLE_EQ(r.runMinutes, static_cast<double>(before));
    EXPECT_EQ(r.runMinFlow.value, 1);
    // The night window 02:00-04:00 of the 14th: the lowest hour holds 60 zero minutes or all 59/61.
    ASSERT_EQ(r.nights.size(), 1u);
    const Night& n = r.nights[0];
    EXPECT_EQ(n.date, (ClockTime{2026, 12, 14, 0, 0, 0}));
    EXPECT_TRUE(n.complete);
    EXPECT_DOUBLE_EQ(n.zeroMinutes, static_cast<double>(c.zero));
    EXPECT_NEAR(n.minFlow.value, c.zero >= 60 ? 0.0 : 1.0 / 60, 1e-12);
  }
}

TEST(LeakCheck, SomeDayWithoutItsZeroStretch) {
  // Three days; a two-hour zero stretch at 03:00 on the first and the third night only: the
  // 24 hours between them hold none.
  const size_t day = 24 * 60;
  auto flow = Same(3 * day, 2);
  const auto zero = [&](size_t from) {
    std::fill(flow.begin() + static_cast<long>(from), flow.begin() + static_cast<long>(from + 120), 0.0f);
  };
  zero(3 * 60);
  zero(2 * day + 3 * 60);
  EXPECT_TRUE(CheckNights(Recording(flow, 60000, "13/12/2026 00:00:00"), NightSettings{}).neverZero);
  zero(day + 3 * 60);
  EXPECT_FALSE(CheckNights(Recording(flow, 60000, "13/12/2026 00:00:00"), NightSettings{}).neverZero);
  // 70 minutes at 02:30 every night, from 22:00 for two days: a day cut at 03:00 holds only
  // parts of two stretches, yet no 24 hours pass without one.
  auto nightly = Same(2 * day, 1);
  for (size_t night : {size_t{270}, 270 + day}) std::fill_n(nightly.begin() + static_cast<long>(night), 70, 0.0f);
  EXPECT_FALSE(CheckNights(Recording(nightly, 60000, "13/12/2026 22:00:00"), NightSettings{}).neverZero);
  // Shorter than a day: nothing to judge.
  const NightReport shortOne = CheckNights(Recording(Same(600, 2), 60000), NightSettings{});
  EXPECT_FALSE(shortOne.judged);
  EXPECT_FALSE(shortOne.neverZero);
}

TEST(Nights, ShorterThanANightAndWindowsAcrossMidnight) {
  // 02:30 to 03:00: no whole rolling hour fits, so no night.
  const NightReport half = CheckNights(Recording(Same(31, 1), 60000, "13/12/2026 02:30:00"), NightSettings{});
  EXPECT_TRUE(half.nights.empty());
  EXPECT_TRUE(std::isnan(half.percentileValue));
  // 03:00 to 04:00: one rolling hour, a night that is not complete.
  const NightReport hour = CheckNights(Recording(Same(61, 1), 60000, "13/12/2026 03:00:00"), NightSettings{});
  ASSERT_EQ(hour.nights.size(), 1u);
  EXPECT_FALSE(hour.nights[0].complete);
  EXPECT_EQ(hour.nights[0].minFlow.index, 0);

  // A window from 23:00 to 01:00 belongs to the day it starts on; the lowest hour is 23:30-00:30.
  NightSettings settings;
  settings.windowStart = 23 * 60;
  settings.windowEnd = 60;
  std::vector<float> flow = Same(5 * 60, 4);
  std::fill(flow.begin() + 90, flow.begin() + 150, 1.0f);  // 23:30 to 00:30 at 1 L/min
  const NightReport r = CheckNights(Recording(flow, 60000, "31/12/2026 22:00:00"), settings);
  ASSERT_EQ(r.nights.size(), 1u);
  EXPECT_EQ(r.nights[0].date, (ClockTime{2026, 12, 31, 0, 0, 0}));
  EXPECT_TRUE(r.nights[0].complete);
  EXPECT_DOUBLE_EQ(r.nights[0].minFlow.value, 1);
  EXPECT_EQ(r.nights[0].minFlow.time, 90 * 60);
}

TEST(Nights, AgreeWithAnIndependentCount) {
  // Nine days of random flow at 2-minute samples from 17:23:00; each night counted here by
  // the clock of each sample.
  std::mt19937 rng(5);
  const int n = 9 * 24 * 30;
  std::vector<float> flow;
  std::uniform_real_distribution<float> level(0.01f, 9.0f);  // no two hours with equal sums
  for (int k = 0; k < n; ++k) flow.push_back(rng() % 4 == 0 ? 0.0f : level(rng));
  const Storage rec = Recording(flow, 120000, "13/12/2026 17:23:00");
  const NightReport r = CheckNights(rec, NightSettings{});

  const int startOfDay = 17 * 3600 + 23 * 60;
  std::vector<double> minima;
  size_t night = 0;
  for (int day = 0; day <= 9; ++day) {
    std::vector<int> inside;  // samples from 02:00 to before 04:00 of that day (day 0 = the 13th)
    for (int k = 0; k < n; ++k) {
      const int t = startOfDay + k * 120 - day * 86400;
      if (t >= 2 * 3600 && t < 4 * 3600) inside.push_back(k);
    }
    if (inside.size() < 30) continue;
    double best = 1e9;
    int bestAt = -1;
    for (size_t p = 0; p + 30 <= inside.size(); ++p) {
      double sum = 0;
      for (size_t q = p; q < p + 30; ++q) sum += flow[static_cast<size_t>(inside[q])];
      if (sum / 30 < best - 1e-12) {
        best = sum / 30;
        bestAt = inside[p];
      }
    }
    int zeros = 0;
    for (int k : inside) zeros += flow[static_cast<size_t>(k)] == 0;
    ASSERT_LT(night, r.nights.size());
    const Night& got = r.nights[night++];
    EXPECT_EQ(got.date.day, 13 + day);
    EXPECT_NEAR(got.minFlow.value, best, 1e-9);
    EXPECT_EQ(got.minFlow.index, bestAt);
    EXPECT_DOUBLE_EQ(got.zeroMinutes, zeros * 2.0);
    if (inside.size() == 60) minima.push_back(best);
  }
  EXPECT_EQ(night, r.nights.size());
  ASSERT_GE(minima.size(), 7u);
  EXPECT_NEAR(r.percentileValue, Percentile(minima, 20), 1e-9);
}

TEST(Percentile, InterpolatesBetweenOrderStatistics) {
  EXPECT_DOUBLE_EQ(Percentile({5, 1, 4, 2, 3}, 20), 1.8);
  EXPECT_DOUBLE_EQ(Percentile({5, 1, 4, 2, 3}, 50), 3);
  EXPECT_DOUBLE_EQ(Percentile({7}, 20), 7);
  EXPECT_DOUBLE_EQ(Percentile({1, 2}, 150), 2);
  EXPECT_TRUE(std::isnan(Percentile({}, 20)));
}
