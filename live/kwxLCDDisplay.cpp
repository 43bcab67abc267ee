/*
 * Draws a text as lit and unlit display segments, scaled to fill the window. SetText converts
 * nothing itself; at paint time the text becomes code points, lcd::LayoutCells splits it into
 * cells, and each cell is drawn as colon dots or as segment polygons plus a decimal point. The
 * geometry is defined in unscaled units, and Render maps it onto the window through a user scale
 * and device origin from lcd::FitToWindow. The accessible name is rebuilt whenever the text or
 * caption changes. kwxLCDClock shows a number of seconds through lcd::ElapsedText.
 */
#include "kwxLCDDisplay.h"

#include "resources/Accessible.h"

#include <wx/dcclient.h>

#include "resources/Theme.h"

#include <string>

namespace {

// Layout and segment lookup work on code points, so each wxString character is widened to
// char32_t.
std::u32string ToU32(const wxString& text) {
  std::u32string out;
  out.reserve(text.length());
  for (wxUniChar ch : text) out.push_back(static_cast<char32_t>(ch.GetValue()));
  return out;
}

}  // namespace

wxBEGIN_EVENT_TABLE(kwxLCDDisplay, wxWindow)
  EVT_PAINT(kwxLCDDisplay::OnPaint)
  EVT_SIZE(kwxLCDDisplay::OnSize)
wxEND_EVENT_TABLE()

kwxLCDDisplay::kwxLCDDisplay(wxWindow* parent, const wxPoint& pos, const wxSize& size) {
  // OnPaint clears and draws everything itself; no separate erase pass, so no flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The base is default-constructed and created here, so the background style above is set before
  // the window exists.
  Create(parent, wxID_ANY, pos, size, wxBORDER_NONE, "panel");
  // Unlit segments vanish into the face; on a dark theme the lit ones are lighter.
  SetBackgroundColour(vrxWindowFace());
  m_offColour = vrxWindowFace();
  if (vrxDarkTheme()) m_onColour = wxColour(120, 150, 255);
  MakeAccessibleReadout(this);
}

void kwxLCDDisplay::SetText(const wxString& text) {
  if (text == m_text) return;  // nothing to draw again: readouts are set often to what they show
  m_text = text;
  Refresh(false);
  UpdateAccessibleName();
}

void kwxLCDDisplay::SetAccessibleCaption(const wxString& caption) {
  m_accessibleCaption = caption;
  UpdateAccessibleName();
}

void kwxLCDDisplay::UpdateAccessibleName() {
  // A caption "Flow" with text "12" gives "Flow: 12"; without a caption the name is the text
  // alone.
  SetAccessibleName(this, m_accessibleCaption.empty() ? m_text : m_accessibleCaption + ": " + m_text);
}

void kwxLCDDisplay::SetDigitCount(int n) {
  // The count is clamped, so callers may pass any int.
  m_digitCount = lcd::ClampDigitCount(n);
  Refresh(false);
}

void kwxLCDDisplay::SetOnColour(const wxColour& colour) {
  m_onColour = colour;
  Refresh(false);
}

void kwxLCDDisplay::SetOffColour(const wxColour& colour) {
  m_offColour = colour;
  Refresh(false);
}

lcd::Geometry kwxLCDDisplay::CurrentGeometry() const {
  return lcd::Geometry{m_segmentLength, m_segmentThickness, m_gap, m_digitCount};
}

void kwxLCDDisplay::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  // Render takes any DC and size, so the same drawing can go to a DC other than the window's.
  Render(dc, GetClientSize());
}

void kwxLCDDisplay::Render(wxDC& dc, const wxSize& size) {
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();

  const lcd::Geometry geometry = CurrentGeometry();
  // Gives the scale and origin that fit the unscaled drawing, DrawingWidth by CellHeight, into the
  // given size.
  const lcd::Fit fit =
      lcd::FitToWindow(size.x, size.y, geometry.DrawingWidth(), geometry.CellHeight());
  if (!fit.valid) return;  // a zero scale would break the context's transform
  double oldScaleX = 1, oldScaleY = 1;
  dc.GetUserScale(&oldScaleX, &oldScaleY);
  const wxPoint oldOrigin = dc.GetDeviceOrigin();
  // Everything DrawAll draws from here is in geometry units.
  dc.SetUserScale(fit.scale, fit.scale);
  dc.SetDeviceOrigin(fit.originX, fit.originY);
  DrawAll(dc);
  // Leave a caller's context as it came.
  dc.SetUserScale(oldScaleX, oldScaleY);
  dc.SetDeviceOrigin(oldOrigin.x, oldOrigin.y);
}

void kwxLCDDisplay::OnSize(wxSizeEvent& event) {
  // The fit depends on the window's size, so a resize needs a full repaint; Skip lets the base
  // class handle the event as well.
  Refresh(false);
  event.Skip();
}

void kwxLCDDisplay::DrawAll(wxDC& dc) {
  // The layout is rebuilt from m_text on every paint.
  const std::vector<lcd::Cell> cells = lcd::LayoutCells(ToU32(m_text), m_digitCount);
  for (std::size_t i = 0; i < cells.size(); ++i)
    DrawCharacter(dc, static_cast<int>(i), cells[i].ch, cells[i].point);
}

void kwxLCDDisplay::DrawCharacter(wxDC& dc, int i, char32_t ch, bool point) {
  // A colon cell gets only its dots: no segments and no decimal point are drawn for it.
  if (ch == U':') {
    const lcd::Geometry geometry = CurrentGeometry();
    const int x = geometry.CellLeft(i);
    const int y = geometry.CellTop();
    dc.SetPen(wxPen(GetBackgroundColour(), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(m_onColour));
    for (const lcd::Rect& r : geometry.ColonBoxes())
      dc.DrawEllipse(x + r.x, y + r.y, r.width, r.height);
    return;
  }
  const std::uint8_t mask = lcd::SegmentsFor(ch);
  // Bit k of the mask lights segment k; a mask of 0b101 lights segments 0 and 2 and leaves the
  // rest in the off colour.
  for (int k = 0; k < lcd::SEGMENT_COUNT; ++k) DrawSegment(dc, i, k, (mask >> k) & 1);
  DrawSegment(dc, i, lcd::DECIMAL_POINT, point);
}

void kwxLCDDisplay::DrawSegment(wxDC& dc, int i, int segment, bool lit) {
  const lcd::Geometry geometry = CurrentGeometry();
  const int x = geometry.CellLeft(i);
  const int y = geometry.CellTop();
  // The outline in the background colour keeps neighbouring segments visibly apart.
  dc.SetPen(wxPen(GetBackgroundColour(), 1, wxPENSTYLE_SOLID));
  dc.SetBrush(wxBrush(lit ? m_onColour : m_offColour));
  if (segment == lcd::DECIMAL_POINT) {
    // No outline: at the small sizes the point is a few pixels wide, and a one-unit outline in
    // the background colour would leave little of it.
    dc.SetPen(*wxTRANSPARENT_PEN);
    const lcd::Rect r = geometry.DecimalPointBox();
    dc.DrawEllipse(x + r.x, y + r.y, r.width, r.height);
    return;
  }
  const lcd::Polygon polygon = geometry.SegmentPolygon(segment);
  wxPoint points[6];
  for (int k = 0; k < polygon.count; ++k)
    points[k] = wxPoint(polygon.points[k].x, polygon.points[k].y);
  // DrawPolygon offsets the points by the cell's corner; a polygon with no points draws nothing.
  if (polygon.count > 0) dc.DrawPolygon(polygon.count, points, x, y, wxODDEVEN_RULE);
}

kwxLCDClock::kwxLCDClock(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : kwxLCDDisplay(parent, pos, size) {}

// Through SetText, a tick that shows the same text again is not redrawn.
void kwxLCDClock::ShowElapsed(float seconds) { SetText(lcd::ElapsedText(seconds)); }
