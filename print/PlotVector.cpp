#include "print/PlotVector.h"

// The toolkit's set-up first: it switches the device contexts below on.
#include <wx/wx.h>
// clang-format off
#include <cairo-pdf.h>
#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/dcsvg.h>
#include <wx/filename.h>
#include <wx/graphics.h>
// clang-format on

#include <cstdio>
#include <fstream>
#include <iterator>

#include "plot/mpWindow.h"

namespace {

// The size fields every graphics context keeps, which the toolkit only sets for the contexts
// it makes itself (reached through a member pointer, as derived classes may).
struct PageSize : wxGraphicsContext {
  static constexpr wxDouble wxGraphicsContext::*WIDTH = &PageSize::m_width;
  static constexpr wxDouble wxGraphicsContext::*HEIGHT = &PageSize::m_height;
};

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string PlotSvg(mpWindow& plot) {
  const int w = plot.GetPlotWidth(), h = plot.GetPlotHeight();
  if (w <= 0 || h <= 0) return {};
  // wxSVGFileDC writes its file when it goes; a private temporary one, read back whole.
  const wxString temp = wxFileName::CreateTempFileName("vrx-plot");
  if (temp.empty()) return {};
  {
    wxSVGFileDC dc(temp, w, h, 96, "vrx");  // 96 per inch: one CSS pixel per window pixel
    plot.DrawView(dc);
  }
  std::ifstream in(temp.fn_str(), std::ios::binary);
  std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  wxRemoveFile(temp);
  // wxSVGFileDC writes a clipping rectangle in logical units but outside the device origin's
  // translation, so the curves, clipped to the plot area, vanished. The plot sets every clip
  // with its origin in the middle of the window: the rectangles get that translation.
  const std::string rect = "<rect id=\"cliprect";
  const std::string moved =
      "<rect transform=\"translate(" + std::to_string(w / 2) + " " + std::to_string(h / 2) + ")\" id=\"cliprect";
  for (size_t at = 0; (at = svg.find(rect, at)) != std::string::npos; at += moved.size())
    svg.replace(at, rect.size(), moved);
  return svg;
}

wxGraphicsContext* NewCairoGraphicsContext(cairo_t* cr, double width, double height) {
  wxGraphicsContext* gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
  if (gc) {
    gc->*PageSize::WIDTH = width;
    gc->*PageSize::HEIGHT = height;
  }
  return gc;
}

std::string PlotPdf(mpWindow& plot) {
  const int w = plot.GetPlotWidth(), h = plot.GetPlotHeight();
  if (w <= 0 || h <= 0) return {};
  std::string pdf;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Append, &pdf, w, h);
  cairo_t* cr = cairo_create(surface);
  // Without its size the DC takes the whole page for a clip of 0 x 0, which it restores after
  // every clipped drawing.
  if (wxGraphicsContext* gc = NewCairoGraphicsContext(cr, w, h)) {
    wxGCDC dc(gc);  // takes the context, and is gone before it
    plot.DrawView(dc);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok ? pdf : std::string();
}
