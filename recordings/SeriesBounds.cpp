/*
 * Keeps one ArraySummary per series that Of and Grow extend from where it stopped. A second set
 * holds the measured flow, pressure and volume summaries, which SetAside and TakeBack move aside
 * and back while the filter shows copies.
 */
#include "recordings/SeriesBounds.h"

#include <utility>

const plotcore::ArraySummary& SeriesBounds::Of(Series series, const std::vector<float>& values) {
  plotcore::ArraySummary& s = m_summaries[series];
  if (values.size() < s.count) s.Clear();
  s.Grow(values.data(), values.size());
  return s;
}

void SeriesBounds::Forget() {
  for (plotcore::ArraySummary& s : m_summaries) s.Clear();
  for (plotcore::ArraySummary& s : m_setAside) s.Clear();
}

void SeriesBounds::SetAside() {
  for (Series s : {FLOW, PRESSURE, VOLUME}) {
    m_setAside[s] = std::move(m_summaries[s]);
    m_summaries[s].Clear();
  }
}

void SeriesBounds::TakeBack() {
  for (Series s : {FLOW, PRESSURE, VOLUME}) {
    m_summaries[s] = std::move(m_setAside[s]);
    m_setAside[s].Clear();
  }
}
