#pragma once

#include "core/types.h"

namespace gb {

class CBackBuffer;

// Bar widths the colour ramps are drawn with.
inline constexpr int kMinColorBarWidthPx = 2;
inline constexpr int kMaxColorBarWidthPx = 512;

// Covers the whole surface with repeating red, green and blue ramps of 256
// steps, as if tiled from (0, 0) with a 256 x 3w tile (horizontal) or a
// 3w x 256 tile (vertical) holding the three ramps, w = nBarWidth:
// horizontal: pixel (X, Y) has intensity X mod 256 in channel (Y mod 3w) / w
// (0 red, 1 green, 2 blue) and 0 in the others; vertical: X and Y swap.
// A bar width outside 2 to 512 draws nothing (the surface keeps its picture).
void RenderColorPattern(CBackBuffer& buffer, int nBarWidth, BOOL bHorizontal) noexcept;

} // namespace gb
