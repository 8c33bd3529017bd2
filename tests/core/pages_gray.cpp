// The gray-scale field: fill colour from the low 8 bits of each enabled
// channel, the label of the full values in black on a box of the module
// page's background, whatever state the surface is in.

#include <string>

#include <gtest/gtest.h>

#include "core/pages/gray_pattern.h"
#include "core/pages/patterns_model.h"
#include "core/raster/back_buffer.h"
#include "core/raster/dc.h"
#include "core/raster/gdi_objects.h"
#include "core/settings/led_settings.h"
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

// The wall draws the module page first (it is the first tab), then the gray
// page on the same surface; the export draws the gray page alone on a fresh
// one. Both show the label's box in the module page's background colour.
TEST(PagesGray, WallAfterTheModulePageEqualsTheExport) {
  struct CCase {
    const char* m_pszWhat;
    COLORREF m_crModuleBg;
  };
  const CCase kCases[] = {
      {"default background", MakeRgb(127, 127, 127)},
      {"dark background", MakeRgb(10, 20, 30)},
      {"white background", MakeRgb(255, 255, 255)},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(c.m_pszWhat);
    CLedSettings s;
    s.m_nGrayLevel = 200;
    s.m_bGrayRed = 1;
    s.m_bGrayGreen = 1;
    s.m_bGrayBlue = 0;
    s.m_crModuleBg = c.m_crModuleBg;
    constexpr int kW = 320;
    constexpr int kH = 200;
    CBackBuffer wall;
    CBackBuffer exported;
    ASSERT_EQ(wall.Create(nullptr, kW, kH), 1);
    ASSERT_EQ(exported.Create(nullptr, kW, kH), 1);
    ASSERT_TRUE(RenderCatalogPattern(wall, s, kPatternModule, 0));
    RenderGrayPattern(wall, GrayPatternParams(s, kW, kH, s.m_nGrayLevel));
    ASSERT_TRUE(RenderCatalogPattern(exported, s, kPatternGray, 0));
    EXPECT_TRUE(
        test::SameImage(test::ImageOf(*wall.GetBitmap()), test::ImageOf(*exported.GetBitmap())));
    // "200,200,0": 9 cells of 16 x 32 at scale 2, the box at (88, 84).
    CDC& dc = *exported.GetMemDC();
    EXPECT_EQ(dc.GetPixel(88, 84), c.m_crModuleBg);
    EXPECT_EQ(dc.GetPixel(87, 84), MakeRgb(200, 200, 0));
    EXPECT_EQ(dc.GetPixel(88 + 9 * 16 - 1, 84 + 31), c.m_crModuleBg);
    EXPECT_EQ(dc.GetPixel(88 + 9 * 16, 84 + 31), MakeRgb(200, 200, 0));
    // The digits are black: the '2' of the first cell has its top at row 1.
    EXPECT_EQ(dc.GetPixel(88 + 2 * 2, 84 + 2 * 1), MakeRgb(0, 0, 0));
  }
}

TEST(PagesGray, LabelDoesNotDependOnTheSurfaceState) {
  constexpr COLORREF kBox = MakeRgb(10, 20, 30);
  CGrayPatternParams params{120, 50, 300, 1, 0, 0};
  params.m_crLabelBox = kBox;
  CBackBuffer fresh;
  ASSERT_EQ(fresh.Create(nullptr, 120, 50), 1);
  RenderGrayPattern(fresh, params);
  // Label "300,0,0": 7 cells of 16 x 32 at scale 2, its box at (4, 9).
  EXPECT_EQ(fresh.GetMemDC()->GetPixel(4, 9), kBox);
  EXPECT_EQ(fresh.GetMemDC()->GetPixel(3, 9), MakeRgb(44, 0, 0));

  // Whatever another page left set, the picture is the same, and what it
  // left stays set.
  CBackBuffer used;
  ASSERT_EQ(used.Create(nullptr, 120, 50), 1);
  CDC& dc = *used.GetMemDC();
  dc.SetBkColor(MakeRgb(1, 2, 3));
  dc.SetTextColor(MakeRgb(0, 0, 250));
  dc.SetBkMode(kTransparent);
  dc.SetTextScale(5);
  dc.SetTextFace(EFontFace::kSmall);
  RenderGrayPattern(used, params);
  EXPECT_TRUE(test::SameImage(test::ImageOf(*used.GetBitmap()), test::ImageOf(*fresh.GetBitmap())));
  EXPECT_EQ(dc.GetBkColor(), MakeRgb(1, 2, 3));
  EXPECT_EQ(dc.GetTextColor(), MakeRgb(0, 0, 250));
  EXPECT_EQ(dc.GetBkMode(), kTransparent);
  EXPECT_EQ(dc.GetTextScale(), 5);
  EXPECT_EQ(dc.GetTextFace(), EFontFace::kSmall);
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
