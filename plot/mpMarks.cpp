/*
 * Computes combined bounds for a group of layers and draws two annotation layers: a key box of pen
 * samples with texts, and span brackets with labels. Bounds take the extreme finite value over the
 * layers. The drawing layers read the plot area and scale from the window on every Plot call and
 * restore the text colour they change. Span labels that would overlap the previous drawn label are
 * skipped, and the number drawn is kept for LabelsDrawn.
 */
#include "plot/mpMarks.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "plot/TextSizes.h"
#include "plot/mpWindow.h"

namespace {

// The least (or, with `most`, the greatest) finite value the layers report; 0 without any.
template <class Get>
double Extreme(const std::vector<const mpLayer*>& layers, Get get, bool most) {
  // `any` tells the first value apart from a real 0. Non-finite values are skipped, so a layer
  // without data does not spread the range: MinX over {NaN, 3, -2} is -2, and over only NaN it is
  // 0.
  bool any = false;
  double out = 0;
  for (const mpLayer* l : layers) {
    const double v = get(*l);
    if (!std::isfinite(v)) continue;
    if (!any || (most ? v > out : v < out)) out = v;
    any = true;
  }
  return out;
}

}  // namespace

double mpUnionBounds::MinX() const {
  return Extreme(
      m_layers, [](const mpLayer& l) { return l.MinX(); }, false);
}
double mpUnionBounds::MaxX() const {
  return Extreme(
      m_layers, [](const mpLayer& l) { return l.MaxX(); }, true);
}
double mpUnionBounds::MinY() const {
  return Extreme(
      m_layers, [](const mpLayer& l) { return l.MinY(); }, false);
}
double mpUnionBounds::MaxY() const {
  return Extreme(
      m_layers, [](const mpLayer& l) { return l.MaxY(); }, true);
}

mpKeyBox::mpKeyBox() { m_layerType = mpLAYER_INFO; }

void mpKeyBox::Plot(wxDC& dc, mpWindow& w) {
  if (!m_visible || m_entries.empty()) return;
  dc.SetFont(m_font);
  int width = 0, height = 0, row = 0;
  for (const Entry& e : m_entries) {
    wxCoord tw, th;
    w.TextExtent(dc, e.text, &tw, &th);
    width = std::max(width, static_cast<int>(tw));
    row = std::max(row, static_cast<int>(th));
  }
  // Height is the tallest row times the entry count, plus 4 pixels above and below. Width is the
  // widest text plus 30 for the sample and gap and 4 on the right: a widest text of 60 gives 94.
  height = row * static_cast<int>(m_entries.size()) + 8;
  width += 34;
  const plotcore::ClipBox area = w.GetPlotArea();
  // Sits 6 pixels in from the plot area's right edge and top.
  const int x = area.right - width - 6, y = area.top + 6;
  const wxColour text = dc.GetTextForeground();
  dc.SetPen(*wxGREY_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(x, y, width, height);
  for (std::size_t k = 0; k < m_entries.size(); ++k) {
    const int top = y + 4 + row * static_cast<int>(k);
    wxPen pen = m_entries[k].pen;
    // Clamps the sample pen's width to 2 through 4: a width of 1 draws as 2, and 6 as 4.
    pen.SetWidth(std::max(2, std::min(pen.GetWidth(), 4)));
    dc.SetPen(pen);
    dc.DrawLine(x + 5, top + row / 2, x + 25, top + row / 2);
    // Texts are always black, whatever the entry's pen; the colour found is restored after the
    // loop.
    dc.SetTextForeground(*wxBLACK);
    DrawLabel(dc, m_entries[k].text, x + 30, top);
  }
  dc.SetTextForeground(text);
}

mpSpanMarks::mpSpanMarks() { m_layerType = mpLAYER_INFO; }

void mpSpanMarks::Plot(wxDC& dc, mpWindow& w) {
  // Reset before the early return, so a hidden or empty layer reports 0.
  m_labelsDrawn = 0;
  if (!m_visible || m_marks.empty()) return;
  const plotcore::ClipBox area = w.GetPlotArea();
  const auto column = [&w](double x) { return plotcore::ToPixel((x - w.GetCentreX()) * w.GetPxPerUnitX()); };
  wxDCClipper clip(dc, w.GetPlotAreaRect());
  dc.SetFont(m_font);
  dc.SetPen(m_pen);
  // The layers after this one, and the next paint's first, draw text in the colour they find.
  const wxColour text = dc.GetTextForeground();
  dc.SetTextForeground(m_pen.GetColour());
  const int top = area.top + 3;
  int freeFrom = INT_MIN;  // where the next label may start without covering the last
  for (const Mark& m : m_marks) {
    const int a = column(m.from), b = column(m.to);
    // Marks wholly outside the area are skipped. The bar is clamped to one pixel beyond each side,
    // and r is at least a+1, so a zero-length span (a = b = 100) still draws a bar to 101.
    if (b < area.left || a > area.right) continue;
    const int l = std::max(a, area.left - 1), r = std::min(std::max(b, a + 1), area.right + 1);
    dc.DrawLine(l, top, r, top);
    // An end tick is drawn only for an end inside the area.
    if (a >= area.left) dc.DrawLine(a, top, a, top + 6);
    if (b <= area.right) dc.DrawLine(b, top, b, top + 6);
    // A label must start at or after freeFrom, its predecessor's start plus width plus 4. A label
    // at l = 100 with width 40 sets freeFrom to 146, so a mark at l = 140 gets no label.
    if (m.label.empty() || l < freeFrom) continue;
    wxCoord tw, th;
    w.TextExtent(dc, m.label, &tw, &th);
    DrawLabel(dc, m.label, l + 2, top + 2);
    freeFrom = l + 2 + tw + 4;
    ++m_labelsDrawn;
  }
  dc.SetTextForeground(text);
}
