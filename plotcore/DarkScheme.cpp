#include "plotcore/DarkScheme.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plotcore {

namespace {

// Lightness, turned over: the ground (1) to 0.12, black (0) to 0.92, the middle (full colours,
// the grid's grey) to 0.65, linear between.
double TurnedLightness(double l) { return l <= 0.5 ? 0.92 - 0.54 * l : 0.65 - 1.06 * (l - 0.5); }

double HueToChannel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

}  // namespace

uint32_t DarkSchemeColour(uint32_t rgb) {
  const double r = (rgb >> 16 & 0xFF) / 255.0, g = (rgb >> 8 & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
  const double l = (hi + lo) / 2, nl = TurnedLightness(l);
  double h = 0, s = 0;
  if (hi > lo) {
    const double d = hi - lo;
    s = l > 0.5 ? d / (2 - hi - lo) : d / (hi + lo);
    h = hi == r ? (g - b) / d + (g < b ? 6 : 0) : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
    h /= 6;
  }
  const auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  if (s == 0) return byte(nl) * 0x010101u;
  const double q = nl < 0.5 ? nl * (1 + s) : nl + s - nl * s, p = 2 * nl - q;
  return byte(HueToChannel(p, q, h + 1.0 / 3)) << 16 | byte(HueToChannel(p, q, h)) << 8 |
         byte(HueToChannel(p, q, h - 1.0 / 3));
}

void DarkenPixels(unsigned char* data, int width, int height, std::ptrdiff_t rowStride, int pixelStride) {
  // A picture holds few colours (the ground, a few curves and their antialiased edges): a small
  // cache keyed by the colour saves nearly every conversion.
  std::array<uint32_t, 1024> from, to;
  from.fill(0xFFFFFFFFu);
  for (int y = 0; y < height; ++y) {
    unsigned char* p = data + y * rowStride;
    for (int x = 0; x < width; ++x, p += pixelStride) {
      const uint32_t rgb = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
      const size_t slot = (rgb ^ rgb >> 10 ^ rgb >> 20) & 1023;
      if (from[slot] != rgb) {
        from[slot] = rgb;
        to[slot] = DarkSchemeColour(rgb);
      }
      p[0] = static_cast<unsigned char>(to[slot] >> 16);
      p[1] = static_cast<unsigned char>(to[slot] >> 8);
      p[2] = static_cast<unsigned char>(to[slot]);
    }
  }
}

}  // namespace plotcore
