// Printing the plot, its print preview, saving the plot as a picture, and the one-page report
// printed or saved as PDF.
#include "app/FileDialog.h"
#include "app/MainFrame.h"
#include "app/StatusConfirmation.h"
#include "exchange/CsvExport.h"
#include "app/exchange/DialogPath.h"
#include "exchange/FileErrors.h"
#include "exchange/SafeFile.h"
#include "i18n/Tr.h"
#include "plot/mpWindow.h"
#include "print/ImageName.h"
#include "water/WaterText.h"
#include "print/MyPrintout.h"
#include "print/PlotVector.h"
#include "report/Report.h"
#include "print/ReportPrintout.h"
#include "i18n/DesktopLanguage.h"

#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/print.h>

#include <algorithm>
#include <string>

namespace {

const char* const PRINTER_FAILED = TrNoop("Vorschau fehlgeschlagen. \n Druckereinstellung überprüfen");

// The preview frame is never smaller than this.
const wxSize PREVIEW_MIN_SIZE(600, 650);

// Every print starts from A4 and the toolkit's defaults; nothing is kept between commands.
wxPrintDialogData A4DialogData() {
  wxPrintData data;
  data.SetPaperId(wxPAPER_A4);
  return wxPrintDialogData(data);
}

// The largest of the preview's own zoom steps that shows the whole page without scrolling.
void ZoomToWholePage(wxPrintPreviewBase& preview) {
  wxPreviewCanvas* canvas = preview.GetCanvas();
  if (!canvas) return;
  for (int zoom : {100, 95, 90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 40, 35, 30, 25, 20, 15, 10}) {
    preview.SetZoom(zoom);
    const wxSize page = canvas->GetVirtualSize(), room = canvas->GetClientSize();
    if (page.x <= room.x && page.y <= room.y) return;
  }
}

// The report's language is the desktop's, as vrx-cli's is: English when it asks for it. The
// printed and the saved report both take their options from here (the recording's summary,
// once there is one, goes into options.summary here too).
ReportOptions ReportOptionsFor(const Storage& rec, ReportPaper paper) {
  ReportOptions options;
  options.paper = paper;
  options.english = CatalogueLanguage([](const char* name) { return std::getenv(name); }, {"en"}) == "en";
  options.smoothed = rec.IsFiltered();
  options.summary = water::ReportSummaryLines(rec, options.english);  // as vrx-cli's report has it
  return options;
}

}  // namespace

void MainFrame::OnPrintPreview(wxCommandEvent&) {
  wxPrintDialogData dialogData = A4DialogData();
  ShowPrintPreview(new wxPrintPreview(new MyPrintout(*m_plotPanel->PlotWindow(), Tr("Erste ( r)")),
                                      new MyPrintout(*m_plotPanel->PlotWindow(), Tr("Zweite ( r)")), &dialogData));
}

void MainFrame::ShowPrintPreview(wxPrintPreview* preview) {
  if (!preview->IsOk()) {
    delete preview;  // and with it both printouts
    wxMessageBox(Tr(PRINTER_FAILED), Tr("Vorschau"), wxOK);
    return;
  }
  // As tall as the screen allows below its place, so the page can be seen whole.
  const wxRect screen = wxDisplay(this).GetClientArea();
  const int height = std::max(PREVIEW_MIN_SIZE.y, std::min(screen.height * 9 / 10, screen.GetBottom() - 100 - 20));
  const wxSize size(std::max(PREVIEW_MIN_SIZE.x, height * 4 / 5), height);
  auto* frame = new wxPreviewFrame(preview, this, Tr("Vorschau drucken"), wxPoint(100, 100), size,
                                   wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, "frame");
  frame->Initialize();
  frame->Show();
  ZoomToWholePage(*preview);
}

void MainFrame::OnPrint(wxCommandEvent&) {
  wxPrintDialogData dialogData = A4DialogData();
  wxPrinter printer(&dialogData);
  PrintPlot(printer);
}

bool MainFrame::PrintPlot(wxPrinterBase& printer) {
  MyPrintout printout(*m_plotPanel->PlotWindow(), Tr("Ausdrucken"));
  if (printer.Print(this, &printout, true)) return true;
  // A cancelled dialog is the user's choice, not a fault.
  if (wxPrinterBase::GetLastError() == wxPRINTER_ERROR) wxMessageBox(Tr(PRINTER_FAILED), Tr("Drucken"), wxOK);
  return false;
}

void MainFrame::OnPrintReport(wxCommandEvent&) {
  wxPrintDialogData dialogData = A4DialogData();
  wxPrinter printer(&dialogData);
  PrintReport(printer);
}

bool MainFrame::PrintReport(wxPrinterBase& printer) {
  const int shown = m_recordings.Shown();
  if (shown < 0) return false;
  const Storage& rec = m_recordings[static_cast<size_t>(shown)];
  // The paper is the page set-up's, known once the dialog closes.
  ReportPrintout printout(rec, ReportOptionsFor(rec, ReportPaper::A4), Tr("Bericht"));
  if (printer.Print(this, &printout, true)) return true;
  if (wxPrinterBase::GetLastError() == wxPRINTER_ERROR) wxMessageBox(Tr(PRINTER_FAILED), Tr("Drucken"), wxOK);
  return false;
}

void MainFrame::OnSaveImage(wxCommandEvent&) { SavePicture(Tr("Bild speichern als…"), Tr(IMAGE_WILDCARD), false); }

void MainFrame::OnSaveReport(wxCommandEvent&) {
  if (m_recordings.Shown() < 0) return;
  SavePicture(Tr("Bericht als PDF speichern…"), Tr(REPORT_WILDCARD), true);
}

void MainFrame::SavePicture(const wxString& caption, const wxString& wildcard, bool report) {
  m_plotPanel->PlotWindow()->UpdateView();
  // What the window shows now; the repaint just asked for comes after this command.
  const wxBitmap bitmap = m_plotPanel->PlotWindow()->SnapshotBitmap();
  // Proposed after the recording shown, as the CSV export names its file.
  const int shown = m_recordings.Shown();
  const std::string stem = shown >= 0 ? CsvDefaultFileName(m_recordings[static_cast<size_t>(shown)].GetDateTime())
                                      : std::string(Tr("Diagramm").utf8_str());
  int filter = 0;
  const wxString chosen =
      ChooseFile(this, SettingsDirectory(), caption, wxString::FromUTF8(stem + (report ? ".pdf" : ".png")), wildcard,
                 wxFD_SAVE | wxFD_OVERWRITE_PROMPT, &filter, "filedlg");
  if (chosen.empty()) return;
  // The type chosen decides the extension; a name with one of ours keeps it.
  const ImageFile file =
      report ? ReportFileFor(DialogPathBytes(chosen), filter) : ImageFileFor(DialogPathBytes(chosen), filter);
  const wxString path = DialogPathFromBytes(file.path);
  if (!MayReplaceAddedName(this, chosen, path, caption)) return;

  std::string bytes;
  if (file.type == ImageType::ReportA4 || file.type == ImageType::ReportLetter) {
    if (shown >= 0) {
      const Storage& rec = m_recordings[static_cast<size_t>(shown)];
      bytes = ReportPdf(
          rec, ReportOptionsFor(rec, file.type == ImageType::ReportLetter ? ReportPaper::Letter : ReportPaper::A4));
    }
  } else if (file.type == ImageType::Svg || file.type == ImageType::Pdf) {
    // Drawn afresh as vectors: the same layers and view as the window shows.
    bytes = file.type == ImageType::Svg ? PlotSvg(*m_plotPanel->PlotWindow()) : PlotPdf(*m_plotPanel->PlotWindow());
  } else {
    wxLogNull quiet;  // a failure is reported below, once
    wxMemoryOutputStream encoded;
    const wxBitmapType type = file.type == ImageType::Png ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_BMP;
    if (bitmap.IsOk() && bitmap.ConvertToImage().SaveFile(encoded, type)) {
      bytes.resize(encoded.GetLength());
      encoded.CopyTo(bytes.data(), bytes.size());
    }
  }
  if (bytes.empty()) {
    wxLogError("%s", wxString::FromUTF8(CannotSaveText(file.path, CoreTr("das Bild konnte nicht erzeugt werden"))));
    return;
  }
  // Written beside the target and renamed over it, so a failed save leaves an older file intact.
  SafeFileWriter out(file.path);
  out.Write(bytes);
  if (!out.Finish()) {
    wxLogError("%s", wxString::FromUTF8(CannotSaveText(file.path, out.ErrorNumber())));
    return;
  }
  ConfirmInStatusLine(this, wxString::Format(Tr("Gespeichert: %s"), wxFileName(path).GetFullName()));
}
