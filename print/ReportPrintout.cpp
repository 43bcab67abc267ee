#include "print/ReportPrintout.h"

#include <cairo.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "recordings/Storage.h"

ReportPrintout::ReportPrintout(const Storage& rec, const ReportOptions& options, const wxString& title)
    : wxPrintout(title), m_rec(rec), m_options(options) {}

void ReportPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) {
  *minPage = *maxPage = *selPageFrom = *selPageTo = 1;
}

ReportPaper ReportPrintout::PaperFor(int widthMm, int heightMm) {
  // 215.9 x 279.4 mm, rounded either way by the toolkit, in either orientation.
  const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
  const int shorter = std::min(widthMm, heightMm), longer = std::max(widthMm, heightMm);
  return near(shorter, 216) && near(longer, 279) ? ReportPaper::Letter : ReportPaper::A4;
}

bool ReportPrintout::OnPrintPage(int page) {
  wxDC* dc = GetDC();
  if (!dc || page != 1) return false;
  int mmW = 0, mmH = 0;
  GetPageSizeMM(&mmW, &mmH);
  ReportOptions options = m_options;
  options.paper = PaperFor(mmW, mmH);
  double pageW, pageH;
  ReportPageSize(options.paper, pageW, pageH);

  // The sheet on this device context: a printer's dots, or the preview's smaller bitmap.
  dc->SetUserScale(1, 1);
  dc->SetDeviceOrigin(0, 0);
  dc->SetLogicalOrigin(0, 0);
  int w = 0, h = 0;
  dc->GetSize(&w, &h);
  int pixelsW = 0, pixelsH = 0;
  GetPageSizePixels(&pixelsW, &pixelsH);
  if (pixelsW <= 0 || pixelsH <= 0) pixelsW = w, pixelsH = h;
  wxRect paper = GetPaperRectPixels();
  if (paper.IsEmpty()) paper = wxRect(0, 0, pixelsW, pixelsH);
  const double rx = static_cast<double>(w) / pixelsW, ry = static_cast<double>(h) / pixelsH;
  const double sheetX = paper.x * rx, sheetY = paper.y * ry, sheetW = paper.width * rx, sheetH = paper.height * ry;
  if (!(sheetW > 0 && sheetH > 0)) return false;
  // The page whole and upright on a sheet of another size or a landscape one, centred.
  const double scale = std::min(sheetW / pageW, sheetH / pageH);
  const double x = sheetX + (sheetW - pageW * scale) / 2, y = sheetY + (sheetH - pageH * scale) / 2;

  // GTK's printer and the toolkit's memory and graphics contexts are cairo underneath.
  if (auto* cr = static_cast<cairo_t*>(dc->GetHandle())) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_rectangle(cr, 0, 0, pageW, pageH);
    cairo_clip(cr);
    DrawReportPage(cr, m_rec, options);
    cairo_restore(cr);
    return true;
  }
  // Any other context (PostScript) gets the page as a picture, at 150 dots per inch: a
  // printer's full resolution would take hundreds of megabytes.
  const double dots = 150.0 / 72;
  const int bw = static_cast<int>(std::ceil(pageW * dots)), bh = static_cast<int>(std::ceil(pageH * dots));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bw, bh);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, dots, dots);
  DrawReportPage(cr, m_rec, options);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    wxImage image(bw, bh, false);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* out = image.GetData();
    for (int row = 0; row < bh; ++row)
      for (int col = 0; col < bw; ++col) {
        // Native-endian 0x00RRGGBB words.
        uint32_t px;
        std::memcpy(&px, data + static_cast<size_t>(row) * stride + static_cast<size_t>(col) * 4, sizeof px);
        *out++ = static_cast<unsigned char>(px >> 16);
        *out++ = static_cast<unsigned char>(px >> 8);
        *out++ = static_cast<unsigned char>(px);
      }
    const double user = scale / dots;
    dc->SetUserScale(user, user);
    dc->DrawBitmap(wxBitmap(image), static_cast<wxCoord>(std::lround(x / user)),
                   static_cast<wxCoord>(std::lround(y / user)));
    dc->SetUserScale(1, 1);
  }
  cairo_surface_destroy(surface);
  return ok;
}
