// The plot window's span cursors and zoom box: the left button with Shift or Ctrl.
#include <wx/dc.h>

#include <cmath>

#include "plot/SpanEvent.h"
#include "plot/mpWindow.h"

wxDEFINE_EVENT(SpanEvent, wxCommandEvent);

namespace {

// How near to a cursor (pixels) a Shift drag must start to take that cursor.
constexpr int GRAB_PIXELS = 5;
// A box smaller than this either way was a click, not a zoom.
constexpr int MIN_BOX_PIXELS = 4;

}  // namespace

double mpWindow::XAtColumn(int column) const { return (column - m_width / 2) / m_pxPerUnitX + m_centreX; }

void mpWindow::SendSpanEvent() {
  wxCommandEvent event(SpanEvent, wxID_ANY);
  event.SetEventObject(this);
  event.SetInt(m_hasSpan ? 1 : 0);
  wxWindow* target = GetParent() ? GetParent() : this;
  target->GetEventHandler()->ProcessEvent(event);
}

void mpWindow::SetSpan(double from, double to) {
  if (!std::isfinite(from) || !std::isfinite(to)) return;
  m_spanA = from;
  m_spanB = to;
  m_hasSpan = true;
  RefreshOverlay();
  SendSpanEvent();
}

void mpWindow::ClearSpan() {
  if (!m_hasSpan) return;
  m_hasSpan = false;
  RefreshOverlay();
  SendSpanEvent();
}

bool mpWindow::GestureLeftDown(const wxMouseEvent& event) {
  m_gesture = Gesture::None;
  if (event.ShiftDown()) {
    m_gesture = Gesture::Span;
    const double x = XAtColumn(event.GetX());
    // A drag that starts on a cursor moves that one; elsewhere it starts a new span.
    const auto column = [this](double wx) { return (wx - m_centreX) * m_pxPerUnitX + m_width / 2; };
    if (m_hasSpan && std::abs(column(m_spanA) - event.GetX()) <= GRAB_PIXELS)
      std::swap(m_spanA, m_spanB);
    else if (!(m_hasSpan && std::abs(column(m_spanB) - event.GetX()) <= GRAB_PIXELS))
      m_spanA = x;
    m_spanB = x;
    m_hasSpan = true;
    RefreshOverlay();
    SendSpanEvent();
    return true;
  }
  if (event.ControlDown()) {
    m_gesture = Gesture::Box;
    m_boxFrom = m_boxTo = event.GetPosition();
    return true;
  }
  return false;
}

bool mpWindow::GestureMove(const wxMouseEvent& event) {
  switch (m_gesture) {
    case Gesture::Span:
      m_spanB = XAtColumn(event.GetX());
      RefreshOverlay();
      SendSpanEvent();
      return true;
    case Gesture::Box:
      m_boxTo = event.GetPosition();
      RefreshOverlay();
      return true;
    case Gesture::None:
      break;
  }
  return false;
}

bool mpWindow::GestureLeftUp(const wxMouseEvent& event) {
  const Gesture gesture = m_gesture;
  m_gesture = Gesture::None;
  if (gesture == Gesture::Box) {
    m_boxTo = event.GetPosition();
    const wxRect box(m_boxFrom, m_boxTo);
    if (box.width >= MIN_BOX_PIXELS && box.height >= MIN_BOX_PIXELS)
      ZoomToBox(box);
    else
      RefreshOverlay();  // the box goes
  }
  return gesture != Gesture::None;
}

void mpWindow::ZoomToX(double from, double to) {
  if (!std::isfinite(from) || !std::isfinite(to) || from == to) return;
  if (from > to) std::swap(from, to);
  const plotcore::ClipBox area = GetPlotArea();
  const double s = (area.right - area.left) / (to - from);
  if (!std::isfinite(s) || s <= 0) return;
  m_pxPerUnitX = s;
  m_centreX = from - area.left / s;
  UpdateView();
}

void mpWindow::ZoomToBox(const wxRect& box) {
  const plotcore::ClipBox area = GetPlotArea();
  const int left = box.GetLeft() - m_width / 2, right = box.GetRight() - m_width / 2;
  const int top = box.GetTop() - m_height / 2, bottom = box.GetBottom() - m_height / 2;
  // The box's corners in each scale's values, then the scales that put them on the area's.
  const double x0 = left / m_pxPerUnitX + m_centreX, x1 = right / m_pxPerUnitX + m_centreX;
  const auto fitY = [&](double& scale, double& centre) {
    const double yTop = centre - top / scale, yBottom = centre - bottom / scale;
    const double s = (area.bottom - area.top) / (yTop - yBottom);
    if (!std::isfinite(s) || s <= 0) return;
    scale = s;
    centre = yTop + area.top / s;
  };
  fitY(m_pxPerUnitY, m_centreY);
  fitY(m_pxPerUnitY2, m_centreY2);
  ZoomToX(x0, x1);  // also when x alone changes the view
}

void mpWindow::RemoveAllLayers() {
  m_layers.clear();
  UpdateView();
}

void mpWindow::DrawGestures(wxDC& dc) {
  const plotcore::ClipBox area = GetPlotArea();
  if (m_hasSpan) {
    const auto column = [this](double x) { return plotcore::ToPixel((x - m_centreX) * m_pxPerUnitX); };
    const int a = std::max(area.left, std::min(area.right, column(GetSpanFrom())));
    const int b = std::max(area.left, std::min(area.right, column(GetSpanTo())));
    const wxColour cursor(0, 130, 70);
    // Shaded with light hatching rather than a transparent fill: a DC without a graphics
    // context (a printout) draws no transparency.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(180, 225, 200), wxBRUSHSTYLE_BDIAGONAL_HATCH));
    if (b > a) dc.DrawRectangle(a, area.top, b - a, area.bottom - area.top + 1);
    dc.SetPen(wxPen(cursor, 1, wxPENSTYLE_SOLID));
    for (const double x : {GetSpanFrom(), GetSpanTo()}) {
      const int c = column(x);
      if (c >= area.left && c <= area.right) dc.DrawLine(c, area.top, c, area.bottom + 1);
    }
  }
  if (m_gesture == Gesture::Box) {
    dc.SetPen(wxPen(wxColour(60, 60, 60), 1, wxPENSTYLE_SHORT_DASH));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const wxRect box(m_boxFrom, m_boxTo);
    dc.DrawRectangle(box.x - m_width / 2, box.y - m_height / 2, box.width, box.height);
  }
}
