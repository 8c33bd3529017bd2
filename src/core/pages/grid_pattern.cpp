#include "core/pages/grid_pattern.h"

#include <algorithm>
#include <cstdint>

#include "core/raster/back_buffer.h"
#include "core/raster/gdi_objects.h"

namespace gb {

namespace {

using Int64 = std::int64_t;

// Line ends are computed in 64 bits and handed to the context clamped to
// the int range; every line used here that reaches the surface has ends well
// inside it, so the clamp never moves a visible pixel.
[[nodiscard]] int ToCoord(Int64 v) noexcept {
  constexpr Int64 kLimit = Int64{1} << 30;
  return static_cast<int>(v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v));
}

void Line(CDC& dc, Int64 x0, Int64 y0, Int64 x1, Int64 y1) noexcept {
  dc.MoveTo(ToCoord(x0), ToCoord(y0));
  dc.LineTo(ToCoord(x1), ToCoord(y1));
}

// The smallest multiple of nL (> 0) that is at least nDistance, for skipping
// lines that cannot reach the surface.
[[nodiscard]] Int64 SkipSteps(Int64 nDistance, Int64 nL) noexcept {
  return nDistance <= 0 ? 0 : (nDistance + nL - 1) / nL * nL;
}

// Number of values v, v + nL, ... below nEnd.
[[nodiscard]] int CountBelow(Int64 v, Int64 nEnd, Int64 nL) noexcept {
  return v < nEnd ? static_cast<int>((nEnd - v + nL - 1) / nL) : 0;
}

// The loops of RenderGridPattern's contract, with two liberties that change
// no pixel: lines that cannot reach the surface (of nSurfaceW x nSurfaceH)
// are skipped, and lines that would run across many rows are drawn as one
// family, row by row, in place of one LineTo each. Both are exact: the pen
// is solid and parallel lines share no pixel, so the order does not matter.
void DrawField(CDC& dc, const CGridPatternParams& p, Int64 nSurfaceW, Int64 nSurfaceH) noexcept {
  const Int64 nW = p.m_nWidth;
  const Int64 nH = p.m_nHeight;
  const Int64 nS = p.m_nStep;
  const Int64 nL = p.m_nLineSpace;
  switch (p.m_type) {
  case GridLineType::kLeftDiagonal: {
    // x + y = c for c = s, s + L, ... below 2 max(W, H). Lines with c < 0 or
    // c >= surface width + height miss the surface. A line with c at least
    // the surface height ends below it, so it may run to that height
    // instead: those go as a family, the shorter ones one by one.
    const Int64 nEnd = std::min(2 * std::max(nW, nH), nSurfaceW + nSurfaceH);
    Int64 c = nS + SkipSteps(-nS, nL);
    for (; c < nEnd && c < nSurfaceH; c += nL) {
      Line(dc, c, 0, 0, c);
    }
    const int nCount = CountBelow(c, nEnd, nL);
    if (nCount > 0) {
      dc.DrawLineFamily(CLineFamily{static_cast<int>(c), static_cast<int>(nL), nCount, 0,
                                    static_cast<int>(nSurfaceH), -1});
    }
    break;
  }
  case GridLineType::kRightDiagonal: {
    // x - y = d for d = N - s, N - s - L, ... above -N, from (d, 0) to
    // (d + N, N). Lines with d >= surface width or d <= -surface height
    // miss the surface.
    const Int64 nN = std::max(nW, nH);
    const Int64 nFirst = nN - nS;
    const Int64 dTop = nFirst - SkipSteps(nFirst - nSurfaceW + 1, nL);
    const Int64 dFloor = std::max(-nN, -nSurfaceH);
    if (dTop > dFloor) {
      const Int64 nCount = (dTop - dFloor - 1) / nL + 1;
      const Int64 dLowest = dTop - (nCount - 1) * nL;
      dc.DrawLineFamily(CLineFamily{static_cast<int>(dLowest), static_cast<int>(nL),
                                    static_cast<int>(nCount), 0, static_cast<int>(nN), 1});
    }
    break;
  }
  case GridLineType::kHorizontal:
    for (Int64 y = nS + SkipSteps(-nS, nL); y < nH; y += nL) {
      Line(dc, 0, y, nW, y);
    }
    break;
  case GridLineType::kVertical: {
    const Int64 x = nS + SkipSteps(-nS, nL);
    const int nCount = CountBelow(x, nW, nL);
    if (nCount > 0) {
      dc.DrawLineFamily(CLineFamily{static_cast<int>(x), static_cast<int>(nL), nCount, 0,
                                    static_cast<int>(nH), 0});
    }
    break;
  }
  case GridLineType::kNone:
    break;
  }
}

} // namespace

void RenderGridPattern(CBackBuffer& buffer, const CGridPatternParams& params) noexcept {
  CDC* pDC = buffer.GetMemDC();
  if (pDC == nullptr) {
    return;
  }
  pDC->FillRect(*buffer.GetRect(), CBrush::Solid(params.m_crBg));
  if (params.m_nLineSpace < 1) {
    return;
  }
  const CPen linePen{PenStyle::kSolid, params.m_crLine};
  const CPen* pOldPen = pDC->SelectPen(&linePen);
  DrawField(*pDC, params, buffer.GetRect()->Width(), buffer.GetRect()->Height());
  pDC->SelectPen(pOldPen);
}

} // namespace gb
