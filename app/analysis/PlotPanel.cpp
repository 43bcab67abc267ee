// The plot panel: the plot window with its ten layers, the three views, the tools beside it
// (zoom, measuring, grid, points, filter), the line styles and the measured readouts.
#include "app/analysis/PlotPanel.h"

#include <wx/colordlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/wrapsizer.h>

#include <cmath>
#include <initializer_list>

#include "analysis/FilterDialog.h"
#include "analysis/PenDialog.h"
#include "app/CommandIds.h"
#include "app/ToggleLook.h"
#include "app/wxVellButton.h"
#include "device/FlowUnit.h"
#include "device/LoggerInfo.h"
#include "i18n/Tr.h"
#include "live/kwxLCDDisplay.h"
#include "plot/Plot.h"
#include "recordings/RecordingListText.h"
#include "recordings/RecordingSet.h"
#include "resources/Accessible.h"

namespace {

wxFont LayerFont(int points) { return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS).Bold()); }

struct FlowUnitTexts {
  const char* flowAxis;
  const char* volumeAxis;
  const char* flowUnit;
  const char* volumeUnit;
};

FlowUnitTexts FlowUnits(int flowUnitLitres) {
  const bool litres = flow_unit::IsLitres(flowUnitLitres);
  const char* legend = flow_unit::Text(litres, flow_unit::Place::Legend);
  if (litres) return {TrNoop("Durchfluss (Liter/min)"), TrNoop("Liter"), legend, TrNoop("Liter")};
  return {TrNoop("Durchfluss (Gallone/min)"), TrNoop("Gallone"), legend, TrNoop("Gallone")};
}

// The event's numbers always use a decimal point; an unreadable one drops the measurement.
bool ReadNumber(const wxString& text, double& value) {
  wxString t = text;
  t.Trim(true).Trim(false);
  return !t.empty() && t.ToCDouble(&value);
}

void SetColour(std::initializer_list<mpLayer*> curves, const wxColour& colour) {
  // A colour change gives a fresh pen; the earlier width is not kept.
  for (mpLayer* curve : curves) curve->SetPen(wxPen(colour, 5, wxPENSTYLE_SOLID));
}

void SetWidth(std::initializer_list<mpLayer*> curves, const wxPen& from, int width) {
  wxPen pen = from;
  pen.SetWidth(width);
  for (mpLayer* curve : curves) curve->SetPen(pen);
}

}  // namespace

PlotPanel::PlotPanel(wxWindow* parent, RecordingSet& recordings, PlotOverlays& overlays)
    : m_recordings(recordings), m_overlays(overlays), m_follower(recordings, [this](unsigned c) { Follow(c); }) {
  wxWindow* p = parent;
  const wxSize fileSize(55, 60), toolSize(70, 50);
  m_viewFlowButton =
      MakeVellButton(p, ID_VIEW_FLOW, PictureViewFlow, Tr("Durchfluss"), Tr("Display or hide the flow data"), fileSize);
  m_viewVolumeButton = MakeVellButton(p, ID_VIEW_VOLUME, PictureViewVolume, Tr("Volumen"),
                                      Tr("Display or hide the volume data"), fileSize);
  m_viewPressureButton = MakeVellButton(p, ID_VIEW_PRESSURE, PictureViewPressure, Tr("Druck"),
                                        Tr("Display or hide the pressure data"), fileSize);

  m_zoomInButton =
      MakeVellButton(p, ID_ZOOM_IN, PictureZoomIn, Tr("Vergrößern"), Tr("Zoom in on the current plot"), toolSize);
  m_zoomOutButton =
      MakeVellButton(p, ID_ZOOM_OUT, PictureZoomOut, Tr("Verkleinern"), Tr("Zoom out from the current plot"), toolSize);
  m_fitButton =
      MakeVellButton(p, ID_ZOOM_FIT, PictureZoomFit, Tr("Passend"), Tr("Show the whole plot (Home key)"), toolSize);
  m_measureFlowButton = MakeVellButton(p, ID_MEASURE_FLOW, PictureMeasureFlow, Tr("Messwerte 1"),
                                       Tr("Select to measure flow point on plot"), toolSize);
  m_measurePressureButton = MakeVellButton(p, ID_MEASURE_PRESSURE, PictureMeasurePressure, Tr("Messwerte 2"),
                                           Tr("Select to measure pressure point on plot"), toolSize);
  m_gridButton = MakeVellButton(p, ID_GRID, PictureGrid, Tr("Raster"), Tr("Display grid on plot"), toolSize);
  m_pointsButton =
      MakeVellButton(p, ID_POINTS, PicturePoints, Tr("Messpunke"), Tr("Show or hide data points"), toolSize);
  m_filterButton =
      MakeVellButton(p, ID_FILTER, PictureFilter, "Filter", Tr("Apply averaging filter to data plot"), toolSize);

  m_plot = new mpWindow(p, wxID_ANY, wxDefaultPosition, wxSize(600, 300), wxSUNKEN_BORDER);
  // On a small screen the plot gives way first.
  m_plot->SetMinSize(wxSize(300, 180));

  m_viewRow = new wxBoxSizer(wxHORIZONTAL);
  for (wxWindow* w : {m_viewFlowButton, m_viewVolumeButton, m_viewPressureButton})
    m_viewRow->Add(w, 0, wxALIGN_CENTER_VERTICAL);
  m_plotRow = new wxBoxSizer(wxHORIZONTAL);
  auto* tools = new wxWrapSizer(wxVERTICAL);
  bool first = true;
  // Eight tools beside the plot; on a short screen they wrap into a second column.
  for (wxWindow* w : {m_zoomInButton, m_zoomOutButton, m_fitButton, m_measureFlowButton, m_measurePressureButton,
                      m_gridButton, m_pointsButton, m_filterButton}) {
    if (!first) tools->AddSpacer(6);
    tools->Add(w, 0);
    first = false;
  }
  m_plotRow->Add(tools, 0, wxALIGN_TOP);
  m_plotRow->Add(m_plot, 1, wxEXPAND | wxRIGHT, 20);
}

// The layers die with this object, before the plot window (a child of the window) does.
PlotPanel::~PlotPanel() { m_plot->RemoveAllLayers(); }

void PlotPanel::MakeAccessible() {
  SetAccessibleName(m_plot, Tr("Diagramm"));
  MakeAccessibleChart(m_plot);
  // The toggles start off; the start-up state switches the flow view on.
  for (wxWindow* toggle : {m_measureFlowButton, m_measurePressureButton, m_gridButton, m_pointsButton, m_filterButton,
                           m_viewFlowButton, m_viewVolumeButton, m_viewPressureButton})
    SetAccessibleToggleState(toggle, false);
}

void PlotPanel::Start() {
  CreateLayers();
  // Opens on the flow view, with ticks and lines.
  m_showFlow = m_showVolume = m_showPressure = false;
  m_measureFlowOn = m_measurePressureOn = m_showGrid = m_pointsMode = false;
  ToggleFlowView();
  m_showVolume = m_showPressure = false;
  RebuildLayers();
  m_filterOn = false;
  m_filterHalfWidth = 2;
}

wxWindow* PlotPanel::DialogParent() const { return wxGetTopLevelParent(m_plot); }

void PlotPanel::Follow(unsigned changes) {
  using C = RecordingSet::Change;
  // Indices of the old rows mean nothing now; markers belong to the recording they were set on.
  if (changes & C::ROWS) m_lastMarkedRecording = -1;
  if (changes & C::SAMPLES) m_seriesOnlyGrew = true;
  // A filter change of another record (the one left when a row is chosen) is no change here.
  const int shown = m_recordings.Shown();
  const bool shownFilterChanged = (changes & C::FILTER) && shown >= 0 &&
                                  m_recordings[static_cast<size_t>(shown)].FilterPoints() != m_curvesFilterPoints;
  if ((changes & (C::ROWS | C::SHOWN | C::SAMPLES)) || shownFilterChanged)
    LoadShownRecording();
  else if (changes & C::TEXTS)
    LoadShownTexts();  // no sample changed: the curves stay
  // The Filter button says whether the recording on show is smoothed, however it came on show
  // (a download, live reading, an undo, a removed row's neighbour): a button left on over an
  // unsmoothed curve would have the user read measured values as smoothed ones.
  if (changes & (C::ROWS | C::SHOWN | C::FILTER)) {
    const bool smoothed = shown >= 0 && m_recordings[static_cast<size_t>(shown)].IsFiltered();
    if (smoothed != m_filterOn) {
      m_filterOn = smoothed;
      ShowFilterState();
    }
  }
}

void PlotPanel::CreateLayers() {
  const wxPen grey = *wxGREY_PEN;
  m_timeAxis = std::make_unique<mpScaleX>(Tr("Zeit (mm:ss)"), 2, true, false);
  m_flowAxis = std::make_unique<mpScaleY>(Tr("Durchfluss"), 2, true, false);
  m_volumeAxis = std::make_unique<mpScaleY>(Tr("Volumen"), 2, true, false);
  m_pressureAxisRight = std::make_unique<mpScaleYVell>(Tr("Druck"), 5, true);
  m_pressureAxis = std::make_unique<mpScaleY>(Tr("Druck"), 2, true, false);
  m_flowAxis->SetCaption(Tr("Durchfluss"));
  m_volumeAxis->SetCaption(Tr("Volumen"));
  m_pressureAxis->SetCaption(Tr("Druck"));

  m_flowSeries = std::make_unique<mpFXYVector>(wxEmptyString, 0);
  m_volumeSeries = std::make_unique<mpFXYVector>(wxEmptyString, 0);
  m_pressureSeries = std::make_unique<mpFXYVector>(wxEmptyString, 0);
  m_pressureSeriesRight = std::make_unique<mpFXYVectorVell>(wxEmptyString, 0);
  m_flowSeries->SetPen(wxPen(wxColour(0, 0, 255), 2, wxPENSTYLE_SOLID));
  m_volumeSeries->SetPen(wxPen(wxColour(0, 0, 255), 2, wxPENSTYLE_SOLID));
  m_pressureSeries->SetPen(wxPen(wxColour(255, 0, 0), 2, wxPENSTYLE_SOLID));
  m_pressureSeriesRight->SetPen(wxPen(wxColour(255, 0, 0), 2, wxPENSTYLE_SOLID));

  m_legend = std::make_unique<mpInfoLegend>(wxRect(200, 20, 40, 40), wxTRANSPARENT_BRUSH);

  for (mpLayer* axis : std::initializer_list<mpLayer*>{m_timeAxis.get(), m_flowAxis.get(), m_volumeAxis.get(),
                                                       m_pressureAxisRight.get(), m_pressureAxis.get()}) {
    axis->SetPen(grey);
    axis->SetFont(LayerFont(9));
  }
  for (mpLayer* series : std::initializer_list<mpLayer*>{m_flowSeries.get(), m_volumeSeries.get(),
                                                         m_pressureSeries.get(), m_pressureSeriesRight.get()}) {
    series->SetFont(LayerFont(9));
    series->SetContinuity(true);
  }
  m_legend->SetFont(LayerFont(10));
  m_plot->InsertLayer(m_timeAxis.get());
  m_layers = {m_timeAxis.get(),     m_flowAxis.get(),          m_volumeAxis.get(),
              m_pressureAxis.get(), m_pressureAxisRight.get(), m_flowSeries.get(),
              m_volumeSeries.get(), m_pressureSeries.get(),    m_pressureSeriesRight.get(),
              m_legend.get()};
}

void PlotPanel::RebuildLayers() {
  m_plot->RemoveAllLayers();
  m_overlays.InsertFirstLayers();
  for (mpLayer* axis :
       std::initializer_list<mpLayer*>{m_timeAxis.get(), m_flowAxis.get(), m_volumeAxis.get(), m_pressureAxis.get()})
    axis->SetTicks(!m_showGrid);

  if (m_showFlow || m_showVolume) {
    mpScaleY* axis = m_showFlow ? m_flowAxis.get() : m_volumeAxis.get();
    mpFXYVector* series = m_showFlow ? m_flowSeries.get() : m_volumeSeries.get();
    m_timeAxis->SetReserveRight(m_showPressure);
    axis->SetReserveRight(m_showPressure);
    series->SetSeriesLabel(m_showFlow ? Tr("Durchfluss") : Tr("Volumen"));
    m_plot->InsertLayer(m_timeAxis.get());
    m_plot->InsertLayer(axis);
    m_plot->InsertLayer(series);
    if (m_showPressure) {
      m_pressureSeriesRight->SetSeriesLabel(Tr("Druck"));
      m_plot->InsertLayer(m_pressureAxisRight.get());
      m_plot->InsertLayer(m_pressureSeriesRight.get());
    }
    m_plot->InsertLayer(m_legend.get());
  } else if (m_showPressure) {
    m_timeAxis->SetReserveRight(false);
    m_pressureAxis->SetCaption(Tr("Druck"));
    m_pressureSeries->SetSeriesLabel(Tr("Druck"));
    m_plot->InsertLayer(m_timeAxis.get());
    m_plot->InsertLayer(m_pressureAxis.get());
    m_plot->InsertLayer(m_pressureSeries.get());
    m_plot->InsertLayer(m_legend.get());
  }
  m_overlays.InsertLastLayers();
}

void PlotPanel::ApplyUnitLabels(int index) {
  const bool fromRecording = index >= 0 && index < static_cast<int>(m_recordings.size());
  const Storage* rec = fromRecording ? &m_recordings[static_cast<size_t>(index)] : nullptr;
  const int flowUnit = rec ? rec->GetFlowUnitLitres() : g_flowUnitLitres;
  const unsigned char pressureUnit = rec ? static_cast<unsigned char>(rec->GetPressureUnit()) : g_pressureUnit;

  const FlowUnitTexts flow = FlowUnits(flowUnit);
  m_flowAxis->SetName(Tr(flow.flowAxis));
  m_volumeAxis->SetName(Tr(flow.volumeAxis));
  m_flowSeries->SetUnitText(flow.flowUnit);
  m_volumeSeries->SetUnitText(Tr(flow.volumeUnit));
  if (m_showFlow) m_readouts.flowUnit->SetLabel(flow.flowUnit);
  if (m_showVolume) m_readouts.flowUnit->SetLabel(Tr(flow.volumeUnit));

  const bool psi = pressureUnit == 'p';
  const wxString pressureAxis = psi ? Tr("Druck (psi)") : Tr("Druck (bar)");
  const wxString pressureText = psi ? "psi" : "Bar";
  m_pressureAxisRight->SetName(pressureAxis);
  m_pressureAxis->SetName(pressureAxis);
  m_pressureSeries->SetUnitText(pressureText);
  m_pressureSeriesRight->SetUnitText(pressureText);
  m_readouts.pressureUnit->SetLabel(pressureText);
}

void PlotPanel::ShowRecording(int index) {
  if (index < 0 || index >= static_cast<int>(m_recordings.size())) return;
  // The set announces a change of the shown recording; showing the same one again (after the
  // filter changed its values) reloads it here.
  if (index == m_recordings.Shown())
    LoadShownRecording();
  else
    m_recordings.Show(index);
}

void PlotPanel::LoadShownRecording() {
  const int index = m_recordings.Shown();
  const bool extend = m_seriesOnlyGrew && index == m_lastMarkedRecording && index >= 0;
  m_seriesOnlyGrew = false;
  static const std::vector<float> none;
  const Storage* rec = index >= 0 ? &m_recordings[static_cast<size_t>(index)] : nullptr;
  m_curvesFilterPoints = rec ? rec->FilterPoints() : 0;
  // The curves read the recording's own arrays (a week of live samples is too much to hold
  // twice), with the summaries the recording keeps of them, so that no sample is looked at
  // here (after a live tick, only the new ones, once). Whatever changes the set notifies, and
  // every notification comes here before anything draws, so the curves never read arrays that
  // have moved or gone. While the filter is on they read its smoothed copies (and their
  // summaries); the measured series stay as they are. Only the curves on show get copies
  // made (a view command that shows another curve comes back here); the others view nothing.
  if (rec) {
    using B = SeriesBounds;
    const bool all = !rec->IsFiltered();
    rec->MakeShown(m_showFlow, m_showPressure, m_showVolume);
    const std::vector<float>& time = rec->GetTime();
    const plotcore::ArraySummary& timeSummary = rec->Summary(B::TIME);
    const auto view = [&](auto& series, bool shown, const std::vector<float>& (Storage::*values)() const,
                          B::Series which) {
      if (!all && !shown)
        series.ViewPoints(none, none);
      else if (extend)
        series.ExtendView(time, (rec->*values)(), timeSummary, rec->Summary(which));
      else
        series.ViewPoints(time, (rec->*values)(), timeSummary, rec->Summary(which));
    };
    view(*m_flowSeries, m_showFlow, &Storage::ShownFlow, B::FLOW);
    view(*m_volumeSeries, m_showVolume, &Storage::ShownVolume, B::VOLUME);
    view(*m_pressureSeries, m_showPressure, &Storage::ShownPressure, B::PRESSURE);
    view(*m_pressureSeriesRight, m_showPressure, &Storage::ShownPressure, B::PRESSURE);
  } else {
    for (auto* series : {m_flowSeries.get(), m_volumeSeries.get(), m_pressureSeries.get()})
      series->ViewPoints(none, none);
    m_pressureSeriesRight->ViewPoints(none, none);
  }

  const bool newRecording = index != m_lastMarkedRecording || !rec;
  if (newRecording)
    for (mpLayer* series : std::initializer_list<mpLayer*>{m_flowSeries.get(), m_volumeSeries.get(),
                                                           m_pressureSeries.get(), m_pressureSeriesRight.get()})
      series->SetHasMarker(false);
  if (newRecording) m_lastMarkedRecording = index;
  ApplyUnitLabels(index);
  LoadShownTexts();
  // Readouts of a measurement belong to the recording it was made on: another recording's
  // displays start blank; the same one's show its marked points' values as now drawn.
  if (!extend) RefreshMeasuredReadouts();
}

// Title, subtitle and footnote of the recording on show, and a fit. A new title or text
// comes here alone: the curves stay as they are.
void PlotPanel::LoadShownTexts() {
  const int index = m_recordings.Shown();
  const Storage* rec = index >= 0 ? &m_recordings[static_cast<size_t>(index)] : nullptr;
  const wxString title =
      rec ? wxString::FromUTF8(ShownTitle(rec->GetTitle()) + " " + ShownDateTime(rec->GetDateTime())) : wxString();
  const wxString subtitle = rec ? wxString::FromUTF8(rec->GetInfo()) : wxString();
  wxString footnote = rec && rec->GetSerialNumber() != 0
                          ? wxString::Format(Tr("Corvane Serial No. %d"), rec->GetSerialNumber())
                          : wxString();
  // Smoothed curves say so, on screen and so on every picture and printout made of them;
  // first, so a narrow plot shortens the serial number rather than this.
  if (rec && rec->IsFiltered()) {
    const wxString mark = wxString::Format(Tr("geglättet, %d Punkte"), rec->FilterPoints());
    footnote = footnote.empty() ? mark : mark + wxString::FromUTF8(" – ") + footnote;
  }
  for (mpLayer* series : std::initializer_list<mpLayer*>{m_flowSeries.get(), m_volumeSeries.get(),
                                                         m_pressureSeries.get(), m_pressureSeriesRight.get()}) {
    series->SetName(title);
    series->SetSubtitle(subtitle);
    series->SetFootnote(footnote);
  }
  m_plot->Fit();
}

// Ends every view command: the units, the layers of the new view, a fit. The units are
// those of the recording on show (its values are stored in them), else the logger's.
void PlotPanel::FinishViewCommand() {
  const int shown = m_recordings.Shown();
  if (shown >= 0 && m_recordings[static_cast<size_t>(shown)].IsFiltered())
    LoadShownRecording();  // a curve now on show may have no smoothed copy yet
  ApplyUnitLabels(m_recordings.Shown());
  RebuildLayers();
  m_plot->Fit();
  RefreshMeasuredReadouts();  // the displays show what the curves now on show measured
}

void PlotPanel::ToggleFlowView() {
  m_showFlow = !m_showFlow;
  m_showVolume = false;
  ShowToggleState(m_viewFlowButton, PictureViewFlow, m_showFlow);
  ShowToggleState(m_viewVolumeButton, PictureViewVolume, false);
  FinishViewCommand();
}

void PlotPanel::ShowVolumeView() {
  if (!m_showVolume) {
    m_showVolume = true;
    m_showFlow = false;
    ShowToggleState(m_viewVolumeButton, PictureViewVolume, true);
    ShowToggleState(m_viewFlowButton, PictureViewFlow, false);
  }
  FinishViewCommand();
}

void PlotPanel::TogglePressureView() {
  m_showPressure = !m_showPressure;
  ShowToggleState(m_viewPressureButton, PictureViewPressure, m_showPressure);
  FinishViewCommand();
}

void PlotPanel::ShowViews(bool flow, bool volume, bool pressure) {
  m_showFlow = flow;
  m_showVolume = volume && !flow;
  m_showPressure = pressure;
  ShowToggleState(m_viewFlowButton, PictureViewFlow, m_showFlow);
  ShowToggleState(m_viewVolumeButton, PictureViewVolume, m_showVolume);
  ShowToggleState(m_viewPressureButton, PictureViewPressure, m_showPressure);
  RebuildLayers();
}

void PlotPanel::ZoomIn() { m_plot->ZoomInStep(); }

void PlotPanel::ZoomOut() { m_plot->ZoomOutStep(); }

void PlotPanel::ZoomFit() { m_plot->Fit(); }

// The two measuring modes exclude each other.
void PlotPanel::ToggleMeasureFlow() {
  if (m_measureFlowOn) {
    ShowToggleState(m_measureFlowButton, PictureMeasureFlow, false);
    m_measureFlowOn = false;
    m_plot->SetFlowMeasuring(false);
  } else {
    ShowToggleState(m_measureFlowButton, PictureMeasureFlow, true);
    m_measureFlowOn = true;
    m_plot->SetFlowMeasuring(true);
    if (m_measurePressureOn) ToggleMeasurePressure();
  }
  RebuildLayers();
}

void PlotPanel::ToggleMeasurePressure() {
  if (m_measurePressureOn) {
    ShowToggleState(m_measurePressureButton, PictureMeasurePressure, false);
    m_measurePressureOn = false;
    m_plot->SetPressureMeasuring(false);
  } else {
    ShowToggleState(m_measurePressureButton, PictureMeasurePressure, true);
    m_measurePressureOn = true;
    m_plot->SetPressureMeasuring(true);
    if (m_measureFlowOn) ToggleMeasureFlow();
  }
  RebuildLayers();
}

void PlotPanel::ToggleGrid() {
  m_showGrid = !m_showGrid;
  ShowToggleState(m_gridButton, PictureGrid, m_showGrid);
  RebuildLayers();
}

// Every curve keeps its colour and style and takes the width of the new drawing mode.
void PlotPanel::TogglePoints() {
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
  RebuildLayers();
}

// A curve reports the point it measured: 1 from a left-axis curve ("x y"), 2 from the
// right-hand pressure curve ("y x"). The curve holds the point as its marker already.
void PlotPanel::Measured(int which, const wxString& text) {
  const int blank = text.Find(' ');
  if (blank == wxNOT_FOUND) return;
  double first = 0, second = 0;
  if (!ReadNumber(text.Left(blank), first)) return;
  const bool haveSecond = ReadNumber(text.Mid(blank + 1), second);
  if (which == 1 && haveSecond)
    ShowMeasurement(1, first, second);
  else if (which == 2)
    ShowMeasurement(2, haveSecond ? second : std::nan(""), first);
}

// A point measured on curve `which` (1 left axis, 2 right-hand pressure); x is NaN when unknown.
void PlotPanel::ShowMeasurement(int which, double x, double) {
  RefreshMeasuredReadouts(which);
  // The clock shows the time of the point just measured.
  if (!std::isnan(x)) m_readouts.clock->ShowElapsed(static_cast<float>(x));
}

// The displays show what the curves on show have measured, each value in its curve's units
// (the labels beside the displays follow the view) with the decimals the list uses, and
// nothing where the curve has no marked point: never a value of another recording, another
// view or another unit. The recording keeps the texts (the CSV header names them). The clock
// shows the time of the curve measured last (`measured`: 1 left, 2 right), else that of the
// measuring mode in use.
void PlotPanel::RefreshMeasuredReadouts(int measured) {
  // Live reading owns the displays; only a point measured on the live curves shows there.
  if (m_recordings.IsLive() && measured == 0) return;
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
    const std::string text = MeasuredText(c->GetMarkerValue(), m_showFlow ? FLOW_DECIMALS : VOLUME_DECIMALS,
                                          m_readouts.flow->GetDigitCount());
    m_readouts.flow->SetText(wxString::FromUTF8(text));
    if (m_showFlow) m_recordings.SetFlowMeasurement(shown, text);
  } else {
    m_readouts.flow->SetText(wxEmptyString);
  }
  if (mpCurve* c = marked(pressureCurve)) {
    const std::string text = MeasuredText(c->GetMarkerValue(), PRESSURE_DECIMALS, m_readouts.pressure->GetDigitCount());
    m_readouts.pressure->SetText(wxString::FromUTF8(text));
    m_recordings.SetPressureMeasurement(shown, text);
  } else {
    m_readouts.pressure->SetText(wxEmptyString);
  }

  mpCurve* clockCurve = measured == 2         ? marked(right)
                        : measured == 1       ? marked(left)
                        : m_measurePressureOn ? marked(pressureCurve)
                                              : marked(flowCurve);
  if (!clockCurve) clockCurve = marked(flowCurve) ? marked(flowCurve) : marked(pressureCurve);
  if (clockCurve)
    m_readouts.clock->ShowElapsed(static_cast<float>(clockCurve->GetMarkerX()));
  else
    m_readouts.clock->SetText(wxEmptyString);
}

// The chooser opens on the curve's present colour.
bool PlotPanel::ChoosePlotColour(const wxColour& current) {
  wxColourData data;
  data.SetChooseFull(true);
  data.SetColour(current);
  for (int i = 0; i < 16; ++i) data.SetCustomColour(i, wxColour(16 * i, 16 * i, 16 * i));
  wxColourDialog dialog(DialogParent(), &data);
  if (dialog.ShowModal() != wxID_OK) return false;
  m_chosenColour = dialog.GetColourData().GetColour();
  return true;
}

bool PlotPanel::ChooseLineWidth(int width, int& chosen) {
  PenDialog dialog(DialogParent(), width);
  if (dialog.ShowModal() != PEN_DIALOG_OK) return false;
  chosen = dialog.GetWidth();
  return true;
}

void PlotPanel::ChooseColour(Curve curve) {
  mpFXYVector* series = curve == Curve::FLOW     ? m_flowSeries.get()
                        : curve == Curve::VOLUME ? m_volumeSeries.get()
                                                 : m_pressureSeries.get();
  if (!ChoosePlotColour(series->GetPen().GetColour())) return;
  if (curve == Curve::PRESSURE)
    SetColour({m_pressureSeries.get(), m_pressureSeriesRight.get()}, m_chosenColour);
  else
    SetColour({series}, m_chosenColour);
  m_plot->UpdateView();
}

// Flow and volume widths are remembered for the drawing mode in force, so the points toggle
// applies them to every curve later. The pressure width applies to both pressure curves
// only; the points toggle does not take it.
void PlotPanel::ChooseWidth(Curve curve) {
  mpFXYVector* series = curve == Curve::FLOW     ? m_flowSeries.get()
                        : curve == Curve::VOLUME ? m_volumeSeries.get()
                                                 : m_pressureSeries.get();
  int width = 0;
  if (!ChooseLineWidth(series->GetPen().GetWidth(), width)) return;
  if (curve == Curve::PRESSURE) {
    SetWidth({m_pressureSeries.get(), m_pressureSeriesRight.get()}, m_pressureSeries->GetPen(), width);
  } else {
    (m_pointsMode ? m_pointWidth : m_lineWidth) = width;
    SetWidth({series}, series->GetPen(), width);
  }
  m_plot->UpdateView();
}

void PlotPanel::ShowFilterState() { ShowToggleState(m_filterButton, PictureFilter, m_filterOn); }

// Works on the recording on show; without one nothing changes.
void PlotPanel::ToggleFilter() {
  const int i = m_recordings.Shown();
  if (i < 0) return;
  // The curves and the button follow the set: the markers keep their points, the readouts
  // take their new values.
  m_recordings.SetFilter(i, !m_recordings[static_cast<size_t>(i)].IsFiltered(), m_filterHalfWidth);
}

void PlotPanel::FilterSettings() {
  FilterDialog dialog(DialogParent(), m_filterHalfWidth);
  if (dialog.ShowModal() != FILTER_DIALOG_OK) return;
  m_filterHalfWidth = dialog.GetHalfWidth();
  const int i = m_recordings.Shown();
  if (i < 0) return;
  // A filter that is on smooths again with the new width.
  m_recordings.SetFilter(i, m_filterOn, m_filterHalfWidth);
}

void PlotPanel::ChoosingRecording(int index) {
  // A recording chosen in the list is shown unfiltered. The one left is never seen smoothed
  // again (choosing it again shows it unfiltered), so its smoothed copies go now.
  if (const int left = m_recordings.Shown(); left >= 0) m_recordings.SetFilter(left, false, m_filterHalfWidth);
  m_recordings.SetFilter(index, false, m_filterHalfWidth);
}
