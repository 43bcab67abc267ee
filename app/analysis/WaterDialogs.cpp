/*
 * Builds the four modeless analysis dialogs that WaterViews opens: flow events, nights and leak
 * check, hourly and daily volume, and pressure limits. Each derives from WaterDialog, which
 * parents it to the main frame, hides it on close instead of destroying it, and finds the
 * recording on show through the frame's set. A dialog starts its fields from the settings in the
 * views' notes. Its Apply checks the typed fields, hands a changed copy back through
 * SetAnalysisSettings, then calls Reload, which recomputes the figures from the recording.
 * OpenDialog keeps one instance of each type in the views' list and reloads it before every show.
 */
#include "app/analysis/WaterDialogs.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

#include "analysis/WaterTables.h"
#include "app/analysis/WaterViews.h"
#include "app/FileDialog.h"
#include "app/MainFrame.h"
#include "i18n/Tr.h"
#include "plot/mpWindow.h"
#include "recordings/RecordingListText.h"

namespace {

// A number as typed, with a point or a comma; false for anything else.
bool ReadNumber(const wxString& typed, double& value) {
  wxString t = typed;
  t.Trim(true).Trim(false);
  // Trimming and the comma swap work on a copy, so "1,5" reads as 1.5. An empty text, trailing
  // characters or a result that is not finite returns false.
  t.Replace(",", ".");
  return !t.empty() && t.ToCDouble(&value) && std::isfinite(value);
}

// "HH:MM" (or plain minutes) as minutes after midnight.
bool ReadClock(const wxString& typed, int& minutes) {
  // With a colon, the hours come before it and the minutes after. Without one, the whole text is
  // minutes and h stays 0, so "90" gives 90, shown later as 01:30.
  long h = 0, m = 0;
  const wxString t = wxString(typed).Trim(true).Trim(false);
  if (t.Contains(":")) {
    if (!t.BeforeFirst(':').ToLong(&h) || !t.AfterFirst(':').ToLong(&m)) return false;
  } else if (!t.ToLong(&m)) {
    return false;
  }
  // Minutes above 59 are refused only in the HH:MM form; plain minutes may run up to a full day.
  if (h < 0 || h > 24 || m < 0 || (t.Contains(":") && m > 59)) return false;
  minutes = static_cast<int>(h * 60 + m);
  // Caps the result at one day: "24:00" gives 1440 and passes, "24:30" gives 1470 and fails, and
  // so does a plain "1500".
  return minutes <= 24 * 60;
}

// The hour wraps at 24, so 1440 minutes shows as "00:00" and 90 as "01:30".
wxString ClockField(int minutes) { return wxString::Format("%02d:%02d", minutes / 60 % 24, minutes % 60); }

wxString NumberField(double v) {
  // A value that is not finite shows as an empty field.
  if (!std::isfinite(v)) return wxString();
  wxString s = wxString::FromCDouble(v);
  return s;
}

// Every column is read-only and sized to its content, and only one row can be selected.
wxDataViewListCtrl* MakeTable(wxWindow* parent, const std::vector<wxString>& columns, const wxSize& size) {
  auto* t = new wxDataViewListCtrl(parent, wxID_ANY, wxDefaultPosition, size, wxDV_SINGLE | wxDV_ROW_LINES);
  for (const wxString& c : columns) t->AppendTextColumn(c, wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_AUTOSIZE);
  return t;
}

// Shows the text as a modal warning over the parent, under the translated analysis caption.
void Fail(wxWindow* parent, const wxString& text) {
  wxMessageBox(text, Tr("Auswertung"), wxOK | wxICON_WARNING, parent);
}

}  // namespace

// The close handler neither skips the event nor destroys the window, so the dialog survives its
// close box and OpenDialog can show it again.
WaterDialog::WaterDialog(WaterViews& views, const wxString& title)
    : wxDialog(&views.Frame(), wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_views(views) {
  // Closing hides: the dialog keeps its place and size for the next time.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
}

const Storage* WaterDialog::Shown() const {
  const RecordingSet& set = m_views.Frame().Recordings();
  // A negative index from the set means nothing is on show and yields nullptr.
  return set.Shown() >= 0 ? &set[static_cast<size_t>(set.Shown())] : nullptr;
}

// Each field is named after its label, and pressing Enter in it runs the subclass's Apply, the
// same as the Apply button.
wxTextCtrl* WaterDialog::AddField(wxSizer* row, const wxString& label, const wxString& value, const wxString& unit) {
  row->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  auto* field = new wxTextCtrl(this, wxID_ANY, value, wxDefaultPosition, wxSize(70, -1), wxTE_PROCESS_ENTER);
  field->SetName(label);
  field->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Apply(); });
  row->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  // The unit label is added only when one is given.
  if (!unit.empty()) row->Add(new wxStaticText(this, wxID_ANY, unit), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
  return field;
}

wxSizer* WaterDialog::ApplyCloseRow() {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* apply = new wxButton(this, wxID_APPLY, Tr("Anwenden"));
  apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
  auto* close = new wxButton(this, wxID_CLOSE, Tr("Schließen"));
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); });
  // Escape then acts as the Close button, which hides the dialog instead of ending it.
  SetEscapeId(wxID_CLOSE);
  row->Add(apply, 0, wxRIGHT, 6);
  row->Add(close, 0);
  return row;
}

// --- events ---

EventsDialog::EventsDialog(WaterViews& views) : WaterDialog(views, Tr("Ereignisse")) {
  // The fields start from the stored event settings and are written back only by Apply.
  const water::EventSettings& s = views.Notes().settings.events;
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* fields = new wxBoxSizer(wxHORIZONTAL);
  m_threshold = AddField(fields, Tr("Durchfluss über"), NumberField(s.threshold));
  m_minSamples = AddField(fields, Tr("mindestens Messpunkte"), wxString::Format("%d", s.minSamples));
  m_merge = AddField(fields, Tr("Pausen zusammenfassen unter"), NumberField(s.mergeSeconds), "s");
  sizer->Add(fields, 0, wxTOP | wxBOTTOM, 8);
  m_table = new wxDataViewListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(820, 300), wxDV_SINGLE | wxDV_ROW_LINES);
  m_table->SetName(Tr("Ereignisse"));
  // The first six columns are read-only, and their order must match the values pushed in Reload.
  for (const char* c :
       {TrNoop("Beginn"), TrNoop("Ende"), TrNoop("Dauer"), TrNoop("Volumen"), TrNoop("Spitze"), TrNoop("Mittel")})
    m_table->AppendTextColumn(Tr(c), wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_AUTOSIZE);
  // Columns 6 and 7 are the editable label and note, and OnEdited reads them back by these
  // indices.
  m_table->AppendTextColumn(Tr("Bezeichnung"), wxDATAVIEW_CELL_EDITABLE, 140);
  m_table->AppendTextColumn(Tr("Notiz"), wxDATAVIEW_CELL_EDITABLE, 200);
  m_table->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &EventsDialog::OnSelected, this);
  m_table->Bind(wxEVT_DATAVIEW_ITEM_VALUE_CHANGED, &EventsDialog::OnEdited, this);
  sizer->Add(m_table, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* csv = new wxButton(this, wxID_ANY, Tr("Als CSV exportieren…"));
  csv->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); });
  buttons->Add(csv, 0, wxRIGHT, 20);
  buttons->Add(ApplyCloseRow());
  sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(sizer);
}

void EventsDialog::Apply() {
  water::AnalysisSettings settings = m_views.Notes().settings;
  double threshold = 0, merge = 0, samples = 0;
  // The sample count is read as a number and range-checked before the cast. "2.7" is accepted and
  // stored as 2, while 0 or 2000000 is refused.
  if (!ReadNumber(m_threshold->GetValue(), threshold) || threshold < 0 ||
      !ReadNumber(m_minSamples->GetValue(), samples) || samples < 1 || samples > 1e6 ||
      !ReadNumber(m_merge->GetValue(), merge) || merge < 0) {
    Fail(this, Tr("Bitte eine Schwelle ab 0, mindestens 1 Messpunkt und eine Pause ab 0 Sekunden eingeben."));
    return;
  }
  settings.events.threshold = threshold;
  settings.events.minSamples = static_cast<int>(samples);
  settings.events.mergeSeconds = merge;
  m_views.SetAnalysisSettings(settings);
  // Reloads even when SetAnalysisSettings found nothing changed, so Apply also refreshes the table
  // from the current recording.
  Reload();
}

void EventsDialog::Reload() {
  // Deleting and appending rows can raise selection and value-changed events. The flag makes
  // OnSelected and OnEdited ignore them until the table is full.
  m_filling = true;
  m_table->DeleteAllItems();
  // The events are kept next to the rows, so a row index picks the matching event for zooming,
  // editing and export.
  m_events = m_views.ShownEvents();
  // With no recording on show the table stays empty, but the title still shows the event count.
  if (const Storage* rec = Shown()) {
    for (const water::FlowEvent& e : m_events) {
      wxVector<wxVariant> row;
      // The start goes through ClockText and the end through TimeOfDayText, and each figure
      // carries the recording's own unit.
      row.push_back(ClockText(*rec, e.start));
      row.push_back(TimeOfDayText(*rec, e.end));
      row.push_back(SpanDurationText(e.duration));
      row.push_back(FigureText(e.volume, VOLUME_DECIMALS) + " " + VolumeUnitText(*rec));
      row.push_back(FigureText(e.peak.value, FLOW_DECIMALS) + " " + FlowUnitText(*rec));
      row.push_back(FigureText(e.mean, FLOW_DECIMALS) + " " + FlowUnitText(*rec));
      row.push_back(wxString::FromUTF8(e.label));
      row.push_back(wxString::FromUTF8(e.note));
      m_table->AppendItem(row);
    }
  }
  SetTitle(wxString::Format(Tr("Ereignisse (%zu)"), m_events.size()));
  m_filling = false;
}

// Rows out of range do nothing, including -1 for a cleared selection.
void EventsDialog::ShowEvent(int row) {
  if (row < 0 || static_cast<size_t>(row) >= m_events.size()) return;
  const water::FlowEvent& e = m_events[static_cast<size_t>(row)];
  const Storage* rec = Shown();
  // With no recording the sample interval counts as 0, and only the proportional padding applies.
  const double step = rec ? water::SampleInterval(*rec) : 0;
  // Some room either side, so the rise and the fall show too.
  const double pad = std::max((e.end - e.start) * 0.15, 2 * step) + 1e-3;
  mpWindow& plot = *m_views.Frame().Plot().PlotWindow();
  plot.ZoomToX(e.start - pad, e.end + pad);
  // The span covers exactly the event, without the padding.
  plot.SetSpan(e.start, e.end);
}

void EventsDialog::OnSelected(wxDataViewEvent&) {
  // Ignored while Reload fills the table. GetSelectedRow gives -1 when nothing is selected, and
  // ShowEvent skips that.
  if (!m_filling) ShowEvent(m_table->GetSelectedRow());
}

void EventsDialog::OnEdited(wxDataViewEvent& event) {
  if (m_filling) return;
  // The edited item maps back to its row, which indexes m_events because the rows were appended in
  // the same order.
  const int row = m_table->ItemToRow(event.GetItem());
  if (row < 0 || static_cast<size_t>(row) >= m_events.size()) return;
  water::FlowEvent& e = m_events[static_cast<size_t>(row)];
  // Both text columns are read back, whichever one changed. The local copy is updated too, so a
  // later export includes the edit.
  e.label = std::string(m_table->GetTextValue(static_cast<unsigned>(row), 6).utf8_str());
  e.note = std::string(m_table->GetTextValue(static_cast<unsigned>(row), 7).utf8_str());
  // The views store the note under the shown recording, mark the notes unsaved and refresh the
  // plot marks.
  m_views.SetEventNote(e, e.label, e.note);
}

bool EventsDialog::ExportCsv(const wxString& path) {
  const Storage* rec = Shown();
  if (!rec) return false;
  // The CSV is written from the events as last loaded, with their edited labels and notes; nothing
  // is recomputed.
  const FileWriteResult result = water::WriteEventsCsv(std::string(path.utf8_str()), *rec, m_events);
  // A failed write shows the writer's message, and the result is still returned to callers that
  // test it.
  if (!result.ok) Fail(this, wxString::FromUTF8(result.message));
  return result.ok;
}

void EventsDialog::OnExport() {
  // With no recording on show there is nothing to export, so no file chooser opens.
  if (!Shown()) return;
  const wxString path =
      ChooseFile(this, m_views.Frame().SettingsDirectory(), Tr("Ereignisse exportieren"), "ereignisse.csv",
                 Tr("CSV-Dateien (*.csv)|*.csv"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  // An empty path means the chooser was cancelled.
  if (!path.empty()) ExportCsv(path);
}

// --- nights ---

NightsDialog::NightsDialog(WaterViews& views) : WaterDialog(views, Tr("Nachtdurchfluss und Leckprüfung")) {
  // Window ends show as HH:MM from minutes after midnight, and the minute settings as whole
  // numbers.
  const water::NightSettings& s = views.Notes().settings.nights;
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* fields = new wxBoxSizer(wxHORIZONTAL);
  m_from = AddField(fields, Tr("Nachtfenster von"), ClockField(s.windowStart));
  m_to = AddField(fields, Tr("bis"), ClockField(s.windowEnd));
  m_rolling = AddField(fields, Tr("gleitendes Mittel"), wxString::Format("%d", s.rollingMinutes), "min");
  m_zero = AddField(fields, Tr("Nullstrecke mindestens"), wxString::Format("%d", s.zeroStretchMinutes), "min");
  sizer->Add(fields, 0, wxTOP | wxBOTTOM, 8);
  m_table = MakeTable(
      this, {Tr("Nacht"), Tr("Kleinster Nachtdurchfluss"), Tr("um"), Tr("Minuten ohne Durchfluss"), Tr("vollständig")},
      wxSize(640, 220));
  m_table->SetName(Tr("Nächte"));
  sizer->Add(m_table, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  m_percentile = new wxStaticText(this, wxID_ANY, wxEmptyString);
  m_verdict = new wxStaticText(this, wxID_ANY, wxEmptyString);
  m_verdict->SetFont(m_verdict->GetFont().Bold());
  sizer->Add(m_percentile, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  sizer->Add(m_verdict, 0, wxEXPAND | wxALL, 8);
  sizer->Add(ApplyCloseRow(), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(sizer);
}

void NightsDialog::Apply() {
  water::AnalysisSettings settings = m_views.Notes().settings;
  int from = 0, to = 0;
  double rolling = 0, zero = 0;
  // Both window ends must read as clock times. The rolling and zero-stretch minutes must lie
  // between 1 and 1440, and the casts below drop any fraction.
  if (!ReadClock(m_from->GetValue(), from) || !ReadClock(m_to->GetValue(), to) ||
      !ReadNumber(m_rolling->GetValue(), rolling) || rolling < 1 || rolling > 24 * 60 ||
      !ReadNumber(m_zero->GetValue(), zero) || zero < 1 || zero > 24 * 60) {
    Fail(this, Tr("Bitte das Fenster als Uhrzeit (HH:MM) und die Minuten als Zahl ab 1 eingeben."));
    return;
  }
  // ReadClock accepts 24:00 as 1440, and the modulo stores it as 0, midnight.
  settings.nights.windowStart = from % (24 * 60);
  settings.nights.windowEnd = to % (24 * 60);
  settings.nights.rollingMinutes = static_cast<int>(rolling);
  settings.nights.zeroStretchMinutes = static_cast<int>(zero);
  m_views.SetAnalysisSettings(settings);
  Reload();
}

void NightsDialog::Reload() {
  // Clears the table first, so with no recording it stays empty instead of keeping the last one's
  // nights.
  m_table->DeleteAllItems();
  const Storage* rec = Shown();
  if (!rec) {
    m_percentile->SetLabel(wxEmptyString);
    m_verdict->SetLabel(Tr("Keine Aufzeichnung gezeigt."));
    return;
  }
  const water::NightSettings& s = m_views.Notes().settings.nights;
  // CheckNights runs here for the table and the percentile, and again inside Verdict.
  const water::NightReport r = water::CheckNights(*rec, s);
  for (const water::Night& n : r.nights) {
    wxVector<wxVariant> row;
    row.push_back(wxString::Format("%04d-%02d-%02d", n.date.year, n.date.month, n.date.day));
    // The smallest night flow gets one more decimal than the other flow figures.
    row.push_back(FigureText(n.minFlow.value, FLOW_DECIMALS + 1) + " " + FlowUnitText(*rec));
    row.push_back(TimeOfDayText(*rec, n.minFlow.time));
    row.push_back(FigureText(n.zeroMinutes, 1));
    row.push_back(n.complete ? Tr("ja") : Tr("nein"));
    m_table->AppendItem(row);
  }
  // Three outcomes. An unknown start time gives no nights. A finite percentile is quoted over the
  // nights found. A percentile that is not finite is reported as too few nights, quoting the
  // configured minimum.
  if (!r.clockKnown)
    m_percentile->SetLabel(Tr("Die Startzeit der Aufzeichnung ist unbekannt: keine Nächte."));
  else if (std::isfinite(r.percentileValue))
    m_percentile->SetLabel(wxString::Format(Tr("%g. Perzentil über %zu Nächte: %s %s"), s.percentile, r.nights.size(),
                                            FigureText(r.percentileValue, FLOW_DECIMALS + 1), FlowUnitText(*rec)));
  else
    m_percentile->SetLabel(wxString::Format(Tr("Für das Perzentil braucht es mindestens %d Nächte (%zu gefunden)."),
                                            s.percentileNights, r.nights.size()));
  m_verdict->SetLabel(Verdict());
  // Lays out again because the label texts, and so their sizes, change with each reload.
  Layout();
}

// Recomputes the report itself, so it gives the same text whether or not Reload has run.
wxString NightsDialog::Verdict() const {
  const Storage* rec = Shown();
  if (!rec) return Tr("Keine Aufzeichnung gezeigt.");
  const water::NightSettings& s = m_views.Notes().settings.nights;
  const water::NightReport r = water::CheckNights(*rec, s);
  // A recording under 24 hours is not judged at all.
  if (!r.judged) return Tr("Kürzer als 24 Stunden: keine Leckprüfung.");
  // If every 24 hours held a long enough stretch without flow, the longest stretch is quoted.
  // Otherwise the leak text is followed by the longest run of flow.
  if (!r.neverZero)
    return wxString::Format(Tr("In jeden 24 Stunden mindestens %d Minuten ohne Durchfluss (längste Strecke %s min)."),
                            s.zeroStretchMinutes, FigureText(r.longestZeroMinutes, 0));
  return wxString::FromUTF8(water::NeverZeroText()) + "\n" +
         wxString::Format(Tr("Längster Durchfluss ohne Pause: %s min ab %s, kleinster Durchfluss darin %s %s"),
                          FigureText(r.runMinutes, 0),
                          ClockText(*rec, r.runFirst >= 0 ? rec->GetTime()[r.runFirst] : 0),
                          FigureText(r.runMinFlow.value, FLOW_DECIMALS + 1), FlowUnitText(*rec));
}

// --- volumes ---

// Bars of volume, with the hour or day under every few, and the busiest bar marked.
class BarChart : public wxPanel {
 public:
  // The paint background style lets wxAutoBufferedPaintDC do all the drawing, with no separate
  // background erase before each paint.
  BarChart(wxWindow* parent, const wxString& name) : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(640, 150)) {
    SetName(name);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &BarChart::OnPaint, this);
  }
  // Takes the vectors by value and moves them in. marked is a bar index, or -1 for none, and
  // Refresh schedules a repaint.
  void SetBars(std::vector<double> values, std::vector<wxString> labels, int marked, const wxString& unit) {
    m_values = std::move(values);
    m_labels = std::move(labels);
    m_marked = marked;
    m_unit = unit;
    Refresh();
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
    dc.SetTextForeground(*wxBLACK);
    // The tallest bar sets the scale; with no bars the scale is 0.
    const double most = m_values.empty() ? 0 : *std::max_element(m_values.begin(), m_values.end());
    const int left = 8, top = 18, bottom = size.y - 18;
    // The title with the maximum is drawn even when there is nothing to plot.
    dc.DrawText(GetName() + wxString::Format("  (max %s %s)", FigureText(most, 1), m_unit), left, 2);
    // With no bars, or all volumes at 0 or below, there is nothing to scale against, so only the
    // title shows.
    if (m_values.empty() || most <= 0) return;
    // Bar pitch in pixels: the panel width minus both margins, shared evenly among the bars.
    const double w = static_cast<double>(size.x - 2 * left) / m_values.size();
    // A label under every bar would overlap: one every few bars, as many as fit.
    wxCoord tw, th;
    dc.GetTextExtent(m_labels.empty() ? wxString("00:00") : m_labels.front(), &tw, &th);
    // Labels go under every nth bar, n = ceil((label width + 6) / pitch). With 24 bars in a 640 px
    // panel the pitch is 26 px, and a 30 px label gives ceil(36 / 26) = 2, so every second hour is
    // labelled. The width is measured from the first label only.
    const size_t every = std::max<size_t>(1, static_cast<size_t>(std::ceil((tw + 6) / std::max(w, 1.0))));
    for (size_t i = 0; i < m_values.size(); ++i) {
      const int x = left + static_cast<int>(i * w);
      // Heights scale against the tallest bar, which fills the whole area from top to bottom.
      const int h = static_cast<int>((bottom - top) * m_values[i] / most);
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(static_cast<int>(i) == m_marked ? wxColour(230, 120, 0) : wxColour(0, 0, 255)));
      // Bars are one pixel narrower than the pitch to leave a gap, and never narrower than one
      // pixel.
      dc.DrawRectangle(x, bottom - h, std::max(1, static_cast<int>(w) - 1), h);
      // A label is drawn only where the bar has one.
      if (i % every == 0 && i < m_labels.size()) dc.DrawText(m_labels[i], x, bottom + 2);
    }
  }
  std::vector<double> m_values;
  std::vector<wxString> m_labels;
  int m_marked = -1;
  wxString m_unit;
};

VolumesDialog::VolumesDialog(WaterViews& views) : WaterDialog(views, Tr("Volumen je Stunde und Tag")) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_hours = new BarChart(this, Tr("Volumen je Stunde"));
  m_days = new BarChart(this, Tr("Volumen je Tag"));
  m_busiest = new wxStaticText(this, wxID_ANY, wxEmptyString);
  sizer->Add(m_hours, 1, wxEXPAND | wxALL, 8);
  sizer->Add(m_days, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  sizer->Add(m_busiest, 0, wxEXPAND | wxALL, 8);
  auto* close = new wxButton(this, wxID_CLOSE, Tr("Schließen"));
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); });
  SetEscapeId(wxID_CLOSE);
  sizer->Add(close, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(sizer);
}

void VolumesDialog::Reload() {
  const Storage* rec = Shown();
  // With nothing on show the bins are empty, and both charts draw only their titles.
  const water::VolumeBins bins = rec ? water::HourlyDailyVolumes(*rec) : water::VolumeBins{};
  // Appends each bin's volume with a label: "HH:00" for hours, "DD.MM." for days.
  const auto fill = [](const std::vector<water::VolumeBin>& in, bool hours, std::vector<double>& values,
                       std::vector<wxString>& labels) {
    for (const water::VolumeBin& b : in) {
      values.push_back(b.volume);
      labels.push_back(hours ? wxString::Format("%02d:00", b.start.hour)
                             : wxString::Format("%02d.%02d.", b.start.day, b.start.month));
    }
  };
  std::vector<double> hv, dv;
  std::vector<wxString> hl, dl;
  fill(bins.hours, true, hv, hl);
  fill(bins.days, false, dv, dl);
  const wxString unit = rec ? VolumeUnitText(*rec) : wxString();
  m_hours->SetBars(hv, hl, bins.busiestHour, unit);
  // Only the busiest hour is highlighted; no day is marked.
  m_days->SetBars(dv, dl, -1, unit);
  m_busiest->SetLabel(BusiestText());
}

wxString VolumesDialog::BusiestText() const {
  const Storage* rec = Shown();
  if (!rec) return Tr("Keine Aufzeichnung gezeigt.");
  // Computes the bins again instead of sharing Reload's, so it gives the same text when called on
  // its own.
  const water::VolumeBins bins = water::HourlyDailyVolumes(*rec);
  // A negative busiest index means the recording holds no volume.
  if (bins.busiestHour < 0) return Tr("Kein Volumen in der Aufzeichnung.");
  const water::VolumeBin& b = bins.hours[static_cast<size_t>(bins.busiestHour)];
  // With a known start clock the hour is dated. Otherwise it is given as time since the
  // recording's start.
  const wxString when = bins.clockKnown ? wxString::Format("%04d-%02d-%02d %02d:00", b.start.year, b.start.month,
                                                           b.start.day, b.start.hour)
                                        : SpanDurationText(b.from);
  return wxString::Format(Tr("Meiste Entnahme: Stunde ab %s, %s %s"), when, FigureText(b.volume, VOLUME_DECIMALS),
                          VolumeUnitText(*rec));
}

// --- pressure ---

PressureDialog::PressureDialog(WaterViews& views) : WaterDialog(views, Tr("Druckgrenzen")) {
  const water::PressureLimits& l = views.Notes().settings.pressure;
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* fields = new wxBoxSizer(wxHORIZONTAL);
  // The usual limits offered; any other value can be typed.
  const wxString offered[] = {NumberField(water::LOW_TWO_STOREYS_BAR), NumberField(water::LOW_FOUR_STOREYS_BAR),
                              NumberField(water::PRESSURE_LOSS_BAR)};
  fields->Add(new wxStaticText(this, wxID_ANY, Tr("Untere Grenze")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  // Both boxes start from the stored limits and offer the same three values. A limit that is not
  // finite shows as an empty box.
  m_low = new wxComboBox(this, wxID_ANY, NumberField(l.lowBar), wxDefaultPosition, wxSize(90, -1), 3, offered);
  m_low->SetName(Tr("Untere Grenze"));
  fields->Add(m_low, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  fields->Add(new wxStaticText(this, wxID_ANY, "bar"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
  fields->Add(new wxStaticText(this, wxID_ANY, Tr("Obere Grenze")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);
  m_high = new wxComboBox(this, wxID_ANY, NumberField(l.highBar), wxDefaultPosition, wxSize(90, -1), 3, offered);
  m_high->SetName(Tr("Obere Grenze"));
  fields->Add(m_high, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  fields->Add(new wxStaticText(this, wxID_ANY, "bar"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
  sizer->Add(fields, 0, wxTOP, 8);
  sizer->Add(new wxStaticText(this, wxID_ANY,
                              Tr("Üblich: 2.35 bar zweigeschossig, 3.05 bar viergeschossig, 1.38 bar Druckverlust; "
                                 "leer: keine Grenze")),
             0, wxALL, 8);
  m_result = new wxStaticText(this, wxID_ANY, wxEmptyString);
  sizer->Add(m_result, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  m_table = MakeTable(this, {Tr("Art"), Tr("Beginn"), Tr("Ende"), Tr("Dauer"), Tr("Extremwert")}, wxSize(640, 220));
  m_table->SetName(Tr("Überschreitungen"));
  sizer->Add(m_table, 1, wxEXPAND | wxALL, 8);
  sizer->Add(ApplyCloseRow(), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(sizer);
}

void PressureDialog::Apply() {
  water::AnalysisSettings settings = m_views.Notes().settings;
  // A blank entry means no limit and stores NO_VALUE. Anything else must read as a number of at
  // least 0.
  const auto read = [](const wxString& typed, double& limit) {
    if (wxString(typed).Trim().Trim(false).empty()) {
      limit = water::NO_VALUE;
      return true;
    }
    return ReadNumber(typed, limit) && limit >= 0;
  };
  double low = 0, high = 0;
  // A refused entry leaves both stored limits as they were.
  if (!read(m_low->GetValue(), low) || !read(m_high->GetValue(), high)) {
    Fail(this, Tr("Bitte die Grenzen in bar als Zahl eingeben (leer: keine Grenze)."));
    return;
  }
  settings.pressure.lowBar = low;
  settings.pressure.highBar = high;
  m_views.SetAnalysisSettings(settings);
  Reload();
}

void PressureDialog::Reload() {
  m_table->DeleteAllItems();
  // The summary is set before the recording check, so it shows its own text when nothing is on
  // show.
  m_result->SetLabel(ResultText());
  const Storage* rec = Shown();
  if (!rec) return;
  // Each excursion becomes a row: its direction, start, end, duration and the most extreme
  // pressure reached.
  const water::Compliance c = water::CheckPressure(*rec, m_views.Notes().settings.pressure);
  for (const water::Excursion& e : c.excursions) {
    wxVector<wxVariant> row;
    row.push_back(e.below ? Tr("unter der Grenze") : Tr("über der Grenze"));
    row.push_back(ClockText(*rec, e.start));
    row.push_back(TimeOfDayText(*rec, e.end));
    row.push_back(SpanDurationText(e.duration));
    row.push_back(FigureText(e.extreme.value, PRESSURE_DECIMALS) + " " + PressureUnitText(*rec));
    m_table->AppendItem(row);
  }
  // Lays out again because the summary text above the table changes with each reload.
  Layout();
}

wxString PressureDialog::ResultText() const {
  const Storage* rec = Shown();
  if (!rec) return Tr("Keine Aufzeichnung gezeigt.");
  const water::Compliance c = water::CheckPressure(*rec, m_views.Notes().settings.pressure);
  const wxString unit = PressureUnitText(*rec);
  // Builds one line per limit. A limit that is not finite reads as no limit; otherwise the line
  // gives the time beyond it and its share, so a share of 0.125 prints as 12.5 %.
  const auto line = [&](const wxString& what, double limit, double seconds, double share) {
    if (!std::isfinite(limit)) return wxString::Format(Tr("%s: keine Grenze"), what);
    return wxString::Format(Tr("%s %s %s: %s, %.1f %% der Zeit"), what, FigureText(limit, PRESSURE_DECIMALS), unit,
                            SpanDurationText(seconds), 100 * share);
  };
  return line(Tr("Unter"), c.low, c.belowSeconds, c.belowShare) + "\n" +
         line(Tr("Über"), c.high, c.aboveSeconds, c.aboveShare) + "\n" +
         wxString::Format(Tr("%zu Überschreitungen"), c.excursions.size());
}

// --- opening them ---

namespace {

// Finds a dialog of this type in the views' list, keeping the last match, or creates one and
// records it.
template <class Dialog>
wxDialog* OpenDialog(WaterViews& views, std::vector<wxDialog*>& dialogs) {
  Dialog* dialog = nullptr;
  for (wxDialog* d : dialogs)
    if (auto* found = dynamic_cast<Dialog*>(d)) dialog = found;
  if (!dialog) {
    dialog = new Dialog(views);
    dialogs.push_back(dialog);
  }
  // Reloads before Show, so a reused dialog never shows figures from an earlier recording or
  // earlier settings.
  dialog->Reload();
  dialog->Show();
  // Raise brings a dialog that is already shown to the front.
  dialog->Raise();
  return dialog;
}

}  // namespace

// Opening a dialog again reuses the one created the first time.
wxDialog* WaterViews::OpenEvents() { return OpenDialog<EventsDialog>(*this, m_dialogs); }
wxDialog* WaterViews::OpenNights() { return OpenDialog<NightsDialog>(*this, m_dialogs); }
wxDialog* WaterViews::OpenVolumes() { return OpenDialog<VolumesDialog>(*this, m_dialogs); }
wxDialog* WaterViews::OpenPressure() { return OpenDialog<PressureDialog>(*this, m_dialogs); }
