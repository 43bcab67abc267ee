// The summaries of a recording's four arrays (range, order, block ranges; see
// plotcore::ArraySummary), kept beside them so that showing a recording looks at no sample:
// made when the arrays are made, grown with live samples (only the new ones are looked at),
// made again only when the arrays change otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "plotcore/SeriesMath.h"

class SeriesBounds {
 public:
  enum Series { TIME, FLOW, PRESSURE, VOLUME, SERIES };

  // The summary of `values`, the array `series`, brought up to date. An array shorter than
  // its summary was replaced: it is summarised afresh.
  const plotcore::ArraySummary& Of(Series series, const std::vector<float>& values);
  // The first n of `values` are final (those after them may still change): the summary of
  // `series` takes them in. Apart from Of, one thread for each series may call it at once.
  void Grow(Series series, const float* values, std::size_t n) { m_summaries[series].Grow(values, n); }
  // The arrays changed other than by appending.
  void Forget();
  // The filter changes flow, pressure and volume and later gives them back as they were (with
  // what was appended meanwhile): their summaries wait for them.
  void SetAside();
  void TakeBack();

 private:
  std::array<plotcore::ArraySummary, SERIES> m_summaries;
  std::array<plotcore::ArraySummary, SERIES> m_setAside;
};
