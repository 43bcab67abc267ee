#include "Span.h"

#include <algorithm>
#include <cmath>

namespace water {

namespace {

// Keeps the smaller (or larger) of two found extremes; the earlier on ties.
void TakeMin(float& v, int& at, float other, int otherAt) {
  if (otherAt >= 0 && (at < 0 || other < v)) {
    v = other;
    at = otherAt;
  }
}

void TakeMax(float& v, int& at, float other, int otherAt) {
  if (otherAt >= 0 && (at < 0 || other > v)) {
    v = other;
    at = otherAt;
  }
}

At AtSample(const Storage& rec, double value, int index) {
  if (index < 0) return {};
  return At{value, rec.GetTime()[static_cast<size_t>(index)], index};
}

// The figures of samples first..last from the reduction of exactly those samples.
SpanStats Finish(const Storage& rec, int first, int last, const SpanReduction& r) {
  SpanStats s;
  const std::vector<float>& time = rec.GetTime();
  const std::vector<float>& flow = rec.GetFlow();
  const std::vector<float>& pressure = rec.GetPressure();
  const auto f = static_cast<size_t>(first), l = static_cast<size_t>(last);
  const double dt = SampleInterval(rec);
  s.valid = true;
  s.first = first;
  s.last = last;
  s.samples = last - first + 1;
  s.start = time[f];
  s.end = time[l];
  s.duration = (last - first) * dt;
  // The trapezoid sum is the plain sum less half of each end sample.
  const double flowTrapezoid = r.flowSum - (static_cast<double>(flow[f]) + flow[l]) / 2;
  const double pressureTrapezoid = r.pressureSum - (static_cast<double>(pressure[f]) + pressure[l]) / 2;
  s.volume = flowTrapezoid * dt / 60;  // flow per minute, steps in seconds
  s.flowMean = last > first ? flowTrapezoid / (last - first) : flow[f];
  s.pressureMean = last > first ? pressureTrapezoid / (last - first) : pressure[f];
  s.flowMin = AtSample(rec, r.flowMin, r.flowMinAt);
  s.flowMax = AtSample(rec, r.flowMax, r.flowMaxAt);
  s.pressureMin = AtSample(rec, r.pressureMin, r.pressureMinAt);
  s.pressureMax = AtSample(rec, r.pressureMax, r.pressureMaxAt);
  if (r.flowMaxAt >= 0) s.pressureAtPeakFlow = pressure[static_cast<size_t>(r.flowMaxAt)];
  if (r.rise > 0) {
    const int before = r.rise - 1;
    s.pressureBeforeFlow = AtSample(rec, pressure[static_cast<size_t>(before)], before);
    if (s.pressureMin.Found()) s.pressureDrop = s.pressureBeforeFlow.value - s.pressureMin.value;
  }
  return s;
}

// Clamps first..last to the recording; false when nothing is left.
bool Clamp(const Storage& rec, int& first, int& last) {
  if (first > last) std::swap(first, last);
  first = std::max(first, 0);
  last = std::min(last, rec.GetSampleCount() - 1);
  return first <= last;
}

bool SamplesBetween(const Storage& rec, double start, double end, int& first, int& last) {
  if (start > end) std::swap(start, end);
  first = FirstSampleFrom(rec, start);
  last = LastSampleUpTo(rec, end);
  return first >= 0 && first <= last;
}

}  // namespace

SpanReduction SpanReduction::Of(const float* flow, const float* pressure, int from, int to, double threshold) {
  SpanReduction r;
  for (int i = from; i < to; ++i) {
    const float q = flow[i], p = pressure[i];
    r.flowSum += q;
    r.pressureSum += p;
    if (!std::isnan(q)) {
      TakeMin(r.flowMin, r.flowMinAt, q, i);
      TakeMax(r.flowMax, r.flowMaxAt, q, i);
    }
    if (!std::isnan(p)) {
      TakeMin(r.pressureMin, r.pressureMinAt, p, i);
      TakeMax(r.pressureMax, r.pressureMaxAt, p, i);
    }
    if (r.rise < 0 && i > 0 && q > threshold && !(flow[i - 1] > threshold)) r.rise = i;
  }
  return r;
}

void SpanReduction::Then(const SpanReduction& later) {
  flowSum += later.flowSum;
  pressureSum += later.pressureSum;
  TakeMin(flowMin, flowMinAt, later.flowMin, later.flowMinAt);
  TakeMax(flowMax, flowMaxAt, later.flowMax, later.flowMaxAt);
  TakeMin(pressureMin, pressureMinAt, later.pressureMin, later.pressureMinAt);
  TakeMax(pressureMax, pressureMaxAt, later.pressureMax, later.pressureMaxAt);
  if (rise < 0) rise = later.rise;
}

SpanStats SpanStatistics(const Storage& rec, int first, int last, double flowThreshold) {
  if (!Clamp(rec, first, last)) return {};
  return Finish(rec, first, last,
                SpanReduction::Of(rec.GetFlow().data(), rec.GetPressure().data(), first, last + 1, flowThreshold));
}

SpanStats SpanStatisticsBetween(const Storage& rec, double start, double end, double flowThreshold) {
  int first, last;
  if (!SamplesBetween(rec, start, end, first, last)) return {};
  return SpanStatistics(rec, first, last, flowThreshold);
}

void SpanIndex::Update(const Storage& rec, double flowThreshold) {
  const size_t n = static_cast<size_t>(rec.GetSampleCount());
  const float* flow = rec.GetFlow().data();
  if (flow != m_flow || n < m_samples || flowThreshold != m_threshold) m_blocks.clear();
  m_flow = flow;
  m_samples = n;
  m_threshold = flowThreshold;
  const float* pressure = rec.GetPressure().data();
  for (size_t b = m_blocks.size(); (b + 1) * BLOCK <= n; ++b) {
    const int from = static_cast<int>(b * BLOCK);
    m_blocks.push_back(SpanReduction::Of(flow, pressure, from, from + BLOCK, flowThreshold));
  }
}

SpanStats SpanIndex::Stats(const Storage& rec, int first, int last) const {
  if (!Clamp(rec, first, last)) return {};
  const float* flow = rec.GetFlow().data();
  const float* pressure = rec.GetPressure().data();
  const int end = last + 1;
  // Whole blocks from the table, the ragged ends (and samples the table has not seen yet) by a pass.
  const int firstBlock = (first + BLOCK - 1) / BLOCK;
  const int endBlock = std::min(end / BLOCK, static_cast<int>(m_blocks.size()));
  if (firstBlock >= endBlock)
    return Finish(rec, first, last, SpanReduction::Of(flow, pressure, first, end, m_threshold));
  SpanReduction r = SpanReduction::Of(flow, pressure, first, firstBlock * BLOCK, m_threshold);
  for (int b = firstBlock; b < endBlock; ++b) r.Then(m_blocks[static_cast<size_t>(b)]);
  r.Then(SpanReduction::Of(flow, pressure, endBlock * BLOCK, end, m_threshold));
  return Finish(rec, first, last, r);
}

SpanStats SpanIndex::StatsBetween(const Storage& rec, double start, double end) const {
  int first, last;
  if (!SamplesBetween(rec, start, end, first, last)) return {};
  return Stats(rec, first, last);
}

}  // namespace water
