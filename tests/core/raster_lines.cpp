// Lines of the drawing context: end point not painted, the dotted pen's
// 3-on 3-off pattern counted from each line's start, opaque and transparent
// gaps, and clipping of lines that start or end anywhere in the int range.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/raster/back_buffer.h"
#include "core/raster/bitmap.h"
#include "core/raster/dc.h"
#include "core/raster/gdi_objects.h"
#include "core/raster/pixel_memory.h"
#include "raster_test_support.h"

namespace gb {
namespace {

using test::RowsAre;

constexpr COLORREF kField = MakeRgb(0, 0, 200);
constexpr COLORREF kInk = MakeRgb(220, 0, 0);
constexpr COLORREF kGap = MakeRgb(0, 180, 0);
const test::CLegend kLegend{{kField, '.'}, {kInk, '#'}, {kGap, 'b'}};

constexpr CPen kSolidInk{PenStyle::kSolid, kInk};
constexpr CPen kDottedInk{PenStyle::kDot, kInk};

struct CLineCase {
  const char* m_pszName;
  POINT m_ptFrom;
  POINT m_ptTo;
  const CPen* m_pPen;
  int m_nBkMode;
  std::vector<std::string> m_rows; // the 8 x 4 surface afterwards
};

const std::vector<CLineCase> kLineCases = {
    {"row, end point not painted",
     {1, 1},
     {5, 1},
     &kSolidInk,
     kOpaque,
     {"........", ".####...", "........", "........"}},
    {"row drawn right to left",
     {6, 2},
     {2, 2},
     &kSolidInk,
     kOpaque,
     {"........", "........", "...####.", "........"}},
    {"column downwards",
     {2, 0},
     {2, 3},
     &kSolidInk,
     kOpaque,
     {"..#.....", "..#.....", "..#.....", "........"}},
    {"column upwards",
     {5, 3},
     {5, 0},
     &kSolidInk,
     kOpaque,
     {"........", ".....#..", ".....#..", ".....#.."}},
    {"diagonal down right",
     {0, 0},
     {3, 3},
     &kSolidInk,
     kOpaque,
     {"#.......", ".#......", "..#.....", "........"}},
    {"diagonal down left",
     {7, 0},
     {4, 3},
     &kSolidInk,
     kOpaque,
     {".......#", "......#.", ".....#..", "........"}},
    {"diagonal up right",
     {1, 3},
     {4, 0},
     &kSolidInk,
     kOpaque,
     {"........", "...#....", "..#.....", ".#......"}},
    {"diagonal up left",
     {6, 3},
     {3, 0},
     &kSolidInk,
     kOpaque,
     {"........", "....#...", ".....#..", "......#."}},
    {"dotted row, opaque gaps",
     {0, 0},
     {8, 0},
     &kDottedInk,
     kOpaque,
     {"###bbb##", "........", "........", "........"}},
    {"dotted row, transparent gaps",
     {0, 0},
     {8, 0},
     &kDottedInk,
     kTransparent,
     {"###...##", "........", "........", "........"}},
    {"dotted row starting left of the surface",
     {-4, 1},
     {8, 1},
     &kDottedInk,
     kOpaque,
     {"........", "bb###bbb", "........", "........"}},
    {"dotted row right to left from beyond the edge",
     {9, 1},
     {-1, 1},
     &kDottedInk,
     kOpaque,
     {"........", "b###bbb#", "........", "........"}},
    {"dotted row across the whole int range",
     {INT_MIN, 2},
     {INT_MAX, 2},
     &kDottedInk,
     kOpaque,
     {"........", "........", "#bbb###b", "........"}},
    {"dotted column starting 10^9 above",
     {3, -1000000000},
     {3, 4},
     &kDottedInk,
     kOpaque,
     {"...b....", "...b....", "...#....", "...#...."}},
    {"dotted diagonal starting 10^9 off",
     {-1000000000, -1000000000},
     {8, 8},
     &kDottedInk,
     kOpaque,
     {"b.......", ".b......", "..#.....", "...#...."}},
    {"diagonal across the whole int range",
     {INT_MIN, INT_MIN},
     {INT_MAX, INT_MAX},
     &kSolidInk,
     kOpaque,
     {"#.......", ".#......", "..#.....", "...#...."}},
    {"row above the surface",
     {-10, -1},
     {20, -1},
     &kSolidInk,
     kOpaque,
     {"........", "........", "........", "........"}},
    {"diagonal entering at the last pixel",
     {10, 0},
     {6, 4},
     &kSolidInk,
     kOpaque,
     {"........", "........", "........", ".......#"}},
    {"zero length",
     {3, 1},
     {3, 1},
     &kSolidInk,
     kOpaque,
     {"........", "........", "........", "........"}},
    {"shallow slope rounds to the nearer row",
     {0, 0},
     {8, 2},
     &kSolidInk,
     kOpaque,
     {"###.....", "...####.", ".......#", "........"}},
};

TEST(RasterLines, PaintsTheGoldenPixels) {
  for (const CLineCase& c : kLineCases) {
    SCOPED_TRACE(c.m_pszName);
    CBackBuffer buffer;
    ASSERT_EQ(buffer.Create(nullptr, 8, 4), 1);
    CDC& dc = *buffer.GetMemDC();
    dc.FillRect(*buffer.GetRect(), CBrush::Solid(kField));
    dc.SetBkColor(kGap);
    dc.SetBkMode(c.m_nBkMode);
    dc.SelectPen(c.m_pPen);
    dc.MoveTo(c.m_ptFrom.x, c.m_ptFrom.y);
    dc.LineTo(c.m_ptTo.x, c.m_ptTo.y);
    EXPECT_TRUE(RowsAre(*buffer.GetBitmap(), kLegend, c.m_rows));
    EXPECT_EQ(dc.GetCurrentPosition(), c.m_ptTo);
  }
}

TEST(RasterLines, DotPatternRestartsAtEveryLine) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 8, 8), 1);
  CDC& dc = *buffer.GetMemDC();
  dc.FillRect(*buffer.GetRect(), CBrush::Solid(kField));
  dc.SetBkColor(kGap);
  dc.SelectPen(&kDottedInk);
  // Two joined lines along row 0, and a column drawn as two pieces: each
  // piece starts its own 3-on 3-off run.
  dc.MoveTo(0, 0);
  dc.LineTo(4, 0);
  dc.LineTo(8, 0);
  dc.MoveTo(7, 1);
  dc.LineTo(7, 5);
  dc.LineTo(7, 8);
  EXPECT_TRUE(RowsAre(*buffer.GetBitmap(), kLegend,
                      {"###b###b", ".......#", ".......#", ".......#", ".......b", ".......#",
                       ".......#", ".......#"}));
}

// Memory with untouched guard pixels on both sides of the surface.
class CGuardedMemory : public IPixelMemory {
public:
  static constexpr std::uint32_t kGuard = 0x12345678u;
  static constexpr std::size_t kGuardPx = 64;

  std::uint32_t* Allocate(int nWidth, int nHeight) override {
    m_store.assign(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) +
                       2 * kGuardPx,
                   kGuard);
    return m_store.data() + kGuardPx;
  }
  void Free(std::uint32_t* /*pBits*/) override { m_bFreed = true; }

  [[nodiscard]] bool GuardsIntact() const {
    for (std::size_t i = 0; i < kGuardPx; ++i) {
      if (m_store[i] != kGuard || m_store[m_store.size() - 1 - i] != kGuard) {
        return false;
      }
    }
    return true;
  }

  std::vector<std::uint32_t> m_store;
  bool m_bFreed = false;
};

// Whether an exact (horizontal, vertical, 45-degree) line from p0 to p1
// covers (x, y), and at which step: solved per pixel, independently of the
// context's clipping of the step range.
[[nodiscard]] bool ExactLineStep(POINT p0, POINT p1, int x, int y, std::int64_t& k) {
  const std::int64_t dx = std::int64_t{p1.x} - p0.x;
  const std::int64_t dy = std::int64_t{p1.y} - p0.y;
  const std::int64_t n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
  const int sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
  if (n == 0) {
    return false;
  }
  k = sx != 0 ? (x - std::int64_t{p0.x}) * sx : (y - std::int64_t{p0.y}) * sy;
  return k >= 0 && k < n && p0.x + k * sx == x && p0.y + k * sy == y;
}

TEST(RasterLines, WildEndPointsStayOnTheSurfaceAndHitTheRightPixels) {
  const int kCoords[] = {INT_MIN, -1000000000, -7, -1, 0, 3, 6, 7, 8, 1000000000, INT_MAX};
  CGuardedMemory memory;
  CBackBuffer buffer(&memory);
  ASSERT_EQ(buffer.Create(nullptr, 7, 5), 1);
  CDC& dc = *buffer.GetMemDC();
  dc.SetBkColor(kGap);
  const CBitmap& bmp = *buffer.GetBitmap();
  int nChecked = 0;
  for (const CPen* pPen : {&kSolidInk, &kDottedInk}) {
    dc.SelectPen(pPen);
    for (int x0 : kCoords) {
      for (int y0 : kCoords) {
        for (int x1 : kCoords) {
          for (int y1 : kCoords) {
            dc.FillRect(*buffer.GetRect(), CBrush::Solid(kField));
            dc.MoveTo(x0, y0);
            dc.LineTo(x1, y1);
            ASSERT_TRUE(memory.GuardsIntact()) << x0 << "," << y0 << " to " << x1 << "," << y1;
            const std::int64_t adx = std::llabs(std::int64_t{x1} - x0);
            const std::int64_t ady = std::llabs(std::int64_t{y1} - y0);
            if (adx != 0 && ady != 0 && adx != ady) {
              continue;
            }
            ++nChecked;
            for (int y = 0; y < 5; ++y) {
              for (int x = 0; x < 7; ++x) {
                std::int64_t k = 0;
                COLORREF crWant = kField;
                if (ExactLineStep({x0, y0}, {x1, y1}, x, y, k)) {
                  crWant = pPen == &kSolidInk || k % 6 < 3 ? kInk : kGap;
                }
                ASSERT_EQ(ColorFromPixel(bmp.Row(y)[x]), crWant)
                    << "pixel " << x << "," << y << " of " << x0 << "," << y0 << " to " << x1 << ","
                    << y1 << "\n"
                    << test::TextRows(test::ImageOf(bmp), kLegend);
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(nChecked, 1000);
}

TEST(RasterLines, ContextWithoutSurfaceDrawsNothingButMoves) {
  CDC dc;
  dc.MoveTo(1, 2);
  dc.LineTo(30, 2);
  dc.FillRect(RECT{0, 0, 10, 10}, kBlackBrush);
  dc.DrawTextCentered("1,2,3", RECT{0, 0, 10, 10});
  dc.SetPixel(0, 0, kInk);
  EXPECT_EQ(dc.GetPixel(0, 0), kInvalidColor);
  EXPECT_EQ(dc.GetCurrentPosition(), (POINT{30, 2}));
}

} // namespace
} // namespace gb

namespace gb {
namespace {

// A family drawn at once equals its lines drawn one by one, for every
// slope, direction, pen, mode and a range of placements on and off the
// surface.
TEST(RasterLines, LineFamilyEqualsItsLinesOneByOne) {
  const CLineFamily kFamilies[] = {
      {0, 4, 4, 0, 9, 0},
      {1, 3, 5, 0, 9, 1},
      {12, 2, 6, 0, 9, -1},
      {-20, 3, 12, 0, 9, 1},
      {-5, 1, 30, 8, -2, 0},
      {30, 5, 8, -40, 20, -1},
      {-9, 7, 3, 4, 4, 1},
      {2, 3, 0, 0, 9, 0},
      {5, 1, 1, 9, 0, -1},
      {INT_MIN, 1 << 30, 4, -1000000000, 1000000000, 0},
      {-1000000000, 1, 1000000001, -3, 9, 1},
  };
  for (const CLineFamily& f : kFamilies) {
    for (const CPen* pPen : {&kSolidInk, &kDottedInk}) {
      for (int nMode : {kOpaque, kTransparent}) {
        SCOPED_TRACE(testing::Message()
                     << "family x " << f.m_xFirst << " step " << f.m_nStepPx << " count "
                     << f.m_nCount << " y " << f.m_yFrom << " to " << f.m_yTo << " slope "
                     << f.m_nSlope << (pPen == &kSolidInk ? " solid" : " dotted") << " mode "
                     << nMode);
        CBackBuffer family;
        CBackBuffer single;
        for (CBackBuffer* pBuffer : {&family, &single}) {
          ASSERT_EQ(pBuffer->Create(nullptr, 13, 9), 1);
          CDC& dc = *pBuffer->GetMemDC();
          dc.FillRect(*pBuffer->GetRect(), CBrush::Solid(kField));
          dc.SetBkColor(kGap);
          dc.SetBkMode(nMode);
          dc.SelectPen(pPen);
        }
        family.GetMemDC()->DrawLineFamily(f);
        // One by one, leaving out the lines that cannot reach the 13 pixels
        // of a row (their x range is [x, x + slope * rise]).
        CDC& dc = *single.GetMemDC();
        const std::int64_t nRise = std::int64_t{f.m_yTo} - f.m_yFrom;
        const std::int64_t nMargin = f.m_nSlope == 0 ? 0 : std::llabs(nRise);
        const std::int64_t nStep = f.m_nStepPx;
        const std::int64_t kFirst =
            std::max<std::int64_t>(0, (-nMargin - f.m_xFirst + nStep - 1) / nStep);
        const std::int64_t kEnd =
            std::min<std::int64_t>(f.m_nCount, (13 + nMargin - f.m_xFirst) / nStep + 1);
        for (std::int64_t k = kFirst; k < kEnd; ++k) {
          const std::int64_t x = f.m_xFirst + k * nStep;
          dc.MoveTo(static_cast<int>(x), f.m_yFrom);
          dc.LineTo(static_cast<int>(x + f.m_nSlope * nRise), f.m_yTo);
        }
        EXPECT_TRUE(test::SameImage(test::ImageOf(*family.GetBitmap()),
                                    test::ImageOf(*single.GetBitmap())));
        if (f.m_nCount > 0) {
          const std::int64_t xLast = f.m_xFirst + (f.m_nCount - 1) * nStep + f.m_nSlope * nRise;
          if (xLast >= INT_MIN && xLast <= INT_MAX) {
            EXPECT_EQ(family.GetMemDC()->GetCurrentPosition(),
                      (POINT{static_cast<int>(xLast), f.m_yTo}));
          }
        }
      }
    }
  }
}

} // namespace
} // namespace gb
