// What a desktop program is expected to do beyond its own commands: the About box, the recent
// work files, opening a file named on the command line or dropped on the window.
#include <wx/aboutdlg.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/dnd.h>
#include <wx/fileconf.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/dataview.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <system_error>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Manual.h"
#include "app/exchange/DialogPath.h"
#include "exchange/LastFolder.h"
#include "exchange/SafeFile.h"
#include "i18n/Tr.h"
#include "plot/Plot.h"

namespace {

// A .kdl file dropped on the window is opened as if chosen in the open dialog. The opening
// waits until the drop has finished: questions must not be asked inside the drag.
class WorkFileDropTarget : public wxFileDropTarget {
 public:
  explicit WorkFileDropTarget(MainFrame* frame) : m_frame(frame) {}
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
    for (const wxString& f : files)
      if (f.Lower().EndsWith(".kdl")) {
        const wxString path = f;
        m_frame->CallAfter([frame = m_frame, path] { frame->OpenWorkFileFrom(path); });
        return true;
      }
    return false;
  }

 private:
  MainFrame* m_frame;
};

}  // namespace

void MainFrame::InstallDropTargets() {
  // GTK gives each widget its own drop site; these three cover the window.
  for (wxWindow* w : {static_cast<wxWindow*>(m_panel), static_cast<wxWindow*>(m_plotPanel->PlotWindow()),
                      static_cast<wxWindow*>(m_list->ListCtrl())})
    w->SetDropTarget(new WorkFileDropTarget(this));
}

bool MainFrame::OpenWorkFileFrom(const wxString& path) {
  if (IsLive()) {
    wxMessageBox(Tr("Während der Live-Aufzeichnung kann keine Arbeitsdatei geöffnet werden."), Tr("Message"),
                 wxOK | wxICON_INFORMATION, this);
    return false;
  }
  if (!ConfirmDropRecordings()) return false;
  return ReadWorkFile(path);
}

void MainFrame::OnRecentFile(wxCommandEvent& event) {
  const size_t index = static_cast<size_t>(event.GetId() - wxID_FILE1);
  if (!m_recentFiles || index >= m_recentFiles->GetCount()) return;
  const wxString path = m_recentFiles->GetHistoryFile(index);
  if (!wxFileName::FileExists(path)) {
    m_recentFiles->RemoveFileFromHistory(index);
    SaveRecentFiles();
    wxLogError("%s", wxString::Format(Tr("Die Datei %s gibt es nicht mehr."), path));
    return;
  }
  OpenWorkFileFrom(path);
}

void MainFrame::OnAbout(wxCommandEvent&) {
  wxAboutDialogInfo info;
  info.SetName("vrx");
  info.SetVersion(wxString::Format("%.1f", PROGRAM_VERSION));
  info.SetDescription(
      Tr("Begleitprogramm zum Corvane Durchfluss- und Drucklogger: Aufzeichnungen laden, live messen, "
         "darstellen und speichern."));
  info.SetCopyright(Tr("(C) 2026 the vrx developers"));
  info.SetLicence(Tr("vrx is free software, distributed under the GNU General Public License, version 3 or later."));
  // The toolkit's own about box, parented to the window (GTK's native one would float free).
  wxGenericAboutBox(info, this);
}

void MainFrame::OnManual(wxCommandEvent&) {
  // TRANSLATORS: the language code of the manual page that goes with this catalogue
  // (docs/manual/index.<code>.html); a language without a manual page gets the English one.
  const wxString language = TrC("manual language", "de");
  const wxString exeDir = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
  const std::string page = FindManual(std::string(exeDir.utf8_str()), std::string(language.utf8_str()));
  if (page.empty()) {
    wxLogError(Tr("Das Handbuch ist nicht installiert (gesucht in %s)."), exeDir);
    return;
  }
  const wxString url = wxFileName::FileNameToURL(wxFileName(wxString::FromUTF8(page)));
  const bool opened = m_openUrl ? m_openUrl(url) : wxLaunchDefaultBrowser(url);
  if (!opened) wxLogError(Tr("Das Handbuch konnte nicht geöffnet werden: %s"), wxString::FromUTF8(page));
}

wxString MainFrame::RecentFilesPath() const {
  return wxFileName(m_settingsDirectory, "recent-files.ini").GetFullPath();
}

void MainFrame::LoadRecentFiles() {
  // Read by us, not by the config class: a pipe or a device in the file's place must not
  // keep the window from coming up. A few paths are all it holds.
  std::string text;
  if (!ReadSmallRegularFile(std::string(RecentFilesPath().fn_str()), 64 * 1024, text)) return;
  wxMemoryInputStream in(text.data(), text.size());
  wxFileConfig config(in, wxConvUTF8);
  m_recentFiles->Load(config);
  // Files removed since the last run are not offered.
  for (size_t i = m_recentFiles->GetCount(); i-- > 0;)
    if (!wxFileName::FileExists(m_recentFiles->GetHistoryFile(i))) m_recentFiles->RemoveFileFromHistory(i);
}

void MainFrame::RemoveInterruptedSavesInTheBackground() {
  // The settings folder spelled as the settings file's own code spells it.
  const std::string settings(m_settingsDirectory.utf8_str());
  std::vector<std::string> folders{settings, LoadLastFolder(settings)};
  for (size_t i = 0; m_recentFiles && i < m_recentFiles->GetCount(); ++i)
    folders.push_back(FolderOf(DialogPathBytes(m_recentFiles->GetHistoryFile(i))));
  try {
    m_interruptedSavesRemoved =
        std::async(std::launch::async, [folders = std::move(folders)] { return RemoveInterruptedSaves(folders); });
  } catch (const std::system_error&) {
    // No thread to be had: the next save in each folder cleans up there.
  }
}

void MainFrame::SaveRecentFiles() const {
  if (!m_recentFiles || !wxFileName::DirExists(m_settingsDirectory)) return;
  wxFileConfig config(wxEmptyString, wxEmptyString, RecentFilesPath(), wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
  config.DeleteAll();  // DeleteAll removes the file; Save and Flush write it anew
  m_recentFiles->Save(config);
  config.Flush();
}

void MainFrame::RememberRecentFile(const wxString& path) {
  if (!m_recentFiles) return;
  m_recentFiles->AddFileToHistory(path);
  SaveRecentFiles();
}
