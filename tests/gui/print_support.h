// What the print tests share: printing to a PostScript file (the toolkit's own printer, whose
// dialog a test can answer) and answering GTK's print dialog.
#pragma once

#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/testing.h>

#include <string>

namespace printtest {

// A4 into `file`, every page.
inline wxPrintDialogData PostScriptFile(const std::string& file) {
  wxPrintData data;
  data.SetPaperId(wxPAPER_A4);
  data.SetPrintMode(wxPRINT_MODE_FILE);
  data.SetFilename(wxString::FromUTF8(file));
  wxPrintDialogData dialogData(data);
  dialogData.SetFromPage(1);
  dialogData.SetToPage(9999);
  return dialogData;
}

inline size_t PostScriptPages(const std::string& ps) {
  size_t pages = 0;
  for (size_t at = ps.find("%%Page:"); at != std::string::npos; at = ps.find("%%Page:", at + 1)) ++pages;
  return pages;
}

// Answers GTK's print dialog with `id`, noting the paper it was opened with.
struct PrintDialogAnswer : wxExpectModalBase<wxGtkPrintDialog, PrintDialogAnswer> {
  PrintDialogAnswer(int id, wxPaperSize* paper) : m_id(id), m_paper(paper) {}
  int OnInvoked(wxGtkPrintDialog* dlg) const override {
    *m_paper = dlg->GetPrintDialogData().GetPrintData().GetPaperId();
    return m_id;
  }
  int m_id;
  wxPaperSize* m_paper;
};

}  // namespace printtest
