#include "app/wxVellButton.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <utility>

#include "app/Accessible.h"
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

// The faces of one state for the plain and the doubled desktop scale, each composed when first
// asked for: a window of these buttons shows only the plain face of their normal state at
// first, and composing all eight of each (text measured and drawn) held up the window's
// start. The same pictures as composing them at once.
class FaceBundle : public wxBitmapBundleImpl {
 public:
  FaceBundle(const wxBitmapBundle& picture, FaceParts parts) : m_picture(picture), m_parts(std::move(parts)) {
    m_pictureSize = picture.GetDefaultSize();
    m_sizes[0] = FaceSize(m_parts.size, m_pictureSize, 1.0);
    m_sizes[1] = FaceSize(m_parts.size, m_pictureSize * 2, 2.0);
  }
  wxSize GetDefaultSize() const override { return m_sizes[0]; }
  wxSize GetPreferredBitmapSizeAtScale(double scale) const override { return DoGetPreferredSize(scale); }
  wxBitmap GetBitmap(const wxSize& size) override {
    for (int i = 0; i < 2; ++i)
      if (size == m_sizes[i]) return Face(i);
    // Another size: made from the two faces as a bundle of them makes it.
    if (!m_both.IsOk()) m_both = wxBitmapBundle::FromBitmaps(Face(0), Face(1));
    return m_both.GetBitmap(size);
  }

 protected:
  // As a bundle of the two faces: the scale of each against the plain one.
  double GetNextAvailableScale(size_t& i) const override {
    if (i >= 2) return 0.0;
    return static_cast<double>(m_sizes[i++].y) / m_sizes[0].y;
  }

 private:
  const wxBitmap& Face(int i) {
    if (!m_faces[i].IsOk()) m_faces[i] = ComposeFace(m_picture.GetBitmap(m_pictureSize * (i + 1)), i + 1.0, m_parts);
    return m_faces[i];
  }

  wxBitmapBundle m_picture;
  FaceParts m_parts;
  wxSize m_pictureSize, m_sizes[2];
  wxBitmap m_faces[2];
  wxBitmapBundle m_both;
};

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
  // and 200 %), so picture and caption stay sharp there; composed when the toolkit asks.
  wxBitmapButton::DoSetBitmap(
      wxBitmapBundle::FromImpl(new FaceBundle(bitmap, {m_captionText, m_faceSize, GetFont(), GetBackgroundColour()})),
      which);
}
