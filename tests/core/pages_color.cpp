// The colour ramps: the reference pictures, the closed form of the picture,
// and the same picture made the long way (a tile of 768 one-pixel pen lines
// used as a pattern brush).

#include <gtest/gtest.h>

#include "core/pages/color_pattern.h"
#include "core/raster/back_buffer.h"
#include "core/raster/dc.h"
#include "core/raster/gdi_objects.h"
#include "raster_test_support.h"

namespace gb {
namespace {

// Horizontal: intensity X mod 256 in channel (Y mod 3w) / w; vertical: swap.
[[nodiscard]] test::CImage ClosedForm(int nW, int nH, int nBar, bool bHorizontal) {
  test::CImage img{nW, nH, {}};
  for (int y = 0; y < nH; ++y) {
    for (int x = 0; x < nW; ++x) {
      const int nAlong = bHorizontal ? x : y;
      const int nAcross = bHorizontal ? y : x;
      const int nChannel = (nAcross % (3 * nBar)) / nBar;
      const auto nLevel = static_cast<std::uint32_t>(nAlong % 256);
      const COLORREF cr = MakeRgb(nChannel == 0 ? nLevel : 0, nChannel == 1 ? nLevel : 0,
                                  nChannel == 2 ? nLevel : 0);
      img.m_pixels.push_back(PixelFromColor(cr));
    }
  }
  return img;
}

[[nodiscard]] test::CImage Rendered(int nW, int nH, int nBar, bool bHorizontal) {
  CBackBuffer buffer;
  EXPECT_EQ(buffer.Create(nullptr, nW, nH), 1);
  RenderColorPattern(buffer, nBar, bHorizontal ? 1 : 0);
  return test::ImageOf(*buffer.GetBitmap());
}

// The tile drawn line by line with pens, filled as a pattern from (0, 0).
[[nodiscard]] test::CImage ByPatternBrush(int nW, int nH, int nBar, bool bHorizontal) {
  CBackBuffer tile;
  EXPECT_EQ(bHorizontal ? tile.Create(nullptr, 256, 3 * nBar) : tile.Create(nullptr, 3 * nBar, 256),
            1);
  CDC& dcTile = *tile.GetMemDC();
  for (int i = 0; i < 256; ++i) {
    const auto n = static_cast<std::uint32_t>(i);
    const COLORREF kColours[3] = {MakeRgb(n, 0, 0), MakeRgb(0, n, 0), MakeRgb(0, 0, n)};
    for (int nChannel = 0; nChannel < 3; ++nChannel) {
      const CPen pen{PenStyle::kSolid, kColours[nChannel]};
      const CPen* pOld = dcTile.SelectPen(&pen);
      if (bHorizontal) {
        dcTile.MoveTo(i, nChannel * nBar);
        dcTile.LineTo(i, (nChannel + 1) * nBar);
      } else {
        dcTile.MoveTo(nChannel * nBar, i);
        dcTile.LineTo((nChannel + 1) * nBar, i);
      }
      dcTile.SelectPen(pOld);
    }
  }
  CBackBuffer buffer;
  EXPECT_EQ(buffer.Create(nullptr, nW, nH), 1);
  buffer.GetMemDC()->FillRect(*buffer.GetRect(), CBrush::Pattern(*tile.GetBitmap()));
  return test::ImageOf(*buffer.GetBitmap());
}

TEST(PagesColor, MatchesTheReferencePictures) {
  struct CCase {
    const char* m_pszFile;
    int m_nBar;
    bool m_bHorizontal;
  };
  const CCase kCases[] = {
      {"gdi/colour_300x20_w2_horizontal.ppm", 2, true},
      {"gdi/colour_40x300_w4_vertical.ppm", 4, false},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(c.m_pszFile);
    const auto reference = test::ReadPpm(c.m_pszFile);
    ASSERT_TRUE(reference.has_value());
    EXPECT_TRUE(test::SameImage(
        Rendered(reference->m_nWidth, reference->m_nHeight, c.m_nBar, c.m_bHorizontal),
        *reference));
  }
}

TEST(PagesColor, AgreesWithTheClosedFormAndThePatternBrush) {
  struct CCase {
    int m_nW, m_nH, m_nBar;
    bool m_bHorizontal;
  };
  const CCase kCases[] = {
      {600, 20, 2, true},     {20, 600, 2, false},     // ramps restart at 256 and 512
      {300, 3200, 512, true}, {3200, 300, 512, false}, // bars wider than a short window
      {1100, 40, 512, false},                          // red and part of green, no blue
      {200, 13, 3, true},     {13, 200, 3, false},     // narrower than one ramp
      {7, 5, 16, true},       {517, 389, 5, false},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.m_nW << "x" << c.m_nH << " bar " << c.m_nBar
                                    << (c.m_bHorizontal ? " horizontal" : " vertical"));
    const test::CImage img = Rendered(c.m_nW, c.m_nH, c.m_nBar, c.m_bHorizontal);
    EXPECT_TRUE(test::SameImage(img, ClosedForm(c.m_nW, c.m_nH, c.m_nBar, c.m_bHorizontal)));
    EXPECT_TRUE(test::SameImage(img, ByPatternBrush(c.m_nW, c.m_nH, c.m_nBar, c.m_bHorizontal)));
  }
}

TEST(PagesColor, BarWidthOutOfRangeLeavesThePicture) {
  for (int nBar : {-5, 0, 1, 513, 1 << 30}) {
    SCOPED_TRACE(nBar);
    CBackBuffer buffer;
    ASSERT_EQ(buffer.Create(nullptr, 9, 4), 1);
    buffer.GetMemDC()->FillRect(*buffer.GetRect(), CBrush::Solid(MakeRgb(5, 6, 7)));
    RenderColorPattern(buffer, nBar, 1);
    RenderColorPattern(buffer, nBar, 0);
    EXPECT_TRUE(test::RowsAre(*buffer.GetBitmap(), {{MakeRgb(5, 6, 7), '.'}},
                              {".........", ".........", ".........", "........."}));
  }
}

} // namespace
} // namespace gb
