#pragma once
// The window's face: the program's own light colour (236, 233, 216), or on a dark desktop theme
// (GTK_THEME=Adwaita:dark, a dark style preference) the theme's own, so the theme's light texts
// stay readable on it. Pictures, bitmaps saved from the plot and printouts keep their colours.
#include <wx/colour.h>
#include <wx/settings.h>

inline bool vrxDarkTheme() { return wxSystemSettings::GetAppearance().IsDark(); }

inline wxColour vrxWindowFace() {
  return vrxDarkTheme() ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE) : wxColour(236, 233, 216);
}

// Text drawn by the program itself on the face.
inline wxColour vrxFaceText() {
  return vrxDarkTheme() ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT) : wxColour(0, 0, 0);
}
