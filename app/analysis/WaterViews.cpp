/*
 * Runs the water analysis around the main frame's plot. It keeps a span panel with the figures
 * between the cursors or a whole-recording summary, lays other recordings over the one on show,
 * marks labelled events and opens the analysis dialogs. It also holds the notes (analysis settings
 * and event labels), stored per recording index and remapped by the address of each recording's
 * flow array when the set's rows change. Compared recordings live in Overlay objects whose curves,
 * bounds and key are added to the plot in InsertFirstLayers and InsertLastLayers.
 * OnRecordingsChanged follows the set: it ends or trims comparisons, drops indexes, reloads open
 * dialogs and throttles panel refreshes during live ticks.
 */
#include "app/analysis/WaterViews.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

#include "analysis/OkCloseRow.h"
#include "app/analysis/WaterDialogs.h"
#include "analysis/WaterTables.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "i18n/Tr.h"
#include "plot/Plot.h"
#include "recordings/RecordingListText.h"
#include "water/Water.h"

// A compared recording's curves. The left one shows what the plot's left axis shows (flow,
// volume or pressure), the right one its pressure on the right-hand axis.
struct WaterViews::Overlay {
  // Index into the recording set, -1 until Compare assigns it.
  int recording = -1;
  // Seconds added to the recording's times when aligning by clock. PanelText subtracts it from the
  // span bounds.
  double offset = 0;
  std::vector<float> shiftedTime;  // its times plus the offset, when that is not 0
  wxColour colour;
  // The curves view the time and value arrays without copying the values. That is why changes to
  // the set's rows end the comparison.
  mpPassiveCurve<mpFXYVector> left;
  mpPassiveCurve<mpFXYVectorVell> right;
};

// A recording's span index, rebuilt when its samples change.
struct WaterViews::Indexed {
  // Built from the recording's samples, using the event threshold in effect at the time.
  water::SpanIndex index;
  // The threshold the index was built with; a different one forces a fresh index.
  double threshold = 0;
  bool built = false;
};

namespace {

// Colours of compared recordings, apart from the blue and red of the one on show.
const wxColour OVERLAY_COLOURS[] = {wxColour(0, 150, 0),   wxColour(230, 120, 0), wxColour(150, 0, 170),
                                    wxColour(0, 150, 160), wxColour(140, 90, 40), wxColour(220, 0, 140)};

// Seconds after midnight of a recording's start; false when its date text is no date.
bool StartOfDay(const Storage& rec, double& seconds) {
  water::ClockTime start;
  if (!water::StartClock(rec, start)) return false;
  // A start at 07:30:15 gives 27015.
  seconds = start.hour * 3600.0 + start.minute * 60.0 + start.second;
  return true;
}

wxString RecordingName(const Storage& rec) {
  return wxString::FromUTF8(ShownTitle(rec.GetTitle()) + " " + ShownDateTime(rec.GetDateTime()));
}

// Chooses the recordings to lay over the one on show, and how to align them.
class CompareDialog : public wxDialog {
 public:
  CompareDialog(wxWindow* parent, const RecordingSet& set, const std::vector<int>& compared, bool byClock)
      : wxDialog(parent, wxID_ANY, Tr("Aufzeichnungen vergleichen"), wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, Tr("Über die gezeigte Aufzeichnung legen:")), 0, wxALL, 8);
    m_list = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(360, 160));
    for (size_t i = 0; i < set.size(); ++i) {
      // The recording on show is left out, so list positions and set indices differ, and m_indices
      // maps one to the other.
      if (static_cast<int>(i) == set.Shown()) continue;
      m_list->Append(RecordingName(set[i]));
      m_indices.push_back(static_cast<int>(i));
      // Recordings already compared start checked.
      if (std::find(compared.begin(), compared.end(), static_cast<int>(i)) != compared.end())
        m_list->Check(m_list->GetCount() - 1);
    }
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    const wxString choices[] = {Tr("am Beginn"), Tr("nach Uhrzeit")};
    m_align = new wxRadioBox(this, wxID_ANY, Tr("Ausrichten"), wxDefaultPosition, wxDefaultSize, 2, choices);
    // Selection 0 aligns at the start and 1 by clock time; ByClock reads the same index back.
    m_align->SetSelection(byClock ? 1 : 0);
    sizer->Add(m_align, 0, wxEXPAND | wxALL, 8);
    sizer->Add(MakeOkCloseRow(this, wxID_OK, wxID_CANCEL), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);
  }
  // Returns the set indices of the checked entries, in list order.
  std::vector<int> Chosen() const {
    std::vector<int> out;
    for (unsigned k = 0; k < m_list->GetCount(); ++k)
      if (m_list->IsChecked(k)) out.push_back(m_indices[k]);
    return out;
  }
  bool ByClock() const { return m_align->GetSelection() == 1; }

 private:
  wxCheckListBox* m_list;
  wxRadioBox* m_align;
  std::vector<int> m_indices;
};

}  // namespace

// The bounds, key and span-mark layers are owned here and handed to the plot by address when
// inserted.
WaterViews::WaterViews(MainFrame& frame)
    : m_frame(frame),
      m_leftBounds(std::make_unique<mpUnionBounds>()),
      m_rightBounds(std::make_unique<mpUnionBounds>()),
      m_key(std::make_unique<mpKeyBox>()),
      m_marks(std::make_unique<mpSpanMarks>()) {
  m_key->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS)));
  m_marks->SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
  m_marks->SetPen(wxPen(wxColour(0, 110, 60), 1));
}

WaterViews::~WaterViews() = default;

wxMenu* WaterViews::BuildMenu() {
  m_menu = new wxMenu;
  m_menu->AppendCheckItem(ID_WATER_SPAN_PANEL, Tr("&Spanne und Übersicht"),
                          Tr("Die Werte zwischen den Cursorn (Umschalt+Ziehen im Diagramm) zeigen"));
  m_menu->Append(ID_WATER_EVENTS, Tr("&Ereignisse…"), Tr("Die Entnahmen der Aufzeichnung mit Bezeichnung und Notiz"));
  m_menu->Append(ID_WATER_NIGHTS, Tr("&Nachtdurchfluss und Leckprüfung…"),
                 Tr("Kleinster Nachtdurchfluss und Zeiten ohne Durchfluss"));
  m_menu->Append(ID_WATER_VOLUMES, Tr("&Volumen je Stunde und Tag…"), Tr("Verbrauch je Stunde und je Tag"));
  m_menu->Append(ID_WATER_PRESSURE, Tr("&Druckgrenzen…"), Tr("Zeit unter und über den Druckgrenzen"));
  m_menu->AppendSeparator();
  m_menu->Append(ID_WATER_COMPARE, Tr("Aufzeichnungen &vergleichen…"),
                 Tr("Weitere Aufzeichnungen über die gezeigte legen"));
  m_menu->Append(ID_WATER_COMPARE_END, Tr("Vergleich &beenden"), Tr("Nur die gezeigte Aufzeichnung zeigen"));
  // Ending a comparison is offered only while one exists. Compare and OnRecordingsChanged keep
  // this enabled state current.
  m_menu->Enable(ID_WATER_COMPARE_END, false);
  return m_menu;
}

void WaterViews::OnCommand(wxCommandEvent& event) {
  switch (event.GetId()) {
    case ID_WATER_SPAN_PANEL:
      ShowSpanPanel(!IsSpanPanelShown());
      break;
    case ID_WATER_EVENTS:
      OpenEvents();
      break;
    case ID_WATER_NIGHTS:
      OpenNights();
      break;
    case ID_WATER_VOLUMES:
      OpenVolumes();
      break;
    case ID_WATER_PRESSURE:
      OpenPressure();
      break;
    case ID_WATER_COMPARE: {
      // The modal dialog starts from the current comparison and alignment, and Cancel changes
      // nothing.
      CompareDialog dialog(&m_frame, m_frame.Recordings(), Compared(), m_align == Align::CLOCK);
      if (dialog.ShowModal() == wxID_OK) Compare(dialog.Chosen(), dialog.ByClock() ? Align::CLOCK : Align::START);
      break;
    }
    case ID_WATER_COMPARE_END:
      EndComparison();
      break;
    default:
      // Other ids are passed on, so the frame's own handlers still see them.
      event.Skip();
  }
}

// Only records where the panel goes; the panel itself is created the first time it is shown.
void WaterViews::PlaceSpanPanel(wxWindow* parent, wxSizer* sizer) {
  m_panelParent = parent;
  m_panelSizer = sizer;
}

void WaterViews::CreateSpanPanel() {
  // Created visible; ShowSpanPanel lays out the parent afterwards.
  m_panel = new wxPanel(m_panelParent, wxID_ANY);
  m_panel->SetName("span_panel");
  m_panelText = new wxTextCtrl(m_panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 100),
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
  m_panelText->SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_TELETYPE)));
  m_panelText->SetName(Tr("Spanne und Übersicht"));
  auto* copy = new wxButton(m_panel, wxID_ANY, Tr("Kopieren"));
  copy->SetToolTip(Tr("Den Text in die Zwischenablage kopieren"));
  // Copies the whole panel text. If the clipboard cannot be opened, nothing happens.
  copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (wxTheClipboard->Open()) {
      wxTheClipboard->SetData(new wxTextDataObject(m_panelText->GetValue()));
      wxTheClipboard->Close();
    }
  });
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(m_panelText, 1, wxEXPAND | wxRIGHT, 4);
  sizer->Add(copy, 0, wxALIGN_TOP);
  m_panel->SetSizer(sizer);
  m_panelSizer->Add(m_panel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
}

bool WaterViews::IsSpanPanelShown() const { return m_panel && m_panel->IsShown(); }

void WaterViews::ShowSpanPanel(bool on) {
  // Nothing to do when the state already matches, or when PlaceSpanPanel has not set a place yet.
  if (on == IsSpanPanelShown() || !m_panelParent) return;
  if (!m_panel)
    CreateSpanPanel();
  else
    m_panel->Show(on);
  if (m_menu) m_menu->Check(ID_WATER_SPAN_PANEL, on);
  // The parent is laid out so its sizer makes room for the panel or takes the room back.
  m_panel->GetParent()->Layout();
  RefreshPanel();
}

void WaterViews::OnSpanChanged() {
  // Setting a span is asking for its figures: the panel comes up with the first one.
  if (m_frame.Plot().PlotWindow()->HasSpan() && !IsSpanPanelShown())
    ShowSpanPanel(true);
  else
    RefreshPanel();
}

void WaterViews::RefreshPanel() {
  if (!IsSpanPanelShown()) return;
  const wxString text = PanelText();
  // Only a changed text is set, and ChangeValue sends no text event.
  if (m_panelText->GetValue() != text) m_panelText->ChangeValue(text);
}

const water::SpanIndex& WaterViews::IndexOf(int recording) {
  const size_t i = static_cast<size_t>(recording);
  // The cache grows to the set's size on demand, so recording must be a valid index into the set.
  if (m_indexes.size() < m_frame.Recordings().size()) m_indexes.resize(m_frame.Recordings().size());
  if (!m_indexes[i]) m_indexes[i] = std::make_unique<Indexed>();
  Indexed& entry = *m_indexes[i];
  const double threshold = m_notes.settings.events.threshold;
  // Update looks at new samples only, and rebuilds for another recording or threshold.
  if (!entry.built || entry.threshold != threshold) entry.index = water::SpanIndex();
  // Runs on every lookup, so a live recording's new samples are included before any stats are
  // read.
  entry.index.Update(m_frame.Recordings()[i], threshold);
  entry.threshold = threshold;
  entry.built = true;
  return entry.index;
}

wxString WaterViews::PanelText() {
  const RecordingSet& set = m_frame.Recordings();
  const int shown = set.Shown();
  if (shown < 0) return Tr("Keine Aufzeichnung gezeigt.");
  // The shown recording is the first column, followed by each compared one in overlay order.
  std::vector<int> columns{shown};
  for (const auto& o : m_overlays) columns.push_back(o->recording);
  mpWindow& plot = *m_frame.Plot().PlotWindow();
  // Without a span, each recording gets a whole-recording summary.
  if (!plot.HasSpan()) {
    std::vector<WaterColumn> summaries;
    for (int r : columns)
      summaries.push_back({RecordingName(set[static_cast<size_t>(r)]), &set[static_cast<size_t>(r)]});
    return SummaryTable(summaries);
  }
  std::vector<SpanColumn> spans;
  for (int r : columns) {
    const Storage& rec = set[static_cast<size_t>(r)];
    // Compared curves are drawn at time plus offset, so the plot's span is shifted back into the
    // recording's own time. With an offset of 3600 s, a span of 4000–5000 s reads 400–1400 s of
    // that recording.
    const double offset = OffsetOf(r);
    spans.push_back({{RecordingName(rec), &rec},
                     IndexOf(r).StatsBetween(rec, plot.GetSpanFrom() - offset, plot.GetSpanTo() - offset)});
  }
  return SpanTable(spans);
}

// --- comparing ---

void WaterViews::Compare(const std::vector<int>& recordings, Align align) {
  // Starts from no overlays, so each call replaces the previous comparison.
  m_overlays.clear();
  m_align = align;
  const RecordingSet& set = m_frame.Recordings();
  size_t colour = 0;
  for (int r : recordings) {
    // Indices outside the set, and the recording on show, are skipped.
    if (r < 0 || static_cast<size_t>(r) >= set.size() || r == set.Shown()) continue;
    auto o = std::make_unique<Overlay>();
    o->recording = r;
    // Colours cycle through the six in the table, so the seventh overlay repeats the first.
    o->colour = OVERLAY_COLOURS[colour++ % std::size(OVERLAY_COLOURS)];
    m_overlays.push_back(std::move(o));
  }
  if (m_menu) m_menu->Enable(ID_WATER_COMPARE_END, !m_overlays.empty());
  // The plot's layers are rebuilt and refitted so the new curves and bounds take effect.
  m_frame.Plot().RebuildLayers();
  m_frame.Plot().PlotWindow()->Fit();
  RefreshPanel();
}

// Ending keeps the chosen alignment for the next comparison.
void WaterViews::EndComparison() { Compare({}, m_align); }

std::vector<int> WaterViews::Compared() const {
  std::vector<int> out;
  for (const auto& o : m_overlays) out.push_back(o->recording);
  return out;
}

// Gives 0 for the recording on show and for any recording not compared.
double WaterViews::OffsetOf(int recording) const {
  for (const auto& o : m_overlays)
    if (o->recording == recording) return o->offset;
  return 0;
}

// The compared curves read the recordings' measured arrays in place (the filter's smoothed
// copies belong to the one on show and go with it); a clock alignment needs times of their
// own. Every change to the set's rows ends the comparison before anything draws.
void WaterViews::LoadOverlays() {
  const RecordingSet& set = m_frame.Recordings();
  const int shown = set.Shown();
  double shownDay = 0;
  // Clock alignment needs the shown recording's start of day. When that is unknown, every offset
  // stays 0.
  const bool clock = m_align == Align::CLOCK && shown >= 0 && StartOfDay(set[static_cast<size_t>(shown)], shownDay);
  const bool leftPressure = !m_frame.Plot().ShowsFlow() && !m_frame.Plot().ShowsVolume();
  for (auto& o : m_overlays) {
    const Storage& rec = set[static_cast<size_t>(o->recording)];
    double day = 0;
    o->offset = 0;
    // The other start's time of day relative to the shown one's, the nearer way round midnight.
    if (clock && StartOfDay(rec, day)) o->offset = std::remainder(day - shownDay, 86400.0);
    const std::vector<float>* time = &rec.GetTime();
    // Times are copied only when shifted. Otherwise the curve views the recording's own array, and
    // any earlier copy is emptied.
    if (o->offset != 0) {
      o->shiftedTime.resize(time->size());
      std::transform(time->begin(), time->end(), o->shiftedTime.begin(),
                     [&](float t) { return static_cast<float>(t + o->offset); });
      time = &o->shiftedTime;
    } else {
      o->shiftedTime.clear();
    }
    // The left curve follows the plot's left axis: flow, else volume, else pressure.
    const std::vector<float>& leftValues = m_frame.Plot().ShowsFlow()     ? rec.GetFlow()
                                           : m_frame.Plot().ShowsVolume() ? rec.GetVolume()
                                                                  : rec.GetPressure();
    o->left.ViewPoints(*time, leftValues);
    // The right curve is always pressure, dashed so it can be told apart from the left one.
    o->right.ViewPoints(*time, rec.GetPressure());
    o->left.SetPen(wxPen(o->colour, 2, leftPressure ? wxPENSTYLE_SOLID : wxPENSTYLE_SOLID));
    o->right.SetPen(wxPen(o->colour, 2, wxPENSTYLE_SHORT_DASH));
    o->left.SetContinuity(true);
    o->right.SetContinuity(true);
  }
}

void WaterViews::InsertFirstLayers() {
  // Overlays are loaded first, so the offsets and point counts used below are current.
  LoadOverlays();
  mpWindow& plot = *m_frame.Plot().PlotWindow();
  const RecordingSet& set = m_frame.Recordings();
  const bool anyView = m_frame.Plot().ShowsFlow() || m_frame.Plot().ShowsVolume() || m_frame.Plot().ShowsPressure();
  // The right axis carries pressure only when flow or volume is on the left and pressure is shown
  // too.
  const bool right = (m_frame.Plot().ShowsFlow() || m_frame.Plot().ShowsVolume()) && m_frame.Plot().ShowsPressure();
  std::vector<const mpLayer*> lefts, rights;
  std::vector<mpKeyBox::Entry> key;
  // Bounds and key entries are collected only while comparing, with some view on and a recording
  // on show.
  if (!m_overlays.empty() && anyView && set.Shown() >= 0) {
    const mpLayer* main = m_frame.Plot().ShowsFlow()     ? static_cast<mpLayer*>(m_frame.Plot().Layers().flow)
                          : m_frame.Plot().ShowsVolume() ? static_cast<mpLayer*>(m_frame.Plot().Layers().volume)
                                                 : static_cast<mpLayer*>(m_frame.Plot().Layers().pressure);
    lefts.push_back(main);
    // The shown recording heads the key, with its own curve's pen.
    key.push_back({RecordingName(set[static_cast<size_t>(set.Shown())]), main->GetPen()});
    if (right) rights.push_back(m_frame.Plot().Layers().pressureRight);
    for (auto& o : m_overlays) {
      // Empty curves take no part in the axis bounds.
      if (o->left.PointCount() > 0) lefts.push_back(&o->left);
      if (right && o->right.PointCount() > 0) rights.push_back(&o->right);
      wxString name = RecordingName(set[static_cast<size_t>(o->recording)]);
      if (o->offset != 0)
        name += wxString::FromUTF8(o->offset > 0 ? " (+" : " (−") + SpanDurationText(std::fabs(o->offset)) + ")";
      key.push_back({name, o->left.GetPen()});
    }
  }
  // Only while comparing: otherwise the layer table stays what it always was. The compared
  // curves go under everything, so the recording on show and its colour keys stay on top.
  m_leftBounds->SetLayers(lefts);
  // The left bounds layer goes in before the compared curves.
  if (!lefts.empty()) plot.InsertLayer(m_leftBounds.get());
  if (!key.empty())
    for (auto& o : m_overlays) {
      plot.InsertLayer(&o->left);
      if (right) plot.InsertLayer(&o->right);
    }
  // The right bounds are only set here; InsertLastLayers adds that layer if it then has bounds.
  m_rightBounds->SetLayers(rights);
  m_key->SetEntries(key);
}

void WaterViews::InsertLastLayers() {
  mpWindow& plot = *m_frame.Plot().PlotWindow();
  const bool anyView = m_frame.Plot().ShowsFlow() || m_frame.Plot().ShowsVolume() || m_frame.Plot().ShowsPressure();
  if (m_rightBounds->HasBounds()) plot.InsertLayer(m_rightBounds.get());
  // The key is inserted only while it has entries, and it has them only while comparing.
  if (!m_key->GetEntries().empty()) plot.InsertLayer(m_key.get());
  // The mark layer needs a view on and at least one labelled event.
  if (anyView && !m_marks->GetMarks().empty()) plot.InsertLayer(m_marks.get());
}

// --- following the set ---

void WaterViews::OnRecordingsChanged(unsigned changes) {
  using C = RecordingSet::Change;
  // A change of rows invalidates indices, so overlays, span indexes and the note mapping are all
  // rebuilt.
  if (changes & C::ROWS) {
    // The compared recordings' arrays may have gone; the indices mean other recordings now.
    if (!m_overlays.empty()) {
      m_overlays.clear();
      if (m_menu) m_menu->Enable(ID_WATER_COMPARE_END, false);
      m_frame.Plot().RebuildLayers();
    }
    // The cached indexes are keyed by index, so they are dropped and IndexOf rebuilds them on
    // demand.
    m_indexes.clear();
    RemapNotes();
  }
  if (changes & C::SAMPLES) {
    // A live recording grows in place and may move: a compared one would read freed memory.
    const int live = static_cast<int>(m_frame.Recordings().size()) - 1;
    const auto compared = Compared();
    if (std::find(compared.begin(), compared.end(), live) != compared.end()) EndComparison();
  }
  if (changes & C::SHOWN) {
    // The recording now on show is drawn as itself, not compared with itself.
    const int shown = m_frame.Recordings().Shown();
    auto compared = Compared();
    if (std::find(compared.begin(), compared.end(), shown) != compared.end()) {
      compared.erase(std::remove(compared.begin(), compared.end(), shown), compared.end());
      Compare(compared, m_align);
    } else if (!m_overlays.empty()) {
      m_frame.Plot().RebuildLayers();  // the offsets follow the new recording's start
    }
    // A span belongs to the previous recording's time axis, so it is cleared.
    m_frame.Plot().PlotWindow()->ClearSpan();
  }
  if (changes & (C::ROWS | C::SHOWN | C::SAMPLES)) RefreshEventMarks();
  if (changes & (C::ROWS | C::SHOWN)) {
    // Hidden dialogs are not reloaded here; OpenDialog reloads them when they are shown.
    for (wxDialog* d : m_dialogs)
      if (auto* w = dynamic_cast<WaterDialog*>(d); w && w->IsShown()) w->Reload();
  }
  // Only samples came (a live tick): a summary that costs more than a small part of the
  // tick waits until it has been a while; a span's figures come from the index, cheaply.
  const auto now = std::chrono::steady_clock::now();
  // A live tick with no span is skipped when the last refresh took 5 ms and ran 3 s ago. The same
  // tick refreshes 11 s after, or when the last refresh cost only 1 ms.
  if (changes == C::SAMPLES && !m_frame.Plot().PlotWindow()->HasSpan() && m_panelCost > std::chrono::milliseconds(2) &&
      now - m_panelRefreshed < std::chrono::seconds(10))
    return;
  RefreshPanel();
  m_panelRefreshed = std::chrono::steady_clock::now();
  // The cost covers only RefreshPanel, which returns at once while the panel is hidden.
  m_panelCost = m_panelRefreshed - now;
}

void WaterViews::RemapNotes() {
  const RecordingSet& set = m_frame.Recordings();
  std::vector<const float*> now;
  // A recording's identity is the address of its flow data; an empty flow has none.
  for (size_t i = 0; i < set.size(); ++i) now.push_back(set[i].GetFlow().empty() ? nullptr : set[i].GetFlow().data());
  std::vector<water::EventNote> kept;
  for (water::EventNote n : m_notes.events) {
    const size_t old = static_cast<size_t>(n.recording);
    const float* id = old < m_identities.size() ? m_identities[old] : nullptr;
    // A note is dropped when its old recording had no identity or that array is no longer in the
    // set.
    const auto at = id ? std::find(now.begin(), now.end(), id) : now.end();
    if (at == now.end()) continue;
    // Otherwise the note moves to the index where that array now sits.
    n.recording = static_cast<int>(at - now.begin());
    kept.push_back(n);
  }
  m_notes.events = kept;
  // The current addresses become the baseline for the next remap.
  m_identities = now;
}

// --- notes ---

void WaterViews::SetNotes(water::WaterNotes notes) {
  m_notes = std::move(notes);
  // Loaded notes refer to the set as it is now, so identities are taken fresh instead of remapped.
  m_identities.clear();
  const RecordingSet& set = m_frame.Recordings();
  for (size_t i = 0; i < set.size(); ++i)
    m_identities.push_back(set[i].GetFlow().empty() ? nullptr : set[i].GetFlow().data());
  // Indexes are dropped so they rebuild under the new settings.
  m_indexes.clear();
  RefreshEventMarks();
  for (wxDialog* d : m_dialogs)
    if (auto* w = dynamic_cast<WaterDialog*>(d); w && w->IsShown()) w->Reload();
  RefreshPanel();
}

// Changes count as unsaved only while there are recordings to go with them.
bool WaterViews::HasUnsavedNotes() const { return m_notesChanged && !m_frame.Recordings().empty(); }

void WaterViews::MarkNotesSaved() {
  if (!m_notesChanged) return;
  m_notesChanged = false;
  m_frame.UpdateTitle();
}

void WaterViews::NotesChanged() {
  m_notesChanged = true;
  m_frame.UpdateTitle();
}

WorkFileExtension WaterViews::Extension() const { return water::ToWorkFileExtension(m_notes); }

void WaterViews::RestoreFrom(const WorkFileExtension& entries) {
  // The set's recording count is passed along with the entries, and the restored notes then count
  // as saved.
  SetNotes(water::FromWorkFileExtension(entries, static_cast<int>(m_frame.Recordings().size())));
  MarkNotesSaved();
}

std::vector<water::FlowEvent> WaterViews::ShownEvents() const {
  const int shown = m_frame.Recordings().Shown();
  if (shown < 0) return {};
  // Events are found afresh from the recording and the current settings on each call, then given
  // the notes stored for the shown index.
  std::vector<water::FlowEvent> events =
      water::FindEvents(m_frame.Recordings()[static_cast<size_t>(shown)], m_notes.settings.events);
  water::AttachNotes(events, m_notes.events, shown);
  return events;
}

void WaterViews::SetEventNote(const water::FlowEvent& event, const std::string& label, const std::string& note) {
  const int shown = m_frame.Recordings().Shown();
  if (shown < 0) return;
  // A size mismatch means the identities are stale, so the notes are remapped before the new one
  // is stored under the shown index.
  if (m_identities.size() != m_frame.Recordings().size()) RemapNotes();
  water::SetEventNote(m_notes.events, shown, event, label, note);
  NotesChanged();
  RefreshEventMarks();
}

void WaterViews::SetAnalysisSettings(const water::AnalysisSettings& settings) {
  // An unchanged copy, as Apply sends when no field was edited, marks nothing unsaved.
  if (settings == m_notes.settings) return;
  m_notes.settings = settings;
  NotesChanged();
  RefreshEventMarks();
  RefreshPanel();
}

void WaterViews::RefreshEventMarks() {
  std::vector<mpSpanMarks::Mark> marks;
  const int shown = m_frame.Recordings().Shown();
  // Without a note on the recording shown there is nothing to mark, and no events need
  // finding (a live tick comes here).
  const bool noted = std::any_of(m_notes.events.begin(), m_notes.events.end(),
                                 [shown](const water::EventNote& n) { return n.recording == shown; });
  // Only labelled events are marked: every run of flow would cover the plot with brackets.
  if (noted)
    for (const water::FlowEvent& e : ShownEvents())
      if (!e.label.empty()) marks.push_back({e.start, e.end, wxString::FromUTF8(e.label)});
  // The plot includes the mark layer only when marks exist. Going between none and some needs a
  // rebuild; otherwise a repaint shows the new marks.
  const bool had = !m_marks->GetMarks().empty();
  m_marks->SetMarks(marks);
  if (had != !marks.empty())
    m_frame.Plot().RebuildLayers();  // the layer comes or goes
  else if (had)
    m_frame.Plot().PlotWindow()->Refresh(false);
}
