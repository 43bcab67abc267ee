#include "Nights.h"

#include <algorithm>
#include <cmath>

namespace water {

namespace {

constexpr double DAY = 86400;

// Runs of samples of flow exactly zero and of flow above zero, in order: first and last
// sample. One pass for both: a week is checked while the user waits.
void ZeroAndFlowRuns(const std::vector<float>& flow, std::vector<std::pair<int, int>>& zero,
                     std::vector<std::pair<int, int>>& flowing) {
  const int n = static_cast<int>(flow.size());
  const float* q = flow.data();
  for (int i = 0; i < n;) {
    const float v = q[i];
    int j = i;
    if (v == 0) {
      while (j + 1 < n && q[j + 1] == 0) ++j;
      zero.emplace_back(i, j);
    } else if (v > 0) {
      while (j + 1 < n && q[j + 1] > 0) ++j;
      flowing.emplace_back(i, j);
    }
    i = j + 1;
  }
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
  // Times from a damaged file (no number, or ages away) hold no nights to look for.
  constexpr double FAR = 1e11;
  if (!(std::fabs(time.front()) < FAR && std::fabs(time.back()) < FAR)) return;
  // A rolling mean longer than the recording fits no window (and its count no int).
  const double samples = settings.rollingMinutes * 60.0 / dt;
  const int rolling = samples >= n ? n + 1 : std::max(1, static_cast<int>(std::lround(samples)));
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
    night.complete = count + 1.5 >= windowLength / dt;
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
  std::vector<std::pair<int, int>> zeroRuns, flowRuns;
  ZeroAndFlowRuns(flow, zeroRuns, flowRuns);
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
  }
  if (report.runFirst >= 0) {
    report.runMinutes = (report.runLast - report.runFirst + 1) * dt / 60;
    const auto low = std::min_element(flow.begin() + report.runFirst, flow.begin() + report.runLast + 1);
    const auto at = static_cast<int>(low - flow.begin());
    report.runMinFlow = At{*low, time[static_cast<size_t>(at)], at};
  }
  const double total = n * dt;
  const double need = settings.zeroStretchMinutes * 60.0;
  report.judged = total + eps >= DAY;
  if (!report.judged) return;
  // The 24 hours starting at w touch the stretch [s, e) when w lies in (s - DAY, e): a
  // stretch at the same hour every night clears every day, though a day cut anywhere may
  // hold only part of it. The windows' starts run over [0, total - DAY]; any start no stretch
  // covers begins 24 hours without one.
  const double lastStart = total - DAY;
  double covered = -1;  // window starts up to here are cleared; none yet
  for (const auto& [a, b] : zeroRuns) {
    if (covered + eps >= lastStart) break;
    const double s = a * dt, e = (b + 1) * dt;
    if (e - s + eps < need) continue;
    if (s - DAY > std::max(covered, 0.0) + eps) break;  // the starts between are not cleared
    covered = std::max(covered, e);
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
