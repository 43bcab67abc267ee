/*
 * Shows whether a bitmap button is on, through its pictures and its accessible toggle state.
 */
#include "app/ToggleLook.h"

#include "resources/Accessible.h"

#include <wx/bmpbuttn.h>

void ShowToggleState(wxBitmapButton* button, PictureId picture, bool on) {
  // Without an On picture, an on button keeps the off pictures, and only the accessible state
  // tells the two apart.
  if (on && vrxHasPicture(picture, PictureState::On)) {
    const wxBitmapBundle bmp = vrxPictureBundle(picture, PictureState::On);
    button->SetBitmapLabel(bmp);
    // Hovering keeps the On picture, so pointing at an on button does not show it as off.
    button->SetBitmapCurrent(bmp);
  } else {
    button->SetBitmapLabel(vrxPictureBundle(picture, PictureState::Normal));
    button->SetBitmapCurrent(vrxPictureBundle(picture, PictureState::Hover));
  }
  SetAccessibleToggleState(button, on);
}
