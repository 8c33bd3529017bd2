#include "core/pages/grid_pattern.h"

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
// lines that cannot reach the surface when the counter stands far out.
[[nodiscard]] Int64 SkipSteps(Int64 nDistance, Int64 nL) noexcept {
  return nDistance <= 0 ? 0 : (nDistance + nL - 1) / nL * nL;
}

// The loops of RenderGridPattern's contract, except that lines that lie
// wholly left of or above the surface (c < 0) or right
// of the surface (d >= nSurfaceW) are skipped without drawing, which changes
// no pixel.
void DrawField(CDC& dc, const CGridPatternParams& p, Int64 nSurfaceW) noexcept {
  const Int64 nW = p.m_nWidth;
  const Int64 nH = p.m_nHeight;
  const Int64 nS = p.m_nStep;
  const Int64 nL = p.m_nLineSpace;
  switch (p.m_type) {
  case GridLineType::kLeftDiagonal:
    for (Int64 c = nS + SkipSteps(-nS, nL); c < 2 * nW || c < 2 * nH; c += nL) {
      Line(dc, c, 0, 0, c);
    }
    break;
  case GridLineType::kRightDiagonal: {
    const Int64 nN = nW > nH ? nW : nH;
    const Int64 nFirst = nN - nS;
    for (Int64 d = nFirst - SkipSteps(nFirst - nSurfaceW + 1, nL); d > -nN; d -= nL) {
      Line(dc, d, 0, d + nN, nN);
    }
    break;
  }
  case GridLineType::kHorizontal:
    for (Int64 y = nS + SkipSteps(-nS, nL); y < nH; y += nL) {
      Line(dc, 0, y, nW, y);
    }
    break;
  case GridLineType::kVertical:
    for (Int64 x = nS + SkipSteps(-nS, nL); x < nW; x += nL) {
      Line(dc, x, 0, x, nH);
    }
    break;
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
  DrawField(*pDC, params, buffer.GetRect()->Width());
  pDC->SelectPen(pOldPen);
}

} // namespace gb
