// The window follows the recording set from here: whatever changed the set, the list, the
// plot, the readouts, the buttons and the title are brought in line in one place.
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "app/analysis/WaterViews.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/wxVellButton.h"
#include "i18n/Tr.h"

void MainFrame::OnRecordingsChanged(unsigned changes) {
  using C = RecordingSet::Change;
  if (changes & (C::ROWS | C::TEXTS | C::SHOWN | C::LIVE)) UpdateCommandState();
  if (changes & (C::ROWS | C::SAVED)) UpdateTitle();
  m_water->OnRecordingsChanged(changes);
}

void MainFrame::UpdateCommandState() {
  const bool shown = m_recordings.Shown() >= 0, live = m_recordings.IsLive();
  // While live reading runs, its recording must stay the last one: no other set replaces it.
  m_openButton->Enable(!live);
  if (wxMenuBar* bar = GetMenuBar()) {
    for (int id : {ID_EXPORT_CSV, ID_PRINT_REPORT, ID_SAVE_REPORT, ID_SAVE_CLASSIC}) bar->Enable(id, shown);
    bar->Enable(wxID_UNDO, m_recordings.CanUndo() && !live);
    bar->Enable(ID_OPEN, !live);
  }
}

void MainFrame::UpdateTitle() {
  const wxString path = WorkFilePath();
  wxString title = path.empty() ? m_baseTitle : wxFileName(path).GetFullName();
  // Recordings no work file holds are marked, as desktop programs mark unsaved documents.
  if (m_recordings.HasUnsavedRecordings() || m_water->HasUnsavedNotes()) title += " *";
  if (GetTitle() != title) SetTitle(title);
}

bool MainFrame::ConfirmDropRecordings() {
  if (!m_recordings.HasUnsavedRecordings() && !m_water->HasUnsavedNotes()) return true;
  const int answer = wxMessageBox(Tr("Die Messwerte sind noch nicht gespeichert.\nMöchten Sie sie vorher speichern?"),
                                  Tr("Nicht gespeicherte Messwerte"), wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
  if (answer == wxYES) return OnSaveWorkFile();  // a cancelled or failed save replaces nothing
  if (answer == wxNO) m_device->DropKeptJournals();         // let go by the user: nothing to offer back
  return answer == wxNO;
}
