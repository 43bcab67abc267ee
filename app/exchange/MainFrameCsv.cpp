// Export of the focused row's recording as a CSV file for a spreadsheet.
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "app/FileDialog.h"
#include "app/MainFrame.h"
#include "app/StatusConfirmation.h"
#include "exchange/CsvExport.h"
#include "app/exchange/DialogPath.h"
#include "exchange/SpreadsheetExport.h"
#include "i18n/Tr.h"
#include "plot/mpWindow.h"

namespace {

// The span of data x the plot shows between its axes.
void VisibleSpan(const mpWindow& plot, double& from, double& to) {
  const plotcore::ClipBox area = plot.GetPlotArea();
  from = plot.GetCentreX() + area.left / plot.GetPxPerUnitX();
  to = plot.GetCentreX() + area.right / plot.GetPxPerUnitX();
}

// Every recording, or the span the plot shows of the one shown, as a table for a spreadsheet
// in the desktop's conventions.
void ExportSpreadsheet(MainFrame* frame, const RecordingSet& recordings, const mpWindow& plot,
                       const std::string& path, bool visibleOnly, const wxString& name) {
  std::vector<SpreadsheetPart> parts;
  if (visibleOnly) {
    const Storage& rec = recordings[static_cast<size_t>(recordings.Shown())];
    SpreadsheetPart part{&rec, rec.IsFiltered()};
    VisibleSpan(plot, part.fromS, part.toS);
    parts.push_back(part);
  } else {
    for (size_t i = 0; i < recordings.size(); ++i) parts.push_back({&recordings[i], recordings[i].IsFiltered()});
  }
  const FileWriteResult result = WriteSpreadsheetFile(path, parts, SpreadsheetStyleForLocale());
  if (!result.ok) wxMessageBox(wxString::FromUTF8(result.message), "Message", wxOK | wxCENTRE, nullptr);
  else
    ConfirmInStatusLine(frame, wxString::Format(Tr("Exportiert: %s"), name));
}

}  // namespace

void MainFrame::OnExportCsv(wxCommandEvent&) {
  const int shown = m_recordings.Shown();
  if (shown < 0) return;
  const Storage& rec = m_recordings[static_cast<size_t>(shown)];
  const wxString caption = Tr("Exportieren nach Excel");
  // The file type chooses the kind of export: the CSV file of this recording, or a table for
  // a spreadsheet of every recording or of the span the plot shows.
  int kind = 0;
  const wxString chosen =
      ChooseFile(this, SettingsDirectory(), caption, wxString::FromUTF8(CsvDefaultFileName(rec.GetDateTime())),
                 Tr("Exceldateien (*.csv)|*.csv") + "|" + Tr("Tabellenkalkulation, alle Aufnahmen (*.csv)|*.csv") +
                     "|" + Tr("Tabellenkalkulation, sichtbarer Ausschnitt (*.csv)|*.csv"),
                 wxFD_SAVE | wxFD_OVERWRITE_PROMPT, &kind);
  if (chosen.empty()) return;
  const wxString path = chosen.Contains(".csv") ? chosen : chosen + ".csv";
  // The dialog asked about the name as typed; the added extension may hit another file.
  if (!MayReplaceAddedName(this, chosen, path, caption)) return;
  const std::string bytes = DialogPathBytes(path);
  if (kind == 1 || kind == 2) {
    ExportSpreadsheet(this, m_recordings, *m_plotPanel->PlotWindow(), bytes, kind == 2, wxFileName(path).GetFullName());
    return;
  }
  // Windows-1252 has no room for them: the user decides before they become '?'.
  if (const std::string lost = CsvUnencodableCharacters(bytes, rec); !lost.empty()) {
    const wxString question =
        wxString::Format(Tr("Diese Zeichen kann eine CSV-Datei (Windows-1252) nicht aufnehmen, sie werden als "
                            "„?“ geschrieben: %s\n\nTrotzdem exportieren?"),
                         wxString::FromUTF8(lost));
    if (wxMessageBox(question, caption, wxYES_NO | wxICON_QUESTION, this) != wxYES) return;
  }
  const FileWriteResult result = WriteCsvFile(bytes, rec);
  if (!result.ok) wxMessageBox(wxString::FromUTF8(result.message), Tr("Message"), wxOK | wxCENTRE, nullptr);
  else
    ConfirmInStatusLine(this, wxString::Format(Tr("Exportiert: %s"), wxFileName(path).GetFullName()));
}
