// With a dark GTK theme the LCDs take the theme's face and the plot is turned dark on screen,
// while what is saved or printed of the plot stays light.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <cstdlib>

#include "GuiHarness.h"
#include "kwxLCDDisplay.h"
#include "plot/Plot.h"
#include "resources/Theme.h"

namespace {

int Lightness(const wxColour& c) { return (c.Red() * 299 + c.Green() * 587 + c.Blue() * 114) / 1000; }

wxColour Pixel(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

}  // namespace

TEST(DarkTheme, LcdsFollowThePlotTurnsDarkOnScreenOnly) {
  ASSERT_STREQ(std::getenv("GTK_THEME"), "Adwaita:dark") << "CTest runs this under the dark theme";
  ASSERT_TRUE(vrxDarkTheme());
  EXPECT_LT(Lightness(vrxWindowFace()), 100);
  EXPECT_GT(Lightness(vrxFaceText()), 150);

  auto* frame = new wxFrame(nullptr, wxID_ANY, "dark");
  auto* lcd = new kwxLCDDisplay(frame, wxDefaultPosition, wxSize(120, 40));
  // Unlit segments vanish into the dark face; lit ones stand out from it.
  EXPECT_EQ(lcd->GetOffColour(), vrxWindowFace());
  EXPECT_EQ(lcd->GetBackgroundColour(), vrxWindowFace());
  EXPECT_GT(Lightness(lcd->GetOnColour()), Lightness(vrxWindowFace()) + 60);

  auto* plot = new mpWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 200));
  frame->SetClientSize(400, 300);
  frame->Show();
  wxYield();
  // The saved picture: a white ground, as printed.
  wxBitmap snapshot = plot->SnapshotBitmap();
  ASSERT_TRUE(snapshot.IsOk());
  EXPECT_EQ(Pixel(snapshot.ConvertToImage(), 2, 2), *wxWHITE);
  // On screen the same picture is turned over: a dark ground.
  mpWindow::DarkenForScreen(snapshot);
  EXPECT_LT(Lightness(Pixel(snapshot.ConvertToImage(), 2, 2)), 50);
  frame->Destroy();
  wxYield();
}
