#include "core/pages/module_pattern.h"

#include <algorithm>
#include <cstdint>

#include "core/raster/back_buffer.h"
#include "core/raster/gdi_objects.h"

namespace gb {

namespace {

using Int64 = std::int64_t;

// The picture is drawn in bands of kBandRows surface rows: each band gets the
// whole sequence (background, dotted rows, dotted columns, solid rows, solid
// columns) while its rows are in the cache, instead of five passes over the
// whole surface. Every pixel sees the same operations in the same order, so
// the picture is the same; the band height is a multiple of the dotted pen's
// period, so a column cut at a band's top keeps its phase.
constexpr int kBandRows = 12;
static_assert(kBandRows % 6 == 0);

// The rows y = 0, nStep, ... below nHeight, each from (0, y) to (nWidth, y),
// those of them in [y0, y1). 64-bit positions so that a step near the int
// limit cannot wrap around into an endless loop.
void DrawRows(CDC& dc, int nStep, int nWidth, int nHeight, Int64 y0, Int64 y1) noexcept {
  if (nStep < 1) {
    return;
  }
  const Int64 yEnd = std::min<Int64>(nHeight, y1);
  for (Int64 y = (y0 + nStep - 1) / nStep * nStep; y < yEnd; y += nStep) {
    dc.MoveTo(0, static_cast<int>(y));
    dc.LineTo(nWidth, static_cast<int>(y));
  }
}

// The columns x = 0, nStep, ... below nWidth, each from (x, 0) to (x, nHeight),
// rows [y0, y1) of them, drawn as one family (row by row). bWhole draws the
// whole columns whatever the extent, as the contract's single call does
// (on a context without a surface that only moves the current position).
void DrawColumns(CDC& dc, int nStep, int nWidth, int nHeight, Int64 y0, Int64 y1,
                 bool bWhole) noexcept {
  if (nStep < 1 || nWidth < 1) {
    return;
  }
  const Int64 yEnd = bWhole ? nHeight : std::min<Int64>(nHeight, y1);
  if (!bWhole && yEnd <= y0) {
    return;
  }
  const auto nCount = static_cast<int>((Int64{nWidth} + nStep - 1) / nStep);
  dc.DrawLineFamily(CLineFamily{0, nStep, nCount, static_cast<int>(y0), static_cast<int>(yEnd), 0});
}

// The lines of the rows [y0, y1) (all of them when bWhole), in the
// contract's order.
void DrawLines(CDC& dc, const CModulePatternParams& p, const CPen& modulePen, const CPen& boxPen,
               Int64 y0, Int64 y1, bool bWhole) noexcept {
  dc.SelectPen(&modulePen);
  DrawRows(dc, p.m_nModuleHeight, p.m_nWidth, p.m_nHeight, y0, y1);
  DrawColumns(dc, p.m_nModuleWidth, p.m_nWidth, p.m_nHeight, y0, y1, bWhole);
  dc.SelectPen(&boxPen);
  DrawRows(dc, p.m_nBoxHeight, p.m_nWidth, p.m_nHeight, y0, y1);
  DrawColumns(dc, p.m_nBoxWidth, p.m_nWidth, p.m_nHeight, y0, y1, bWhole);
}

} // namespace

void RenderModulePattern(CBackBuffer& buffer, const CModulePatternParams& params) noexcept {
  CDC* pDC = buffer.GetMemDC();
  if (pDC == nullptr) {
    return;
  }
  const CPen modulePen{PenStyle::kDot, params.m_crLine};
  const CPen boxPen{PenStyle::kSolid, params.m_crLine};
  const RECT& rcSurface = *buffer.GetRect();
  const CBrush bgBrush = CBrush::Solid(params.m_crBg);

  pDC->SetBkColor(params.m_crBg);
  const CPen* pOldPen = pDC->GetPen();
  // The current position the whole lines leave, from the same calls on a
  // context without a surface (they move the position and draw nothing).
  CDC position;
  position.MoveTo(pDC->GetCurrentPosition().x, pDC->GetCurrentPosition().y);
  DrawLines(position, params, modulePen, boxPen, 0, params.m_nHeight, true);

  for (Int64 y0 = rcSurface.top; y0 < rcSurface.bottom; y0 += kBandRows) {
    const Int64 y1 = std::min<Int64>(y0 + kBandRows, rcSurface.bottom);
    pDC->FillRect(RECT{rcSurface.left, static_cast<int>(y0), rcSurface.right, static_cast<int>(y1)},
                  bgBrush);
    DrawLines(*pDC, params, modulePen, boxPen, y0, y1, false);
  }
  pDC->SelectPen(pOldPen);
  pDC->MoveTo(position.GetCurrentPosition().x, position.GetCurrentPosition().y);
}

} // namespace gb
