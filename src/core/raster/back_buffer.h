#pragma once

#include "core/raster/bitmap.h"
#include "core/raster/dc.h"
#include "core/types.h"

namespace gb {

class IPixelMemory;

// The off-screen drawing surface of the test window (and the colour page's
// scratch tile): a bitmap and the context that draws on it.
class CBackBuffer {
public:
  CBackBuffer() = default;
  explicit CBackBuffer(IPixelMemory* pMemory) noexcept : m_pMemory(pMemory) {}
  CBackBuffer(const CBackBuffer&) = delete;
  CBackBuffer& operator=(const CBackBuffer&) = delete;
  virtual ~CBackBuffer();

  // Makes a nWidth x nHeight surface with a fresh context. A width or height
  // of 0 or less returns 0 and leaves the previous surface and m_rect as they
  // were. The reference context is accepted for symmetry with the platform
  // and otherwise unused: every surface is 32-bit.
  BOOL Create(const CDC* pRefDC, int nWidth, int nHeight);
  // Frees the surface and its context; m_rect stays. Always 1; harmless twice.
  BOOL Release() noexcept;

  // Null before Create and after Release.
  [[nodiscard]] CDC* GetMemDC() noexcept { return m_bmp.IsValid() ? &m_dc : nullptr; }
  [[nodiscard]] CBitmap* GetBitmap() noexcept { return m_bmp.IsValid() ? &m_bmp : nullptr; }
  [[nodiscard]] const CBitmap* GetBitmap() const noexcept {
    return m_bmp.IsValid() ? &m_bmp : nullptr;
  }
  [[nodiscard]] const RECT* GetRect() const noexcept { return &m_rect; }

  // Where later surfaces take their memory from (null: the heap).
  void SetPixelMemory(IPixelMemory* pMemory) noexcept { m_pMemory = pMemory; }

private:
  RECT m_rect{};
  CBitmap m_bmp;
  CDC m_dc;
  IPixelMemory* m_pMemory = nullptr;
};

} // namespace gb
