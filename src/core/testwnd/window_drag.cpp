#include "core/testwnd/window_drag.h"

#include <algorithm>

#include "core/testwnd/hit_test.h"

namespace gb {

namespace {

// Moves one edge by delta, keeping it between lo and hi.
int MoveEdge(int nEdge, int nDelta, int nLo, int nHi) noexcept {
  const long long v = static_cast<long long>(nEdge) + nDelta;
  return static_cast<int>(std::clamp<long long>(v, nLo, nHi));
}

} // namespace

RECT DragRect(int nHit, const RECT& rcAtPress, POINT ptPress, POINT ptNow) noexcept {
  const int dx = ptNow.x - ptPress.x;
  const int dy = ptNow.y - ptPress.y;
  RECT rc = rcAtPress;

  if (nHit == kHtCaption) {
    const int nLeft = std::max(0, rcAtPress.left + dx);
    const int nTop = std::max(0, rcAtPress.top + dy);
    rc.right = nLeft + rcAtPress.Width();
    rc.bottom = nTop + rcAtPress.Height();
    rc.left = nLeft;
    rc.top = nTop;
    return rc;
  }

  constexpr int kFar = 1 << 30;
  if (HitMovesLeft(nHit)) {
    rc.left = MoveEdge(rcAtPress.left, dx, 0, std::max(0, rcAtPress.right - kMinWindowWidth));
  } else if (HitMovesRight(nHit)) {
    rc.right = MoveEdge(rcAtPress.right, dx, rcAtPress.left + kMinWindowWidth, kFar);
  }
  if (HitMovesTop(nHit)) {
    rc.top = MoveEdge(rcAtPress.top, dy, 0, std::max(0, rcAtPress.bottom - kMinWindowHeight));
  } else if (HitMovesBottom(nHit)) {
    rc.bottom = MoveEdge(rcAtPress.bottom, dy, rcAtPress.top + kMinWindowHeight, kFar);
  }
  return rc;
}

POINT PlacePanel(int nBottom, int nHeight, const RECT& rcWork) noexcept {
  int y = nBottom;
  if (y + nHeight > rcWork.bottom) {
    y = rcWork.bottom - nHeight;
  }
  y = std::max(y, static_cast<int>(rcWork.top));
  return POINT{0, y};
}

} // namespace gb
