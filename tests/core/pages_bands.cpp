// The renderers draw large pictures band by band and row by row; these cases
// check them against the contracts drawn the plain way (one MoveTo/LineTo
// per line, one fill, then the lines) on surfaces of many bands, with odd
// sizes, windows larger and smaller than the surface, and sizes that do not
// divide each other.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/pages/color_pattern.h"
#include "core/pages/grid_pattern.h"
#include "core/pages/module_pattern.h"
#include "core/raster/back_buffer.h"
#include "core/raster/dc.h"
#include "core/raster/gdi_objects.h"
#include "raster_test_support.h"

namespace gb {
namespace {

using Int64 = std::int64_t;

constexpr COLORREF kBg = MakeRgb(10, 20, 30);
constexpr COLORREF kLine = MakeRgb(200, 150, 100);

struct CSizes {
  int m_nW, m_nH, m_nSurfaceW, m_nSurfaceH;
};
constexpr CSizes kSizes[] = {{97, 61, 97, 61},  {61, 130, 61, 130}, {150, 77, 131, 90},
                             {50, 100, 70, 49}, {9, 200, 9, 200},   {517, 50, 517, 50}};

void Line(CDC& dc, Int64 x0, Int64 y0, Int64 x1, Int64 y1) {
  dc.MoveTo(static_cast<int>(x0), static_cast<int>(y0));
  dc.LineTo(static_cast<int>(x1), static_cast<int>(y1));
}

// The module contract: background, dotted rows and columns, solid rows and
// columns, every line its own LineTo.
void PlainModule(CBackBuffer& buffer, const CModulePatternParams& p) {
  CDC& dc = *buffer.GetMemDC();
  const CPen dotted{PenStyle::kDot, p.m_crLine};
  const CPen solid{PenStyle::kSolid, p.m_crLine};
  dc.SetBkColor(p.m_crBg);
  dc.FillRect(*buffer.GetRect(), CBrush::Solid(p.m_crBg));
  const CPen* pOld = dc.SelectPen(&dotted);
  const auto Lines = [&](int nRowStep, int nColStep) {
    for (Int64 y = 0; nRowStep >= 1 && y < p.m_nHeight; y += nRowStep) {
      Line(dc, 0, y, p.m_nWidth, y);
    }
    for (Int64 x = 0; nColStep >= 1 && x < p.m_nWidth; x += nColStep) {
      Line(dc, x, 0, x, p.m_nHeight);
    }
  };
  Lines(p.m_nModuleHeight, p.m_nModuleWidth);
  dc.SelectPen(&solid);
  Lines(p.m_nBoxHeight, p.m_nBoxWidth);
  dc.SelectPen(pOld);
}

// The grid contract's four loops, every line its own LineTo.
void PlainGrid(CBackBuffer& buffer, const CGridPatternParams& p) {
  CDC& dc = *buffer.GetMemDC();
  dc.FillRect(*buffer.GetRect(), CBrush::Solid(p.m_crBg));
  const CPen pen{PenStyle::kSolid, p.m_crLine};
  const CPen* pOld = dc.SelectPen(&pen);
  const Int64 nW = p.m_nWidth;
  const Int64 nH = p.m_nHeight;
  const Int64 nL = p.m_nLineSpace;
  const Int64 nN = std::max(nW, nH);
  switch (p.m_type) {
  case GridLineType::kLeftDiagonal:
    for (Int64 c = p.m_nStep; c < 2 * nW || c < 2 * nH; c += nL) {
      Line(dc, c, 0, 0, c);
    }
    break;
  case GridLineType::kRightDiagonal:
    for (Int64 d = nN - p.m_nStep; d > -nN; d -= nL) {
      Line(dc, d, 0, d + nN, nN);
    }
    break;
  case GridLineType::kHorizontal:
    for (Int64 y = p.m_nStep; y < nH; y += nL) {
      Line(dc, 0, y, nW, y);
    }
    break;
  case GridLineType::kVertical:
    for (Int64 x = p.m_nStep; x < nW; x += nL) {
      Line(dc, x, 0, x, nH);
    }
    break;
  case GridLineType::kNone:
    break;
  }
  dc.SelectPen(pOld);
}

// The colour contract's closed form.
test::CImage PlainColor(int nW, int nH, int nBar, bool bHorizontal) {
  test::CImage img{nW, nH, {}};
  for (int y = 0; y < nH; ++y) {
    for (int x = 0; x < nW; ++x) {
      const int nAlong = bHorizontal ? x : y;
      const int nAcross = bHorizontal ? y : x;
      const int nChannel = (nAcross % (3 * nBar)) / nBar;
      img.m_pixels.push_back(PixelFromColor(static_cast<COLORREF>(nAlong % 256) << (8 * nChannel)));
    }
  }
  return img;
}

// Two surfaces of one size whose contexts start in the same state.
struct CPair {
  CBackBuffer m_fast;
  CBackBuffer m_plain;
  CPair(int nW, int nH, int nBkMode) {
    EXPECT_EQ(m_fast.Create(nullptr, nW, nH), 1);
    EXPECT_EQ(m_plain.Create(nullptr, nW, nH), 1);
    m_fast.GetMemDC()->SetBkMode(nBkMode);
    m_plain.GetMemDC()->SetBkMode(nBkMode);
    m_fast.GetMemDC()->MoveTo(3, 4);
    m_plain.GetMemDC()->MoveTo(3, 4);
  }
};

TEST(PagesBands, ModuleGridEqualsThePlainDrawing) {
  struct CCells {
    int m_nMw, m_nMh, m_nBw, m_nBh;
  };
  const CCells kCells[] = {{32, 16, 64, 32}, {7, 5, 19, 13},   {8, 8, 8, 8},
                           {0, 16, 64, 0},   {24, 16, 56, 40}, {5, 7, -1, 23}};
  for (const CSizes& s : kSizes) {
    for (const CCells& c : kCells) {
      for (int nMode : {kOpaque, kTransparent}) {
        SCOPED_TRACE(testing::Message() << s.m_nW << "x" << s.m_nH << " on " << s.m_nSurfaceW << "x"
                                        << s.m_nSurfaceH << " cells " << c.m_nMw << "," << c.m_nMh
                                        << "," << c.m_nBw << "," << c.m_nBh << " mode " << nMode);
        const CModulePatternParams p{s.m_nW,  s.m_nH,  c.m_nMw, c.m_nMh,
                                     c.m_nBw, c.m_nBh, kBg,     kLine};
        CPair pair(s.m_nSurfaceW, s.m_nSurfaceH, nMode);
        RenderModulePattern(pair.m_fast, p);
        PlainModule(pair.m_plain, p);
        ASSERT_TRUE(test::SameImage(test::ImageOf(*pair.m_fast.GetBitmap()),
                                    test::ImageOf(*pair.m_plain.GetBitmap())));
        EXPECT_EQ(pair.m_fast.GetMemDC()->GetCurrentPosition(),
                  pair.m_plain.GetMemDC()->GetCurrentPosition());
        EXPECT_EQ(pair.m_fast.GetMemDC()->GetBkColor(), kBg);
      }
    }
  }
}

TEST(PagesBands, LineFieldsEqualThePlainDrawing) {
  const GridLineType kTypes[] = {GridLineType::kLeftDiagonal, GridLineType::kRightDiagonal,
                                 GridLineType::kHorizontal, GridLineType::kVertical};
  for (const CSizes& s : kSizes) {
    for (GridLineType type : kTypes) {
      for (int nSpace : {4, 7, 16, 25}) {
        for (int nStep : {0, 3, 15, 16, 24, 47, -5, -30}) {
          SCOPED_TRACE(testing::Message()
                       << s.m_nW << "x" << s.m_nH << " on " << s.m_nSurfaceW << "x" << s.m_nSurfaceH
                       << " type " << static_cast<int>(type) << " L " << nSpace << " s " << nStep);
          const CGridPatternParams p{s.m_nW, s.m_nH, nStep, nSpace, kBg, kLine, type};
          CPair pair(s.m_nSurfaceW, s.m_nSurfaceH, kOpaque);
          RenderGridPattern(pair.m_fast, p);
          PlainGrid(pair.m_plain, p);
          ASSERT_TRUE(test::SameImage(test::ImageOf(*pair.m_fast.GetBitmap()),
                                      test::ImageOf(*pair.m_plain.GetBitmap())));
          EXPECT_EQ(pair.m_fast.GetMemDC()->GetPen(), &kBlackPen);
        }
      }
    }
  }
}

TEST(PagesBands, RampsEqualTheClosedForm) {
  for (const CSizes& s : kSizes) {
    for (int nBar : {2, 3, 16, 100, 512}) {
      for (const bool bHorizontal : {true, false}) {
        SCOPED_TRACE(testing::Message() << s.m_nSurfaceW << "x" << s.m_nSurfaceH << " bar " << nBar
                                        << (bHorizontal ? " horizontal" : " vertical"));
        CBackBuffer buffer;
        ASSERT_EQ(buffer.Create(nullptr, s.m_nSurfaceW, s.m_nSurfaceH), 1);
        RenderColorPattern(buffer, nBar, bHorizontal ? 1 : 0);
        ASSERT_TRUE(test::SameImage(test::ImageOf(*buffer.GetBitmap()),
                                    PlainColor(s.m_nSurfaceW, s.m_nSurfaceH, nBar, bHorizontal)));
      }
    }
  }
}

} // namespace
} // namespace gb
