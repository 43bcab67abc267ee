/*
 * Checks a recording's pressure against a low and a high limit given in bar, converted to psi for
 * a psi recording. Consecutive samples on the same side of the limits form an excursion, which
 * records its extreme and duration. The samples beyond each limit are totalled into seconds and
 * into a share of all samples.
 */
#include "Pressure.h"

#include <cmath>

namespace water {

bool PressureLimits::operator==(const PressureLimits& o) const {
  // NaN is "off": two switched-off limits are the same setting.
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  return same(lowBar, o.lowBar) && same(highBar, o.highBar);
}

// 14.504 psi per bar: the 2.35 bar default becomes about 34.08 psi.
double InRecordingUnit(const Storage& rec, double bar) { return rec.GetPressureUnit() == 'p' ? bar * 14.504 : bar; }

Compliance CheckPressure(const Storage& rec, const PressureLimits& limits) {
  Compliance c;
  c.low = InRecordingUnit(rec, limits.lowBar);
  c.high = InRecordingUnit(rec, limits.highBar);
  const std::vector<float>& pressure = rec.GetPressure();
  const std::vector<float>& time = rec.GetTime();
  const int n = rec.GetSampleCount();
  const double dt = SampleInterval(rec);
  // NaN limits compare false: a switched-off limit finds nothing.
  const auto side = [&](float p) { return p < c.low ? -1 : p > c.high ? 1 : 0; };
  int64_t below = 0, above = 0;
  for (int i = 0; i < n;) {
    const int s = side(pressure[static_cast<size_t>(i)]);
    if (s == 0) {
      ++i;
      continue;
    }
    Excursion e;
    e.below = s < 0;
    e.first = i;
    e.extreme = At{pressure[static_cast<size_t>(i)], time[static_cast<size_t>(i)], i};
    // The run ends at the first sample on another side, so a jump straight from below to above
    // closes one excursion and opens another.
    while (i < n && side(pressure[static_cast<size_t>(i)]) == s) {
      const float p = pressure[static_cast<size_t>(i)];
      // A strict comparison keeps the earliest sample when the extreme repeats.
      if (e.below ? p < e.extreme.value : p > e.extreme.value) e.extreme = At{p, time[static_cast<size_t>(i)], i};
      ++i;
    }
    e.last = i - 1;
    e.start = time[static_cast<size_t>(e.first)];
    e.end = time[static_cast<size_t>(e.last)];
    // Whole samples: three samples at dt 60 give 180 s.
    e.duration = (e.last - e.first + 1) * dt;
    (e.below ? below : above) += e.last - e.first + 1;
    c.excursions.push_back(e);
  }
  c.belowSeconds = static_cast<double>(below) * dt;
  c.aboveSeconds = static_cast<double>(above) * dt;
  // With no samples the shares stay 0 instead of dividing by zero.
  if (n > 0) {
    c.belowShare = static_cast<double>(below) / n;
    c.aboveShare = static_cast<double>(above) / n;
  }
  return c;
}

}  // namespace water
