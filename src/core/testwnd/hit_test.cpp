#include "core/testwnd/hit_test.h"

namespace gb {

int HitTest(const RECT& rc, POINT pt) noexcept {
  const int dxLeft = pt.x - rc.left;   // 0 on the first column
  const int dxRight = rc.right - pt.x; // 1 on the last column
  const int dyTop = pt.y - rc.top;
  const int dyBottom = rc.bottom - pt.y;
  const bool bTop = dyTop >= 0 && dyTop < kTopBandPx;
  const bool bBottom = dyBottom >= 1 && dyBottom <= kSideBandPx;

  if (dxLeft >= 0 && dxLeft < kSideBandPx) {
    return bTop ? kHtTopLeft : bBottom ? kHtBottomLeft : kHtLeft;
  }
  if (dxRight >= 1 && dxRight <= kSideBandPx) {
    return bTop ? kHtTopRight : bBottom ? kHtBottomRight : kHtRight;
  }
  if (bTop) {
    return kHtTop;
  }
  if (bBottom) {
    return kHtBottom;
  }
  return kHtCaption;
}

} // namespace gb
