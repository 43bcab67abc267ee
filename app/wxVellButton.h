#pragma once

#include <wx/bmpbuttn.h>

#include "resources/Pictures.h"

// A borderless picture button with a caption drawn along its bottom edge, over the picture.
// The caption is painted into each state's picture as it is set, so the toolkit's native
// button shows it in every state exactly as it shows the picture.
class wxVellButton : public wxBitmapButton {
 public:
  wxVellButton(wxWindow* parent, wxWindowID id, const wxBitmapBundle& image, const wxString& caption,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxBORDER_NONE, const wxValidator& validator = wxDefaultValidator,
               const wxString& name = wxASCII_STR(wxButtonNameStr));

  const wxString& GetCaptionText() const { return m_captionText; }
  bool SetBackgroundColour(const wxColour& colour) override;

  // The face shown for a picture: the picture centred on the button's background, the
  // caption centred with its bottom on the bottom edge. Empty caption: the picture only.
  // `scale` > 1 composes the face for a scaled desktop: `scale` times the pixels, the
  // picture given at that size and the caption in a font that much larger.
  wxBitmap ComposeFace(const wxBitmap& image, double scale = 1.0) const;

 protected:
  void DoSetBitmap(const wxBitmapBundle& bitmap, State which) override;

 private:
  wxString m_captionText;
  wxSize m_faceSize;
  bool m_constructed = false;
};

// A caption button with its picture states (hover, pressed, disabled where there are any).
wxVellButton* MakeVellButton(wxWindow* parent, int id, PictureId picture, const wxString& caption,
                             const wxString& tooltip, const wxSize& size);
