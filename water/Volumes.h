// Volume per clock hour and per day, with the busiest hour.
#pragma once

#include <vector>

#include "Clock.h"

namespace water {

struct VolumeBin {
  ClockTime start;          // the hour or day on the logger's clock (from the recording's start when unknown)
  double from = 0, to = 0;  // the part the recording covers, in seconds from its start
  double volume = 0;        // trapezoid rule; a step across a boundary is split where it crosses
};

struct VolumeBins {
  bool clockKnown = false;  // false: hours and days are counted from the recording's start
  std::vector<VolumeBin> hours, days;
  int busiestHour = -1;  // index into hours, -1 when none holds any volume
};

VolumeBins HourlyDailyVolumes(const Storage& rec);

}  // namespace water
