// The moving line fields: left and right diagonals, horizontal and vertical
// lines, checked against the reference pictures and against the closed form
// of each family (which pixels satisfy x + y = c, x - y = d, ... for the
// values the loops produce).

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "core/pages/grid_pattern.h"
#include "core/raster/back_buffer.h"
#include "core/raster/dc.h"
#include "core/raster/gdi_objects.h"
#include "raster_test_support.h"

namespace gb {
namespace {

using Int64 = std::int64_t;

constexpr COLORREF kBg = MakeRgb(0, 0, 0);
constexpr COLORREF kLine = MakeRgb(255, 255, 255);

[[nodiscard]] CGridPatternParams Field(int nW, int nH, GridLineType type, int nStep,
                                       int nSpace = 16) {
  return CGridPatternParams{nW, nH, nStep, nSpace, kBg, kLine, type};
}

// x mod n in [0, n) for any sign of x.
[[nodiscard]] Int64 Mod(Int64 x, Int64 n) {
  return ((x % n) + n) % n;
}

// Whether (x, y) lies on a line of the field, from the loop bounds:
// left: c = s + iL (i >= 0), c < 2 max(W, H), pixels (c - k, k), 0 <= k < c;
// right: d = N - s - iL, d > -N, pixels (d + k, k), 0 <= k < N;
// horizontal / vertical: s + iL below H / W, across the window's width /
// height. A diagonal runs on wherever the surface reaches past the window.
[[nodiscard]] bool OnField(const CGridPatternParams& p, int x, int y) {
  const Int64 nW = p.m_nWidth;
  const Int64 nH = p.m_nHeight;
  const Int64 nS = p.m_nStep;
  const Int64 nL = p.m_nLineSpace;
  const Int64 nN = std::max(nW, nH);
  switch (p.m_type) {
  case GridLineType::kLeftDiagonal: {
    const Int64 c = Int64{x} + y;
    return c >= nS && Mod(c - nS, nL) == 0 && c < 2 * nN && x >= 1;
  }
  case GridLineType::kRightDiagonal: {
    const Int64 d = Int64{x} - y;
    return d <= nN - nS && Mod(nN - nS - d, nL) == 0 && d > -nN && y < nN;
  }
  case GridLineType::kHorizontal:
    return y >= nS && y < nH && Mod(y - nS, nL) == 0 && x < nW;
  case GridLineType::kVertical:
    return x >= nS && x < nW && Mod(x - nS, nL) == 0 && y < nH;
  case GridLineType::kNone:
    return false;
  }
  return false;
}

[[nodiscard]] test::CImage ClosedForm(const CGridPatternParams& p, int nSurfaceW, int nSurfaceH) {
  test::CImage img{nSurfaceW, nSurfaceH, {}};
  for (int y = 0; y < nSurfaceH; ++y) {
    for (int x = 0; x < nSurfaceW; ++x) {
      img.m_pixels.push_back(PixelFromColor(OnField(p, x, y) ? kLine : kBg));
    }
  }
  return img;
}

[[nodiscard]] test::CImage Rendered(const CGridPatternParams& p, int nSurfaceW, int nSurfaceH) {
  CBackBuffer buffer;
  EXPECT_EQ(buffer.Create(nullptr, nSurfaceW, nSurfaceH), 1);
  RenderGridPattern(buffer, p);
  return test::ImageOf(*buffer.GetBitmap());
}

TEST(PagesGrid, MatchesTheReferencePictures) {
  struct CCase {
    const char* m_pszFile;
    CGridPatternParams m_params;
  };
  const CCase kCases[] = {
      {"gdi/grid_128x64_vertical_s5_L16.ppm", Field(128, 64, GridLineType::kVertical, 5)},
      {"gdi/grid_128x64_horizontal_s16_L16.ppm", Field(128, 64, GridLineType::kHorizontal, 16)},
      {"gdi/grid_100x50_left_s3_L16.ppm", Field(100, 50, GridLineType::kLeftDiagonal, 3)},
      {"gdi/grid_100x50_right_s0_L16.ppm", Field(100, 50, GridLineType::kRightDiagonal, 0)},
      {"gdi/grid_50x100_right_s0_L16.ppm", Field(50, 100, GridLineType::kRightDiagonal, 0)},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(c.m_pszFile);
    const auto reference = test::ReadPpm(c.m_pszFile);
    ASSERT_TRUE(reference.has_value());
    EXPECT_TRUE(test::SameImage(Rendered(c.m_params, reference->m_nWidth, reference->m_nHeight),
                                *reference));
  }
}

// The sets of line positions named for the field: columns for vertical
// lines, rows for horizontal ones, x + y for left and x - y for right
// diagonals, as far as the window shows them.
TEST(PagesGrid, LinePositions) {
  struct CCase {
    const char* m_pszName;
    CGridPatternParams m_params;
    std::set<int> m_positions;
  };
  const CCase kCases[] = {
      {"vertical 128x64 s0",
       Field(128, 64, GridLineType::kVertical, 0),
       {0, 16, 32, 48, 64, 80, 96, 112}},
      {"vertical 128x64 s5",
       Field(128, 64, GridLineType::kVertical, 5),
       {5, 21, 37, 53, 69, 85, 101, 117}},
      {"vertical s16 has no line on the left edge",
       Field(128, 64, GridLineType::kVertical, 16),
       {16, 32, 48, 64, 80, 96, 112}},
      {"horizontal 128x64 s0", Field(128, 64, GridLineType::kHorizontal, 0), {0, 16, 32, 48}},
      {"spacing 8 with the counter at 200", Field(128, 64, GridLineType::kVertical, 200, 8), {}},
      {"left 100x50 s3 (c up to 147 visible)",
       Field(100, 50, GridLineType::kLeftDiagonal, 3),
       {3, 19, 35, 51, 67, 83, 99, 115, 131, 147}},
      {"right 100x50 s0 (d from 99 down to -49 visible)",
       Field(100, 50, GridLineType::kRightDiagonal, 0),
       {84, 68, 52, 36, 20, 4, -12, -28, -44}},
      {"right 50x100 s0",
       Field(50, 100, GridLineType::kRightDiagonal, 0),
       {36, 20, 4, -12, -28, -44, -60, -76, -92}},
      {"none selected", Field(100, 50, GridLineType::kNone, 0), {}},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(c.m_pszName);
    const CGridPatternParams& p = c.m_params;
    const test::CImage img = Rendered(p, p.m_nWidth, p.m_nHeight);
    std::set<int> positions;
    for (int y = 0; y < img.m_nHeight; ++y) {
      for (int x = 0; x < img.m_nWidth; ++x) {
        if (ColorFromPixel(img.At(x, y)) != kLine) {
          continue;
        }
        switch (p.m_type) {
        case GridLineType::kLeftDiagonal:
          positions.insert(x + y);
          break;
        case GridLineType::kRightDiagonal:
          positions.insert(x - y);
          break;
        case GridLineType::kHorizontal:
          positions.insert(y);
          break;
        case GridLineType::kVertical:
        case GridLineType::kNone:
          positions.insert(x);
          break;
        }
      }
    }
    EXPECT_EQ(positions, c.m_positions);
  }
}

// Every family, every counter value of a cycle and a few far out of range,
// on windows smaller, equal to and larger than the surface, pixel for pixel
// against the closed form.
TEST(PagesGrid, AgreesWithTheClosedForm) {
  const GridLineType kTypes[] = {GridLineType::kLeftDiagonal, GridLineType::kRightDiagonal,
                                 GridLineType::kHorizontal, GridLineType::kVertical};
  struct CWindow {
    int m_nW, m_nH, m_nSurfaceW, m_nSurfaceH;
  };
  const CWindow kWindows[] = {
      {37, 23, 37, 23}, {23, 37, 23, 37}, {30, 20, 41, 27}, {41, 27, 30, 20}};
  std::vector<int> steps;
  for (int s = 0; s <= 17; ++s) {
    steps.push_back(s);
  }
  steps.insert(steps.end(), {-1, -37, 200, 1000000000, -1000000000, INT_MAX, INT_MIN});
  for (GridLineType type : kTypes) {
    for (const CWindow& w : kWindows) {
      for (int nSpace : {4, 7, 16}) {
        for (int s : steps) {
          SCOPED_TRACE(testing::Message()
                       << "type " << static_cast<int>(type) << " window " << w.m_nW << "x" << w.m_nH
                       << " L " << nSpace << " s " << s);
          const CGridPatternParams p = Field(w.m_nW, w.m_nH, type, s, nSpace);
          ASSERT_TRUE(test::SameImage(Rendered(p, w.m_nSurfaceW, w.m_nSurfaceH),
                                      ClosedForm(p, w.m_nSurfaceW, w.m_nSurfaceH)));
        }
      }
    }
  }
}

TEST(PagesGrid, RestoresThePenAndFillsTheWholeSurface) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 20, 10), 1);
  CDC& dc = *buffer.GetMemDC();
  const CPen kOwnPen{PenStyle::kDot, MakeRgb(3, 3, 3)};
  dc.SelectPen(&kOwnPen);
  dc.SetPixel(19, 9, MakeRgb(1, 1, 1));
  CGridPatternParams p = Field(10, 5, GridLineType::kVertical, 0);
  p.m_crBg = MakeRgb(9, 9, 9);
  RenderGridPattern(buffer, p);
  EXPECT_EQ(dc.GetPen(), &kOwnPen);
  EXPECT_EQ(dc.GetPixel(19, 9), MakeRgb(9, 9, 9));
  EXPECT_EQ(dc.GetPixel(0, 4), kLine);
  EXPECT_EQ(dc.GetPixel(0, 5), MakeRgb(9, 9, 9));

  // A spacing below 1 leaves the background only, instead of looping forever.
  p.m_nLineSpace = 0;
  RenderGridPattern(buffer, p);
  EXPECT_EQ(dc.GetPixel(0, 0), MakeRgb(9, 9, 9));
  EXPECT_EQ(dc.GetPen(), &kOwnPen);
}

} // namespace
} // namespace gb
