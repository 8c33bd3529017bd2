#include "core/raster/bitmap.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

namespace gb {

namespace {

// Largest surface we agree to make: 2^28 pixels (1 GiB of memory), far above
// any wall a sending card feeds, and small enough that width * height never
// overflows the index arithmetic of the drawing context.
constexpr std::size_t kMaxPixels = std::size_t{1} << 28;

// What a fresh surface holds: opaque black, so an unpainted surface presents
// as black rather than as leftover memory.
constexpr std::uint32_t kFreshPixel = 0xFF000000u;

} // namespace

CBitmap::~CBitmap() {
  Destroy();
}

bool CBitmap::Create(int nWidth, int nHeight, IPixelMemory* pMemory) {
  Destroy();
  if (nWidth <= 0 || nHeight <= 0) {
    return false;
  }
  // In 64 bits: a 32-bit size_t would wrap (2^20 x 2^20 gives 0 pixels) and
  // hand the drawing context a surface far smaller than its size.
  const std::uint64_t nPixels64 =
      static_cast<std::uint64_t>(nWidth) * static_cast<std::uint64_t>(nHeight);
  if (nPixels64 > kMaxPixels) {
    return false;
  }
  const auto nPixels = static_cast<std::size_t>(nPixels64);
  std::uint32_t* pBits = pMemory != nullptr ? pMemory->Allocate(nWidth, nHeight) : nullptr;
  if (pBits != nullptr) {
    m_pMemory = pMemory;
  } else {
    m_pHeap.reset(new (std::nothrow) std::uint32_t[nPixels]);
    pBits = m_pHeap.get();
    if (pBits == nullptr) {
      return false;
    }
  }
  std::fill_n(pBits, nPixels, kFreshPixel);
  m_pBits = pBits;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  return true;
}

void CBitmap::Destroy() noexcept {
  if (m_pMemory != nullptr && m_pBits != nullptr) {
    m_pMemory->Free(m_pBits);
  }
  m_pMemory = nullptr;
  m_pHeap.reset();
  m_pBits = nullptr;
  m_nWidth = 0;
  m_nHeight = 0;
}

} // namespace gb
