// The recording list: one row per record of the set, and the commands on the chosen row.
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/font.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/toplevel.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <vector>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "app/CommandIds.h"
#include "app/recordings/RecordingListView.h"
#include "device/LoggerInfo.h"
#include "exchange/WorkFile.h"
#include "i18n/DateText.h"
#include "i18n/Tr.h"
#include "recordings/RecordingListText.h"
#include "recordings/RecordingSet.h"

namespace {

wxString FromModel(const std::string& s) { return wxString::FromUTF8(s); }
std::string ToModel(const wxString& s) { return std::string(s.utf8_str()); }

// The five cells of a row, in column order.
std::vector<wxString> RowTexts(const Storage& rec) {
  return {FromModel(ShownTitle(rec.GetTitle())), FromModel(ListDateText(rec.GetDateTime())),
          FromModel(ListTimeText(rec.GetDateTime())), FromModel(DurationText(rec)), FromModel(VolumeText(rec))};
}

// Scrolls the list just far enough to show the row. On GTK neither wx's EnsureVisible nor
// GTK's scroll_to_cell alone did it: GTK's scroll waits for a layout pass that does not come
// once the list has scrolled, and wx repeats the scroll at idle time for a row perhaps gone
// by then. So a laid-out row is scrolled to here, and GTK is asked as well for a row it has
// not laid out yet (a bogus area then leaves the position as it is).
void ScrollIntoView(wxDataViewListCtrl* list, int row) {
#ifdef __WXGTK__
  GtkTreeView* tree = GTK_TREE_VIEW(list->GtkGetTreeView());
  GtkAdjustment* scroll = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(tree));
  GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
  GdkRectangle area{};
  gtk_tree_view_get_background_area(tree, path, nullptr, &area);
  int top = 0;
  gtk_tree_view_convert_bin_window_to_tree_coords(tree, 0, area.y, nullptr, &top);
  const double value = gtk_adjustment_get_value(scroll), page = gtk_adjustment_get_page_size(scroll);
  if (area.height > 0 && top < value)
    gtk_adjustment_set_value(scroll, top);
  else if (area.height > 0 && top + area.height > value + page)
    gtk_adjustment_set_value(scroll, top + area.height - page);
  gtk_tree_view_scroll_to_cell(tree, path, nullptr, FALSE, 0, 0);
  gtk_tree_path_free(path);
#else
  list->EnsureVisible(list->RowToItem(row));
#endif
}

}  // namespace

RecordingListView::RecordingListView(wxWindow* parent, RecordingSet& recordings, std::function<void(int)> choosing)
    : m_recordings(recordings),
      m_choosing(std::move(choosing)),
      m_follower(recordings, [this](unsigned changes) { Follow(changes); }) {
  // A native list (a tree view on GTK), so screen readers read its rows and cells; one row
  // highlighted: the recording on show.
  m_list = new wxDataViewListCtrl(parent, ID_RECORDING_LIST, wxDefaultPosition, wxDefaultSize, wxDV_SINGLE);
  SetUpColumns();
  m_removeButton = new wxButton(parent, ID_REMOVE_RECORDING, Tr("Löschen"));
  m_removeButton->SetToolTip(Tr("Remove data record from work"));
  m_titleButton = new wxButton(parent, ID_CHANGE_TITLE, Tr("Namen ändern"));
  m_titleButton->SetToolTip(Tr("Add or change data record title"));
  m_infoButton = new wxButton(parent, ID_EDIT_INFO, Tr("Extra-Informationen"));
  m_infoButton->SetToolTip(Tr("Add additional info graph"));
  // The buttons wrap onto a second line when the column is narrow, rather than being cut off.
  m_buttonRow = new wxWrapSizer(wxHORIZONTAL);
  for (wxButton* b : {m_removeButton, m_titleButton, m_infoButton}) m_buttonRow->Add(b, 0, wxALL, 2);
  // The list gives way on a small screen (it scrolls).
  m_list->SetMinSize(wxSize(200, 80));
  Follow(0);  // the buttons as the set allows them
}

void RecordingListView::SetUpColumns() {
  m_list->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS).Bold()));
  // Chosen once from the unit known at start-up.
  const wxString headings[] = {Tr("Titel"), Tr("Datum"), Tr("Zeit"), Tr("Dauer"),
                               Tr(VolumeColumnHeading(g_flowUnitLitres))};
  // On a desktop with a language the date and time columns hold its forms whole ("12/31/2026",
  // "11:59:59 PM"); the texts as written keep the columns as they always were.
  const auto fit = [&](const std::string& text) {
    if (!i18n::CurrentDateStyle().Active()) return 80;
    return std::max(80, m_list->GetTextExtent(FromModel(text)).x + 16);
  };
  const int widths[] = {80, fit(ListDateText("31/12/2026 23:59:59")), fit(ListTimeText("31/12/2026 23:59:59")), 80,
                        150};
  for (int c = 0; c < 5; ++c)
    m_list->AppendTextColumn(headings[c], wxDATAVIEW_CELL_INERT, widths[c], wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
}

void RecordingListView::Follow(unsigned changes) {
  using C = RecordingSet::Change;
  if (changes & (C::ROWS | C::TEXTS | C::SAMPLES | C::LIVE))
    Refresh();  // also highlights the row on show
  else if (changes & C::SHOWN)
    SyncSelection();
  const bool shown = m_recordings.Shown() >= 0;
  // While live reading runs, its recording must stay the last one: no removing then.
  m_removeButton->Enable(shown && !m_recordings.IsLive());
  m_titleButton->Enable(shown);
  m_infoButton->Enable(shown);
}

void RecordingListView::Refresh() {
  m_syncing = true;  // changing rows raises no selection the user made
  const unsigned rows = static_cast<unsigned>(m_recordings.size());
  if (static_cast<unsigned>(m_list->GetItemCount()) == rows) {
    // Same rows (a live tick, a new title): only changed cells are written, so the rows a
    // screen reader is on and the keyboard cursor stay where they are. The row is reported
    // changed as a whole: wx's per-cell notice only repaints, and the accessibility bus kept
    // the old text.
    for (unsigned r = 0; r < rows; ++r) {
      const std::vector<wxString> texts = RowTexts(m_recordings[r]);
      bool changed = false;
      for (unsigned c = 0; c < texts.size(); ++c)
        if (m_list->GetTextValue(r, c) != texts[c]) {
          m_list->GetStore()->SetValueByRow(wxVariant(texts[c]), r, c);
          changed = true;
        }
      if (changed) m_list->GetStore()->RowChanged(r);
    }
  } else {
    m_list->DeleteAllItems();
    for (unsigned r = 0; r < rows; ++r) {
      wxVector<wxVariant> values;
      for (const wxString& text : RowTexts(m_recordings[r])) values.push_back(wxVariant(text));
      m_list->AppendItem(values);
    }
  }
  m_syncing = false;
  SyncSelection();
}

void RecordingListView::SyncSelection() {
  const int shown = m_recordings.Shown();
  m_syncing = true;
  if (shown >= 0 && shown < m_list->GetItemCount()) {
    const wxDataViewItem item = m_list->RowToItem(shown);
    // Single selection: selecting the row replaces any other highlight and moves the keyboard
    // cursor there too.
    m_list->Select(item);
    ScrollIntoView(m_list, shown);
  } else {
    m_list->UnselectAll();
  }
  m_syncing = false;
}

void RecordingListView::OnSelectionChanged() {
  if (m_syncing) return;
  const int i = m_list->GetSelectedRow();
  if (i == wxNOT_FOUND) {
    OnDeselected();
    return;
  }
  if (i >= static_cast<int>(m_recordings.size())) return;
  if (i != m_recordings.Shown()) {
    if (m_choosing) m_choosing(i);
    m_recordings.Show(i);
  }
}

// The list never shows a row highlighted other than the one on show: a click beside the rows
// that takes the highlight away gives it back.
void RecordingListView::OnDeselected() {
  m_list->CallAfter([this] { SyncSelection(); });
}

bool RecordingListView::AskText(const wxString& caption, const wxString& current, bool title, wxString& entered) {
  wxWindow* window = wxGetTopLevelParent(m_list);
  wxString value = current;
  for (;;) {
    wxTextEntryDialog dialog(window, current, caption, value, wxOK | wxCANCEL | wxCENTRE);
    if (dialog.ShowModal() != wxID_OK) return false;
    value = dialog.GetValue();
    if (WorkFileTextFits(ToModel(value), title)) {
      entered = value;
      return true;
    }
    // A work file could not hold it: say so and let the user shorten what was typed.
    const wxString what = title ? Tr("Der Titel") : Tr("Die Information");
    wxMessageBox(
        wxString::Format(Tr("%s ist zu lang für eine Arbeitsdatei (höchstens %d Zeichen). Bitte kürzen Sie den Text."),
                         what, static_cast<int>(WORK_FILE_MAX_TEXT)),
        Tr("Message"), wxOK | wxICON_INFORMATION, window);
  }
}

void RecordingListView::ChangeTitle() {
  const int i = m_recordings.Shown();
  if (i < 0) return;
  wxString entered;
  if (AskText(Tr("Titel ändern"), FromModel(m_recordings[static_cast<size_t>(i)].GetTitle()), true, entered))
    // The work file cannot hold an empty title.
    m_recordings.SetTitle(i, entered.empty() ? std::string("-") : ToModel(entered));
  m_list->SetFocus();
  SyncSelection();
}

void RecordingListView::EditInfo() {
  const int i = m_recordings.Shown();
  if (i < 0) return;
  wxString entered;
  if (AskText(Tr("Weitere Informationen .."), FromModel(m_recordings[static_cast<size_t>(i)].GetInfo()), false,
              entered))
    m_recordings.SetInfo(i, entered.empty() ? m_recordings[static_cast<size_t>(i)].GetInfo() : ToModel(entered));
  m_list->SetFocus();
  SyncSelection();
}

void RecordingListView::RemoveShown() {
  if (m_recordings.IsLive()) return;  // the live recording stays last; its rows do not move under it
  m_recordings.Remove(m_recordings.Shown());
  m_list->SetFocus();
}

// Takes back the last removal or title or information change ("Rückgängig", Ctrl+Z).
void RecordingListView::Undo() {
  if (m_recordings.IsLive()) return;  // rows do not move under the live recording
  if (m_recordings.Undo()) m_list->SetFocus();
}
