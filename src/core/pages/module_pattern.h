#pragma once

#include "core/types.h"

namespace gb {

class CBackBuffer;

// What the module grid is drawn from. Width and height are the test window's
// (the surface may differ: drawing is clipped to it); the four sizes are the
// settings' module and cabinet sizes, at least 8 in practice.
struct CModulePatternParams {
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nModuleWidth = 16;
  int m_nModuleHeight = 8;
  int m_nBoxWidth = 32;
  int m_nBoxHeight = 16;
  COLORREF m_crBg = MakeRgb(0, 0, 0);
  COLORREF m_crLine = MakeRgb(255, 255, 255);
};

// Paints the module grid: the whole surface in the background colour, a
// dotted line on the top and left edge of every module, then a solid line on
// the top and left edge of every cabinet, over the dotted ones. Lines run from
// the window's own top and left edge; none is drawn at x = width or
// y = height. Leaves the surface's background colour set to m_crBg (the gaps
// of the dotted lines, and later the gray label's box, use it) and the pen
// that was selected before. A size below 1 draws no lines of its family.
void RenderModulePattern(CBackBuffer& buffer, const CModulePatternParams& params) noexcept;

} // namespace gb
