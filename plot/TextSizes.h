// Sizes of texts as a device context measures them in the font selected into it, kept for a
// context that draws the same few fonts and labels again and again (the plot's own picture
// on screen). The toolkit lays a text out afresh for each measure, some microseconds a time
// and several times that with cold caches, and a picture measures some fifty: its scales'
// labels, names and the titles.
#pragma once

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/string.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

class TextSizes {
 public:
  // What dc.GetTextExtent(text) gives, measured once per font and text.
  wxSize Of(wxDC& dc, const wxString& text);

  // Enough for the plot's fonts and the labels a long session passes through; past that a
  // font's sizes start afresh.
  static constexpr std::size_t MAX_FONTS = 8, MAX_TEXTS = 1024;

 private:
  struct ForFont {
    wxFont font;    // held, so the data it shares with the DC's font stays what it was
    wxString desc;  // the font as the toolkit describes it, size included
    std::unordered_map<wxString, wxSize> sizes;
  };
  ForFont* Find(const wxFont& font);

  std::vector<ForFont> m_fonts;
};

// Draws text as dc.DrawText and dc.DrawRotatedText do (one line, no background), without the
// measure a graphics-context DC makes of every text it draws to widen its bounding box, which
// nothing here reads: that measure was a Pango layout per label on every repaint. Other DCs
// (the printer's) draw through their own calls.
void DrawLabel(wxDC& dc, const wxString& text, wxCoord x, wxCoord y);
void DrawLabelRotated(wxDC& dc, const wxString& text, wxCoord x, wxCoord y, double degrees);
