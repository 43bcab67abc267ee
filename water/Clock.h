// The logger's wall clock for a recording: its start as written ("D/M/YYYY H:MM:SS") and any
// sample time as a clock time. The logger's clock knows no time zone and no daylight saving,
// so neither does this: a clock time is plain seconds counted on the logger's calendar.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "recordings/Storage.h"

namespace water {

constexpr double NO_VALUE = std::numeric_limits<double>::quiet_NaN();

struct ClockTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool operator==(const ClockTime&) const = default;
};

// Seconds since 1 Jan 1970 00:00:00 on the logger's calendar (proleptic Gregorian), and back.
int64_t CivilSeconds(const ClockTime& t);
ClockTime ClockFromCivil(int64_t seconds);

// The recording's start read from its date text; false when the text is no such date.
bool StartClock(const Storage& rec, ClockTime& start);
// The clock time of a sample time (seconds from the start, as GetTime holds), rounded down to
// the second; false when the start is unknown.
bool ClockAt(const Storage& rec, double time, ClockTime& at);
// "2026-12-13 09:46:01" (the same in every language, for files and the command line).
std::string IsoText(const ClockTime& t);
// IsoText of ClockAt, or "" when the start is unknown.
std::string IsoTextAt(const Storage& rec, double time);

// Seconds from one sample to the next: the recording's interval, or, without one, the mean
// step of its times; 0 for fewer than two samples and no interval.
double SampleInterval(const Storage& rec);
// The first sample at or after `time`, and the last at or before it (by the recording's
// times); -1 when there is none.
int FirstSampleFrom(const Storage& rec, double time);
int LastSampleUpTo(const Storage& rec, double time);

// A value with the sample it was found at; index -1 (and NaN) when there is none.
struct At {
  double value = NO_VALUE;
  double time = NO_VALUE;  // seconds from the start, as GetTime holds
  int index = -1;
  bool Found() const { return index >= 0; }
};

}  // namespace water
