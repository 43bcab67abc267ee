#include <gtest/gtest.h>

#include <cmath>

#include "RecordingListText.h"

TEST(RecordingListText, Duration) {
  struct Case {
    int64_t samples;
    int32_t intervalMs;
    const char* text;
  };
  const Case cases[] = {
      {3600, 1000, "01:00:00"},
      {59, 1000, "00:59"},
      {90, 500, "00:45"},
      {90000, 1000, "1 T 01:00:00"},  // 25 hours: a day and an hour, not one hour
      {0, 1000, "00:00"},
      {86399, 1000, "23:59:59"},
      {86400, 1000, "1 T 00:00:00"},
      {86459, 1000, "1 T 00:00:59"},
      {6048000, 100, "7 T 00:00:00"},  // a week of 0.1-s samples
      {3, 333, "00:00"},               // 0.999 s truncates toward zero
      {43690, 60000, "30 T 08:10:00"},
      {10, -1000, "00:00"},
      {INT32_MAX, INT32_MAX, "53375995533 T 22:33:41"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DurationText(c.samples, c.intervalMs), c.text) << c.samples << " " << c.intervalMs;
}

TEST(RecordingListText, DateAndTimeSplitAtFirstBlank) {
  EXPECT_EQ(ListDateText("9/03/2016 8:05:30"), "9/03/2016");
  EXPECT_EQ(ListTimeText("9/03/2016 8:05:30"), "8:05:30");
  EXPECT_EQ(ListDateText("a b c"), "a");
  EXPECT_EQ(ListTimeText("a b c"), "b c");
  EXPECT_EQ(ListDateText("heute"), "heute");
  EXPECT_EQ(ListTimeText("heute"), "");
  EXPECT_EQ(ListTimeText(""), "");
}

TEST(RecordingListText, VolumeColumn) {
  Storage s("", 1000, 1, false);
  EXPECT_EQ(VolumeText(s), "0.0");
  EXPECT_EQ(DurationText(s), "00:00");
  s.AppendSample(1, 1, 1, 12.9f);
  EXPECT_EQ(VolumeText(s), "12.9");
  s.AppendSample(2, 1, 1, 75.96f);
  EXPECT_EQ(VolumeText(s), MeasuredText(75.96f, VOLUME_DECIMALS, 5));  // as a display shows it: 76.0
  EXPECT_EQ(VolumeColumnHeading(1), "Volumen (L)");
  EXPECT_EQ(VolumeColumnHeading(0), "Volumen (G)");
  EXPECT_EQ(VolumeColumnHeading(7), "Volumen (G)");
}

// The list and the displays round a value the same way, with its decimals, as far as the
// display's cells allow.
TEST(RecordingListText, MeasuredValues) {
  struct Case {
    double value;
    int decimals, digits;
    const char* text;
  } const cases[] = {
      {11.3, FLOW_DECIMALS, 5, "11.3"},     {12.0, FLOW_DECIMALS, 5, "12.0"},
      {11.54, FLOW_DECIMALS, 5, "11.5"},    {75.95, VOLUME_DECIMALS, 5, "76.0"},
      {75.9, VOLUME_DECIMALS, 64, "75.9"},  {6.894649, PRESSURE_DECIMALS, 5, "6.89"},
      {0.0, PRESSURE_DECIMALS, 5, "0.00"},  {-0.01, FLOW_DECIMALS, 5, "0.0"},  // no "-0.0"
      {-2.25, FLOW_DECIMALS, 5, "-2.2"},                                       // printf's rounding of the float
      {16383, FLOW_DECIMALS, 5, "16383"},  // five digits fill the display: no decimals
      {1638.3, FLOW_DECIMALS, 5, "1638.3"}, {123456.7, VOLUME_DECIMALS, 5, "123457"},
      {std::nan(""), FLOW_DECIMALS, 5, ""}, {HUGE_VAL, FLOW_DECIMALS, 5, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MeasuredText(c.value, c.decimals, c.digits), c.text) << c.value;
}
