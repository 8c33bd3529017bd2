#include "core/raster/back_buffer.h"

namespace gb {

CBackBuffer::~CBackBuffer() {
  Release();
}

BOOL CBackBuffer::Create(const CDC* /*pRefDC*/, int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0) {
    return 0;
  }
  Release();
  m_rect = RECT{0, 0, nWidth, nHeight};
  if (!m_bmp.Create(nWidth, nHeight, m_pMemory)) {
    return 0;
  }
  // A new surface gets a new context: white background, black text, opaque
  // mode, the black pen.
  m_dc = CDC(&m_bmp);
  return 1;
}

BOOL CBackBuffer::Release() noexcept {
  m_dc = CDC();
  m_bmp.Destroy();
  return 1;
}

} // namespace gb
