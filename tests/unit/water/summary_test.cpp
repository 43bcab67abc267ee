/*
 * Checks Summarize against hand-computed figures, the reading of the logger's day/month/year date
 * text into clock times across months, leap years and year ends, and the summary lines in German
 * and English. Times in the figures are seconds from the first sample, and a date text that does
 * not read still gives every figure except the clock times.
 */
#include "Summary.h"

#include <gtest/gtest.h>

#include <cmath>

#include "WaterFixture.h"
#include "WaterText.h"

using namespace water;
using watertest::Join;
using watertest::Recording;
using watertest::Same;

TEST(Summary, HandComputedRecording) {
  // 23:59:30, one sample a second: 30 s without flow, 31 at 12 L/min, 20 without; it ends
  // after midnight, on the next day.
  const Storage rec = Recording(Join({Same(30, 0), Same(31, 12), Same(20, 0)}), 1000, "31/12/2026 23:59:30",
                                Join({Same(30, 3.0f), Same(31, 2.5f), Same(20, 3.1f)}));
  // 30 + 31 + 20 = 81 samples at 1 s span 80 s, so the recording ends at 23:59:30 + 80 s, which is
  // 00:00:50 on the next day and year.
  const RecordingSummary s = Summarize(rec);
  EXPECT_EQ(s.samples, 81);
  ASSERT_TRUE(s.clockKnown);
  EXPECT_EQ(IsoText(s.startClock), "2026-12-31 23:59:30");
  EXPECT_EQ(IsoText(s.endClock), "2027-01-01 00:00:50");
  EXPECT_DOUBLE_EQ(s.duration, 80);
  EXPECT_DOUBLE_EQ(s.interval, 1);
  // 30 whole steps at 12 L/min plus the half steps up and down: 31 s of 12 L/min = 6.2 L.
  EXPECT_NEAR(s.totalVolume, 6.2, 1e-9);
  EXPECT_EQ(s.peakFlow.value, 12);
  // The peak is the first sample at 12 L/min, index 30 at 1 s.
  EXPECT_EQ(s.peakFlow.time, 30);
  EXPECT_DOUBLE_EQ(s.meanFlowWhileFlowing, 12);
  // 30 + 20 samples without flow out of 81.
  EXPECT_DOUBLE_EQ(s.zeroShare, 50.0 / 81);
  EXPECT_NEAR(s.pressureMin.value, 2.5, 1e-6);
  EXPECT_EQ(s.pressureMin.time, 30);
  EXPECT_NEAR(s.pressureMax.value, 3.1, 1e-6);
  // Index 61 is the first of the trailing 3.1 bar samples, so among equal values the earliest is
  // reported.
  EXPECT_EQ(s.pressureMax.time, 61);
}

TEST(Summary, EdgeRecordings) {
  const RecordingSummary empty = Summarize(Recording({}));
  EXPECT_EQ(empty.samples, 0);
  EXPECT_EQ(empty.totalVolume, 0);
  EXPECT_FALSE(empty.peakFlow.Found());

  const RecordingSummary still = Summarize(Recording(Same(10, 0)));
  // With no flowing sample, the mean while flowing has nothing to divide by and is NaN.
  EXPECT_TRUE(std::isnan(still.meanFlowWhileFlowing));
  EXPECT_EQ(still.zeroShare, 1);

  // A date that is no date: figures without clock times.
  const RecordingSummary noClock = Summarize(Recording(Same(5, 1), 1000, "gestern"));
  EXPECT_FALSE(noClock.clockKnown);
  // Five samples at 1 L/min span 4 s, which is 4/60 L.
  EXPECT_NEAR(noClock.totalVolume, 4.0 / 60, 1e-12);
}

TEST(Clock, ReadsTheLoggersDatesAndCountsAcrossMonthsAndYears) {
  struct Case {
    const char* written;
    double time;
    const char* expected;  // "" when it does not read
  } cases[] = {
      {"9/03/2016 8:05:30", 0, "2016-03-09 08:05:30"},
      {"09/03/2016 08:05:30", 3600.9, "2016-03-09 09:05:30"},
      {"28/02/2024 23:00:00", 86400, "2024-02-29 23:00:00"},  // a leap year
      {"28/02/2026 23:00:00", 86400, "2026-03-01 23:00:00"},
      {"31/12/2026 23:59:59", 1, "2027-01-01 00:00:00"},
      {"31/02/2026 10:00:00", 0, ""},
      {"13/12/2026", 0, ""},
      {"13/12/2026 25:00:00", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    // The time is seconds after the written date. 3600.9 s moves the clock one hour and drops the
    // fraction. Invalid days, hours and missing parts read as nothing.
    EXPECT_EQ(IsoTextAt(Recording({1}, 1000, c.written), c.time), c.expected);
  }
  // Converting to civil time and back must return the same second count, including one second
  // before zero.
  for (int64_t s : {int64_t{0}, int64_t{-1}, int64_t{951782400}, int64_t{4102444799}})
    EXPECT_EQ(CivilSeconds(ClockFromCivil(s)), s);
}

TEST(Summary, LinesOfTheReportInItsTwoLanguages) {
  const Storage rec = Recording(Join({Same(30, 0), Same(31, 12), Same(20, 0)}), 1000, "31/12/2026 23:59:30",
                                Join({Same(30, 3.0f), Same(31, 2.5f), Same(20, 3.1f)}));
  const auto german = ReportSummaryLines(rec, false);
  ASSERT_EQ(german.size(), 7u);
  EXPECT_EQ(german[0], (std::pair<std::string, std::string>{"Gesamtvolumen", "6,200 L"}));
  EXPECT_EQ(german[1].second, "12,00 L/min um 1/01/2027 0:00:00");
  // The 50 of 81 samples without flow, as a percentage with a decimal comma.
  EXPECT_EQ(german[3].second, "61,7 %");
  // Index 61 is 61 s after 23:59:30, which is 0:00:31 on the next day.
  EXPECT_EQ(german[6].second, "3,10 Bar um 1/01/2027 0:00:31");
  const auto english = ReportSummaryLines(rec, true);
  EXPECT_EQ(english[1], (std::pair<std::string, std::string>{"Peak flow", "12.00 L/min at 1/01/2027 0:00:00"}));
  EXPECT_TRUE(ReportSummaryLines(Recording({}), true).empty());
}
