/*
 * Reduces a span of samples to sums, extremes with their positions and the first flow rise (a
 * SpanReduction), and finishes that into SpanStats with trapezoid volume and means. SpanStatistics
 * reduces the span in one pass. SpanIndex caches reductions of fixed BLOCK-sized blocks from the
 * recording's start. Its Stats joins the cached whole blocks with direct passes over the ragged
 * ends through Then, which needs the reductions in time order. Update must run after samples
 * arrive or the threshold changes, before Stats relies on the table.
 */
#include "Span.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace water {

namespace {

// Keeps the smaller (or larger) of two found extremes; the earlier on ties.
void TakeMin(float& v, int& at, float other, int otherAt) {
  // at below 0 means nothing found yet; the strict comparison keeps this earlier extreme on a tie.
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
  // No position gives the empty At: NaN value and index -1.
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
  // Intervals between the first and last sample, one fewer than the sample count.
  s.duration = (last - first) * dt;
  // The trapezoid sum is the plain sum less half of each end sample.
  const double flowTrapezoid = r.flowSum - (static_cast<double>(flow[f]) + flow[l]) / 2;
  const double pressureTrapezoid = r.pressureSum - (static_cast<double>(pressure[f]) + pressure[l]) / 2;
  s.volume = flowTrapezoid * dt / 60;  // flow per minute, steps in seconds
  // A single sample has no interval, so its own value is the mean.
  s.flowMean = last > first ? flowTrapezoid / (last - first) : flow[f];
  s.pressureMean = last > first ? pressureTrapezoid / (last - first) : pressure[f];
  s.flowMin = AtSample(rec, r.flowMin, r.flowMinAt);
  s.flowMax = AtSample(rec, r.flowMax, r.flowMaxAt);
  s.pressureMin = AtSample(rec, r.pressureMin, r.pressureMinAt);
  s.pressureMax = AtSample(rec, r.pressureMax, r.pressureMaxAt);
  if (r.flowMaxAt >= 0) s.pressureAtPeakFlow = pressure[static_cast<size_t>(r.flowMaxAt)];
  // rise is at least 1 when found, since FirstRise starts at 1. The sample before it may be the
  // one just before `first`, outside the span.
  if (r.rise > 0) {
    const int before = r.rise - 1;
    s.pressureBeforeFlow = AtSample(rec, pressure[static_cast<size_t>(before)], before);
    if (s.pressureMin.Found()) s.pressureDrop = s.pressureBeforeFlow.value - s.pressureMin.value;
  }
  return s;
}

// Clamps first..last to the recording; false when nothing is left.
bool Clamp(const Storage& rec, int& first, int& last) {
  // Reversed bounds are accepted and swapped.
  if (first > last) std::swap(first, last);
  first = std::max(first, 0);
  // An empty recording leaves last at -1, so nothing remains.
  last = std::min(last, rec.GetSampleCount() - 1);
  return first <= last;
}

bool SamplesBetween(const Storage& rec, double start, double end, int& first, int& last) {
  if (start > end) std::swap(start, end);
  first = FirstSampleFrom(rec, start);
  last = LastSampleUpTo(rec, end);
  // With times 0, 10, 20, the range 11..19 gives first 2 and last 1: no sample lies between.
  return first >= 0 && first <= last;
}

}  // namespace

namespace {

// The first sample with flow[i] > threshold >= flow[i - 1] (or flow[i - 1] no number), from `from` on.
int FirstRise(const float* flow, int from, int to, double threshold) {
  // Starts at 1 at the least so that i - 1 exists. It reads the sample before `from`, so a block's
  // rise matches what one pass over the whole span would find.
  for (int i = std::max(from, 1); i < to; ++i)
    if (flow[i] > threshold && !(flow[i - 1] > threshold)) return i;
  return -1;
}

// The first sample of [from, to) equal to v; -1 when there is none (v no number).
int Find(const float* v, int from, int to, float value) {
  for (int i = from; i < to; ++i)
    if (v[i] == value) return i;
  return -1;
}

}  // namespace

SpanReduction SpanReduction::Of(const float* flow, const float* pressure, int from, int to, double threshold) {
  // A week is summed while a cursor moves: chunks with independent lanes keep the processor
  // busy, and an extreme's position is looked up only in a chunk that holds a new one.
  constexpr int CHUNK = 1024, LANES = 4;
  constexpr float INF = std::numeric_limits<float>::infinity();
  SpanReduction r;
  // Chunks of CHUNK samples; each chunk's lanes are folded into the running result before the next
  // chunk.
  for (int c = from; c < to; c += CHUNK) {
    const int e = std::min(to, c + CHUNK);
    double fs[LANES] = {}, ps[LANES] = {};
    // Start at infinity (or its negative) so the first number replaces it; a chunk of only NaN
    // leaves them there.
    float fmin[LANES], fmax[LANES], pmin[LANES], pmax[LANES];
    std::fill_n(fmin, LANES, INF);
    std::fill_n(pmin, LANES, INF);
    std::fill_n(fmax, LANES, -INF);
    std::fill_n(pmax, LANES, -INF);
    int i = c;
    // Four samples at a time, lane l taking every fourth; the leftovers of a chunk go to lane 0
    // below.
    for (; i + LANES <= e; i += LANES)
      for (int l = 0; l < LANES; ++l) {
        const float q = flow[i + l], p = pressure[i + l];
        fs[l] += q;
        ps[l] += p;
        fmin[l] = q < fmin[l] ? q : fmin[l];  // no number compares false: left out
        fmax[l] = q > fmax[l] ? q : fmax[l];
        pmin[l] = p < pmin[l] ? p : pmin[l];
        pmax[l] = p > pmax[l] ? p : pmax[l];
      }
    for (; i < e; ++i) {
      const float q = flow[i], p = pressure[i];
      fs[0] += q;
      ps[0] += p;
      fmin[0] = q < fmin[0] ? q : fmin[0];
      fmax[0] = q > fmax[0] ? q : fmax[0];
      pmin[0] = p < pmin[0] ? p : pmin[0];
      pmax[0] = p > pmax[0] ? p : pmax[0];
    }
    r.flowSum += (fs[0] + fs[1]) + (fs[2] + fs[3]);
    r.pressureSum += (ps[0] + ps[1]) + (ps[2] + ps[3]);
    const auto merge = [&](const float* lanes, const float* v, bool less, float& best, int& at) {
      float m = lanes[0];
      for (int l = 1; l < LANES; ++l) m = (less ? lanes[l] < m : lanes[l] > m) ? lanes[l] : m;
      // Not strictly better than the extreme already found: the earlier position stands.
      if (at >= 0 && !(less ? m < best : m > best)) return;
      // Positions are found by a second scan of this chunk only. An infinite m from an all-NaN
      // chunk finds no sample unless one is infinite, so nothing is recorded.
      if (const int k = Find(v, c, e, m); k >= 0) {
        best = m;
        at = k;
      }
    };
    merge(fmin, flow, true, r.flowMin, r.flowMinAt);
    merge(fmax, flow, false, r.flowMax, r.flowMaxAt);
    merge(pmin, pressure, true, r.pressureMin, r.pressureMinAt);
    merge(pmax, pressure, false, r.pressureMax, r.pressureMaxAt);
  }
  // The rise is found in one scan over the whole span, not per chunk.
  r.rise = FirstRise(flow, from, to, threshold);
  return r;
}

void SpanReduction::Then(const SpanReduction& later) {
  flowSum += later.flowSum;
  pressureSum += later.pressureSum;
  TakeMin(flowMin, flowMinAt, later.flowMin, later.flowMinAt);
  TakeMax(flowMax, flowMaxAt, later.flowMax, later.flowMaxAt);
  TakeMin(pressureMin, pressureMinAt, later.pressureMin, later.pressureMinAt);
  TakeMax(pressureMax, pressureMaxAt, later.pressureMax, later.pressureMaxAt);
  // The earlier span's rise wins; the later one counts only when the earlier had none.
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
  // The table is dropped when the flow buffer moved, samples went away, or the threshold changed,
  // which changes the rises. Growth alone keeps every cached block.
  if (flow != m_flow || n < m_samples || flowThreshold != m_threshold) m_blocks.clear();
  m_flow = flow;
  m_samples = n;
  m_threshold = flowThreshold;
  const float* pressure = rec.GetPressure().data();
  // Only whole blocks are cached; a partial last block is covered by passes in Stats.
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
  // Capped at the cached count, so samples the table has not seen go through the tail pass.
  const int endBlock = std::min(end / BLOCK, static_cast<int>(m_blocks.size()));
  // No whole cached block lies inside the span: one direct pass.
  if (firstBlock >= endBlock)
    return Finish(rec, first, last, SpanReduction::Of(flow, pressure, first, end, m_threshold));
  // Head, blocks, then tail, so that Then sees the reductions in time order, as its tie and rise
  // rules need.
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
