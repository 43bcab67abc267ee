#pragma once
// The plot on screen under a dark desktop theme: the light picture with its lightness turned
// over and its hues kept. The white ground turns dark, black axes and texts turn light, the
// grey grid stays a middle grey, and saturated curve colours come out lighter than drawn, so a
// blue curve stays blue and readable on the dark ground. Saved pictures and printouts keep the
// light picture.
#include <cstddef>
#include <cstdint>

namespace plotcore {

// One colour, 0xRRGGBB.
uint32_t DarkSchemeColour(uint32_t rgb);

// Every pixel of rows of packed R, G, B bytes (`pixelStride` bytes apart, `rowStride` bytes a
// row), in place.
void DarkenPixels(unsigned char* data, int width, int height, std::ptrdiff_t rowStride, int pixelStride);

}  // namespace plotcore
