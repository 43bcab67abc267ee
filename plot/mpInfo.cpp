/*
 * Implements a plot box that can be dragged and keeps its place in proportion to the plot size,
 * and a legend built on it. The legend lists each visible plot layer that has a marker, with a
 * sample of its pen and its measured value. MoveBy offsets from the committed reference, not from
 * the current place, so repeated calls with growing offsets do not add up; CommitPosition makes
 * the current place the new reference. FollowWindowSize rescales the position from the last plot
 * size it saw to the new one. The legend draws in PlotOverlay and reads its corner from the window
 * each time.
 */
#include "plot/mpInfo.h"

#include <vector>

#include "plotcore/PlotText.h"
#include "plotcore/PlotView.h"
#include "plot/TextSizes.h"
#include "plot/mpWindow.h"

wxIMPLEMENT_DYNAMIC_CLASS(mpInfoLayer, mpLayer);
wxIMPLEMENT_DYNAMIC_CLASS(mpInfoLegend, mpInfoLayer);

// A transparent brush means the box is drawn as an outline only.
mpInfoLayer::mpInfoLayer() : m_dim(0, 0, 1, 1), m_reference(0, 0) {
  m_brush = *wxTRANSPARENT_BRUSH;
  m_layerType = mpLAYER_INFO;
}

mpInfoLayer::mpInfoLayer(const wxRect& rect, const wxBrush* brush) : m_dim(rect), m_reference(rect.x, rect.y) {
  if (brush) m_brush = *brush;
  m_layerType = mpLAYER_INFO;
}

mpInfoLayer::~mpInfoLayer() = default;

void mpInfoLayer::UpdateFromEvent(mpWindow&, wxEvent&) {}

bool mpInfoLayer::Contains(const wxPoint& point) const {
  // Half-open on the right and bottom: a box at (10, 10) sized 5 by 5 contains x and y from 10
  // through 14.
  return m_dim.x <= point.x && point.x < m_dim.x + m_dim.width && m_dim.y <= point.y &&
         point.y < m_dim.y + m_dim.height;
}

void mpInfoLayer::MoveBy(const wxPoint& offset) {
  m_dim.x = m_reference.x + offset.x;
  m_dim.y = m_reference.y + offset.y;
}

void mpInfoLayer::CommitPosition() {
  m_reference.x = m_dim.x;
  m_reference.y = m_dim.y;
}

// Nothing happens while the size is unchanged. Otherwise the coordinate is scaled through a 64-bit
// product, so large values times the width cannot overflow int: x = 100 with a stored width of 400
// becomes 200 at width 800. A stored size of 1 leaves the coordinate as it is. The result is
// committed so a later MoveBy starts from it.
void mpInfoLayer::FollowWindowSize(int& x, int& y, int W, int H) {
  if (W == m_winX && H == m_winY) return;
  if (m_winX != 1) x = static_cast<int>(static_cast<long long>(x) * W / m_winX);
  if (m_winY != 1) y = static_cast<int>(static_cast<long long>(y) * H / m_winY);
  m_dim.x = x;
  m_dim.y = y;
  CommitPosition();
  m_winX = W;
  m_winY = H;
}

void mpInfoLayer::Plot(wxDC& dc, mpWindow& w) {
  if (!m_visible) return;
  // A size of 0 is taken as 1, because FollowWindowSize divides by the size it stores.
  const int W = w.GetPlotWidth() ? w.GetPlotWidth() : 1;
  const int H = w.GetPlotHeight() ? w.GetPlotHeight() : 1;
  int x = m_dim.x, y = m_dim.y;
  FollowWindowSize(x, y, W, H);
  dc.SetPen(m_pen);
  dc.SetBrush(m_brush);
  // Draws at m_dim, which FollowWindowSize has just updated.
  dc.DrawRectangle(m_dim.x, m_dim.y, m_dim.width, m_dim.height);
}

mpInfoLegend::mpInfoLegend() = default;

mpInfoLegend::mpInfoLegend(const wxRect& rect, const wxBrush* brush) : mpInfoLayer(rect, brush) {}

mpInfoLegend::~mpInfoLegend() = default;

// Nothing is drawn here: the legend is drawn as an overlay, so it follows marker changes.
void mpInfoLegend::Plot(wxDC&, mpWindow&) {}

void mpInfoLegend::PlotOverlay(wxDC& dc, mpWindow& w) {
  if (!m_visible) return;
  // A size of 0 counts as 1 here too: the next rescale divides by it.
  const int W = w.GetPlotWidth() ? w.GetPlotWidth() : 1;
  const int H = w.GetPlotHeight() ? w.GetPlotHeight() : 1;
  // The corner comes from the window on every draw, replacing any position reached by dragging.
  // FollowWindowSize rescales it only when the plot size has changed.
  int x = plotcore::ToPixel(w.GetLegendX());
  int y = plotcore::ToPixel(w.GetLegendY());
  m_dim.x = x;
  m_dim.y = y;
  FollowWindowSize(x, y, W, H);

  dc.SetBrush(m_brush);
  dc.SetFont(m_font);
  std::vector<mpLayer*> entries;
  std::vector<wxString> texts;
  int boxWidth = 20, boxHeight = 5;
  // Each entry's text is its label, formatted value and unit. The box height starts at 5 and grows
  // by each text's height.
  for (mpLayer* layer : w.LayersInOrder()) {
    if (layer->GetLayerType() != mpLAYER_PLOT || !layer->IsVisible() || !layer->HasMarker()) continue;
    const wxString text = layer->GetSeriesLabel() +
                          wxString::FromUTF8(plotcore::FormatLegendValue(layer->GetMarkerValue())) +
                          layer->GetUnitText();
    wxCoord tw, th;
    w.TextExtent(dc, text, &tw, &th);
    boxWidth = plotcore::WidenLegendBox(boxWidth, tw);
    boxHeight += th;
    entries.push_back(layer);
    texts.push_back(text);
  }

  dc.SetPen(m_pen);
  dc.SetBrush(*wxLIGHT_GREY_BRUSH);
  m_dim.width = boxWidth;
  // A height still at 5 means no layer qualified, so nothing is drawn; the width is still stored.
  if (boxHeight == 5) return;
  m_dim.height = boxHeight + 5;
  dc.DrawRectangle(x, y, boxWidth, boxHeight + 5);

  for (std::size_t k = 0; k < entries.size(); ++k) {
    const wxPen pen(entries[k]->GetPen());
    wxCoord tw, th;
    w.TextExtent(dc, texts[k], &tw, &th);
    dc.SetPen(pen);
    // Row k starts k text heights below a 5-pixel top margin. Its pen sample runs from x+5 to x+15
    // at mid-row, and the text starts at x+20. With th = 14 and k = 1, the sample sits at y+26.
    const int row = th * static_cast<int>(k);
    const int yy = row + th / 2 + y + 5;
    dc.DrawLine(x + 5, yy, x + 15, yy);
    DrawLabel(dc, texts[k], x + 20, row + y + 5);
  }
}
