#include "core/pages/color_pattern.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/raster/back_buffer.h"

namespace gb {

namespace {

using Int64 = std::int64_t;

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
// channel, so it repeats every 3w pixels. Each row is built in place: one
// period of three runs, then copies of the row's own start (doubling), all
// within the row while it is in the cache.
void RenderVertical(CBitmap& bmp, int nBarWidth) noexcept {
  const Int64 nW = bmp.Width();
  const Int64 nPeriod = std::min<Int64>(Int64{kChannels} * nBarWidth, nW);
  for (int y = 0; y < bmp.Height(); ++y) {
    std::uint32_t* pRow = bmp.Row(y);
    const int n = y % kRampSteps;
    for (Int64 x = 0, nChannel = 0; x < nPeriod; x += nBarWidth, ++nChannel) {
      std::fill_n(pRow + x, std::min<Int64>(nBarWidth, nPeriod - x),
                  RampPixel(static_cast<int>(nChannel), n));
    }
    for (Int64 nDone = nPeriod; nDone < nW; nDone *= 2) {
      std::copy_n(pRow, std::min(nDone, nW - nDone), pRow + nDone);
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
