#include "plot/TextSizes.h"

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
