#pragma once

#include <cstdint>
#include <memory>

#include "core/raster/pixel_memory.h"

namespace gb {

// A 32-bit pixel surface: row-major, top row first, stride = width, each
// pixel 0xFFRRGGBB. Owns its memory (heap or an IPixelMemory source).
class CBitmap {
public:
  CBitmap() = default;
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;
  ~CBitmap();

  // Makes a surface of nWidth x nHeight (both > 0); false when it cannot.
  bool Create(int nWidth, int nHeight, IPixelMemory* pMemory = nullptr);
  void Destroy() noexcept;

  [[nodiscard]] bool IsValid() const noexcept { return m_pBits != nullptr; }
  [[nodiscard]] int Width() const noexcept { return m_nWidth; }
  [[nodiscard]] int Height() const noexcept { return m_nHeight; }
  [[nodiscard]] std::uint32_t* Bits() noexcept { return m_pBits; }
  [[nodiscard]] const std::uint32_t* Bits() const noexcept { return m_pBits; }
  [[nodiscard]] std::uint32_t* Row(int y) noexcept {
    return m_pBits + static_cast<std::ptrdiff_t>(y) * m_nWidth;
  }
  [[nodiscard]] const std::uint32_t* Row(int y) const noexcept {
    return m_pBits + static_cast<std::ptrdiff_t>(y) * m_nWidth;
  }

private:
  std::uint32_t* m_pBits = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
  IPixelMemory* m_pMemory = nullptr;        // non-null when the bits came from it
  std::unique_ptr<std::uint32_t[]> m_pHeap; // heap bits otherwise
};

} // namespace gb
