#include "core/testwnd/window_drag.h"

#include <algorithm>

#include "core/testwnd/hit_test.h"

namespace gb {

namespace {

// Moves one edge by delta, keeping it between lo and hi (lo wins when a
// window already lies beyond hi).
int MoveEdge(int nEdge, int nDelta, int nLo, int nHi) noexcept {
  const long long v = static_cast<long long>(nEdge) + nDelta;
  return static_cast<int>(std::clamp<long long>(v, nLo, std::max(nLo, nHi)));
}

} // namespace

RECT DragRect(int nHit, const RECT& rcAtPress, POINT ptPress, POINT ptNow) noexcept {
  const int dx = ptNow.x - ptPress.x;
  const int dy = ptNow.y - ptPress.y;
  RECT rc = rcAtPress;

  if (nHit == kHtCaption) {
    const int nLeft =
        MoveEdge(rcAtPress.left, dx, 0, std::max(0, kMaxScreenCoord - rcAtPress.Width()));
    const int nTop =
        MoveEdge(rcAtPress.top, dy, 0, std::max(0, kMaxScreenCoord - rcAtPress.Height()));
    rc.right = nLeft + rcAtPress.Width();
    rc.bottom = nTop + rcAtPress.Height();
    rc.left = nLeft;
    rc.top = nTop;
    return rc;
  }

  constexpr int kFar = kMaxScreenCoord;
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

POINT PlaceOverPanel(const RECT& rcPanel, int nWidth, int nHeight, const RECT& rcWork) noexcept {
  int x = std::min(rcPanel.left, rcWork.right - nWidth);
  int y = std::min(rcPanel.top, rcWork.bottom - nHeight);
  x = std::max(x, static_cast<int>(rcWork.left));
  y = std::max(y, static_cast<int>(rcWork.top));
  return POINT{x, y};
}

bool RectOnAnyScreen(const RECT& rc, std::span<const RECT> screens) noexcept {
  for (const RECT& s : screens) {
    if (std::max(rc.left, s.left) < std::min(rc.right, s.right) &&
        std::max(rc.top, s.top) < std::min(rc.bottom, s.bottom)) {
      return true;
    }
  }
  return false;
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
