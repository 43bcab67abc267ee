// Every picture decodes at its size, the button states really differ, and a contact sheet
// of all of them (pictures.png) is made for looking at.
#include "GuiHarness.h"
#include "Pictures.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

// The sizes the main window, menus and dialogs are laid out for.
const std::map<PictureId, wxSize> EXPECTED_SIZES = {
    {PictureOpen, {50, 50}},           {PictureSave, {50, 50}},
    {PicturePrint, {50, 50}},          {PictureSaveImage, {50, 50}},
    {PictureBadge, {98, 60}},          {PictureZoomIn, {35, 30}},
    {PictureZoomOut, {35, 30}},        {PictureZoomFit, {35, 30}},
    {PictureMeasureFlow, {35, 30}},
    {PictureMeasurePressure, {35, 30}}, {PictureGrid, {35, 30}},
    {PicturePoints, {35, 30}},         {PictureFilter, {35, 30}},
    {PictureViewFlow, {50, 50}},       {PictureViewVolume, {50, 50}},
    {PictureViewPressure, {50, 50}},   {PictureLiveStart, {70, 70}},
    {PictureLiveStop, {70, 70}},       {PictureDeviceSettings, {70, 70}},
    {PictureEraseMemory, {70, 70}},    {PictureDownload, {70, 70}},
    {PictureTipHelp, {70, 70}},        {PictureMenuOpen, {16, 15}},
    {PictureMenuSave, {16, 15}},       {PictureMenuPrint, {16, 15}},
    {PictureSplash, {640, 540}},       {PictureUsbConnected, {280, 70}},
    {PictureDownloadDone, {280, 70}},  {PictureUsbMissing, {280, 70}},
    {PictureWindowIcon, {32, 32}},
};

// Every state the loops below walk through. vrxHasPicture decides which of them a given picture
// really has.
const PictureState ALL_STATES[] = {PictureState::Normal, PictureState::Hover,
                                   PictureState::Pressed, PictureState::Disabled,
                                   PictureState::On};

// Depends on the order of PictureId: any id placed before PictureDownload counts as a button here,
// except the badge.
bool IsButton(PictureId id) { return id <= PictureDownload && id != PictureBadge; }

// Two ranges of ids; only these buttons are expected to have an On state.
bool IsToggle(PictureId id) {
  return (id >= PictureMeasureFlow && id <= PictureFilter) ||
         (id >= PictureViewFlow && id <= PictureViewPressure);
}

// Share of pixels that differ between two images of the same size.
double DifferentShare(const wxImage& a, const wxImage& b) {
  // Compares RGB triples, three bytes per pixel, with the pixel count taken from a alone, so b
  // must have at least as many pixels. For example, 125 differing pixels in a 50x50 picture give
  // 125/2500 = 0.05, which the strict 5% checks reject.
  const unsigned char* p = a.GetData();
  const unsigned char* q = b.GetData();
  const int n = a.GetWidth() * a.GetHeight();
  int differ = 0;
  for (int i = 0; i < n; ++i)
    differ += p[3 * i] != q[3 * i] || p[3 * i + 1] != q[3 * i + 1] || p[3 * i + 2] != q[3 * i + 2];
  return double(differ) / n;
}

}  // namespace

TEST(Pictures, EveryPictureAndStateDecodesAtItsSize) {
  // The map must name every id; otherwise EXPECTED_SIZES.at would throw in the loop instead of
  // failing cleanly.
  ASSERT_EQ(EXPECTED_SIZES.size(), size_t(PICTURE_COUNT));
  for (int i = 0; i < PICTURE_COUNT; ++i) {
    const auto id = PictureId(i);
    SCOPED_TRACE(vrxPictureName(id));
    EXPECT_EQ(vrxPictureSize(id), EXPECTED_SIZES.at(id));
    for (PictureState st : ALL_STATES) {
      // A button owns Normal, Hover, Pressed and Disabled, and owns On only if it is a toggle. Any
      // other picture owns only Normal.
      const bool own = IsButton(id) ? (st != PictureState::On || IsToggle(id))
                                    : st == PictureState::Normal;
      EXPECT_EQ(vrxHasPicture(id, st), own) << int(st);
      // States a picture does not own must still give a valid bitmap of the expected size, the
      // fallback checked further down.
      const wxBitmap bmp = vrxPicture(id, st);
      ASSERT_TRUE(bmp.IsOk()) << int(st);
      EXPECT_EQ(bmp.GetSize(), EXPECTED_SIZES.at(id)) << int(st);
    }
  }
  // Any error that wx logs while decoding fails the test, even when every bitmap came out valid.
  EXPECT_TRUE(guitest::LogCapture::Get().Errors().empty());
}

TEST(Pictures, ButtonStatesLookDifferent) {
  for (int i = 0; i < PICTURE_COUNT; ++i) {
    const auto id = PictureId(i);
    if (!IsButton(id)) continue;
    SCOPED_TRACE(vrxPictureName(id));
    const ButtonPictures b = vrxButtonPictures(id);
    const wxImage normal = b.normal.ConvertToImage();
    // At least 5% of the pixels change, so each state is seen at a glance.
    EXPECT_GT(DifferentShare(normal, b.hover.ConvertToImage()), 0.05);
    EXPECT_GT(DifferentShare(normal, b.pressed.ConvertToImage()), 0.05);
    EXPECT_GT(DifferentShare(normal, b.disabled.ConvertToImage()), 0.05);
    // Hover and pressed must also differ from each other, not just from normal.
    EXPECT_GT(DifferentShare(b.hover.ConvertToImage(), b.pressed.ConvertToImage()), 0.05);
    // Only toggles carry an On picture; for every other button it stays invalid.
    EXPECT_EQ(b.on.IsOk(), IsToggle(id));
    if (b.on.IsOk()) {
      EXPECT_GT(DifferentShare(normal, b.on.ConvertToImage()), 0.05);
      EXPECT_GT(DifferentShare(b.hover.ConvertToImage(), b.on.ConvertToImage()), 0.05);
    }
    // Disabled pictures carry no colour.
    const wxImage disabled = b.disabled.ConvertToImage();
    const unsigned char* p = disabled.GetData();
    for (int k = 0; k < disabled.GetWidth() * disabled.GetHeight(); ++k, p += 3) {
      // Pixels of the window background (236, 233, 216) are skipped. Every other pixel's channel
      // spread must be at most 24. For example, (120, 130, 140) has a spread of 20 and passes,
      // while (200, 100, 100) has a spread of 100 and fails.
      const bool background = p[0] == 236 && p[1] == 233 && p[2] == 216;
      if (!background) {
        ASSERT_LE(std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}), 24) << k;
      }
    }
  }
}

TEST(Pictures, OpaquePicturesSitOnTheWindowBackground) {
  // Pictures drawn on the window background must have no mask. Only the buttons among them are
  // also checked for that colour at pixel (0, 0).
  for (PictureId id : {PictureOpen, PictureBadge, PictureZoomIn, PictureViewFlow,
                       PictureLiveStart, PictureTipHelp, PictureUsbConnected}) {
    const wxImage img = vrxPicture(id).ConvertToImage();
    EXPECT_FALSE(img.HasMask()) << vrxPictureName(id);
    // The corners of a button show the window background, so the face blends in.
    if (IsButton(id)) {
      EXPECT_EQ(wxColour(img.GetRed(0, 0), img.GetGreen(0, 0), img.GetBlue(0, 0)),
                wxColour(236, 233, 216))
          << vrxPictureName(id);
    }
  }
  // Menu pictures and the window icon must carry a mask, so they are drawn with transparent parts.
  for (PictureId id : {PictureMenuOpen, PictureMenuSave, PictureMenuPrint, PictureWindowIcon}) {
    EXPECT_TRUE(vrxPicture(id).GetMask() != nullptr) << vrxPictureName(id);
  }
}

// Each picture shows the same pixels as wx's own XPM reader gives: colours where opaque, and
// transparent just where wx's mask is. Both as images and as the bitmaps the windows get.
TEST(Pictures, FastReaderGivesWxsPixels) {
  // Compares size, presence of a mask, and the transparency of each pixel. Colours are compared
  // only where both images are opaque, since colour under a mask is not checked.
  auto expectSame = [](const wxImage& mine, const wxImage& wx, const std::string& what) {
    ASSERT_EQ(mine.GetSize(), wx.GetSize()) << what;
    ASSERT_EQ(mine.HasMask(), wx.HasMask()) << what;
    for (int y = 0; y < wx.GetHeight(); ++y)
      for (int x = 0; x < wx.GetWidth(); ++x) {
        const bool clear = wx.HasMask() && wx.IsTransparent(x, y);
        ASSERT_EQ(mine.HasMask() && mine.IsTransparent(x, y), clear) << what << " at " << x << "," << y;
        if (!clear) {
          ASSERT_EQ(wxColour(mine.GetRed(x, y), mine.GetGreen(x, y), mine.GetBlue(x, y)),
                    wxColour(wx.GetRed(x, y), wx.GetGreen(x, y), wx.GetBlue(x, y)))
              << what << " at " << x << "," << y;
        }
      }
  };
  for (int i = 0; i < PICTURE_COUNT; ++i) {
    for (PictureState st : ALL_STATES) {
      const auto id = PictureId(i);
      if (!vrxHasPicture(id, st)) continue;
      const std::string what = std::string(vrxPictureName(id)) + " state " + std::to_string(int(st));
      const char* const* xpm = vrxPictureXpm(id, st);
      // Each owned state is checked twice: the fast reader against wx's XPM parsing, and the
      // bitmap handed to windows against wxBitmap built from the same XPM.
      expectSame(vrxImageFromXpm(xpm), wxImage(xpm), what);
      expectSame(vrxPicture(id, st).ConvertToImage(), wxBitmap(xpm).ConvertToImage(), what + " bitmap");
    }
  }
  // The window icon XPMs are compared as images only.
  for (const char* const* xpm : vrxWindowIconXpms()) expectSame(vrxImageFromXpm(xpm), wxImage(xpm), "icon");
  // Forms our pictures do not use go to wx's reader: two characters a pixel, colour names.
  static const char* const twoChars[] = {"2 1 2 2", "aa c #FF0000", "bb c None", "aabb"};
  static const char* const named[] = {"2 1 2 1", "a c red", "b c #00FF00", "ab"};
  expectSame(vrxImageFromXpm(twoChars), wxImage(twoChars), "two characters a pixel");
  expectSame(vrxImageFromXpm(named), wxImage(named), "colour name");
  // A null XPM gives an invalid bitmap.
  EXPECT_FALSE(vrxBitmapFromXpm(nullptr).IsOk());
}

TEST(Pictures, OutOfRangeAndFallbacks) {
  // Ids on either side of the valid range give an invalid bitmap, a null XPM, a 0x0 size and an
  // empty name.
  EXPECT_FALSE(vrxPicture(PICTURE_COUNT).IsOk());
  EXPECT_FALSE(vrxPicture(PictureId(-1)).IsOk());
  EXPECT_EQ(vrxPictureXpm(PICTURE_COUNT), nullptr);
  EXPECT_EQ(vrxPictureSize(PICTURE_COUNT), wxSize(0, 0));
  EXPECT_STREQ(vrxPictureName(PICTURE_COUNT), "");
  // A state number past the five known ones reports no picture.
  EXPECT_FALSE(vrxHasPicture(PictureOpen, PictureState(9)));
  // A state a picture lacks gives its normal picture.
  EXPECT_EQ(vrxPictureXpm(PictureSplash, PictureState::Pressed), vrxPictureXpm(PictureSplash));
  EXPECT_EQ(vrxPictureXpm(PictureZoomIn, PictureState::On), vrxPictureXpm(PictureZoomIn));
  // ZoomIn has no On picture of its own, so its bundle's on bitmap is left invalid.
  EXPECT_FALSE(vrxButtonPictures(PictureZoomIn).on.IsOk());
}

TEST(Pictures, WindowIcons) {
  const wxIcon icon = vrxWindowIcon();
  ASSERT_TRUE(icon.IsOk());
  EXPECT_EQ(icon.GetWidth(), 32);
  const wxIconBundle icons = vrxWindowIcons();
  // The bundle holds exactly three icons, and each is returned for its own size.
  ASSERT_EQ(icons.GetIconCount(), 3u);
  for (int s : {16, 32, 48}) EXPECT_EQ(icons.GetIcon(wxSize(s, s)).GetWidth(), s);
}

// For looking at, left out of the checks.
TEST(PictureScreenshots, ContactSheet) {
  // Every picture in every state it has, one row per picture (the splash at the end).
  const int labelW = 130, gap = 8;
  // A first pass sizes the sheet. Width is the label column plus, for each owned state, the
  // picture width and a gap: a 70-wide picture with four states needs 130 + 4 * (70 + 8) = 442.
  // Height adds each row's height and a gap, starting from one top gap.
  int width = 0, height = gap;
  for (int i = 0; i < PICTURE_COUNT; ++i) {
    const auto id = PictureId(i);
    int states = 0;
    for (PictureState st : ALL_STATES) states += vrxHasPicture(id, st);
    const wxSize s = vrxPictureSize(id);
    width = std::max(width, labelW + states * (s.x + gap));
    height += s.y + gap;
  }
  wxBitmap sheet(width, height, 24);
  {
    // The DC lives in its own block so it releases the bitmap before the sheet is saved.
    wxMemoryDC dc(sheet);
    dc.SetBackground(wxBrush(wxColour(128, 128, 128)));
    dc.Clear();
    dc.SetFont(*wxNORMAL_FONT);
    dc.SetTextForeground(*wxWHITE);
    int y = gap;
    for (int i = 0; i < PICTURE_COUNT; ++i) {
      const auto id = PictureId(i);
      dc.DrawText(vrxPictureName(id), gap, y);
      int x = labelW;
      for (PictureState st : ALL_STATES) {
        if (!vrxHasPicture(id, st)) continue;
        // Drawn with its mask, so masked pictures show the grey background through their
        // transparent parts.
        dc.DrawBitmap(vrxPicture(id, st), x, y, true);
        x += vrxPictureSize(id).x + gap;
      }
      y += vrxPictureSize(id).y + gap;
    }
  }
  EXPECT_TRUE(guitest::SavePng(sheet, "pictures.png"));
}

// The button and menu pictures come with a twin of twice the pixels for 150 % and 200 %
// desktops: the same drawing (averaged down it matches the plain picture), not the plain
// picture blown up.
TEST(Pictures, SharpTwinsForScaledDesktops) {
  // The three menu pictures plus every button, chosen by the same rule as IsButton.
  std::vector<PictureId> ids = {PictureMenuOpen, PictureMenuSave, PictureMenuPrint};
  for (int i = PictureOpen; i <= PictureDownload; ++i)
    if (i != PictureBadge) ids.push_back(PictureId(i));
  for (PictureId id : ids) {
    for (PictureState st : ALL_STATES) {
      if (!vrxHasPicture(id, st)) continue;
      SCOPED_TRACE(std::string(vrxPictureName(id)) + " state " + std::to_string(static_cast<int>(st)));
      const wxSize size = vrxPictureSize(id);
      const wxBitmapBundle bundle = vrxPictureBundle(id, st);
      ASSERT_EQ(bundle.GetDefaultSize(), size);
      // Asking the bundle for twice the default size must give the twin at exactly that size.
      const wxImage twin = bundle.GetBitmap(size * 2).ConvertToImage();
      ASSERT_EQ(twin.GetSize(), size * 2);
      const wxImage plain = vrxImageFromXpm(vrxPictureXpm(id, st));
      // What the toolkit shows at 200 % without a twin.
      const wxImage blownUp = wxBitmapBundle(vrxPicture(id, st)).GetBitmap(size * 2).ConvertToImage();
      long differsFromBlownUp = 0, difference = 0, compared = 0;
      for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
          // Each plain pixel stands for a 2x2 block of the twin: k = 0..3 gives offsets (0,0),
          // (1,0), (0,1), (1,1). Plain pixel (3,5) thus covers twin pixels (6,10), (7,10), (6,11)
          // and (7,11).
          bool opaque = !plain.IsTransparent(x, y);
          int sum[3] = {0, 0, 0};
          for (int k = 0; k < 4; ++k) {
            const int tx = 2 * x + k % 2, ty = 2 * y + k / 2;
            opaque = opaque && !twin.IsTransparent(tx, ty);
            sum[0] += twin.GetRed(tx, ty);
            sum[1] += twin.GetGreen(tx, ty);
            sum[2] += twin.GetBlue(tx, ty);
            // Counted for every twin pixel, transparent or not, comparing red and blue with the
            // toolkit's enlargement.
            differsFromBlownUp +=
                twin.GetRed(tx, ty) != blownUp.GetRed(tx, ty) || twin.GetBlue(tx, ty) != blownUp.GetBlue(tx, ty);
          }
          // A pixel that is transparent in the plain picture, or in any of its four twin pixels,
          // is left out of the colour comparison.
          if (!opaque) continue;
          ++compared;
          // Integer average per channel. For example, reds of 100, 104, 108 and 110 sum to 422 and
          // average to 105, so against a plain red of 100 this adds 5.
          difference += std::abs(sum[0] / 4 - plain.GetRed(x, y)) + std::abs(sum[1] / 4 - plain.GetGreen(x, y)) +
                        std::abs(sum[2] / 4 - plain.GetBlue(x, y));
        }
      }
      EXPECT_GT(differsFromBlownUp, 0) << "the twin is the plain picture blown up";
      ASSERT_GT(compared, 0);
      // The mean difference per channel over the compared pixels must stay below 12 out of 255.
      EXPECT_LT(static_cast<double>(difference) / (3.0 * compared), 12.0) << "the twin is another drawing";
    }
  }
  // An id past the end gives an invalid bundle.
  EXPECT_FALSE(vrxPictureBundle(PICTURE_COUNT).IsOk());
}
