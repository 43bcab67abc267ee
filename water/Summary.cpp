/*
 * Summarize copies the start, end, duration, trapezoid volume, flow peak and pressure extremes and
 * mean from one SpanStatistics pass over every sample, and adds clock times when StartClock can
 * read the date. It then makes a second pass over the raw flow array for the mean flow while
 * flowing and the share of samples at exactly zero.
 */
#include "Summary.h"

#include <cstdint>

#include "Span.h"

namespace water {

RecordingSummary Summarize(const Storage& rec) {
  RecordingSummary s;
  s.samples = rec.GetSampleCount();
  s.interval = SampleInterval(rec);
  // An empty recording returns with only the sample count and interval set, before SpanStatistics
  // would be asked for samples 0..-1.
  if (s.samples == 0) return s;
  // One pass for the whole span, one for what the span does not count.
  const SpanStats all = SpanStatistics(rec, 0, s.samples - 1);
  s.start = all.start;
  s.end = all.end;
  s.duration = all.duration;
  s.totalVolume = all.volume;
  s.peakFlow = all.flowMax;
  s.pressureMin = all.pressureMin;
  s.pressureMax = all.pressureMax;
  s.pressureMean = all.pressureMean;
  ClockTime start;
  s.clockKnown = StartClock(rec, start);
  if (s.clockKnown) {
    ClockAt(rec, s.start, s.startClock);
    ClockAt(rec, s.end, s.endClock);
  }
  // Branch-free lanes: the flow changes sign too often for a predictor over a week.
  constexpr size_t LANES = 4;
  double flowingSums[LANES] = {};
  int64_t flowingCounts[LANES] = {}, zeroCounts[LANES] = {};
  const std::vector<float>& flow = rec.GetFlow();
  size_t i = 0;
  // Four independent accumulators are filled, and any remainder goes to lane 0; for 10 samples,
  // lanes take 0..7 and lane 0 also takes 8 and 9.
  for (; i + LANES <= flow.size(); i += LANES)
    for (size_t l = 0; l < LANES; ++l) {
      const float q = flow[i + l];
      flowingSums[l] += q > 0 ? q : 0.0f;
      // A NaN sample fails both comparisons, so it counts as neither flowing nor zero and adds
      // nothing to the sum.
      flowingCounts[l] += q > 0;
      zeroCounts[l] += q == 0;
    }
  for (; i < flow.size(); ++i) {
    flowingSums[0] += flow[i] > 0 ? flow[i] : 0.0f;
    flowingCounts[0] += flow[i] > 0;
    zeroCounts[0] += flow[i] == 0;
  }
  double flowingSum = 0;
  int64_t flowing = 0, zero = 0;
  for (size_t l = 0; l < LANES; ++l) {
    flowingSum += flowingSums[l];
    flowing += flowingCounts[l];
    zero += zeroCounts[l];
  }
  // With no sample above zero the mean keeps its NO_VALUE default.
  if (flowing > 0) s.meanFlowWhileFlowing = flowingSum / static_cast<double>(flowing);
  s.zeroShare = static_cast<double>(zero) / s.samples;
  return s;
}

}  // namespace water
