#pragma once

// Pixel memory for the core's surfaces taken from top-down 32-bit DIB
// sections, so that the pixels the core draws are the bits of a GDI bitmap
// and reach the screen with one BitBlt. Each allocation is its own DIB
// section; DcFor selects the one holding given bits into a memory DC.

#include <cstdint>
#include <vector>

#include <windows.h>

#include "core/raster/pixel_memory.h"

namespace gbw {

class CDibMemory : public gb::IPixelMemory {
public:
  CDibMemory() = default;
  CDibMemory(const CDibMemory&) = delete;
  CDibMemory& operator=(const CDibMemory&) = delete;
  ~CDibMemory() override;

  std::uint32_t* Allocate(int nWidth, int nHeight) override;
  void Free(std::uint32_t* pBits) override;

  // A memory DC with the DIB section of these bits selected; null when the
  // bits did not come from here.
  [[nodiscard]] HDC DcFor(const std::uint32_t* pBits);

private:
  struct CSection {
    std::uint32_t* pBits = nullptr;
    HBITMAP hBitmap = nullptr;
  };
  std::vector<CSection> m_sections;
  HDC m_hMemDC = nullptr;
  HGDIOBJ m_hOldBitmap = nullptr;
  HBITMAP m_hSelected = nullptr;
};

} // namespace gbw
