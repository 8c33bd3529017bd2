#pragma once

#include "core/types.h"

namespace gb {

// Dialog templates measure in dialog units: a horizontal unit is a quarter
// of the dialog font's average character width, a vertical unit an eighth
// of its height. The shell measures the font and converts here, rounding as
// the platform's dialog manager does (MulDiv: to nearest).
struct DialogBaseUnits {
  int nCx = 0; // average character width in pixels
  int nCy = 0; // character height in pixels
};

// The average width the way the dialog manager takes it: the width of the
// 52 letters A-Z and a-z, halved and rounded (nWidth52 = that text's width).
[[nodiscard]] constexpr int AverageCharWidth(int nWidth52) noexcept {
  return (nWidth52 / 26 + 1) / 2;
}

[[nodiscard]] constexpr int MulDivRound(int a, int b, int c) noexcept {
  const long long n = static_cast<long long>(a) * b;
  const long long q = (n >= 0 ? n + c / 2 : n - c / 2) / c;
  return static_cast<int>(q);
}

[[nodiscard]] constexpr int DluToPixelsX(int n, const DialogBaseUnits& base) noexcept {
  return MulDivRound(n, base.nCx, 4);
}
[[nodiscard]] constexpr int DluToPixelsY(int n, const DialogBaseUnits& base) noexcept {
  return MulDivRound(n, base.nCy, 8);
}

// A template rectangle (x, y, width, height in dialog units) in pixels,
// returned as a half-open RECT.
[[nodiscard]] constexpr RECT DluRectToPixels(int x, int y, int cx, int cy,
                                             const DialogBaseUnits& base) noexcept {
  const int nLeft = DluToPixelsX(x, base);
  const int nTop = DluToPixelsY(y, base);
  return RECT{nLeft, nTop, nLeft + DluToPixelsX(cx, base), nTop + DluToPixelsY(cy, base)};
}

// System commands 16 to 31 (low 16 bits) open the About box; every other
// command goes to the default handling.
inline constexpr unsigned kAboutCommandId = 16;
[[nodiscard]] constexpr bool IsAboutCommand(unsigned nId) noexcept {
  const unsigned n = nId & 0xFFFFu;
  return n >= 16 && n <= 31;
}

} // namespace gb
