#include "Nights.h"

#include <algorithm>
#include <cmath>

namespace water {

namespace {

constexpr double DAY = 86400;

// Runs of samples meeting a condition, in order: first and last sample.
template <typename Pred>
std::vector<std::pair<int, int>> Runs(const std::vector<float>& flow, Pred pred) {
  std::vector<std::pair<int, int>> runs;
  const int n = static_cast<int>(flow.size());
  for (int i = 0; i < n;) {
    if (!pred(flow[static_cast<size_t>(i)])) {
      ++i;
      continue;
    }
    int j = i;
    while (j + 1 < n && pred(flow[static_cast<size_t>(j + 1)])) ++j;
    runs.emplace_back(i, j);
    i = j + 1;
  }
  return runs;
}

// The night windows the recording touches, with their figures.
void FindNights(const Storage& rec, const NightSettings& settings, NightReport& report) {
  ClockTime start;
  report.clockKnown = StartClock(rec, start);
  const std::vector<float>& time = rec.GetTime();
  const std::vector<float>& flow = rec.GetFlow();
  const double dt = SampleInterval(rec);
  const int n = rec.GetSampleCount();
  if (!report.clockKnown || n == 0 || dt <= 0) return;
  const auto startCivil = static_cast<double>(CivilSeconds(start));
  const double windowStart = settings.windowStart * 60.0;
  double windowLength = (settings.windowEnd - settings.windowStart) * 60.0;
  if (windowLength <= 0) windowLength += DAY;
  const auto rolling = static_cast<int>(std::max<long long>(1, std::llround(settings.rollingMinutes * 60.0 / dt)));
  const auto firstDay = static_cast<int64_t>(std::floor((startCivil + time.front() - DAY) / DAY));
  const auto lastDay = static_cast<int64_t>(std::floor((startCivil + time.back()) / DAY));
  for (int64_t day = firstDay; day <= lastDay; ++day) {
    const double from = static_cast<double>(day) * DAY + windowStart - startCivil;
    const double to = from + windowLength;
    // Samples with from <= time < to.
    const int i0 = FirstSampleFrom(rec, from);
    if (i0 < 0) continue;
    const int atEnd = FirstSampleFrom(rec, to);
    const int i1 = (atEnd < 0 ? n : atEnd) - 1;
    const int count = i1 - i0 + 1;
    if (count < rolling) continue;
    Night night;
    night.date = ClockFromCivil(day * 86400);
    night.from = from;
    night.to = to;
    // A sample more or less at the edges is the times' rounding, not a gap.
    night.complete = count + 1 >= std::llround(windowLength / dt);
    double sum = 0;
    for (int i = i0; i < i0 + rolling; ++i) sum += flow[static_cast<size_t>(i)];
    double best = sum;
    int bestAt = i0;
    for (int p = i0 + 1; p + rolling - 1 <= i1; ++p) {
      sum += static_cast<double>(flow[static_cast<size_t>(p + rolling - 1)]) - flow[static_cast<size_t>(p - 1)];
      if (sum < best) {
        best = sum;
        bestAt = p;
      }
    }
    night.minFlow = At{best / rolling, time[static_cast<size_t>(bestAt)], bestAt};
    const auto zeros = std::count(flow.begin() + i0, flow.begin() + i1 + 1, 0.0f);
    night.zeroMinutes = static_cast<double>(zeros) * dt / 60;
    report.nights.push_back(night);
  }
  std::vector<double> values;
  for (const Night& night : report.nights)
    if (night.complete) values.push_back(night.minFlow.value);
  if (static_cast<int>(values.size()) >= std::max(settings.percentileNights, 1))
    report.percentileValue = Percentile(values, settings.percentile);
}

// Zero stretches and flow runs, and whether some 24 hours hold no zero stretch of N minutes.
// Each sample holds its value for one interval: sample k covers [k dt, (k + 1) dt).
void CheckLeak(const Storage& rec, const NightSettings& settings, NightReport& report) {
  const std::vector<float>& flow = rec.GetFlow();
  const std::vector<float>& time = rec.GetTime();
  const double dt = SampleInterval(rec);
  const int n = rec.GetSampleCount();
  if (n == 0 || dt <= 0) return;
  const double eps = dt * 1e-6;
  const auto zeroRuns = Runs(flow, [](float q) { return q == 0; });
  const auto flowRuns = Runs(flow, [](float q) { return q > 0; });
  for (const auto& [a, b] : zeroRuns) {
    const double minutes = (b - a + 1) * dt / 60;
    if (minutes > report.longestZeroMinutes) {
      report.longestZeroMinutes = minutes;
      report.longestZeroStart = At{0, time[static_cast<size_t>(a)], a};
    }
  }
  for (const auto& [a, b] : flowRuns) {
    if (report.runFirst >= 0 && b - a <= report.runLast - report.runFirst) continue;
    report.runFirst = a;
    report.runLast = b;
    report.runMinutes = (b - a + 1) * dt / 60;
    const auto low = std::min_element(flow.begin() + a, flow.begin() + b + 1);
    const auto at = static_cast<int>(low - flow.begin());
    report.runMinFlow = At{*low, time[static_cast<size_t>(at)], at};
  }
  const double total = n * dt;
  const double need = settings.zeroStretchMinutes * 60.0;
  report.judged = total + eps >= DAY;
  if (!report.judged) return;
  // A 24-hour window starting at w holds `need` of the stretch [s, e) when w lies in
  // [s + need - DAY, e - need]. The windows' starts run over [0, total - DAY]; any start no
  // stretch covers is a day without its zero stretch.
  const double lastStart = total - DAY;
  double covered = -1;  // window starts up to here are cleared; none yet
  for (const auto& [a, b] : zeroRuns) {
    if (covered + eps >= lastStart) break;
    const double s = a * dt, e = (b + 1) * dt;
    if (e - s + eps < need) continue;
    if (s + need - DAY > std::max(covered, 0.0) + eps) break;  // the starts between are not cleared
    covered = std::max(covered, e - need);
  }
  report.neverZero = covered + eps < lastStart;
}

}  // namespace

NightReport CheckNights(const Storage& rec, const NightSettings& settings) {
  NightReport report;
  FindNights(rec, settings, report);
  CheckLeak(rec, settings, report);
  return report;
}

double Percentile(std::vector<double> values, double p) {
  std::erase_if(values, [](double v) { return std::isnan(v); });
  if (values.empty() || std::isnan(p)) return NO_VALUE;
  std::sort(values.begin(), values.end());
  const double rank = std::clamp(p, 0.0, 100.0) / 100 * static_cast<double>(values.size() - 1);
  const auto below = static_cast<size_t>(std::floor(rank));
  const size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (rank - static_cast<double>(below)) * (values[above] - values[below]);
}

}  // namespace water
