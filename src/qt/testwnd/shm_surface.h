#pragma once

#include <cstdint>

#include "core/raster/pixel_memory.h"
#include "core/types.h"

class QWidget;

// Back-buffer memory that the X server reads directly: a SysV shared memory
// segment attached to the server through MIT-SHM, so that presenting a frame
// is one copy made by the server (the segment to the window) and the
// highlight one rectangle fill on the window, with no copy in this process.
//
// Open decides once, per window, whether the display allows it: an X11
// connection, the MIT-SHM extension, a server that can attach our segments
// (a remote display cannot), a window of depth 24 with the pixel layout of
// the surface (0x00RRGGBB in 32 bits), and GLOWBENCH_NO_SHM unset or "0".
// When it refuses, Allocate returns null and the surface lives on the heap,
// presented through Qt.
//
// One segment at a time: the back buffer holds one surface.
class CShmSurface : public gb::IPixelMemory {
public:
  CShmSurface() = default;
  CShmSurface(const CShmSurface&) = delete;
  CShmSurface& operator=(const CShmSurface&) = delete;
  ~CShmSurface() override;

  // Prepares shared presenting onto pWindow's native window (which must
  // exist). False, and nothing held, when the display refuses.
  bool Open(QWidget* pWindow);
  // Drops the window and the graphics context; a live segment stays valid
  // until Free.
  void Close() noexcept;
  [[nodiscard]] bool IsOpen() const noexcept { return m_nGc != 0; }

  std::uint32_t* Allocate(int nWidth, int nHeight) override;
  void Free(std::uint32_t* pBits) override;

  // True when pBits is the live segment's memory.
  [[nodiscard]] bool Owns(const std::uint32_t* pBits) const noexcept {
    return pBits != nullptr && pBits == m_pBits;
  }

  // Copies the top-left nWidth x nHeight pixels of the segment onto the
  // window, then fills rcHighlight (when not empty) with crHighlight, and
  // returns once the server has done both, so the caller may draw the next
  // frame into the segment at once. False when nothing was sent.
  bool Put(int nWidth, int nHeight, const gb::RECT& rcHighlight, gb::COLORREF crHighlight);

private:
  QWidget* m_pWindow = nullptr;
  std::uint32_t m_nGc = 0;  // xcb_gcontext_t, 0 when closed
  std::uint32_t m_nSeg = 0; // xcb_shm_seg_t of the live segment, 0 when none
  std::uint32_t* m_pBits = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
};
