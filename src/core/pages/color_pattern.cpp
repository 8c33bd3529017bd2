#include "core/pages/color_pattern.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/raster/back_buffer.h"

namespace gb {

namespace {

constexpr int kRampSteps = 256;
constexpr int kChannels = 3;

// The surface pixel of intensity n in channel 0 (red), 1 (green) or 2 (blue).
[[nodiscard]] constexpr std::uint32_t RampPixel(int nChannel, int n) noexcept {
  return PixelFromColor(static_cast<COLORREF>(n) << (8 * nChannel));
}

// Horizontal ramps: a row holds one channel's ramp, so only the first row of
// each bar in the first tile is computed; every other row copies the row
// above it (same bar) or the row one tile height up (same bar, next tile).
void RenderHorizontal(CBitmap& bmp, int nBarWidth) noexcept {
  const int nW = bmp.Width();
  const int nTileH = kChannels * nBarWidth;
  const auto nRowPx = static_cast<std::size_t>(nW);
  for (int y = 0; y < bmp.Height(); ++y) {
    std::uint32_t* pRow = bmp.Row(y);
    if (y % nBarWidth != 0) {
      std::copy_n(bmp.Row(y - 1), nRowPx, pRow);
    } else if (y >= nTileH) {
      std::copy_n(bmp.Row(y - nTileH), nRowPx, pRow);
    } else {
      const int nChannel = y / nBarWidth;
      for (int x = 0; x < nW; ++x) {
        pRow[x] = RampPixel(nChannel, x % kRampSteps);
      }
    }
  }
}

// Vertical ramps: row Y is the intensity Y mod 256 in runs of w pixels per
// channel; rows repeat every 256 rows, so rows from 256 on are copies.
void RenderVertical(CBitmap& bmp, int nBarWidth) noexcept {
  const int nW = bmp.Width();
  const auto nRowPx = static_cast<std::size_t>(nW);
  for (int y = 0; y < bmp.Height(); ++y) {
    std::uint32_t* pRow = bmp.Row(y);
    if (y >= kRampSteps) {
      std::copy_n(bmp.Row(y - kRampSteps), nRowPx, pRow);
      continue;
    }
    int x = 0;
    for (int nChannel = 0; x < nW; nChannel = (nChannel + 1) % kChannels) {
      const int nRun = std::min(nBarWidth, nW - x);
      std::fill_n(pRow + x, nRun, RampPixel(nChannel, y));
      x += nRun;
    }
  }
}

} // namespace

// The picture equals a pattern fill from a tile drawn with 768 one-pixel pen
// lines, but is written straight into the surface: no tile, no allocation.
void RenderColorPattern(CBackBuffer& buffer, int nBarWidth, BOOL bHorizontal) noexcept {
  CBitmap* pBmp = buffer.GetBitmap();
  if (pBmp == nullptr || nBarWidth < kMinColorBarWidthPx || nBarWidth > kMaxColorBarWidthPx) {
    return;
  }
  if (bHorizontal != 0) {
    RenderHorizontal(*pBmp, nBarWidth);
  } else {
    RenderVertical(*pBmp, nBarWidth);
  }
}

} // namespace gb
