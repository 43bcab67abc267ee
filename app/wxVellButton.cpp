#include "app/wxVellButton.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <utility>

#include "resources/Accessible.h"
#include "resources/Pictures.h"
#include "resources/Theme.h"

namespace {

// Black on the light pictures, as always; on a dark theme's face (where the caption stands
// beside the picture rather than on it) the theme's text colour. Decided by the mean lightness
// under the caption (`area` in the picture's pixels; outside it, or masked, the face shows).
wxColour CaptionColour(const wxBitmap& picture, const wxRect& area, const wxColour& face) {
  if (!vrxDarkTheme()) return *wxBLACK;
  const wxImage image = picture.ConvertToImage();
  double sum = 0;
  int count = 0;
  for (int y = area.y; y < area.GetBottom() + 1; ++y)
    for (int x = area.x; x < area.GetRight() + 1; ++x, ++count) {
      const bool inside = x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight() &&
                          !(image.HasMask() && image.IsTransparent(x, y));
      const wxColour c = inside ? wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) : face;
      sum += 0.299 * c.Red() + 0.587 * c.Green() + 0.114 * c.Blue();
    }
  return count > 0 && sum / count > 128 ? *wxBLACK : vrxFaceText();
}

// The face's size for a picture of `image` pixels: the button's size at `scale`, or the
// picture's where that is larger (or the button has none).
wxSize FaceSize(const wxSize& button, const wxSize& image, double scale) {
  wxSize face = button * scale;
  if (face.x <= 0 || face.y <= 0) face = image;
  return wxSize(std::max(face.x, image.x), std::max(face.y, image.y));
}

// What a face is made of, taken when its picture is set.
struct FaceParts {
  wxString caption;
  wxSize size;
  wxFont font;
  wxColour background;
};

wxBitmap ComposeFace(const wxBitmap& image, double scale, const FaceParts& parts) {
  if (!image.IsOk() || parts.caption.empty()) return image;
  wxSize face = FaceSize(parts.size, image.GetSize(), scale);
  wxBitmap out(face);
  wxMemoryDC dc(out);
  dc.SetBackground(wxBrush(parts.background.IsOk() ? parts.background : vrxWindowFace()));
  dc.Clear();
  // Pixels as they are: a picture marked for a scaled desktop would be drawn at its logical
  // size, that much smaller.
  const wxBitmap picture = image.GetScaleFactor() == 1.0 ? image : wxBitmap(image.ConvertToImage());
  dc.DrawBitmap(picture, (face.x - picture.GetWidth()) / 2, (face.y - picture.GetHeight()) / 2, true);
  // A caption wider than the button is set a point or two smaller rather than cut off.
  wxFont font = parts.font.IsOk() ? parts.font : *wxNORMAL_FONT;
  if (scale != 1.0) font.SetFractionalPointSize(font.GetFractionalPointSize() * scale);
  dc.SetFont(font);
  wxSize text = dc.GetTextExtent(parts.caption);
  while (text.x > face.x && font.GetPointSize() > 6 * scale) {
    font.SetPointSize(font.GetPointSize() - 1);
    dc.SetFont(font);
    text = dc.GetTextExtent(parts.caption);
  }
  const wxPoint at((face.x - text.x) / 2, face.y - text.y);
  dc.SetTextForeground(CaptionColour(
      image, wxRect(at - wxPoint((face.x - image.GetWidth()) / 2, (face.y - image.GetHeight()) / 2), text),
      dc.GetBackground().GetColour()));
  dc.DrawText(parts.caption, at);
  dc.SelectObject(wxNullBitmap);
  return out;
}

}  // namespace

wxVellButton::wxVellButton(wxWindow* parent, wxWindowID id, const wxBitmapBundle& image, const wxString& caption,
                           const wxPoint& pos, const wxSize& size, long style, const wxValidator& validator,
                           const wxString& name)
    : m_captionText(caption), m_faceSize(size) {
  Create(parent, id, image, pos, size, style, validator, name);
  m_constructed = true;
  wxBitmapButton::SetBackgroundColour(vrxWindowFace());
  SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
  // Re-set the picture now that the caption and font are known.
  if (image.IsOk()) SetBitmapLabel(image);
  if (size != wxDefaultSize) {
    SetMinSize(size);
    SetSize(size);
  }
  // The caption is only painted into the picture: screen readers get it as the name.
  if (!caption.empty()) SetAccessibleName(this, caption);
}

bool wxVellButton::SetBackgroundColour(const wxColour& colour) {
  // Faces composed from now on take the new colour.
  return wxBitmapButton::SetBackgroundColour(colour);
}

wxBitmap wxVellButton::ComposeFace(const wxBitmap& image, double scale) const {
  return ::ComposeFace(image, scale, {m_captionText, m_faceSize, GetFont(), GetBackgroundColour()});
}

void wxVellButton::DoSetBitmap(const wxBitmapBundle& bitmap, State which) {
  if (!m_constructed || m_captionText.empty() || !bitmap.IsOk()) {
    wxBitmapButton::DoSetBitmap(bitmap, which);
    return;
  }
  // A face for the plain and one for the doubled desktop scale (GTK shows the latter at 150 %
  // and 200 %), so picture and caption stay sharp there.
  // Each composed when first asked for: at start only the plain face of the normal state
  // shows, and composing all eight of a button (text measured and drawn) held up the window.
  const wxSize size = bitmap.GetDefaultSize();
  FaceParts parts{m_captionText, m_faceSize, GetFont(), GetBackgroundColour()};
  const wxSize faces[2] = {FaceSize(m_faceSize, size, 1.0), FaceSize(m_faceSize, size * 2, 2.0)};
  wxBitmapButton::DoSetBitmap(
      vrxDeferredBundle(
          faces[0], faces[1],
          [bitmap, parts, size](int k) { return ::ComposeFace(bitmap.GetBitmap(size * (k + 1)), k + 1.0, parts); }),
      which);
}

wxVellButton* MakeVellButton(wxWindow* parent, int id, PictureId picture, const wxString& caption,
                             const wxString& tooltip, const wxSize& size) {
  auto* b = new wxVellButton(parent, id, vrxPictureBundle(picture), caption, wxDefaultPosition, size);
  if (vrxHasPicture(picture, PictureState::Hover)) b->SetBitmapCurrent(vrxPictureBundle(picture, PictureState::Hover));
  if (vrxHasPicture(picture, PictureState::Pressed))
    b->SetBitmapPressed(vrxPictureBundle(picture, PictureState::Pressed));
  if (vrxHasPicture(picture, PictureState::Disabled))
    b->SetBitmapDisabled(vrxPictureBundle(picture, PictureState::Disabled));
  if (!tooltip.empty()) b->SetToolTip(tooltip);
  return b;
}
