// Opening and saving the work file (.kdl) that holds the whole recording set.
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "app/FileDialog.h"
#include "app/MainFrame.h"
#include "app/analysis/WaterViews.h"
#include "app/StatusConfirmation.h"
#include "device/LoggerInfo.h"
#include "app/exchange/DialogPath.h"
#include "exchange/WorkFile.h"
#include "i18n/Tr.h"

void MainFrame::OnOpenWorkFile(wxCommandEvent&) {
  // Live reading appends to the last record; the set is not replaced under it.
  if (IsLive() || !ConfirmDropRecordings()) return;
  const wxString path = ChooseFile(this, SettingsDirectory(), Tr("KDL VRX-Vorgang öffnen"), wxEmptyString,
                                   Tr("KDL Dateien (*.kdl)|*.kdl"), wxFD_OPEN);
  if (path.empty()) return;
  ReadWorkFile(path);
}

// A file that cannot be read is refused as a whole: the set on screen stays as it was.
bool MainFrame::ReadWorkFile(const wxString& path) {
  WorkFileReadResult result = LoadWorkFile(DialogPathBytes(path));
  if (!result.ok) {
    wxLogError("%s", wxString::FromUTF8(result.message));
    return false;
  }
  // The units of the last recording become the ones the window labels with.
  if (!result.recordings.empty())
    RememberUnits(result.recordings.back().GetFlowUnitLitres(), result.recordings.back().GetPressureUnit());
  if (!m_recordings.Replace(std::move(result.recordings), std::string(path.utf8_str()), true)) return false;
  m_water->RestoreFrom(result.extension);  // the labels and settings the file keeps, else none
  RememberRecentFile(path);
  return true;
}

void MainFrame::OnSaveWorkFile(wxCommandEvent&) { OnSaveWorkFile(); }

bool MainFrame::OnSaveWorkFile() {
  if (m_recordings.WorkFilePath().empty()) return OnSaveWorkFileAs();
  return WriteWorkFile(WorkFilePath());
}

void MainFrame::OnSaveWorkFileAs(wxCommandEvent&) { OnSaveWorkFileAs(); }

// The work file to write, asked for under `caption`; empty when the user cancelled.
wxString MainFrame::ChooseWorkFileToWrite(const wxString& caption) {
  const wxString chosen = ChooseFile(this, SettingsDirectory(), caption, wxEmptyString, Tr("VRX Dateien|*.kdl"),
                                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (chosen.empty()) return wxEmptyString;
  const wxString path = chosen.Contains(".kdl") ? chosen : chosen + ".kdl";
  // The dialog asked about the name as typed; the added extension may hit another file.
  return MayReplaceAddedName(this, chosen, path, caption) ? path : wxString();
}

bool MainFrame::OnSaveWorkFileAs() {
  const wxString path = ChooseWorkFileToWrite(Tr("Vorgang abspeichern"));
  // A failed write leaves the set with the file it last went to.
  return !path.empty() && WriteWorkFile(path);
}

void MainFrame::OnSaveClassicCopy(wxCommandEvent&) {
  const wxString path = ChooseWorkFileToWrite(Tr("Kopie im klassischen Format speichern"));
  if (path.empty()) return;
  const FileWriteResult result = ::WriteWorkFile(DialogPathBytes(path), m_recordings.Records());
  if (!result.ok) {
    wxLogError("%s", wxString::FromUTF8(result.message));
    return;
  }
  ConfirmInStatusLine(this, wxString::Format(Tr("Kopie gespeichert: %s"), wxFileName(path).GetFullName()));
}

bool MainFrame::WriteWorkFile(const wxString& path) {
  const FileWriteResult result = ::WriteWorkFile(DialogPathBytes(path), m_recordings.Records(), m_water->Extension());
  if (!result.ok) {
    wxLogError("%s", wxString::FromUTF8(result.message));
    return false;
  }
  m_recordings.MarkSaved(std::string(path.utf8_str()));
  m_device->DropKeptJournals();  // their recordings are in the file now
  m_water->MarkNotesSaved();
  RememberRecentFile(path);
  ConfirmInStatusLine(this, wxString::Format(Tr("Gespeichert: %s"), wxFileName(path).GetFullName()));
  return true;
}
