#include "plot/TextSizes.h"

#include <wx/graphics.h>
#include <wx/math.h>

TextSizes::ForFont* TextSizes::Find(const wxFont& font) {
  // The same font object as last time, most often.
  for (ForFont& f : m_fonts)
    if (f.font.GetRefData() == font.GetRefData()) return &f;
  // A copy made since (a layer setting its font's size makes one each time): the same font
  // if the toolkit describes it alike.
  const wxString desc = font.GetNativeFontInfoDesc();
  for (ForFont& f : m_fonts)
    if (f.desc == desc) {
      f.font = font;
      return &f;
    }
  if (m_fonts.size() == MAX_FONTS) m_fonts.erase(m_fonts.begin());
  m_fonts.push_back({font, desc, {}});
  return &m_fonts.back();
}

wxSize TextSizes::Of(wxDC& dc, const wxString& text) {
  const wxFont& font = dc.GetFont();
  if (!font.IsOk()) return dc.GetTextExtent(text);
  ForFont& f = *Find(font);
  if (const auto known = f.sizes.find(text); known != f.sizes.end()) return known->second;
  if (f.sizes.size() >= MAX_TEXTS) f.sizes.clear();
  const wxSize size = dc.GetTextExtent(text);
  f.sizes.emplace(text, size);
  return size;
}

namespace {

// The context to draw a label into directly, where drawing it there is all dc.DrawText would
// do: a transparent background and the usual composition.
wxGraphicsContext* Direct(wxDC& dc, const wxString& text) {
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  if (!gc || dc.GetBackgroundMode() != wxBRUSHSTYLE_TRANSPARENT || dc.GetLogicalFunction() != wxCOPY ||
      gc->GetCompositionMode() != wxCOMPOSITION_OVER || text.find('\n') != wxString::npos)
    return nullptr;
  return gc;
}

}  // namespace

void DrawLabel(wxDC& dc, const wxString& text, wxCoord x, wxCoord y) {
  if (text.empty()) return;
  if (wxGraphicsContext* gc = Direct(dc, text))
    gc->DrawText(text, x, y);
  else
    dc.DrawText(text, x, y);
}

void DrawLabelRotated(wxDC& dc, const wxString& text, wxCoord x, wxCoord y, double degrees) {
  if (text.empty()) return;
  if (wxGraphicsContext* gc = Direct(dc, text))
    gc->DrawText(text, x, y, wxDegToRad(degrees));
  else
    dc.DrawRotatedText(text, x, y, degrees);
}
