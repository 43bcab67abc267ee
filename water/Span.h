// Statistics between two cursors. Samples are taken as equally spaced by the recording's
// interval; volume is the trapezoid integral of flow over time (flow per minute, volume in
// the recording's volume unit: litres for a litre recording, else gallons).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Clock.h"

namespace water {

// What a pass over some samples finds; passes over neighbouring ranges merge into one over
// both. Values that are no number are left out of the extremes (and make the sums NaN).
struct SpanReduction {
  double flowSum = 0, pressureSum = 0;  // plain sums of the samples
  float flowMin = 0, flowMax = 0, pressureMin = 0, pressureMax = 0;
  int flowMinAt = -1, flowMaxAt = -1, pressureMinAt = -1, pressureMaxAt = -1;  // earliest on ties
  int rise = -1;  // the first sample whose flow is above the threshold while the one before is not
  // Samples [from, to) of the measured series.
  static SpanReduction Of(const float* flow, const float* pressure, int from, int to, double threshold);
  // Adds a reduction of the samples right after these.
  void Then(const SpanReduction& later);
};

struct SpanStats {
  bool valid = false;  // false when the span holds no sample
  int first = -1, last = -1;
  int samples = 0;
  double start = NO_VALUE, end = NO_VALUE;  // seconds from the recording's start (GetTime)
  double duration = 0;                      // (last - first) intervals, in seconds
  double volume = 0;                        // trapezoid rule over the span's samples
  At flowMin, flowMax;
  double flowMean = NO_VALUE;  // volume / duration; the sample itself for a one-sample span
  At pressureMin, pressureMax;
  double pressureMean = NO_VALUE;  // trapezoid mean, like the flow's
  double pressureAtPeakFlow = NO_VALUE;
  // The sample just before the flow first rises above the threshold in the span (it may be
  // the sample before the span), and that pressure minus the span's lowest pressure; not
  // found (NaN) when the flow never rises in the span or the span starts with the recording
  // already flowing.
  At pressureBeforeFlow;
  double pressureDrop = NO_VALUE;
};

// By a full pass over the samples first..last (clamped to the recording).
SpanStats SpanStatistics(const Storage& rec, int first, int last, double flowThreshold = 0);
// The samples with start <= time <= end.
SpanStats SpanStatisticsBetween(const Storage& rec, double start, double end, double flowThreshold = 0);

// The same figures from per-block summaries kept for one recording, so that a span over a
// week is answered while a cursor is dragged: a query reads at most two partial blocks and
// the block table. Holds no reference to the recording: pass the same one to every call.
// Update brings it up to date with samples appended since (a live recording); anything else
// (another recording, fewer samples) rebuilds it.
class SpanIndex {
 public:
  SpanIndex() = default;
  explicit SpanIndex(const Storage& rec, double flowThreshold = 0) { Update(rec, flowThreshold); }
  void Update(const Storage& rec, double flowThreshold = 0);
  SpanStats Stats(const Storage& rec, int first, int last) const;
  SpanStats StatsBetween(const Storage& rec, double start, double end) const;

  static constexpr int BLOCK = 512;

 private:
  std::vector<SpanReduction> m_blocks;  // one per full block of BLOCK samples
  size_t m_samples = 0;
  const float* m_flow = nullptr;  // the flow array last seen, to notice another one
  double m_threshold = 0;
};

}  // namespace water
