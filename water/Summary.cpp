#include "Summary.h"

#include "Span.h"

namespace water {

RecordingSummary Summarize(const Storage& rec) {
  RecordingSummary s;
  s.samples = rec.GetSampleCount();
  s.interval = SampleInterval(rec);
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
  double flowingSum = 0;
  int64_t flowing = 0, zero = 0;
  for (const float q : rec.GetFlow()) {
    if (q > 0) {
      flowingSum += q;
      ++flowing;
    }
    zero += q == 0;
  }
  if (flowing > 0) s.meanFlowWhileFlowing = flowingSum / static_cast<double>(flowing);
  s.zeroShare = static_cast<double>(zero) / s.samples;
  return s;
}

}  // namespace water
