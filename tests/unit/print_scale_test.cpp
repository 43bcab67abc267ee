// Where the plot goes on paper: the margins within the printable area and the scale that fits.
#include <gtest/gtest.h>

#include "print/PrintScale.h"

TEST(PrintScale, MarginsAndFit) {
  // Paper and printable area alike, or the printer's unprintable edge wider than a margin.
  EXPECT_EQ(MarginArea({0, 0, 2480, 3508}, 2480, 3508, 118, 118, 118, 118), (PrintRect{118, 118, 2244, 3272}));
  EXPECT_EQ(MarginArea({-150, -150, 2480, 3508}, 2180, 3208, 118, 118, 118, 118), (PrintRect{0, 0, 2180, 3208}));
  EXPECT_EQ(MarginArea({-50, -50, 2480, 3508}, 2380, 3408, 118, 118, 118, 118), (PrintRect{68, 68, 2244, 3272}));
  EXPECT_EQ(MarginArea({0, 0, 200, 200}, 200, 200, 100, 0, 100, 0), PrintRect{});  // no room left

  struct Case {
    int areaW, areaH, plotW, plotH;
    float scale;
  };
  const Case cases[] = {
      {4800, 6788, 800, 400, 6.0f},           // width decides on a portrait page
      {4800, 1200, 800, 400, 3.0f},           // height decides
      {595, 842, 800, 400, 595.0f / 800.0f},  // smaller than on screen
      {4800, 6788, 0, 400, 0.0f},
      {0, 6788, 800, 400, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitScale(c.areaW, c.areaH, c.plotW, c.plotH), c.scale) << c.areaW << " x " << c.areaH;
}
