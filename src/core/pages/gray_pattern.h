#pragma once

#include "core/types.h"

namespace gb {

class CBackBuffer;

// What the gray-scale field is drawn from: the test window's size, the level
// and the three channel switches.
struct CGrayPatternParams {
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nLevel = 0;
  BOOL m_bRed = 1;
  BOOL m_bGreen = 1;
  BOOL m_bBlue = 1;
};

// The fill colour: each enabled channel takes the level's low 8 bits, the
// others 0 (level 300, red only: RGB(44, 0, 0)).
[[nodiscard]] COLORREF GrayFillColor(const CGrayPatternParams& params) noexcept;

// Paints (0, 0, width, height) in GrayFillColor and writes the label
// "r,g,b" of the full channel values (300,0,0) centred in it, in whatever
// text colour, background colour and mode the surface holds: this renderer
// sets none of them.
void RenderGrayPattern(CBackBuffer& buffer, const CGrayPatternParams& params) noexcept;

} // namespace gb
