#include "core/pages/module_pattern.h"

#include <cstdint>

#include "core/raster/back_buffer.h"
#include "core/raster/gdi_objects.h"

namespace gb {

namespace {

// Lines at 0, nStep, 2 nStep, ... while below nExtent, each across the whole
// other extent. 64-bit positions so that a step near the int limit cannot
// wrap around into an endless loop.
void DrawRows(CDC& dc, int nStep, int nWidth, int nHeight) noexcept {
  if (nStep < 1) {
    return;
  }
  for (std::int64_t y = 0; y < nHeight; y += nStep) {
    dc.MoveTo(0, static_cast<int>(y));
    dc.LineTo(nWidth, static_cast<int>(y));
  }
}

void DrawColumns(CDC& dc, int nStep, int nWidth, int nHeight) noexcept {
  if (nStep < 1) {
    return;
  }
  for (std::int64_t x = 0; x < nWidth; x += nStep) {
    dc.MoveTo(static_cast<int>(x), 0);
    dc.LineTo(static_cast<int>(x), nHeight);
  }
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
