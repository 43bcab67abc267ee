// Layers that annotate the plot: the key of compared recordings and the labelled spans of
// flow events. Neither has bounds, so neither changes what a fit shows.
#pragma once

#include <vector>

#include "plot/mpLayer.h"

// A curve that is only looked at: it neither measures nor counts for a fit (a compared
// recording's, laid over the one on show). mpUnionBounds brings its range into a fit.
template <class Curve>
class mpPassiveCurve : public Curve {
 public:
  using Curve::Curve;
  bool HasBounds() const override { return false; }
  void MeasureAt(mpWindow&, double) override {}
};

// The bounds of several layers together, for a fit that shows all of them: put first, it
// sets the x and left-hand y range; put last, the right-hand one. Draws nothing; without
// layers it has no bounds, so it changes nothing.
class mpUnionBounds : public mpLayer {
 public:
  void SetLayers(std::vector<const mpLayer*> layers) { m_layers = std::move(layers); }
  bool HasBounds() const override { return !m_layers.empty(); }
  double MinX() const override;
  double MaxX() const override;
  double MinY() const override;
  double MaxY() const override;
  void Plot(wxDC&, mpWindow&) override {}

 private:
  std::vector<const mpLayer*> m_layers;
};

// A box in the top right corner of the plot area: a sample of each entry's pen and its text.
class mpKeyBox : public mpLayer {
 public:
  struct Entry {
    wxString text;
    wxPen pen;
  };
  mpKeyBox();
  void SetEntries(std::vector<Entry> entries) { m_entries = std::move(entries); }
  const std::vector<Entry>& GetEntries() const { return m_entries; }
  bool HasBounds() const override { return false; }
  void Plot(wxDC& dc, mpWindow& w) override;

 private:
  std::vector<Entry> m_entries;
};

// Spans of x along the top of the plot area, each with a bracket and its label after the
// start; a label that would run into the one before it is left out (the bracket stays).
class mpSpanMarks : public mpLayer {
 public:
  struct Mark {
    double from, to;
    wxString label;
  };
  mpSpanMarks();
  void SetMarks(std::vector<Mark> marks) { m_marks = std::move(marks); }
  const std::vector<Mark>& GetMarks() const { return m_marks; }
  bool HasBounds() const override { return false; }
  void Plot(wxDC& dc, mpWindow& w) override;
  // How many labels the last drawing showed (for tests).
  int LabelsDrawn() const { return m_labelsDrawn; }

 private:
  std::vector<Mark> m_marks;
  int m_labelsDrawn = 0;
};
