/*
 * Shows a file dialog that opens in a start folder that StartFolder picks from the remembered last
 * folder, the documents folder and the home folder, then records the folder of the path chosen
 * there. MayReplaceAddedName asks before an existing file at a path other than the chosen one is
 * overwritten.
 */
#include "app/FileDialog.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "app/exchange/DialogPath.h"
#include "exchange/LastFolder.h"
#include "i18n/Tr.h"

wxString ChooseFile(wxWindow* parent, const wxString& settingsDirectory, const wxString& message,
                    const wxString& defaultName, const wxString& wildcard, long style, int* filterIndex,
                    const wxString& name) {
  // The settings directory is spelled as the settings file's own code spells it.
  const std::string settings(settingsDirectory.utf8_str());
  const std::string start =
      StartFolder(LoadLastFolder(settings), DialogPathBytes(wxStandardPaths::Get().GetDocumentsDir()),
                  DialogPathBytes(wxGetHomeDir()));
  wxFileDialog dialog(parent, message, DialogPathFromBytes(start), defaultName, wildcard, style, wxDefaultPosition,
                      wxDefaultSize, name);
  // A cancelled dialog returns an empty string and leaves both filterIndex and the remembered
  // folder untouched.
  if (dialog.ShowModal() != wxID_OK) return wxEmptyString;
  const wxString path = dialog.GetPath();
  if (filterIndex) *filterIndex = dialog.GetFilterIndex();
  SaveLastFolder(settings, DialogPathBytes(wxFileName(path).GetPath()));
  return path;
}

bool MayReplaceAddedName(wxWindow* parent, const wxString& chosen, const wxString& path, const wxString& caption) {
  // No question is asked when path is exactly the chosen name or nothing exists there; otherwise
  // No is the default answer, so pressing Enter keeps the existing file.
  if (path == chosen || !wxFileName::Exists(path)) return true;
  const int answer = wxMessageBox(
      wxString::Format(Tr("%s existiert bereits.\nMöchten Sie die Datei ersetzen?"), wxFileName(path).GetFullName()),
      caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent);
  return answer == wxYES;
}
