#pragma once

#include "core/types.h"

namespace gb {

class CBackBuffer;
class CLedSettings;

// What the gray-scale field is drawn from: the test window's size, the level,
// the three channel switches and the colour of the box behind the label.
struct CGrayPatternParams {
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nLevel = 0;
  BOOL m_bRed = 1;
  BOOL m_bGreen = 1;
  BOOL m_bBlue = 1;
  COLORREF m_crLabelBox = MakeRgb(255, 255, 255);
};

// The page's parameters from the settings, for the wall and the export
// alike: the channels of the gray page and the label's box in the module
// page's background colour (the colour the box has always had on the wall,
// where the module page draws first), at the given level.
[[nodiscard]] CGrayPatternParams GrayPatternParams(const CLedSettings& settings, int nWidth,
                                                   int nHeight, int nLevel) noexcept;

// The fill colour: each enabled channel takes the level's low 8 bits, the
// others 0 (level 300, red only: RGB(44, 0, 0)).
[[nodiscard]] COLORREF GrayFillColor(const CGrayPatternParams& params) noexcept;

// Paints (0, 0, width, height) in GrayFillColor and writes the label
// "r,g,b" of the full channel values (300,0,0) centred in it: black digits
// of the standard face at the default scale on an opaque box of
// m_crLabelBox. The picture does not depend on what was drawn before; the
// context's state is left as it was.
void RenderGrayPattern(CBackBuffer& buffer, const CGrayPatternParams& params) noexcept;

} // namespace gb
