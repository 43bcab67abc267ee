/*
 * Checks that HourlyDailyVolumes splits the trapezoid volume of a recording into clock hours and
 * days, or into hours from the start when the date does not read, and that CheckPressure adds up
 * time below and above the pressure limits and lists each excursion. Each step between samples is
 * split where it crosses an hour edge, so the bins add up to the whole span's volume.
 */
#include <gtest/gtest.h>

#include <random>

#include "Pressure.h"
#include "Span.h"
#include "Volumes.h"
#include "WaterFixture.h"

using namespace water;
using watertest::Join;
using watertest::Recording;
using watertest::Same;

TEST(Volumes, HoursAndDaysAcrossMidnight) {
  // From 23:30 a sample a minute for an hour: 6 L/min before midnight, 12 after.
  const Storage rec = Recording(Join({Same(30, 6), Same(31, 12)}), 60000, "31/12/2026 23:30:00");
  const VolumeBins v = HourlyDailyVolumes(rec);
  ASSERT_TRUE(v.clockKnown);
  ASSERT_EQ(v.hours.size(), 2u);
  EXPECT_EQ(v.hours[0].start, (ClockTime{2026, 12, 31, 23, 0, 0}));
  EXPECT_EQ(v.hours[1].start, (ClockTime{2027, 1, 1, 0, 0, 0}));
  // 29 steps at 6, the step 23:59-00:00 from 6 to 12 (9 L), then 30 at 12.
  EXPECT_NEAR(v.hours[0].volume, 29 * 6 + 9, 1e-9);
  EXPECT_NEAR(v.hours[1].volume, 30 * 12, 1e-9);
  // from and to are seconds from the first sample, cut at the hour edge 30 minutes in.
  EXPECT_DOUBLE_EQ(v.hours[0].from, 0);
  EXPECT_DOUBLE_EQ(v.hours[0].to, 1800);
  EXPECT_DOUBLE_EQ(v.hours[1].from, 1800);
  EXPECT_DOUBLE_EQ(v.hours[1].to, 3600);
  ASSERT_EQ(v.days.size(), 2u);
  EXPECT_NEAR(v.days[0].volume, v.hours[0].volume, 1e-9);
  EXPECT_EQ(v.busiestHour, 1);
}

TEST(Volumes, AStepAcrossAnEdgeIsSplitWhereItCrosses) {
  // Hourly samples at 23:30 (0 L/min) and 00:30 (60 L/min): at midnight the line is at 30.
  const VolumeBins v = HourlyDailyVolumes(Recording({0, 60}, 3600000, "13/12/2026 23:30:00"));
  ASSERT_EQ(v.hours.size(), 2u);
  // The line rises from 0 to 30 in the first 30 minutes, averaging 15 over 30 minutes, so 450. It
  // then rises from 30 to 60, averaging 45 over 30 minutes, so 1350.
  EXPECT_NEAR(v.hours[0].volume, 15 * 30, 1e-9);
  EXPECT_NEAR(v.hours[1].volume, 45 * 30, 1e-9);
}

TEST(Volumes, AddUpToTheTotalAndCountFromTheStartWithoutAClock) {
  std::mt19937 rng(3);
  std::vector<float> flow;
  for (int k = 0; k < 20000; ++k) flow.push_back(static_cast<float>(rng() % 100));
  for (const char* start : {"13/12/2026 10:17:43", "kein Datum"}) {
    SCOPED_TRACE(start);
    const Storage rec = Recording(flow, 1000, start);
    const VolumeBins v = HourlyDailyVolumes(rec);
    double hours = 0, days = 0;
    for (const VolumeBin& b : v.hours) hours += b.volume;
    for (const VolumeBin& b : v.days) days += b.volume;
    const double total = SpanStatistics(rec, 0, 19999).volume;
    EXPECT_NEAR(hours, total, 1e-6 * total);
    EXPECT_NEAR(days, total, 1e-6 * total);
    // 19999 s: from 10:17:43 six clock hours are touched; from the start, six hours as well.
    EXPECT_EQ(v.hours.size(), 6u);
  }
  EXPECT_TRUE(HourlyDailyVolumes(Recording({})).hours.empty());
}

TEST(Pressure, TimeBelowAndAboveTheLimitsWithEachExcursion) {
  //                     0    1    2    3    4    5    6    7    8
  const std::vector<float> p{3.0f, 2.3f, 1.3f, 2.2f, 3.0f, 6.5f, 6.8f, 3.0f, 2.0f};
  const Storage rec = Recording(Same(9, 0), 10000, "13/12/2026 10:00:00", p);
  PressureLimits limits;
  limits.highBar = 6.0;
  const Compliance c = CheckPressure(rec, limits);
  // The default low limit is 2.35 bar. Four samples lie below it and two above the 6.0 high limit,
  // each counting one 10 s interval.
  EXPECT_DOUBLE_EQ(c.low, 2.35);
  EXPECT_DOUBLE_EQ(c.belowSeconds, 40);
  EXPECT_DOUBLE_EQ(c.aboveSeconds, 20);
  EXPECT_DOUBLE_EQ(c.belowShare, 4.0 / 9);
  EXPECT_DOUBLE_EQ(c.aboveShare, 2.0 / 9);
  ASSERT_EQ(c.excursions.size(), 3u);
  EXPECT_TRUE(c.excursions[0].below);
  EXPECT_EQ(c.excursions[0].first, 1);
  EXPECT_EQ(c.excursions[0].last, 3);
  // Three samples from 1 to 3 make 30 s. The lowest value, 1.3 at index 2, lies 20 s in.
  EXPECT_DOUBLE_EQ(c.excursions[0].duration, 30);
  EXPECT_NEAR(c.excursions[0].extreme.value, 1.3, 1e-6);
  EXPECT_EQ(c.excursions[0].extreme.time, 20);
  EXPECT_FALSE(c.excursions[1].below);
  EXPECT_NEAR(c.excursions[1].extreme.value, 6.8, 1e-6);
  // The last sample alone is a below excursion.
  EXPECT_EQ(c.excursions[2].first, 8);

  // The pressure-loss line and no high limit: only the 1.3 bar sample.
  limits = {PRESSURE_LOSS_BAR, NO_VALUE};
  // Only the 1.3 bar sample falls under the pressure-loss line, and with the high limit off the
  // 6.5 and 6.8 samples do not count.
  EXPECT_EQ(CheckPressure(rec, limits).excursions.size(), 1u);

  // A psi recording takes the limits in psi.
  Storage psi = Recording(Same(2, 0), 1000, "13/12/2026 10:00:00", {34.0f, 35.0f});
  psi.SetPressureUnit('p');
  const Compliance inPsi = CheckPressure(psi, PressureLimits{});
  // The 2.35 bar default becomes about 34.08 psi. The sample at 34 falls below it and the one at
  // 35 does not, giving one excursion.
  EXPECT_NEAR(inPsi.low, 2.35 * 14.504, 1e-9);
  EXPECT_EQ(inPsi.excursions.size(), 1u);
}
