#pragma once

#include <cstdint>

#include "core/types.h"

namespace gb {

class CBackBuffer;

// The patterns of the "更多图案" tab. Each renderer paints the whole surface
// of the back buffer (the test window's size) at whole pixels, writing the
// pixel rows directly; nothing is left of the previous picture. A buffer
// without a surface is left alone.

// ---- Level arithmetic -------------------------------------------------------

// A channel value c (0..255) at level nLevel (0..255, clamped): c * level /
// 255, rounded to the nearest integer (halves up). Full channels therefore
// take exactly the level.
[[nodiscard]] constexpr int ScaleChannel(int c, int nLevel) noexcept {
  c = c < 0 ? 0 : (c > 255 ? 255 : c);
  nLevel = nLevel < 0 ? 0 : (nLevel > 255 ? 255 : nLevel);
  return (c * nLevel * 2 + 255) / 510;
}

// The level of a colour bar at nPercent (75 or 100) of full scale:
// 255 * percent / 100 rounded to nearest: 100 % gives 255, 75 % gives 191.
[[nodiscard]] constexpr int BarLevel(int nPercent) noexcept {
  nPercent = nPercent < 0 ? 0 : (nPercent > 100 ? 100 : nPercent);
  return (255 * nPercent * 2 + 100) / 200;
}

// The level of step k of an n-step wedge (n at least 2): 255 * k / (n - 1),
// rounded to nearest, so step 0 is 0 and the last step 255.
[[nodiscard]] constexpr int WedgeLevel(int k, int nSteps) noexcept {
  if (nSteps < 2) {
    return 0;
  }
  k = k < 0 ? 0 : (k >= nSteps ? nSteps - 1 : k);
  return (255 * k * 2 + (nSteps - 1)) / (2 * (nSteps - 1));
}

// The first pixel of part i of n equal parts of a length: floor(i * len / n).
// Part i covers PartStart(i) up to PartStart(i + 1); the parts differ in
// width by at most one pixel and together cover the length exactly.
[[nodiscard]] constexpr int PartStart(int i, int nParts, int nLength) noexcept {
  return nParts <= 0 ? 0 : static_cast<int>(static_cast<std::int64_t>(i) * nLength / nParts);
}

// ---- Solid colours ----------------------------------------------------------

// The nine one-click colours, in button order.
enum class ESolidColor { kRed, kGreen, kBlue, kCyan, kMagenta, kYellow, kWhite, kBlack, kCustom };
inline constexpr int kSolidColorCount = 9;

// The full-scale colour of a solid (the custom one is crCustom), each channel
// then scaled to nLevel with ScaleChannel.
[[nodiscard]] COLORREF SolidColor(ESolidColor color, COLORREF crCustom, int nLevel) noexcept;

void RenderSolid(CBackBuffer& buffer, COLORREF cr) noexcept;

// ---- Checkerboard -----------------------------------------------------------

// Cells of nCellW x nCellH pixels anchored at (0, 0); the cell at column i,
// row j has crFirst when i + j is even, crSecond when odd. A size below 1
// is taken as 1.
void RenderChecker(CBackBuffer& buffer, int nCellW, int nCellH, COLORREF crFirst,
                   COLORREF crSecond) noexcept;

// ---- Colour bars ------------------------------------------------------------

// The eight bars left to right: white, yellow, cyan, green, magenta, red,
// blue, black; bar i covers the columns PartStart(i, 8, width) up to
// PartStart(i + 1, 8, width), every lit channel at BarLevel(nPercent).
inline constexpr int kColorBarCount = 8;
[[nodiscard]] COLORREF ColorBarColor(int nBar, int nPercent) noexcept;
void RenderColorBars(CBackBuffer& buffer, int nPercent) noexcept;

// ---- Crosshatch -------------------------------------------------------------

// White on black. Distances are measured from the window's centre in half
// pixels: column x lies dx = |2x - (W - 1)| half pixels from it (0 for the
// middle column of an odd width, 1 for the two middle columns of an even
// one; d0 = (W - 1) mod 2 is that smallest distance). A column is a line
// when (dx - d0) is a multiple of 2 * nSpacing, so the lines run every
// nSpacing pixels out from the centre, mirror-symmetric; rows likewise. The
// centre cross is the line pair through the centre widened to dx - d0 <= 2
// (three columns for an odd width, four for an even one; rows likewise).
// The circle is the largest that fits, centred, radius r = min(W, H) - 1 in
// half pixels: the pixels with (r - 1)^2 < dx^2 + dy^2 <= (r + 1)^2, a ring
// one pixel wide that touches the window's nearer edges.
void RenderCrosshatch(CBackBuffer& buffer, int nSpacing) noexcept;

// ---- Gray wedges ------------------------------------------------------------

// Channels a wedge lights.
enum class EWedgeChannel { kAll, kRed, kGreen, kBlue };

// nSteps (2 to 256) vertical steps left to right, step k covering the
// columns PartStart(k, nSteps, width) up to PartStart(k + 1, ...), level
// WedgeLevel(k, nSteps) in the chosen channels. Each step's level is written
// centred on it (black on levels from 128 up, white below) at the largest
// text scale, 2 or 1, at which it fits in the step; a step too narrow for
// that (7 pixels and more: 256 steps over 1920 pixels) gets its digits one
// above the other at scale 1, each centred on the step and clipped to it; a
// narrower step carries no label.
void RenderWedges(CBackBuffer& buffer, int nSteps, EWedgeChannel channel) noexcept;

// ---- Pixel check ------------------------------------------------------------

// A one-pixel checkerboard: (x + y) even white, odd black.
void RenderPixelChecker(CBackBuffer& buffer) noexcept;

// Where the walking light is at step n: the pixel (nCellW = nCellH = 1) or
// module visited n-th in row order, cells anchored at (0, 0) and the last
// column and row of cells cut by the window's edge; after the last cell it
// starts over. The cell rectangle is clipped to the window.
[[nodiscard]] RECT WalkCell(std::uint64_t nStep, int nWidth, int nHeight, int nCellW,
                            int nCellH) noexcept;
// Black, with WalkCell(nStep, ...) white.
void RenderWalk(CBackBuffer& buffer, std::uint64_t nStep, int nCellW, int nCellH) noexcept;

// ---- Moving bar -------------------------------------------------------------

// Frame n of the moving bar: a white vertical bar nBarWidth pixels wide on
// black whose left edge is at (n * nStepPx) mod width, cut at the right
// edge; the frame number n (decimal, mod 2^32) written in black on white
// centred on the bar, its box widened to the number's width when the bar is
// narrower. nStepPx below 1 is taken as 1.
[[nodiscard]] int MovingBarLeft(std::uint64_t nFrame, int nStepPx, int nWidth) noexcept;
void RenderMovingBar(CBackBuffer& buffer, std::uint64_t nFrame, int nBarWidth,
                     int nStepPx) noexcept;

} // namespace gb
