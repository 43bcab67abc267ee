// The one-page report through the print dialog and saved as PDF from its menu command: the
// printed page is the PDF report's page, on A4 and on Letter.
// The toolkit's set-up first: it switches the graphics device context on.
#include <wx/wx.h>
// clang-format off
#include <cairo-pdf.h>
#include <cairo.h>
#include <wx/dcgraph.h>
// clang-format on
#include <wx/generic/printps.h>
#include <wx/generic/prntdlgg.h>
#include <wx/gtk/print.h>
#include <wx/menu.h>
#include <wx/print.h>

#include <cstdio>
#include <cstdlib>

#include "RecordingsWindowSupport.h"
#include "print/PlotVector.h"
#include "report/Report.h"
#include "water/WaterText.h"
#include "print/ReportPrintout.h"
#include "print_support.h"

namespace {

// Long enough to wrap over several lines, with a word at its very end to find.
const std::string NOTE =
    "Kunde meldet nachts Geräusche in der Steigleitung. Druckminderer im Keller auf 3,5 bar eingestellt, "
    "Spülkasten im Obergeschoss tropft nach, Wasserzähler läuft ohne Entnahme langsam weiter. Nächster Termin "
    "nach dem Tausch des Füllventils, dann erneut über Nacht messen. Ende der Notiz Schlusswort";

Storage ReportRecording() {
  Storage rec("12/03/2024 08:00:00", 1000, 1, false);
  rec.SetTitle("Messung Hauptstraße 7");
  rec.SetSerialNumber(40417);
  rec.SetPressureScaling(12, 34, 56, 'b');
  rec.SetInfo(NOTE);
  for (int i = 0; i < 120; ++i)
    rec.AppendSample(static_cast<float>(i), 10.0f + (i % 30) * 0.5f, 2.0f + (i % 7) * 0.1f, static_cast<float>(i));
  return rec;
}

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Whitespace runs as one space: a wrapped text compares with the text as written.
std::string Words(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (!space)
      out += c;
    else if (!out.empty() && out.back() != ' ')
      out += ' ';
  }
  return out;
}

// Prints page 1 of `printout` into a PDF file of a sheet of w x h points (size in mm as the
// toolkit tells it), through a device context over cairo, as GTK's printer gives one.
void PrintToPdf(wxPrintout& printout, int w, int h, int mmW, int mmH, const std::filesystem::path& file) {
  cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), w, h);
  cairo_t* cr = cairo_create(surface);
  {
    wxGCDC dc(NewCairoGraphicsContext(cr, w, h));
    printout.SetDC(&dc);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(72, 72);
    printout.SetPageSizePixels(w, h);
    printout.SetPaperRectPixels(wxRect(0, 0, w, h));
    printout.SetPageSizeMM(mmW, mmH);
    EXPECT_TRUE(printout.OnPrintPage(1));
    printout.SetDC(nullptr);
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
}

// The page of a PDF or PostScript file as pixels at `dpi` dots per inch.
wxImage Rendered(const std::filesystem::path& file, int dpi = 36) {
  const std::string r = std::to_string(dpi);
  const std::string png = file.string() + ".png";
  const bool pdf = file.extension() == ".pdf";
  const std::string command =
      pdf ? "pdftoppm -r " + r + " -png -singlefile '" + file.string() + "' '" + file.string() + "'"
          : "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=png16m -r" + r + " -sOutputFile='" + png + "' '" + file.string() +
                "'";
  wxImage image;
  if (std::system((command + " 2>/dev/null").c_str()) == 0) image.LoadFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG);
  return image;
}

// Share of `cell` x `cell` squares whose average differs by more than the paint tests'
// tolerance: a missing or moved line or text shows, the smoothing of edges does not.
double DifferentCells(const wxImage& a, const wxImage& other, int cell = 4) {
  if (!a.IsOk() || !other.IsOk()) return 1;
  // Renderers round a page's size either way.
  const wxSize by = a.GetSize() - other.GetSize();
  if (std::abs(by.x) > 2 || std::abs(by.y) > 2) return 1;
  const wxImage b = other.Scale(a.GetWidth(), a.GetHeight(), wxIMAGE_QUALITY_BILINEAR);
  const int cw = a.GetWidth() / cell, ch = a.GetHeight() / cell;
  const wxImage sa = a.Scale(cw, ch, wxIMAGE_QUALITY_BOX_AVERAGE), sb = b.Scale(cw, ch, wxIMAGE_QUALITY_BOX_AVERAGE);
  int off = 0;
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x)
      off += std::abs(sa.GetRed(x, y) - sb.GetRed(x, y)) > 12 || std::abs(sa.GetGreen(x, y) - sb.GetGreen(x, y)) > 12 ||
             std::abs(sa.GetBlue(x, y) - sb.GetBlue(x, y)) > 12;
  return static_cast<double>(off) / (cw * ch);
}

// VRX_KEEP_PICTURES=DIR keeps the pictures for a look.
void Keep(const wxImage& image, const std::string& name) {
  if (const char* keep = std::getenv("VRX_KEEP_PICTURES"); keep && image.IsOk())
    image.SaveFile(wxString::FromUTF8(std::string(keep) + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
}

struct Sheet {
  const char* name;
  int w, h, mmW, mmH;
  ReportPaper paper;
};
const Sheet SHEETS[] = {{"A4", 595, 842, 210, 297, ReportPaper::A4},
                        {"Letter", 612, 792, 216, 279, ReportPaper::Letter}};

class ReportPrintTest : public MainFrameTest {
 protected:
  void ShowReportRecording() {
    frame->Recordings().Append(ReportRecording());
    frame->Plot().ShowRecording(0);
    guitest::Pump();
  }
  // The PDF report of the recording for `paper`, as vrx-cli and the picture dialog write it:
  // with the recording's summary.
  std::filesystem::path ReportFile(ReportPaper paper) {
    ReportOptions options;
    options.paper = paper;
    options.summary = water::ReportSummaryLines(ReportRecording(), false);
    const std::filesystem::path file = dir / (paper == ReportPaper::A4 ? "a4.pdf" : "letter.pdf");
    std::ofstream(file, std::ios::binary) << ReportPdf(ReportRecording(), options);
    return file;
  }
};

}  // namespace

TEST(ReportPrintout, PaperFromThePageSetUp) {
  struct Case {
    int w, h;
    ReportPaper paper;
  };
  for (const Case& c :
       {Case{210, 297, ReportPaper::A4}, Case{216, 279, ReportPaper::Letter}, Case{215, 280, ReportPaper::Letter},
        Case{279, 216, ReportPaper::Letter}, Case{216, 356, ReportPaper::A4} /* Legal */,
        Case{148, 210, ReportPaper::A4}, Case{0, 0, ReportPaper::A4}})
    EXPECT_EQ(ReportPrintout::PaperFor(c.w, c.h), c.paper) << c.w << " x " << c.h;
}

// The printed page holds the title, the serial and the whole note as text, and is the PDF
// report's page for the paper of the page set-up.
TEST_F(ReportPrintTest, PrintedPageIsThePdfReportsPage) {
  Open();
  const Storage rec = ReportRecording();
  for (const Sheet& sheet : SHEETS) {
    SCOPED_TRACE(sheet.name);
    ReportOptions options;
    options.summary = water::ReportSummaryLines(rec, false);
    ReportPrintout printout(rec, options, "Bericht");
    const std::filesystem::path file = dir / (std::string("printed-") + sheet.name + ".pdf");
    PrintToPdf(printout, sheet.w, sheet.h, sheet.mmW, sheet.mmH, file);
    const std::string text = Output("pdftotext '" + file.string() + "' -");
    EXPECT_NE(text.find("Messbericht"), std::string::npos) << text;
    EXPECT_NE(text.find("Messung Hauptstraße 7"), std::string::npos) << text;
    EXPECT_NE(text.find("40417"), std::string::npos) << text;
    EXPECT_NE(Words(text).find(Words(NOTE)), std::string::npos) << text;
    const std::string info = Output("pdfinfo '" + file.string() + "'");
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 1) << info;
    const wxImage printed = Rendered(file), report = Rendered(ReportFile(sheet.paper));
    Keep(printed, std::string("printed-") + sheet.name);
    Keep(report, std::string("report-") + sheet.name);
    // The sheet is whole device units: the page is drawn a few hundredths of a percent smaller.
    EXPECT_LT(DifferentCells(printed, report), 0.03) << "share of cells off";
  }
}

// The menu command: the system print dialog on A4, nothing said when cancelled, a printer
// error told; and with the toolkit's own printer (PostScript, no cairo) the page as a picture.
TEST_F(ReportPrintTest, PrintCommandUsesTheSystemDialog) {
  Open();
  wxMenuBar* bar = frame->GetMenuBar();
  EXPECT_FALSE(bar->IsEnabled(ID_PRINT_REPORT));  // no recording to report on
  EXPECT_FALSE(bar->IsEnabled(ID_SAVE_REPORT));
  ShowReportRecording();
  EXPECT_TRUE(bar->IsEnabled(ID_PRINT_REPORT));
  EXPECT_TRUE(bar->IsEnabled(ID_SAVE_REPORT));
  EXPECT_EQ(wxMenuItem::GetLabelText(bar->GetLabel(ID_PRINT_REPORT)), wxString::FromUTF8("Bericht drucken…"));

  using Answer = printtest::PrintDialogAnswer;
  for (int id : {wxID_OK, wxID_CANCEL}) {
    wxPaperSize paper = wxPAPER_NONE;
    wxTEST_DIALOG(Command(ID_PRINT_REPORT, wxEVT_MENU), Answer(id, &paper));
    EXPECT_EQ(paper, wxPAPER_A4);
  }
  EXPECT_TRUE(guitest::LogCapture::Get().Errors().empty());
  wxPaperSize paper = wxPAPER_NONE;
  wxString message, caption;
  wxTEST_DIALOG(Command(ID_PRINT_REPORT, wxEVT_MENU), Answer(wxID_NO, &paper),
                rectest::MessageAnswer(wxID_OK, &message, &caption));
  EXPECT_EQ(message, wxString::FromUTF8("Vorschau fehlgeschlagen. \n Druckereinstellung überprüfen"));
  EXPECT_EQ(caption, "Drucken");

  const std::filesystem::path file = dir / "report.ps";
  wxPrintDialogData dialogData = printtest::PostScriptFile(file.string());
  wxPostScriptPrinter printer(&dialogData);
  bool printed = false;
  wxTEST_DIALOG(printed = frame->PrintReport(printer), guitest::ExpectDialog<wxGenericPrintDialog>(wxID_OK));
  EXPECT_TRUE(printed);
  EXPECT_EQ(printtest::PostScriptPages(rectest::ReadBytes(file)), 1u);
  // At the picture's own resolution, in squares of 8 points: Ghostscript does not smooth a
  // picture it draws smaller.
  const wxImage page = Rendered(file, 150);
  Keep(page, "printed-postscript");
  Keep(Rendered(ReportFile(ReportPaper::A4), 150), "report-150");
  if (page.IsOk())
    EXPECT_LT(DifferentCells(page, Rendered(ReportFile(ReportPaper::A4), 150), 16), 0.03);
  else
    std::printf("Ghostscript not found: the PostScript page was not compared\n");
}

// "Bericht als PDF speichern…": the report's own dialog; the paper chosen there, ".pdf" added.
TEST_F(ReportPrintTest, SaveReportAsPdf) {
  Open();
  ShowReportRecording();
  for (const Sheet& sheet : SHEETS) {
    SCOPED_TRACE(sheet.name);
    const int filter = sheet.paper == ReportPaper::Letter ? 1 : 0;
    const std::filesystem::path chosen = dir / (std::string("bericht-") + sheet.name);
    rectest::FileDialogSeen seen;
    wxTEST_DIALOG(Command(ID_SAVE_REPORT, wxEVT_MENU),
                  rectest::FileAnswer(wxString::FromUTF8(chosen.string()), wxID_OK, &seen, filter));
    EXPECT_EQ(seen.message, wxString::FromUTF8("Bericht als PDF speichern…"));
    EXPECT_EQ(seen.wildcard, "Bericht, eine Seite A4 (*.pdf)|*.pdf|Bericht, eine Seite Letter (*.pdf)|*.pdf");
    EXPECT_EQ(seen.filename, "12_03_2024 08_00_00.pdf");
    const std::filesystem::path file = chosen.string() + ".pdf";
    ASSERT_EQ(rectest::ReadBytes(file).substr(0, 4), "%PDF");
    // vrx-cli's page: the same text, the same size (the files differ in their dates).
    const std::filesystem::path report = ReportFile(sheet.paper);
    EXPECT_EQ(Output("pdftotext '" + file.string() + "' -"), Output("pdftotext '" + report.string() + "' -"));
    const auto size = [](const std::filesystem::path& f) {
      const std::string info = Output("pdfinfo '" + f.string() + "'");
      const size_t at = info.find("Page size:");
      return at == std::string::npos ? std::string() : info.substr(at, info.find('\n', at) - at);
    };
    EXPECT_EQ(size(file), size(report));
    EXPECT_NE(size(file).find(sheet.paper == ReportPaper::A4 ? "595.276 x 841.89" : "612 x 792"), std::string::npos);
  }
  // On an English desktop the page is in English, as vrx-cli's.
  const char* was = std::getenv("LANG");
  const std::string before = was ? was : "";
  setenv("LANG", "en_US.UTF-8", 1);
  const std::filesystem::path chosen = dir / "report";
  wxTEST_DIALOG(Command(ID_SAVE_REPORT, wxEVT_MENU), rectest::FileAnswer(wxString::FromUTF8(chosen.string())));
  if (was)
    setenv("LANG", before.c_str(), 1);
  else
    unsetenv("LANG");
  const std::string english = Output("pdftotext '" + chosen.string() + ".pdf' -");
  EXPECT_NE(english.find("Measurement report"), std::string::npos) << english;
  EXPECT_NE(english.find("Logger serial number"), std::string::npos) << english;
  EXPECT_TRUE(guitest::LogCapture::Get().Errors().empty());
}

// The print preview of the report, in German and in English: the page drawn through the
// preview's own device context.
TEST_F(ReportPrintTest, PreviewShowsTheReport) {
  Open();
  frame->SetSize(1000, 1000);
  const Storage rec = ReportRecording();
  for (const bool english : {false, true}) {
    ReportOptions options;
    options.english = english;
    wxPrintData data;
    data.SetPaperId(wxPAPER_A4);
    wxPrintDialogData dialogData(data);
    frame->ShowPrintPreview(new wxPrintPreview(new ReportPrintout(rec, options, "Bericht"),
                                               new ReportPrintout(rec, options, "Bericht"), &dialogData));
    guitest::Pump();
    wxPreviewFrame* preview = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* f = dynamic_cast<wxPreviewFrame*>(w); f && !f->IsBeingDeleted()) preview = f;
    ASSERT_TRUE(preview);
    const wxImage shot = guitest::Capture(preview).ConvertToImage();
    // The page is drawn: dark text and the plot's blue flow on it.
    int dark = 0, blue = 0;
    const unsigned char* p = shot.GetData();
    for (int i = 0; i < shot.GetWidth() * shot.GetHeight(); ++i, p += 3) {
      dark += p[0] < 60 && p[1] < 60 && p[2] < 60;
      blue += p[0] < 80 && p[1] < 80 && p[2] > 150;
    }
    EXPECT_GT(dark, 500);
    EXPECT_GT(blue, 50);
    if (const char* keep = std::getenv("VRX_KEEP_PICTURES"))
      guitest::SavePng(wxBitmap(shot), wxString::FromUTF8(std::string(keep) + (english ? "/report-preview-en.png"
                                                                                       : "/report-preview-de.png")));
    preview->Close();
    guitest::Pump();
  }
}
