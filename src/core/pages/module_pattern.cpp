#include "core/pages/module_pattern.h"

#include <cstdint>

#include "core/raster/back_buffer.h"
#include "core/raster/gdi_objects.h"

namespace gb {

namespace {

// The rows y = 0, nStep, ... below nHeight, each from (0, y) to (nWidth, y).
// 64-bit positions so that a step near the int limit cannot wrap around into
// an endless loop.
void DrawRows(CDC& dc, int nStep, int nWidth, int nHeight) noexcept {
  if (nStep < 1) {
    return;
  }
  for (std::int64_t y = 0; y < nHeight; y += nStep) {
    dc.MoveTo(0, static_cast<int>(y));
    dc.LineTo(nWidth, static_cast<int>(y));
  }
}

// The columns x = 0, nStep, ... below nWidth, each from (x, 0) to (x, nHeight),
// drawn as one family (row by row: the same pixels, far fewer cache misses).
void DrawColumns(CDC& dc, int nStep, int nWidth, int nHeight) noexcept {
  if (nStep < 1 || nWidth < 1) {
    return;
  }
  const auto nCount = static_cast<int>((std::int64_t{nWidth} + nStep - 1) / nStep);
  dc.DrawLineFamily(CLineFamily{0, nStep, nCount, 0, nHeight, 0});
}

} // namespace

void RenderModulePattern(CBackBuffer& buffer, const CModulePatternParams& params) noexcept {
  CDC* pDC = buffer.GetMemDC();
  if (pDC == nullptr) {
    return;
  }
  const CPen modulePen{PenStyle::kDot, params.m_crLine};
  const CPen boxPen{PenStyle::kSolid, params.m_crLine};

  pDC->SetBkColor(params.m_crBg);
  pDC->FillRect(*buffer.GetRect(), CBrush::Solid(params.m_crBg));
  const CPen* pOldPen = pDC->SelectPen(&modulePen);
  DrawRows(*pDC, params.m_nModuleHeight, params.m_nWidth, params.m_nHeight);
  DrawColumns(*pDC, params.m_nModuleWidth, params.m_nWidth, params.m_nHeight);
  pDC->SelectPen(&boxPen);
  DrawRows(*pDC, params.m_nBoxHeight, params.m_nWidth, params.m_nHeight);
  DrawColumns(*pDC, params.m_nBoxWidth, params.m_nWidth, params.m_nHeight);
  pDC->SelectPen(pOldPen);
}

} // namespace gb
