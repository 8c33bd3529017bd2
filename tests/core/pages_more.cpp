// The patterns of the "更多图案" tab: golden pixels on small surfaces, the
// level arithmetic of the solids, the 75 % bars and the wedges, the walking
// light and the moving bar.

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/pages/more_patterns.h"
#include "core/raster/back_buffer.h"
#include "core/raster/dc.h"
#include "raster_test_support.h"

namespace gb {
namespace {

constexpr COLORREF kW = MakeRgb(255, 255, 255);
constexpr COLORREF kK = MakeRgb(0, 0, 0);

const test::CLegend kBw = {{kW, 'W'}, {kK, '.'}};

CBackBuffer& Fresh(CBackBuffer& buffer, int nW, int nH) {
  EXPECT_EQ(buffer.Create(nullptr, nW, nH), 1);
  // A picture left from before must not show through anywhere.
  buffer.GetMemDC()->FillRect(RECT{0, 0, nW, nH}, CBrush::Solid(MakeRgb(1, 2, 3)));
  return buffer;
}

TEST(PagesMoreLevels, ScaleChannelRoundsToNearest) {
  struct CCase {
    int c, nLevel, nExpected;
  };
  const CCase kCases[] = {
      {255, 128, 128}, {255, 0, 0},  {255, 255, 255}, {128, 128, 64}, // 64.25
      {200, 100, 78},                                                 // 78.43
      {100, 51, 20},                                                  // exactly 20
      {1, 128, 1},                                                    // 0.502 rounds up
      {1, 127, 0},                                                    // 0.498 rounds down
      {300, 300, 255}, {-5, 200, 0}, {255, -1, 0},
  };
  for (const CCase& c : kCases) {
    EXPECT_EQ(ScaleChannel(c.c, c.nLevel), c.nExpected) << c.c << " at " << c.nLevel;
  }
}

TEST(PagesMoreLevels, SolidColoursAtALevel) {
  const COLORREF crCustom = MakeRgb(200, 100, 50);
  struct CCase {
    ESolidColor color;
    int nLevel;
    COLORREF crExpected;
  };
  const CCase kCases[] = {
      {ESolidColor::kRed, 255, MakeRgb(255, 0, 0)},
      {ESolidColor::kGreen, 100, MakeRgb(0, 100, 0)},
      {ESolidColor::kBlue, 1, MakeRgb(0, 0, 1)},
      {ESolidColor::kCyan, 191, MakeRgb(0, 191, 191)},
      {ESolidColor::kMagenta, 64, MakeRgb(64, 0, 64)},
      {ESolidColor::kYellow, 191, MakeRgb(191, 191, 0)},
      {ESolidColor::kWhite, 17, MakeRgb(17, 17, 17)},
      {ESolidColor::kBlack, 255, MakeRgb(0, 0, 0)},
      {ESolidColor::kCustom, 255, crCustom},
      {ESolidColor::kCustom, 128, MakeRgb(100, 50, 25)}, // 100.4, 50.2, 25.1
      {ESolidColor::kCustom, 0, MakeRgb(0, 0, 0)},
  };
  for (const CCase& c : kCases) {
    EXPECT_EQ(SolidColor(c.color, crCustom, c.nLevel), c.crExpected)
        << static_cast<int>(c.color) << " at " << c.nLevel;
  }
  CBackBuffer buffer;
  RenderSolid(Fresh(buffer, 3, 2), MakeRgb(10, 20, 30));
  EXPECT_TRUE(test::RowsAre(*buffer.GetBitmap(), {{MakeRgb(10, 20, 30), 's'}}, {"sss", "sss"}));
}

TEST(PagesMoreLevels, BarLevelsAtBothScales) {
  EXPECT_EQ(BarLevel(100), 255);
  EXPECT_EQ(BarLevel(75), 191); // 191.25
  EXPECT_EQ(BarLevel(0), 0);
  const COLORREF kExpected75[kColorBarCount] = {
      MakeRgb(191, 191, 191), MakeRgb(191, 191, 0), MakeRgb(0, 191, 191), MakeRgb(0, 191, 0),
      MakeRgb(191, 0, 191),   MakeRgb(191, 0, 0),   MakeRgb(0, 0, 191),   MakeRgb(0, 0, 0)};
  for (int i = 0; i < kColorBarCount; ++i) {
    EXPECT_EQ(ColorBarColor(i, 75), kExpected75[i]) << i;
  }
  EXPECT_EQ(ColorBarColor(8, 100), MakeRgb(0, 0, 0));
  EXPECT_EQ(ColorBarColor(-1, 100), MakeRgb(0, 0, 0));
}

TEST(PagesMoreLevels, WedgeLevelsRunFromZeroToFullInEvenSteps) {
  struct CCase {
    int nSteps;
    std::vector<int> levels;
  };
  const CCase kCases[] = {
      {2, {0, 255}},
      {3, {0, 128, 255}}, // 127.5 rounds up
      {4, {0, 85, 170, 255}},
      {5, {0, 64, 128, 191, 255}}, // 63.75, 127.5, 191.25
      {6, {0, 51, 102, 153, 204, 255}},
  };
  for (const CCase& c : kCases) {
    for (int k = 0; k < c.nSteps; ++k) {
      EXPECT_EQ(WedgeLevel(k, c.nSteps), c.levels[static_cast<std::size_t>(k)])
          << k << " of " << c.nSteps;
    }
  }
  // Every count from 2 to 256: 0 first, 255 last, rising, each level within
  // half a step of 255 k / (n - 1).
  for (int n = 2; n <= 256; ++n) {
    EXPECT_EQ(WedgeLevel(0, n), 0);
    EXPECT_EQ(WedgeLevel(n - 1, n), 255);
    for (int k = 1; k < n; ++k) {
      ASSERT_GT(WedgeLevel(k, n), WedgeLevel(k - 1, n)) << k << " of " << n;
      ASSERT_LE(std::abs(WedgeLevel(k, n) - 255.0 * k / (n - 1)), 0.5) << k << " of " << n;
    }
  }
  for (int k = 0; k < 256; ++k) {
    ASSERT_EQ(WedgeLevel(k, 256), k);
  }
}

TEST(PagesMoreLevels, EqualPartsCoverTheLengthExactly) {
  struct CCase {
    int nParts, nLength;
    std::vector<int> starts;
  };
  const CCase kCases[] = {
      {8, 12, {0, 1, 3, 4, 6, 7, 9, 10, 12}},
      {3, 7, {0, 2, 4, 7}},
      {4, 4, {0, 1, 2, 3, 4}},
      {256, 1920, {0, 7, 15}}, // the first three of 7.5-pixel steps
  };
  for (const CCase& c : kCases) {
    for (std::size_t i = 0; i < c.starts.size(); ++i) {
      EXPECT_EQ(PartStart(static_cast<int>(i), c.nParts, c.nLength), c.starts[i]);
    }
  }
  EXPECT_EQ(PartStart(256, 256, 3840), 3840);
}

TEST(PagesMore, CheckerboardCellsAnchoredAtTheOrigin) {
  const COLORREF kR = MakeRgb(255, 0, 0);
  const COLORREF kB = MakeRgb(0, 0, 255);
  struct CCase {
    const char* szName;
    int nW, nH, nCellW, nCellH;
    std::vector<std::string> rows;
  };
  const CCase kCases[] = {
      {"2x1 cells", 6, 4, 2, 1, {"RR..RR", "..RR..", "RR..RR", "..RR.."}},
      {"cut at the edges", 7, 5, 3, 2, {"RRR...R", "RRR...R", "...RRR.", "...RRR.", "RRR...R"}},
      {"one pixel", 4, 2, 1, 1, {"R.R.", ".R.R"}},
      {"size 0 is 1", 3, 1, 0, 0, {"R.R"}},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(c.szName);
    CBackBuffer buffer;
    RenderChecker(Fresh(buffer, c.nW, c.nH), c.nCellW, c.nCellH, kR, kK);
    EXPECT_TRUE(test::RowsAre(*buffer.GetBitmap(), {{kR, 'R'}, {kK, '.'}, {kB, 'B'}}, c.rows));
  }
}

TEST(PagesMore, ColourBarsAtFullAndThreeQuarterScale) {
  for (int nPercent : {100, 75}) {
    SCOPED_TRACE(nPercent);
    const auto n = static_cast<std::uint32_t>(BarLevel(nPercent));
    const test::CLegend legend = {{MakeRgb(n, n, n), 'W'}, {MakeRgb(n, n, 0), 'Y'},
                                  {MakeRgb(0, n, n), 'C'}, {MakeRgb(0, n, 0), 'G'},
                                  {MakeRgb(n, 0, n), 'M'}, {MakeRgb(n, 0, 0), 'R'},
                                  {MakeRgb(0, 0, n), 'B'}, {kK, '.'}};
    CBackBuffer buffer;
    RenderColorBars(Fresh(buffer, 12, 2), nPercent);
    EXPECT_TRUE(test::RowsAre(*buffer.GetBitmap(), legend, {"WYYCGGMRRB..", "WYYCGGMRRB.."}));
    RenderColorBars(Fresh(buffer, 8, 1), nPercent);
    EXPECT_TRUE(test::RowsAre(*buffer.GetBitmap(), legend, {"WYCGMRB."}));
  }
}

TEST(PagesMore, CrosshatchIsSymmetricWithCentreCrossAndCircle) {
  struct CCase {
    const char* szName;
    int nW, nH, nSpacing;
    std::vector<std::string> rows;
  };
  const CCase kCases[] = {
      {"even size",
       12,
       8,
       4,
       {".W..WWWW..W.", ".W.WWWWWW.W.", "WWWWWWWWWWWW", "WWWWWWWWWWWW", "WWWWWWWWWWWW",
        "WWWWWWWWWWWW", ".W.WWWWWW.W.", ".W..WWWW..W."}},
      {"odd size",
       13,
       9,
       4,
       {"WWWWWWWWWWWWW", "..WWWWWWWWW..", "..WW.WWW.WW..", "WWWWWWWWWWWWW", "WWWWWWWWWWWWW",
        "WWWWWWWWWWWWW", "..WW.WWW.WW..", "..WWWWWWWWW..", "WWWWWWWWWWWWW"}},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(c.szName);
    CBackBuffer buffer;
    RenderCrosshatch(Fresh(buffer, c.nW, c.nH), c.nSpacing);
    EXPECT_TRUE(test::RowsAre(*buffer.GetBitmap(), kBw, c.rows));
  }

  // The rule as the header states it, pixel by pixel, on fields of every
  // parity and shape, against the row-wise renderer.
  for (const auto& [nW, nH, nSpacing] :
       {std::tuple{31, 17, 4}, std::tuple{40, 64, 7}, std::tuple{1, 9, 4}, std::tuple{57, 2, 5},
        std::tuple{96, 54, 16}, std::tuple{33, 33, 1}}) {
    SCOPED_TRACE(std::to_string(nW) + "x" + std::to_string(nH) + " every " +
                 std::to_string(nSpacing));
    CBackBuffer field;
    RenderCrosshatch(Fresh(field, nW, nH), nSpacing);
    const std::int64_t r = std::min(nW, nH) - 1;
    for (int y = 0; y < nH; ++y) {
      for (int x = 0; x < nW; ++x) {
        const std::int64_t dx = std::abs(2 * x - (nW - 1));
        const std::int64_t dy = std::abs(2 * y - (nH - 1));
        const int x0 = (nW - 1) % 2;
        const int y0 = (nH - 1) % 2;
        const bool bLine = (dx - x0) % (2 * nSpacing) == 0 || dx - x0 <= 2 ||
                           (dy - y0) % (2 * nSpacing) == 0 || dy - y0 <= 2;
        const std::int64_t d2 = dx * dx + dy * dy;
        const bool bCircle = d2 > (r - 1) * (r - 1) && d2 <= (r + 1) * (r + 1);
        ASSERT_EQ(field.GetMemDC()->GetPixel(x, y), bLine || bCircle ? kW : kK) << x << "," << y;
      }
    }
  }

  // A wall-sized field: lines every 40 pixels out from the centre, the
  // circle touching the top and bottom edges, mirror-symmetric both ways.
  CBackBuffer buffer;
  RenderCrosshatch(Fresh(buffer, 320, 200), 40);
  const CDC& dc = *buffer.GetMemDC();
  for (int x : {159, 160, 119, 200, 79, 240, 39, 280}) {
    EXPECT_EQ(dc.GetPixel(x, 10), kW) << "line at " << x;
  }
  EXPECT_EQ(dc.GetPixel(158, 10), kW); // centre cross: 4 columns
  EXPECT_EQ(dc.GetPixel(161, 10), kW);
  EXPECT_EQ(dc.GetPixel(157, 10), kK);
  EXPECT_EQ(dc.GetPixel(162, 10), kK);
  EXPECT_EQ(dc.GetPixel(120, 10), kK);
  EXPECT_EQ(dc.GetPixel(60, 1), kK); // no line, far from the circle
  // The circle (radius 99.5 around (159.5, 99.5)) at 30 degrees above the
  // left: one pixel of the ring, dark on either side of it.
  EXPECT_EQ(dc.GetPixel(73, 50), kW);
  EXPECT_EQ(dc.GetPixel(70, 50), kK);
  EXPECT_EQ(dc.GetPixel(76, 50), kK);
  EXPECT_EQ(dc.GetPixel(159 - 73 + 160, 50), kW);
  const CBitmap& bmp = *buffer.GetBitmap();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(bmp.Row(y)[x], bmp.Row(y)[319 - x]) << x << "," << y;
      ASSERT_EQ(bmp.Row(y)[x], bmp.Row(199 - y)[x]) << x << "," << y;
    }
  }
}

TEST(PagesMore, WedgeStepsAndTheirLabels) {
  const test::CLegend legend = {{MakeRgb(0, 0, 0), '0'},      {MakeRgb(85, 0, 0), '1'},
                                {MakeRgb(170, 0, 0), '2'},    {MakeRgb(255, 0, 0), '3'},
                                {MakeRgb(85, 85, 85), 'a'},   {MakeRgb(170, 170, 170), 'b'},
                                {MakeRgb(255, 255, 255), 'c'}};
  CBackBuffer buffer;
  // Steps of 2 pixels carry no label at all.
  RenderWedges(Fresh(buffer, 8, 2), 4, EWedgeChannel::kRed);
  EXPECT_TRUE(test::RowsAre(*buffer.GetBitmap(), legend, {"00112233", "00112233"}));
  RenderWedges(Fresh(buffer, 7, 1), 4, EWedgeChannel::kAll);
  EXPECT_TRUE(test::RowsAre(*buffer.GetBitmap(), legend, {"0aabbcc"}));
  RenderWedges(Fresh(buffer, 4, 1), 4, EWedgeChannel::kGreen);
  EXPECT_EQ(buffer.GetMemDC()->GetPixel(2, 0), MakeRgb(0, 170, 0));
  RenderWedges(Fresh(buffer, 4, 1), 4, EWedgeChannel::kBlue);
  EXPECT_EQ(buffer.GetMemDC()->GetPixel(3, 0), MakeRgb(0, 0, 255));

  // Wide steps: each level written on its step, white on the dark one,
  // black on the bright one, at the default scale.
  RenderWedges(Fresh(buffer, 200, 40), 2, EWedgeChannel::kAll);
  CBackBuffer expected;
  Fresh(expected, 200, 40);
  CDC& dc = *expected.GetMemDC();
  dc.FillRect(RECT{0, 0, 100, 40}, CBrush::Solid(kK));
  dc.FillRect(RECT{100, 0, 200, 40}, CBrush::Solid(kW));
  dc.SetBkMode(kTransparent);
  dc.SetTextColor(kW);
  dc.DrawTextCentered("0", RECT{0, 0, 100, 40});
  dc.SetTextColor(kK);
  dc.DrawTextCentered("255", RECT{100, 0, 200, 40});
  EXPECT_TRUE(
      test::SameImage(test::ImageOf(*buffer.GetBitmap()), test::ImageOf(*expected.GetBitmap())));
  // The renderer leaves the surface's text state as it found it.
  EXPECT_EQ(buffer.GetMemDC()->GetTextScale(), CDC::kDefaultTextScale);
  EXPECT_EQ(buffer.GetMemDC()->GetBkMode(), kOpaque);

  // A step too narrow for scale 2 ("255" is 48 pixels) but wide enough for
  // scale 1 (24 pixels) gets the small label.
  RenderWedges(Fresh(buffer, 60, 20), 2, EWedgeChannel::kAll);
  Fresh(expected, 60, 20);
  dc.SetBkMode(kTransparent);
  dc.SetTextScale(1);
  dc.FillRect(RECT{0, 0, 30, 20}, CBrush::Solid(kK));
  dc.FillRect(RECT{30, 0, 60, 20}, CBrush::Solid(kW));
  dc.SetTextColor(kW);
  dc.DrawTextCentered("0", RECT{0, 0, 30, 20});
  dc.SetTextColor(kK);
  dc.DrawTextCentered("255", RECT{30, 0, 60, 20});
  EXPECT_TRUE(
      test::SameImage(test::ImageOf(*buffer.GetBitmap()), test::ImageOf(*expected.GetBitmap())));

  // Steps of 8 pixels: the digits of each level one above the other.
  RenderWedges(Fresh(buffer, 16, 60), 2, EWedgeChannel::kAll);
  Fresh(expected, 16, 60);
  dc.SetBkMode(kTransparent);
  dc.SetTextScale(1);
  dc.FillRect(RECT{0, 0, 8, 60}, CBrush::Solid(kK));
  dc.FillRect(RECT{8, 0, 16, 60}, CBrush::Solid(kW));
  dc.SetTextColor(kW);
  dc.DrawTextCentered("0", RECT{0, 22, 8, 38});
  dc.SetTextColor(kK);
  for (int i = 0; i < 3; ++i) {
    dc.DrawTextCentered(std::string(1, "255"[i]), RECT{8, 6 + 16 * i, 16, 22 + 16 * i});
  }
  EXPECT_TRUE(
      test::SameImage(test::ImageOf(*buffer.GetBitmap()), test::ImageOf(*expected.GetBitmap())));

  // 256 steps over full HD (7 and 8 pixels wide) and over 4K (15): every
  // step carries its label.
  for (int nW : {1920, 3840}) {
    SCOPED_TRACE(nW);
    RenderWedges(Fresh(buffer, nW, 200), 256, EWedgeChannel::kAll);
    for (int k = 0; k < 256; ++k) {
      int nLabelPx = 0;
      for (int x = PartStart(k, 256, nW); x < PartStart(k + 1, 256, nW); ++x) {
        for (int y = 0; y < 200; ++y) {
          nLabelPx += buffer.GetMemDC()->GetPixel(x, y) != MakeRgb(k, k, k) ? 1 : 0;
        }
      }
      ASSERT_GT(nLabelPx, 10) << "step " << k;
    }
  }
}

TEST(PagesMore, PixelCheckerAndTheWalkingLight) {
  CBackBuffer buffer;
  RenderPixelChecker(Fresh(buffer, 5, 3));
  EXPECT_TRUE(test::RowsAre(*buffer.GetBitmap(), kBw, {"W.W.W", ".W.W.", "W.W.W"}));

  struct CCase {
    std::uint64_t nStep;
    int nW, nH, nCellW, nCellH;
    RECT rc;
  };
  const CCase kCases[] = {
      {0, 4, 3, 1, 1, {0, 0, 1, 1}},
      {3, 4, 3, 1, 1, {3, 0, 4, 1}},
      {4, 4, 3, 1, 1, {0, 1, 1, 2}}, // next row
      {11, 4, 3, 1, 1, {3, 2, 4, 3}},
      {12, 4, 3, 1, 1, {0, 0, 1, 1}},                           // starts over
      {(std::uint64_t{1} << 40) + 5, 4, 3, 1, 1, {1, 2, 2, 3}}, // 2^40 mod 12 = 4
      {2, 7, 5, 3, 2, {6, 0, 7, 2}},                            // modules cut by the right edge
      {8, 7, 5, 3, 2, {6, 4, 7, 5}},                            // and by the bottom one
      {9, 7, 5, 3, 2, {0, 0, 3, 2}},
      {1, 7, 5, 1 << 30, 1 << 30, {0, 0, 7, 5}}, // a cell over the window is the window
  };
  for (const CCase& c : kCases) {
    EXPECT_EQ(WalkCell(c.nStep, c.nW, c.nH, c.nCellW, c.nCellH), c.rc) << c.nStep;
  }
  RenderWalk(Fresh(buffer, 4, 3), 6, 1, 1);
  EXPECT_TRUE(test::RowsAre(*buffer.GetBitmap(), kBw, {"....", "..W.", "...."}));
  RenderWalk(Fresh(buffer, 7, 5), 4, 3, 2);
  EXPECT_TRUE(test::RowsAre(*buffer.GetBitmap(), kBw,
                            {".......", ".......", "...WWW.", "...WWW.", "......."}));
}

TEST(PagesMore, MovingBarStepsAndShowsItsFrame) {
  struct CCase {
    std::uint64_t nFrame;
    int nStep, nW, nLeft;
  };
  const CCase kCases[] = {
      {0, 4, 10, 0}, {1, 4, 10, 4},
      {3, 4, 10, 2}, {5, 2, 10, 0},
      {7, 0, 10, 7}, {~std::uint64_t{0}, 1, 1000, static_cast<int>(~std::uint64_t{0} % 1000)},
  };
  for (const CCase& c : kCases) {
    EXPECT_EQ(MovingBarLeft(c.nFrame, c.nStep, c.nW), c.nLeft) << c.nFrame;
  }

  // Outside the number's box the picture is the bar alone.
  CBackBuffer buffer;
  RenderMovingBar(Fresh(buffer, 10, 40), 1, 3, 4);
  const CBitmap& bmp = *buffer.GetBitmap();
  const std::string strTop = test::TextRows(test::ImageOf(bmp), kBw, 0, 0, 10, 1);
  EXPECT_EQ(strTop, "  ....WWW...\n");

  // The box holds the frame number, black on white, centred on the bar.
  for (std::uint64_t nFrame :
       {std::uint64_t{7}, std::uint64_t{123456}, (std::uint64_t{1} << 32) + 42}) {
    SCOPED_TRACE(nFrame);
    RenderMovingBar(Fresh(buffer, 400, 60), nFrame, 200, 0);
    const std::string strNumber = std::to_string(nFrame & 0xFFFFFFFFu);
    CBackBuffer expected;
    Fresh(expected, 400, 60);
    CDC& dc = *expected.GetMemDC();
    // The bar, cut at the right edge, with the number centred on what shows.
    const RECT rcBar{MovingBarLeft(nFrame, 0, 400), 0,
                     std::min(400, MovingBarLeft(nFrame, 0, 400) + 200), 60};
    dc.FillRect(RECT{0, 0, 400, 60}, CBrush::Solid(kK));
    dc.FillRect(rcBar, CBrush::Solid(kW));
    dc.SetBkMode(kTransparent);
    dc.DrawTextCentered(strNumber, rcBar);
    EXPECT_TRUE(
        test::SameImage(test::ImageOf(*buffer.GetBitmap()), test::ImageOf(*expected.GetBitmap())));
  }
  // Frames 8 and 9 differ inside the box: the counter moves.
  CBackBuffer other;
  RenderMovingBar(Fresh(buffer, 100, 40), 8, 100, 0);
  RenderMovingBar(Fresh(other, 100, 40), 9, 100, 0);
  EXPECT_FALSE(
      test::SameImage(test::ImageOf(*buffer.GetBitmap()), test::ImageOf(*other.GetBitmap())));
}

TEST(PagesMore, NoSurfaceIsLeftAlone) {
  CBackBuffer none;
  RenderSolid(none, kW);
  RenderChecker(none, 2, 2, kW, kK);
  RenderColorBars(none, 100);
  RenderCrosshatch(none, 8);
  RenderWedges(none, 16, EWedgeChannel::kAll);
  RenderPixelChecker(none);
  RenderWalk(none, 3, 1, 1);
  RenderMovingBar(none, 3, 8, 4);
  EXPECT_EQ(none.GetBitmap(), nullptr);
  EXPECT_EQ(WalkCell(5, 0, 0, 1, 1), RECT{});
}

} // namespace
} // namespace gb
