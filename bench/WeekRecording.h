// A week of live reading at 0.1 s (6,048,000 samples) as the logger delivers it: taps opened
// and closed, noise on flow and pressure, long stretches without flow.
#pragma once

#include <random>

#include "recordings/Storage.h"

namespace bench {

constexpr int WEEK_SAMPLES = 7 * 24 * 36000;

inline Storage WeekOfLiveReading() {
  Storage s("09/03/2016 08:05:30", 100, 1, false);
  s.SetPressureScaling(104, 2, 15, 'b');
  std::mt19937 rng(3);
  int level = 0;
  for (int i = 0; i < WEEK_SAMPLES; ++i) {
    if (i % 9000 == 0) level = rng() % 3 ? 0 : 200 + static_cast<int>(rng() % 2000);
    const int flow = level ? level + static_cast<int>(rng() % 40) : 0;
    s.AddSample(flow, 300 + static_cast<int>(rng() % 60) - (level ? 80 : 0));
  }
  return s;
}

}  // namespace bench
