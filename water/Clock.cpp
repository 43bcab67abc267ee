/*
 * Converts between a ClockTime and a count of seconds on the logger's calendar, with the
 * calendar's day helpers doing the date part. It also turns a recording's sample times into clock
 * times and text. StartClock parses the recording's date text into seconds and then into fields,
 * and ClockAt adds a sample's whole seconds to that start. SampleInterval, FirstSampleFrom and
 * LastSampleUpTo read the recording's interval and time vector, and the binary searches take the
 * times as ascending.
 */
#include "Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "exchange/Calendar.h"
#include "exchange/SpreadsheetExport.h"

namespace water {

int64_t CivilSeconds(const ClockTime& t) {
  // Whole days times 86400 plus the time of day: 2 Jan 1970 01:00:00 is 1 * 86400 + 3600 = 90000.
  return calendar::DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

ClockTime ClockFromCivil(int64_t seconds) {
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Integer division truncates toward zero, so before 1970 the remainder is negative and the day
  // one too late: -1 gives days 0 and rest -1, corrected to day -1 at 86399, that is 31 Dec 1969
  // 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  ClockTime t;
  int64_t year = 0;
  calendar::CivilFromDays(days, year, t.month, t.day);
  t.year = static_cast<int>(year);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

bool StartClock(const Storage& rec, ClockTime& start) {
  int64_t seconds;
  if (!ParseRecordingStart(rec.GetDateTime(), seconds)) return false;
  start = ClockFromCivil(seconds);
  return true;
}

bool ClockAt(const Storage& rec, double time, ClockTime& at) {
  ClockTime start;
  // Beyond a few thousand years the seconds no longer fit; no recording lasts so long.
  if (!StartClock(rec, start) || !std::isfinite(time) || std::fabs(time) > 1e11) return false;
  // floor, not truncation, so a time of -0.5 s gives the second before the start rather than the
  // start itself.
  at = ClockFromCivil(CivilSeconds(start) + static_cast<int64_t>(std::floor(time)));
  return true;
}

std::string IsoText(const ClockTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

std::string IsoTextAt(const Storage& rec, double time) {
  ClockTime t;
  return ClockAt(rec, time, t) ? IsoText(t) : std::string();
}

double SampleInterval(const Storage& rec) {
  // The recording's own interval wins; it is held in milliseconds.
  if (rec.GetIntervalMs() > 0) return rec.GetIntervalMs() / 1000.0;
  const std::vector<float>& t = rec.GetTime();
  if (t.size() < 2) return 0;
  // Mean step over the whole span: times 0, 10, 30 give (30 - 0) / 2 = 15.
  const double step = (static_cast<double>(t.back()) - t.front()) / static_cast<double>(t.size() - 1);
  // Non-finite, constant or descending times give 0, the same as no interval at all.
  return std::isfinite(step) && step > 0 ? step : 0;
}

int FirstSampleFrom(const Storage& rec, double time) {
  const std::vector<float>& t = rec.GetTime();
  // NaN compares false with every time, so a search would stop at an arbitrary position.
  if (std::isnan(time)) return -1;
  // First time not less than `time`: with times 0, 10, 20, time 10 gives 1, time 11 gives 2, time
  // 21 gives -1.
  const auto it = std::lower_bound(t.begin(), t.end(), time, [](float a, double b) { return a < b; });
  return it == t.end() ? -1 : static_cast<int>(it - t.begin());
}

int LastSampleUpTo(const Storage& rec, double time) {
  const std::vector<float>& t = rec.GetTime();
  if (std::isnan(time)) return -1;
  // One before the first time greater than `time`: with times 0, 10, 20, time 10 gives 1, and time
  // -1 gives -1.
  const auto it = std::upper_bound(t.begin(), t.end(), time, [](double a, float b) { return a < b; });
  return static_cast<int>(it - t.begin()) - 1;
}

}  // namespace water
