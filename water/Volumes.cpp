#include "Volumes.h"

#include <cmath>

namespace water {

namespace {

// Bins of `size` seconds on the clock (aligned to `base`, the clock's seconds at time 0),
// each step's trapezoid split where it crosses a bin's edge (the flow taken as linear between
// two samples). Sample k lies at time[0] + k dt.
std::vector<VolumeBin> Bins(const Storage& rec, double base, double size, bool clockKnown) {
  std::vector<VolumeBin> bins;
  const std::vector<float>& flow = rec.GetFlow();
  const size_t n = flow.size();
  const double dt = SampleInterval(rec);
  // A hand-edited interval or time could ask for millions of bins; no recording spans years.
  constexpr double LONGEST = 20 * 366 * 86400.0;
  if (n == 0 || !(static_cast<double>(n) * dt < LONGEST)) return bins;
  double t0 = rec.GetTime().front();
  if (!(std::fabs(t0) < LONGEST)) t0 = 0;
  const auto binOf = [&](double t) { return static_cast<int64_t>(std::floor((base + t) / size)); };
  const int64_t firstBin = binOf(t0);
  const auto add = [&](int64_t bin) {
    while (static_cast<int64_t>(bins.size()) <= bin - firstBin) {
      VolumeBin b;
      const auto index = firstBin + static_cast<int64_t>(bins.size());
      if (clockKnown) b.start = ClockFromCivil(index * static_cast<int64_t>(size));
      b.from = std::max(static_cast<double>(index) * size - base, t0);
      b.to = b.from;
      bins.push_back(b);
    }
    return &bins[static_cast<size_t>(bin - firstBin)];
  };
  add(firstBin);
  if (dt <= 0) return bins;
  for (size_t k = 0; k + 1 < n; ++k) {
    double a = t0 + static_cast<double>(k) * dt;
    const double b = a + dt;
    double qa = flow[k];
    const double qb = flow[k + 1];
    for (;;) {
      const int64_t bin = binOf(a);
      VolumeBin* into = add(bin);
      const double edge = static_cast<double>(bin + 1) * size - base;
      double until = std::min(b, edge);
      if (until <= a) until = b;  // no edge to be found within the step's rounding
      const double q = qa + (qb - qa) * (until - a) / (b - a);
      into->volume += (qa + q) / 2 * (until - a) / 60;
      into->to = until;
      if (until >= b) break;
      a = until;
      qa = q;
    }
  }
  return bins;
}

}  // namespace

VolumeBins HourlyDailyVolumes(const Storage& rec) {
  VolumeBins v;
  ClockTime start;
  v.clockKnown = StartClock(rec, start);
  const double base = v.clockKnown ? static_cast<double>(CivilSeconds(start)) : 0;
  v.hours = Bins(rec, base, 3600, v.clockKnown);
  v.days = Bins(rec, base, 86400, v.clockKnown);
  for (size_t i = 0; i < v.hours.size(); ++i)
    if (v.hours[i].volume > 0 &&
        (v.busiestHour < 0 || v.hours[i].volume > v.hours[static_cast<size_t>(v.busiestHour)].volume))
      v.busiestHour = static_cast<int>(i);
  return v;
}

}  // namespace water
