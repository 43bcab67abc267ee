// Night flow and the leak check. For each night the lowest rolling mean of flow inside a
// night window and the minutes of exact zero flow there; over enough nights a percentile of
// the nightly values. "Never zero": somewhere in the recording 24 hours pass without any
// part of a stretch of zero flow of the set length (the time between two such stretches, or
// from the start to the first or from the last to the end, is longer than a day): the sign of
// a leak or a running cistern.
#pragma once

#include <vector>

#include "Clock.h"

namespace water {

struct NightSettings {
  int windowStart = 2 * 60;  // minutes after midnight; an end at or before the start ends on the next day
  int windowEnd = 4 * 60;
  int rollingMinutes = 60;      // length of the rolling mean
  int zeroStretchMinutes = 60;  // N: a zero stretch this long clears a day
  double percentile = 20;       // of the nightly minima ...
  int percentileNights = 7;     // ... when at least this many nights were found
  bool operator==(const NightSettings&) const = default;
};

struct Night {
  ClockTime date;           // the day the window starts on (time fields 0)
  double from = 0, to = 0;  // the window in seconds from the recording's start
  bool complete = false;    // the recording covers the whole window
  At minFlow;               // lowest rolling mean; time and index of its first sample
  double zeroMinutes = 0;   // samples of flow exactly 0 in the window, times the interval
};

struct NightReport {
  bool clockKnown = false;            // without a start clock there are no nights, only the leak check
  std::vector<Night> nights;          // windows holding at least one whole rolling mean
  double percentileValue = NO_VALUE;  // over the complete nights, when there are enough of them

  bool judged = false;     // the recording lasts at least 24 hours
  bool neverZero = false;  // some 24 hours touch no zero stretch of N minutes
  double longestZeroMinutes = 0;
  At longestZeroStart;  // first sample of the longest zero stretch
  // The longest run of samples with flow above zero: its first and last sample, length,
  // and the lowest flow in it (the flow never fell below it).
  int runFirst = -1, runLast = -1;
  double runMinutes = 0;
  At runMinFlow;
};

NightReport CheckNights(const Storage& rec, const NightSettings& settings);

// The p-th percentile (0..100) by linear interpolation between order statistics (the
// spreadsheet's PERCENTILE.INC); NaN for no values.
double Percentile(std::vector<double> values, double p);

}  // namespace water
