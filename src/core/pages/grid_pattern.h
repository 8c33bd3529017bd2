#pragma once

#include "core/types.h"

namespace gb {

class CBackBuffer;

// The four line fields of the grid page, and none (only the background).
enum class GridLineType { kNone, kLeftDiagonal, kRightDiagonal, kHorizontal, kVertical };

// What the line field is drawn from: the test window's size, the step
// counter s (the offset of the first line), the spacing L (at least 4 in
// practice; below 1 no lines are drawn), the colours and the line type.
struct CGridPatternParams {
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nStep = 0;
  int m_nLineSpace = 16;
  COLORREF m_crBg = MakeRgb(0, 0, 0);
  COLORREF m_crLine = MakeRgb(255, 255, 255);
  GridLineType m_type = GridLineType::kLeftDiagonal;
};

// Paints the whole surface in the background colour, then with a solid
// 1-pixel pen in the line colour (the previous pen is selected back):
// - left diagonals: c = s, s + L, ... while c < 2W or c < 2H, line from (c, 0)
//   to (0, c), the pixels with x + y = c;
// - right diagonals: N = larger of W and H; d = N - s, d - L, ... while
//   d > -N, line from (d, 0) to (d + N, N), the pixels with x - y = d;
// - horizontal: y = s, s + L, ... while y < H, line from (0, y) to (W, y);
// - vertical: x = s, s + L, ... while x < W, line from (x, 0) to (x, H).
void RenderGridPattern(CBackBuffer& buffer, const CGridPatternParams& params) noexcept;

} // namespace gb
