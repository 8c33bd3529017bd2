#pragma once

#include <cstdint>

namespace gb {

// Where a surface's pixels live. The default is the heap; a shell may hand
// out memory that its window system reads directly (shared memory), so that
// presenting a frame costs one server-side copy. Rows are tightly packed:
// the stride is the width.
class IPixelMemory {
public:
  virtual ~IPixelMemory() = default;
  // Memory for nWidth * nHeight pixels, or nullptr when this source cannot
  // provide it (the surface then falls back to the heap).
  virtual std::uint32_t* Allocate(int nWidth, int nHeight) = 0;
  // Returns memory obtained from Allocate.
  virtual void Free(std::uint32_t* pBits) = 0;
};

} // namespace gb
