// The one-page report through the print dialog: the page the PDF report holds, drawn by the
// same cairo routine on the printer's own cairo context, so paper and PDF cannot drift apart.
#pragma once

#include <wx/print.h>

#include "report/Report.h"

class Storage;

class ReportPrintout : public wxPrintout {
 public:
  // `rec` must outlive the printout (printing is modal); the paper comes from the page set-up.
  ReportPrintout(const Storage& rec, const ReportOptions& options, const wxString& title);

  bool HasPage(int page) override { return page == 1; }
  void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;
  bool OnPrintPage(int page) override;

  // The report's paper for a sheet of this size: Letter for Letter, A4 for anything else.
  static ReportPaper PaperFor(int widthMm, int heightMm);

 private:
  const Storage& m_rec;
  ReportOptions m_options;
};
