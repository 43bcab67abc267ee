/*
 * Turns the picture table from pictures.inc into wx images, bitmaps, bundles and icons. Each
 * PictureId indexes one row holding XPM data for each state, and possibly a double-size variant;
 * lookups fall back to the normal state where a state has no picture. XPMs go through a fast
 * reader for the form the generator writes, with wx's own XPM parser as the fallback. Status
 * pictures whose caption the catalogue translates have it painted over. Bundles with a larger
 * variant decode each bitmap only when it is first asked for.
 */
#include "Pictures.h"

#include <wx/dcmemory.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "i18n/Tr.h"

namespace {

#include "xpm/pictures.inc"

// One slot per PictureState, indexed by the state's integer value.
constexpr int STATE_COUNT = 5;

struct PictureRow {
  PictureId id;
  const char* name;
  int width;
  int height;
  const char* const* xpm[STATE_COUNT];    // indexed by PictureState; nullptr where missing
  const char* const* xpm2x[STATE_COUNT];  // the same drawn at twice the pixels; nullptr where none
};

// The rows come from a macro in pictures.inc, so their order there decides each row's index.
constexpr PictureRow ROWS[] = {VRX_PICTURE_ROWS};

// Checked at compile time: row i must carry id i so that ROWS[id] finds it, and each row must have
// a normal picture for the fallbacks below.
constexpr bool RowsFollowTheEnum() {
  for (int i = 0; i < static_cast<int>(std::size(ROWS)); ++i)
    if (ROWS[i].id != i || ROWS[i].xpm[0] == nullptr) return false;
  return true;
}
static_assert(std::size(ROWS) == PICTURE_COUNT, "pictures.inc is out of step with PictureId");
static_assert(RowsFollowTheEnum(), "pictures.inc is out of step with PictureId");

const PictureRow* Row(PictureId id) {
  // An out-of-range id gives null, and the callers then return empty values.
  if (id < 0 || id >= PICTURE_COUNT) return nullptr;
  return &ROWS[id];
}

int StateIndex(PictureState state) {
  const int i = static_cast<int>(state);
  // An out-of-range state falls back to index 0, the normal picture.
  return (i >= 0 && i < STATE_COUNT) ? i : 0;
}

}  // namespace

// Unlike vrxPictureXpm, this reports false for a state without its own picture instead of falling
// back.
bool vrxHasPicture(PictureId id, PictureState state) {
  const PictureRow* row = Row(id);
  const int i = static_cast<int>(state);
  return row && i >= 0 && i < STATE_COUNT && row->xpm[i] != nullptr;
}

wxSize vrxPictureSize(PictureId id) {
  const PictureRow* row = Row(id);
  return row ? wxSize(row->width, row->height) : wxSize(0, 0);
}

const char* vrxPictureName(PictureId id) {
  const PictureRow* row = Row(id);
  return row ? row->name : "";
}

const char* const* vrxPictureXpm(PictureId id, PictureState state) {
  const PictureRow* row = Row(id);
  if (!row) return nullptr;
  const char* const* xpm = row->xpm[StateIndex(state)];
  // A state without its own picture gets the normal one, which the static check guarantees exists.
  return xpm ? xpm : row->xpm[0];
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // -1 marks a character that is not hex, so the caller can reject the line.
  return -1;
}

// Reads the XPM form scripts/make_pictures.py writes; false for anything else.
bool DecodeOwnXpm(const char* const* xpm, wxImage& out) {
  int width = 0, height = 0, colours = 0, charsPerPixel = 0;
  // With one character per pixel and at most 256 colours, each pixel's character indexes the
  // 256-entry table directly.
  if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &charsPerPixel) != 4 || charsPerPixel != 1 ||
      width <= 0 || height <= 0 || colours <= 0 || colours > 256)
    return false;
  struct Colour {
    bool known = false, none = false;
    unsigned char rgb[3] = {0, 0, 0};
  };
  Colour table[256];
  bool hasNone = false;
  for (int i = 1; i <= colours; ++i) {
    // "K c #RRGGBB" or "K c None"
    const char* line = xpm[i];
    // Each colour line is its key character, then " c ", then the colour starting at offset 4.
    if (!line[0] || std::strncmp(line + 1, " c ", 3) != 0) return false;
    Colour& c = table[static_cast<unsigned char>(line[0])];
    const char* colour = line + 4;
    if (std::strcmp(colour, "None") == 0) {
      c.none = hasNone = true;
    } else {
      // Only #RRGGBB is accepted, e.g. "#FF8000" gives 255, 128, 0.
      if (colour[0] != '#' || std::strlen(colour) != 7) return false;
      for (int k = 0; k < 3; ++k) {
        const int hi = HexDigit(colour[1 + 2 * k]), lo = HexDigit(colour[2 + 2 * k]);
        if (hi < 0 || lo < 0) return false;
        c.rgb[k] = static_cast<unsigned char>(hi * 16 + lo);
      }
    }
    c.known = true;
  }
  // Transparent pixels take a colour no other pixel has, which then becomes the mask.
  unsigned char mask[3] = {255, 0, 255};
  if (hasNone) {
    auto used = [&](const unsigned char* rgb) {
      for (const Colour& c : table)
        if (c.known && !c.none && std::memcmp(c.rgb, rgb, 3) == 0) return true;
      return false;
    };
    // Starting from 255, 0, 255, red counts down until no opaque colour matches; if red reaches 0
    // without a free colour, the picture is rejected.
    while (used(mask)) {
      if (mask[0] == 0) return false;
      --mask[0];
    }
    for (Colour& c : table)
      if (c.none) std::memcpy(c.rgb, mask, 3);
  }
  wxImage image(width, height, false);
  unsigned char* px = image.GetData();
  for (int y = 0; y < height; ++y) {
    // Pixel rows follow the header line and the colour lines, at index 1 + colours.
    const char* row = xpm[1 + colours + y];
    for (int x = 0; x < width; ++x, px += 3) {
      const Colour& c = table[static_cast<unsigned char>(row[x])];
      if (!c.known) return false;  // also the end of a short row
      std::memcpy(px, c.rgb, 3);
    }
  }
  if (hasNone) image.SetMaskColour(mask[0], mask[1], mask[2]);
  // out is written only on success, so a failed decode leaves the caller's image as it was.
  out = image;
  return true;
}

}  // namespace

wxImage vrxImageFromXpm(const char* const* xpm) {
  if (!xpm) return wxNullImage;
  wxImage image;
  // Anything the own reader rejects goes to wx's XPM parser.
  if (!DecodeOwnXpm(xpm, image)) image = wxImage(xpm);
  return image;
}

wxBitmap vrxBitmapFromXpm(const char* const* xpm) {
  const wxImage image = vrxImageFromXpm(xpm);
  // A failed decode gives wxNullBitmap.
  return image.IsOk() ? wxBitmap(image) : wxNullBitmap;
}

namespace {

// The status pictures carry their caption as drawn, in the language it is written in. Where the
// desktop's catalogue words it otherwise, the caption beside the plug is painted anew.
struct StatusCaption {
  PictureId id;
  // Up to two lines, as the source text of the drawn caption; nullptr where there is no second
  // line.
  const char* lines[2];
  unsigned char red, green, blue;
};
constexpr StatusCaption STATUS_CAPTIONS[] = {
    {PictureUsbConnected, {TrNoop("USB Connected"), nullptr}, 30, 140, 50},
    {PictureDownloadDone, {TrNoop("Download Erfolgreich"), nullptr}, 30, 140, 50},
    {PictureUsbMissing, {TrNoop("USB nicht erkannt."), TrNoop("Re-Stecken Sie den USB")}, 200, 30, 30},
};
constexpr int CAPTION_LEFT = 86;  // the plug ends here

wxBitmap WithCaption(wxBitmap picture, const StatusCaption& caption) {
  std::vector<wxString> lines;
  bool changed = false;
  for (const char* line : caption.lines) {
    if (!line) continue;
    lines.push_back(Tr(line));
    // The caption counts as changed only if some line's translation differs from its source text;
    // otherwise the drawn picture is kept as it is.
    changed = changed || lines.back() != wxString::FromUTF8(line);
  }
  if (!changed || !picture.IsOk()) return picture;
  // Draws into this copy of the bitmap; SelectObject(wxNullBitmap) below releases it from the DC
  // before it is returned.
  wxMemoryDC dc(picture);
  const wxSize size = picture.GetSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxColour(236, 233, 216)));
  // A flat fill over everything right of the plug covers the drawn caption.
  dc.DrawRectangle(CAPTION_LEFT, 0, size.x - CAPTION_LEFT, size.y);
  dc.SetTextForeground(wxColour(caption.red, caption.green, caption.blue));
  // The largest bold face up to 14 points in which every line fits beside the plug.
  const int room = size.x - CAPTION_LEFT - 8;
  wxFont font(wxFontInfo(14).Family(wxFONTFAMILY_SWISS).Bold());
  // Tries 14 down to 7 points and stops at the first size where the widest line fits; if none
  // fits, it stays at 7.
  for (int points = 14; points > 6; --points) {
    font.SetPointSize(points);
    dc.SetFont(font);
    int widest = 0;
    for (const wxString& line : lines) widest = std::max(widest, dc.GetTextExtent(line).x);
    if (widest <= room) break;
  }
  const int lineHeight = dc.GetCharHeight();
  // The lines are centred vertically as a block.
  int y = (size.y - lineHeight * static_cast<int>(lines.size())) / 2;
  for (const wxString& line : lines) {
    dc.DrawText(line, CAPTION_LEFT + 4, y);
    y += lineHeight;
  }
  dc.SelectObject(wxNullBitmap);
  return picture;
}

}  // namespace

wxBitmap vrxPicture(PictureId id, PictureState state) {
  // Each call decodes the XPM anew.
  const wxBitmap picture = vrxBitmapFromXpm(vrxPictureXpm(id, state));
  for (const StatusCaption& caption : STATUS_CAPTIONS)
    if (caption.id == id) return WithCaption(picture, caption);
  return picture;
}

namespace {

// The size an XPM's first line gives, or an empty size where it gives none.
wxSize XpmSize(const char* const* xpm) {
  int w = 0, h = 0;
  // Anything missing, unparseable or not positive gives an empty size.
  if (!xpm || !xpm[0] || std::sscanf(xpm[0], "%d %d", &w, &h) != 2 || w <= 0 || h <= 0) return wxSize();
  return wxSize(w, h);
}

// See vrxDeferredBundle.
class DeferredBundle : public wxBitmapBundleImpl {
 public:
  // Holds the maker and the two sizes; each bitmap is made on first request and then cached.
  DeferredBundle(wxSize size, wxSize size2x, std::function<wxBitmap(int)> make)
      : m_make(std::move(make)), m_sizes{size, size2x} {}
  wxSize GetDefaultSize() const override { return m_sizes[0]; }
  wxSize GetPreferredBitmapSizeAtScale(double scale) const override { return DoGetPreferredSize(scale); }
  // An exact size match uses that bitmap; any other size builds a bundle of both, which decodes
  // both, keeps it, and lets wx pick or scale from it.
  wxBitmap GetBitmap(const wxSize& size) override {
    for (int i = 0; i < 2; ++i)
      if (size == m_sizes[i]) return Made(i);
    if (!m_both.IsOk()) m_both = wxBitmapBundle::FromBitmaps(Made(0), Made(1));
    return m_both.GetBitmap(size);
  }

 protected:
  // As a bundle of the two: the scale of each against the plain one.
  double GetNextAvailableScale(size_t& i) const override {
    if (i >= 2) return 0.0;
    // Gives scale 1, then size2x.y / size.y, e.g. 32 / 16 = 2, and 0 once both are given.
    return static_cast<double>(m_sizes[i++].y) / m_sizes[0].y;
  }

 private:
  const wxBitmap& Made(int i) {
    if (!m_made[i].IsOk()) m_made[i] = m_make(i);
    return m_made[i];
  }

  std::function<wxBitmap(int)> m_make;
  wxSize m_sizes[2];
  wxBitmap m_made[2];
  wxBitmapBundle m_both;
};

}  // namespace

wxBitmapBundle vrxDeferredBundle(wxSize size, wxSize size2x, std::function<wxBitmap(int)> make) {
  return wxBitmapBundle::FromImpl(new DeferredBundle(size, size2x, std::move(make)));
}

wxBitmapBundle vrxPictureBundle(PictureId id, PictureState state) {
  const PictureRow* row = Row(id);
  if (!row) return wxBitmapBundle();
  // The double-size variant is taken for the state actually drawn, or for the normal state when
  // that state has no picture.
  const int i = vrxHasPicture(id, state) ? StateIndex(state) : 0;
  if (!row->xpm2x[i]) return wxBitmapBundle(vrxPicture(id, state));
  // Read later where both sizes are known and the larger is the larger; else as they come.
  const wxSize size = XpmSize(vrxPictureXpm(id, state)), size2x = XpmSize(row->xpm2x[i]);
  // The window's buttons set four states' pictures each at start, of which only the plain
  // normal one shows then: each is read when first asked for.
  const char* const* xpm2x = row->xpm2x[i];
  // Decoding is deferred only when both sizes parse and the double one is larger in both
  // dimensions; otherwise both are decoded now.
  if (size.y > 0 && size2x.x > size.x && size2x.y > size.y)
    return vrxDeferredBundle(
        size, size2x, [id, state, xpm2x](int k) { return k == 0 ? vrxPicture(id, state) : vrxBitmapFromXpm(xpm2x); });
  return wxBitmapBundle::FromBitmaps(vrxPicture(id, state), vrxBitmapFromXpm(row->xpm2x[i]));
}

ButtonPictures vrxButtonPictures(PictureId id) {
  ButtonPictures p;
  p.normal = vrxPicture(id, PictureState::Normal);
  p.hover = vrxPicture(id, PictureState::Hover);
  p.pressed = vrxPicture(id, PictureState::Pressed);
  p.disabled = vrxPicture(id, PictureState::Disabled);
  // On is set only for pictures that have their own; for the others p.on stays as constructed.
  if (vrxHasPicture(id, PictureState::On)) p.on = vrxPicture(id, PictureState::On);
  return p;
}

wxIcon vrxWindowIcon() {
  wxIcon icon;
  // A single icon from the 32-pixel XPM.
  icon.CopyFromBitmap(vrxBitmapFromXpm(VRX_ICON_32));
  return icon;
}

// The same icon at 16, 32 and 48 pixels, smallest first.
std::vector<const char* const*> vrxWindowIconXpms() { return {VRX_ICON_16, VRX_ICON_32, VRX_ICON_48}; }

wxIconBundle vrxWindowIcons() {
  wxIconBundle icons;
  for (const char* const* xpm : vrxWindowIconXpms()) {
    wxIcon icon;
    // Each size is decoded into its own icon in the bundle.
    icon.CopyFromBitmap(vrxBitmapFromXpm(xpm));
    icons.AddIcon(icon);
  }
  return icons;
}
