// Measuring on the curves, the zoom buttons and the grid and data-point toggles.
#include <cmath>
#include <initializer_list>

#include "app/MainFrame.h"
#include "app/ToggleLook.h"
#include "app/wxVellButton.h"
#include "live/kwxLCDDisplay.h"
#include "plot/Plot.h"
#include "recordings/RecordingListText.h"

namespace {

// The event's numbers always use a decimal point; an unreadable one drops the measurement.
bool ReadNumber(const wxString& text, double& value) {
  wxString t = text;
  t.Trim(true).Trim(false);
  return !t.empty() && t.ToCDouble(&value);
}

}  // namespace

void MainFrame::OnZoomIn(wxCommandEvent&) { m_plot->ZoomInStep(); }

void MainFrame::OnZoomOut(wxCommandEvent&) { m_plot->ZoomOutStep(); }

void MainFrame::OnZoomFit(wxCommandEvent&) { m_plot->Fit(); }

// The two measuring modes exclude each other.
void MainFrame::OnMeasureFlow(wxCommandEvent& event) {
  if (m_measureFlowOn) {
    ShowToggleState(m_measureFlowButton, PictureMeasureFlow, false);
    m_measureFlowOn = false;
    m_plot->SetFlowMeasuring(false);
  } else {
    ShowToggleState(m_measureFlowButton, PictureMeasureFlow, true);
    m_measureFlowOn = true;
    m_plot->SetFlowMeasuring(true);
    if (m_measurePressureOn) OnMeasurePressure(event);
  }
  RebuildPlotLayers();
}

void MainFrame::OnMeasurePressure(wxCommandEvent& event) {
  if (m_measurePressureOn) {
    ShowToggleState(m_measurePressureButton, PictureMeasurePressure, false);
    m_measurePressureOn = false;
    m_plot->SetPressureMeasuring(false);
  } else {
    ShowToggleState(m_measurePressureButton, PictureMeasurePressure, true);
    m_measurePressureOn = true;
    m_plot->SetPressureMeasuring(true);
    if (m_measureFlowOn) OnMeasureFlow(event);
  }
  RebuildPlotLayers();
}

void MainFrame::OnGrid(wxCommandEvent&) {
  m_showGrid = !m_showGrid;
  ShowToggleState(m_gridButton, PictureGrid, m_showGrid);
  RebuildPlotLayers();
}

// Every curve keeps its colour and style and takes the width of the new drawing mode.
void MainFrame::OnPoints(wxCommandEvent&) {
  m_pointsMode = !m_pointsMode;
  ShowToggleState(m_pointsButton, PicturePoints, m_pointsMode);
  const int width = m_pointsMode ? m_pointWidth : m_lineWidth;
  for (mpLayer* curve : std::initializer_list<mpLayer*>{m_flowSeries.get(), m_volumeSeries.get(),
                                                        m_pressureSeries.get(), m_pressureSeriesRight.get()}) {
    wxPen pen = curve->GetPen();
    pen.SetWidth(width);
    curve->SetPen(pen);
    curve->SetContinuity(!m_pointsMode);
  }
  RebuildPlotLayers();
}

// A curve reports the point it measured: 1 from a left-axis curve ("x y"), 2 from the
// right-hand pressure curve ("y x"). The curve holds the point as its marker already.
void MainFrame::OnMeasure(wxCommandEvent& event) {
  const wxString text = event.GetString();
  const int blank = text.Find(' ');
  if (blank == wxNOT_FOUND) return;
  const int which = event.GetInt();
  double first = 0, second = 0;
  if (!ReadNumber(text.Left(blank), first)) return;
  const bool haveSecond = ReadNumber(text.Mid(blank + 1), second);
  if (which == 1 && haveSecond)
    ShowMeasurement(1, first, second);
  else if (which == 2)
    ShowMeasurement(2, haveSecond ? second : std::nan(""), first);
}

// A point measured on curve `which` (1 left axis, 2 right-hand pressure); x is NaN when unknown.
void MainFrame::ShowMeasurement(int which, double x, double) {
  RefreshMeasuredReadouts(which);
  // The clock shows the time of the point just measured.
  if (!std::isnan(x)) m_clockLcd->ShowElapsed(static_cast<float>(x));
}

// The displays show what the curves on show have measured, each value in its curve's units
// (the labels beside the displays follow the view) with the decimals the list uses, and
// nothing where the curve has no marked point: never a value of another recording, another
// view or another unit. The recording keeps the texts (the CSV header names them). The clock
// shows the time of the curve measured last (`measured`: 1 left, 2 right), else that of the
// measuring mode in use.
void MainFrame::RefreshMeasuredReadouts(int measured) {
  // Live reading owns the displays; only a point measured on the live curves shows there.
  if (IsLive() && measured == 0) return;
  mpFXYVector* left = m_showFlow       ? m_flowSeries.get()
                      : m_showVolume   ? m_volumeSeries.get()
                      : m_showPressure ? m_pressureSeries.get()
                                       : nullptr;
  mpFXYVectorVell* right = (m_showFlow || m_showVolume) && m_showPressure ? m_pressureSeriesRight.get() : nullptr;
  mpCurve* flowCurve = m_showFlow || m_showVolume ? left : nullptr;
  mpCurve* pressureCurve = right ? static_cast<mpCurve*>(right) : m_showPressure ? left : nullptr;
  const auto marked = [](mpCurve* c) { return c && c->HasMarker() ? c : nullptr; };
  const int shown = m_recordings.Shown();

  if (mpCurve* c = marked(flowCurve)) {
    const std::string text =
        MeasuredText(c->GetMarkerValue(), m_showFlow ? FLOW_DECIMALS : VOLUME_DECIMALS, m_flowLcd->GetDigitCount());
    m_flowLcd->SetText(wxString::FromUTF8(text));
    if (m_showFlow) m_recordings.SetFlowMeasurement(shown, text);
  } else {
    m_flowLcd->SetText(wxEmptyString);
  }
  if (mpCurve* c = marked(pressureCurve)) {
    const std::string text = MeasuredText(c->GetMarkerValue(), PRESSURE_DECIMALS, m_pressureLcd->GetDigitCount());
    m_pressureLcd->SetText(wxString::FromUTF8(text));
    m_recordings.SetPressureMeasurement(shown, text);
  } else {
    m_pressureLcd->SetText(wxEmptyString);
  }

  mpCurve* clockCurve = measured == 2         ? marked(right)
                        : measured == 1       ? marked(left)
                        : m_measurePressureOn ? marked(pressureCurve)
                                              : marked(flowCurve);
  if (!clockCurve) clockCurve = marked(flowCurve) ? marked(flowCurve) : marked(pressureCurve);
  if (clockCurve)
    m_clockLcd->ShowElapsed(static_cast<float>(clockCurve->GetMarkerX()));
  else
    m_clockLcd->SetText(wxEmptyString);
}
