// The gray-scale field: fill colour from the low 8 bits of each enabled
// channel, the label of the full values, drawn in the surface's own state.

#include <string>

#include <gtest/gtest.h>

#include "core/pages/gray_pattern.h"
#include "core/pages/module_pattern.h"
#include "core/raster/back_buffer.h"
#include "core/raster/dc.h"
#include "core/raster/gdi_objects.h"
#include "raster_test_support.h"

namespace gb {
namespace {

// What the field must look like: the colour over (0, 0, w, h), then the
// label drawn by the context in its current state.
void DrawExpected(CBackBuffer& buffer, int nWidth, int nHeight, COLORREF cr,
                  const std::string& strLabel) {
  const RECT rc{0, 0, nWidth, nHeight};
  buffer.GetMemDC()->FillRect(rc, CBrush::Solid(cr));
  buffer.GetMemDC()->DrawTextCentered(strLabel, rc);
}

TEST(PagesGray, FillAndLabelFollowLevelAndChannels) {
  struct CCase {
    int m_nLevel;
    BOOL m_bRed, m_bGreen, m_bBlue;
    COLORREF m_crFill;
    const char* m_pszLabel;
  };
  const CCase kCases[] = {
      {300, 1, 0, 0, MakeRgb(44, 0, 0), "300,0,0"},
      {128, 1, 0, 1, MakeRgb(128, 0, 128), "128,0,128"},
      {0, 1, 1, 1, MakeRgb(0, 0, 0), "0,0,0"},
      {255, 0, 0, 0, MakeRgb(0, 0, 0), "0,0,0"},
      {255, 1, 1, 1, MakeRgb(255, 255, 255), "255,255,255"},
      {-1, 0, 1, 0, MakeRgb(0, 255, 0), "0,-1,0"},
      {256, 1, 1, 1, MakeRgb(0, 0, 0), "256,256,256"},
      {77, 0, 0, 1, MakeRgb(0, 0, 77), "0,0,77"},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(c.m_pszLabel);
    const CGrayPatternParams params{200, 60, c.m_nLevel, c.m_bRed, c.m_bGreen, c.m_bBlue};
    EXPECT_EQ(GrayFillColor(params), c.m_crFill);
    CBackBuffer actual;
    CBackBuffer expected;
    ASSERT_EQ(actual.Create(nullptr, 200, 60), 1);
    ASSERT_EQ(expected.Create(nullptr, 200, 60), 1);
    RenderGrayPattern(actual, params);
    DrawExpected(expected, 200, 60, c.m_crFill, c.m_pszLabel);
    EXPECT_TRUE(
        test::SameImage(test::ImageOf(*actual.GetBitmap()), test::ImageOf(*expected.GetBitmap())));
    EXPECT_EQ(actual.GetMemDC()->GetPixel(0, 0), c.m_crFill);
    EXPECT_EQ(actual.GetMemDC()->GetPixel(199, 59), c.m_crFill);
  }
}

TEST(PagesGray, LabelBoxTakesTheSurfaceState) {
  constexpr COLORREF kModuleBg = MakeRgb(10, 20, 30);
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 120, 50), 1);
  const CGrayPatternParams params{120, 50, 300, 1, 0, 0};
  // Label "300,0,0": 7 cells of 16 x 32 at scale 2, its box at (4, 9).
  const POINT ptBoxCorner{4, 9};
  RenderGrayPattern(buffer, params);
  CDC& dc = *buffer.GetMemDC();
  EXPECT_EQ(dc.GetPixel(ptBoxCorner.x, ptBoxCorner.y), MakeRgb(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(ptBoxCorner.x - 1, ptBoxCorner.y), MakeRgb(44, 0, 0));

  // After the module grid the box is in the module background, which stays.
  RenderModulePattern(buffer, {120, 50, 8, 8, 16, 16, kModuleBg, MakeRgb(255, 255, 255)});
  RenderGrayPattern(buffer, params);
  EXPECT_EQ(dc.GetPixel(ptBoxCorner.x, ptBoxCorner.y), kModuleBg);
  EXPECT_EQ(dc.GetBkColor(), kModuleBg);

  // In transparent mode there is no box, only the glyphs.
  dc.SetBkMode(kTransparent);
  dc.SetTextColor(MakeRgb(0, 0, 250));
  RenderGrayPattern(buffer, params);
  EXPECT_EQ(dc.GetPixel(ptBoxCorner.x, ptBoxCorner.y), MakeRgb(44, 0, 0));
  CBackBuffer expected;
  ASSERT_EQ(expected.Create(nullptr, 120, 50), 1);
  expected.GetMemDC()->SetBkMode(kTransparent);
  expected.GetMemDC()->SetTextColor(MakeRgb(0, 0, 250));
  DrawExpected(expected, 120, 50, MakeRgb(44, 0, 0), "300,0,0");
  EXPECT_TRUE(
      test::SameImage(test::ImageOf(*buffer.GetBitmap()), test::ImageOf(*expected.GetBitmap())));
}

TEST(PagesGray, LongLabelIsDrawnInFull) {
  constexpr int kMin = -2147483647 - 1;
  const std::string kLabel = "-2147483648,-2147483648,-2147483648";
  CBackBuffer actual;
  CBackBuffer expected;
  ASSERT_EQ(actual.Create(nullptr, 600, 40), 1);
  ASSERT_EQ(expected.Create(nullptr, 600, 40), 1);
  RenderGrayPattern(actual, {600, 40, kMin, 1, 1, 1});
  DrawExpected(expected, 600, 40, MakeRgb(0, 0, 0), kLabel);
  EXPECT_TRUE(
      test::SameImage(test::ImageOf(*actual.GetBitmap()), test::ImageOf(*expected.GetBitmap())));
  // 35 cells of 16 pixels: the white box spans x = 20 .. 579.
  EXPECT_EQ(actual.GetMemDC()->GetPixel(20, 4), MakeRgb(255, 255, 255));
  EXPECT_EQ(actual.GetMemDC()->GetPixel(579, 4), MakeRgb(255, 255, 255));
  EXPECT_EQ(actual.GetMemDC()->GetPixel(19, 4), MakeRgb(0, 0, 0));
  EXPECT_EQ(actual.GetMemDC()->GetPixel(580, 4), MakeRgb(0, 0, 0));
}

TEST(PagesGray, PaintsOnlyTheWindowRectangle) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 150, 60), 1);
  buffer.GetMemDC()->FillRect(*buffer.GetRect(), CBrush::Solid(MakeRgb(1, 2, 3)));
  RenderGrayPattern(buffer, {100, 40, 9, 1, 1, 1});
  CDC& dc = *buffer.GetMemDC();
  EXPECT_EQ(dc.GetPixel(99, 39), MakeRgb(9, 9, 9));
  EXPECT_EQ(dc.GetPixel(100, 39), MakeRgb(1, 2, 3));
  EXPECT_EQ(dc.GetPixel(99, 40), MakeRgb(1, 2, 3));
  // The label "9,9,9" (80 x 32) is centred in the window, not the surface.
  EXPECT_EQ(dc.GetPixel(10, 4), MakeRgb(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(9, 4), MakeRgb(9, 9, 9));
}

} // namespace
} // namespace gb
