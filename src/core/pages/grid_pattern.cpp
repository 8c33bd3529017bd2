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

// The rows [y0, y1) of the field that DrawField draws, for drawing the
// picture band by band while a band's rows are in the cache. Per line the
// union of its bands is what DrawField paints: a left diagonal x + y = c
// covers the rows below min(c, surface height), drawn as part of a family in
// every band it crosses and as one short line in the band where it ends.
void DrawFieldBand(CDC& dc, const CGridPatternParams& p, Int64 nSurfaceW, Int64 nSurfaceH, Int64 y0,
                   Int64 y1) noexcept {
  const Int64 nW = p.m_nWidth;
  const Int64 nH = p.m_nHeight;
  const Int64 nS = p.m_nStep;
  const Int64 nL = p.m_nLineSpace;
  switch (p.m_type) {
  case GridLineType::kLeftDiagonal: {
    const Int64 nEnd = std::min(2 * std::max(nW, nH), nSurfaceW + nSurfaceH);
    const Int64 c0 = nS + SkipSteps(-nS, nL);
    for (Int64 c = c0 + SkipSteps(y0 + 1 - c0, nL); c < nEnd && c < y1; c += nL) {
      Line(dc, c - y0, y0, 0, c);
    }
    const Int64 cA = c0 + SkipSteps(y1 - c0, nL);
    const int nCount = CountBelow(cA, nEnd, nL);
    if (nCount > 0) {
      dc.DrawLineFamily(CLineFamily{static_cast<int>(cA - y0), static_cast<int>(nL), nCount,
                                    static_cast<int>(y0), static_cast<int>(y1), -1});
    }
    break;
  }
  case GridLineType::kRightDiagonal: {
    const Int64 nN = std::max(nW, nH);
    const Int64 nFirst = nN - nS;
    const Int64 dTop = nFirst - SkipSteps(nFirst - nSurfaceW + 1, nL);
    const Int64 dFloor = std::max(-nN, -nSurfaceH);
    const Int64 yEnd = std::min(y1, nN);
    if (dTop > dFloor && yEnd > y0) {
      const Int64 nCount = (dTop - dFloor - 1) / nL + 1;
      const Int64 dLowest = dTop - (nCount - 1) * nL;
      dc.DrawLineFamily(CLineFamily{static_cast<int>(dLowest + y0), static_cast<int>(nL),
                                    static_cast<int>(nCount), static_cast<int>(y0),
                                    static_cast<int>(yEnd), 1});
    }
    break;
  }
  case GridLineType::kHorizontal: {
    const Int64 yFirst = nS + SkipSteps(-nS, nL);
    for (Int64 y = yFirst + SkipSteps(y0 - yFirst, nL); y < nH && y < y1; y += nL) {
      Line(dc, 0, y, nW, y);
    }
    break;
  }
  case GridLineType::kVertical: {
    const Int64 x = nS + SkipSteps(-nS, nL);
    const int nCount = CountBelow(x, nW, nL);
    const Int64 yEnd = std::min(y1, nH);
    if (nCount > 0 && yEnd > y0) {
      dc.DrawLineFamily(CLineFamily{static_cast<int>(x), static_cast<int>(nL), nCount,
                                    static_cast<int>(y0), static_cast<int>(yEnd), 0});
    }
    break;
  }
  case GridLineType::kNone:
    break;
  }
}

} // namespace

// Surface rows per band: a band's rows stay in the cache from the background
// fill to the last line.
constexpr int kBandRows = 12;

void RenderGridPattern(CBackBuffer& buffer, const CGridPatternParams& params) noexcept {
  CDC* pDC = buffer.GetMemDC();
  if (pDC == nullptr) {
    return;
  }
  const RECT& rcSurface = *buffer.GetRect();
  const CBrush bgBrush = CBrush::Solid(params.m_crBg);
  if (params.m_nLineSpace < 1) {
    pDC->FillRect(rcSurface, bgBrush);
    return;
  }
  const CPen linePen{PenStyle::kSolid, params.m_crLine};
  const CPen* pOldPen = pDC->SelectPen(&linePen);
  // The current position the whole field leaves, from the same calls on a
  // context without a surface (they move the position and draw nothing).
  CDC position;
  position.MoveTo(pDC->GetCurrentPosition().x, pDC->GetCurrentPosition().y);
  DrawField(position, params, rcSurface.Width(), rcSurface.Height());
  for (Int64 y0 = rcSurface.top; y0 < rcSurface.bottom; y0 += kBandRows) {
    const Int64 y1 = std::min<Int64>(y0 + kBandRows, rcSurface.bottom);
    pDC->FillRect(RECT{rcSurface.left, static_cast<int>(y0), rcSurface.right, static_cast<int>(y1)},
                  bgBrush);
    DrawFieldBand(*pDC, params, rcSurface.Width(), rcSurface.Height(), y0, y1);
  }
  pDC->SelectPen(pOldPen);
  pDC->MoveTo(position.GetCurrentPosition().x, position.GetCurrentPosition().y);
}

} // namespace gb
