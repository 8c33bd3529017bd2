// The module grid: dotted module boundaries, solid cabinet boundaries over
// them, the state it leaves on the surface, and the reference pictures.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/pages/module_pattern.h"
#include "core/raster/back_buffer.h"
#include "core/raster/dc.h"
#include "core/raster/gdi_objects.h"
#include "raster_test_support.h"

namespace gb {
namespace {

constexpr COLORREF kBg = MakeRgb(30, 40, 50);
constexpr COLORREF kLine = MakeRgb(250, 200, 10);
const test::CLegend kLegend{{kBg, '.'}, {kLine, '#'}};

[[nodiscard]] CModulePatternParams SmallGrid() {
  return CModulePatternParams{.m_nWidth = 12,
                              .m_nHeight = 7,
                              .m_nModuleWidth = 4,
                              .m_nModuleHeight = 3,
                              .m_nBoxWidth = 8,
                              .m_nBoxHeight = 6,
                              .m_crBg = kBg,
                              .m_crLine = kLine};
}

// A 12 x 7 window on a 14 x 9 surface: the fill covers the surface, the
// lines only the window; no line closes the window's right or bottom edge
// (12 is a multiple of the module width, so column 11 has no line); the
// solid cabinet lines at x = 0, 8 and y = 0, 6 cover the dotted ones.
TEST(PagesModule, SmallGridGoldenPixels) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 14, 9), 1);
  RenderModulePattern(buffer, SmallGrid());
  EXPECT_TRUE(test::RowsAre(*buffer.GetBitmap(), kLegend,
                            {"############..", "#...#...#.....", "#...#...#.....", "###...###.....",
                             "#.......#.....", "#.......#.....", "############..", "..............",
                             ".............."}));
}

TEST(PagesModule, LeavesTheBackgroundColourSetAndThePenAsItWas) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 14, 9), 1);
  CDC& dc = *buffer.GetMemDC();
  const CPen kOwnPen{PenStyle::kSolid, MakeRgb(1, 1, 1)};
  dc.SelectPen(&kOwnPen);
  dc.SetTextColor(MakeRgb(7, 7, 7));
  RenderModulePattern(buffer, SmallGrid());
  EXPECT_EQ(dc.GetBkColor(), kBg);
  EXPECT_EQ(dc.GetPen(), &kOwnPen);
  EXPECT_EQ(dc.GetTextColor(), MakeRgb(7, 7, 7));
  EXPECT_EQ(dc.GetBkMode(), kOpaque);
}

TEST(PagesModule, TransparentModeGivesTheSamePicture) {
  CBackBuffer opaque;
  CBackBuffer transparent;
  ASSERT_EQ(opaque.Create(nullptr, 40, 30), 1);
  ASSERT_EQ(transparent.Create(nullptr, 40, 30), 1);
  transparent.GetMemDC()->SetBkMode(kTransparent);
  const CModulePatternParams params{40, 30, 8, 8, 24, 16, kBg, kLine};
  RenderModulePattern(opaque, params);
  RenderModulePattern(transparent, params);
  EXPECT_TRUE(
      test::SameImage(test::ImageOf(*transparent.GetBitmap()), test::ImageOf(*opaque.GetBitmap())));
  EXPECT_EQ(transparent.GetMemDC()->GetBkMode(), kTransparent);
}

TEST(PagesModule, NonPositiveSizeDrawsNoLinesOfItsFamily) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 14, 9), 1);
  CModulePatternParams params = SmallGrid();
  params.m_nModuleWidth = 0;
  params.m_nModuleHeight = -3;
  params.m_nBoxHeight = 0;
  RenderModulePattern(buffer, params);
  EXPECT_TRUE(test::RowsAre(*buffer.GetBitmap(), kLegend,
                            {"#.......#.....", "#.......#.....", "#.......#.....", "#.......#.....",
                             "#.......#.....", "#.......#.....", "#.......#.....", "..............",
                             ".............."}));
}

TEST(PagesModule, EmptyBufferIsLeftAlone) {
  CBackBuffer buffer;
  RenderModulePattern(buffer, SmallGrid());
  EXPECT_EQ(buffer.GetMemDC(), nullptr);
}

TEST(PagesModule, MatchesTheReferencePictures) {
  struct CCase {
    const char* m_pszFile;
    CModulePatternParams m_params;
  };
  const CCase kCases[] = {
      {"gdi/module_128x64_32x16_64x32.ppm",
       {128, 64, 32, 16, 64, 32, MakeRgb(127, 127, 127), MakeRgb(0, 0, 0)}},
      {"gdi/module_200x120_24x16_56x40_colours.ppm",
       {200, 120, 24, 16, 56, 40, MakeRgb(48, 32, 16), MakeRgb(250, 200, 10)}},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(c.m_pszFile);
    const auto reference = test::ReadPpm(c.m_pszFile);
    ASSERT_TRUE(reference.has_value());
    CBackBuffer buffer;
    ASSERT_EQ(buffer.Create(nullptr, reference->m_nWidth, reference->m_nHeight), 1);
    RenderModulePattern(buffer, c.m_params);
    EXPECT_TRUE(test::SameImage(test::ImageOf(*buffer.GetBitmap()), *reference));
  }
}

// The 128 x 64 layout named for this pattern: dotted columns at 0, 32, 64,
// 96 and rows at 0, 16, 32, 48, solid columns at 0, 64 and rows at 0, 32.
TEST(PagesModule, LinesOfThe128x64Layout) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 128, 64), 1);
  RenderModulePattern(buffer, {128, 64, 32, 16, 64, 32, kBg, kLine});
  const CDC& dc = *buffer.GetMemDC();
  const auto IsLine = [&dc](int x, int y) { return dc.GetPixel(x, y) == kLine; };
  for (int x = 0; x < 128; ++x) {
    // Column x at row 3 (a dotted gap of every dotted column) and row 1.
    const bool bSolid = x == 0 || x == 64;
    const bool bDotted = x % 32 == 0;
    EXPECT_EQ(IsLine(x, 3), bSolid) << "column " << x;
    EXPECT_EQ(IsLine(x, 1), bDotted) << "column " << x;
  }
  for (int y = 0; y < 64; ++y) {
    const bool bSolid = y == 0 || y == 32;
    const bool bDotted = y % 16 == 0;
    EXPECT_EQ(IsLine(3, y), bSolid) << "row " << y;
    EXPECT_EQ(IsLine(1, y), bDotted) << "row " << y;
  }
}

} // namespace
} // namespace gb
