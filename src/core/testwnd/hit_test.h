#pragma once

#include "core/types.h"

namespace gb {

// Hit-test codes as the platform numbers them. The interior reports the
// caption code (drag to move); the bands along the edges report the edge or
// corner they resize. The client code is never reported.
enum HitCode : int {
  kHtCaption = 2,
  kHtLeft = 10,
  kHtRight = 11,
  kHtTop = 12,
  kHtTopLeft = 13,
  kHtTopRight = 14,
  kHtBottom = 15,
  kHtBottomLeft = 16,
  kHtBottomRight = 17,
};

// Band sizes: 4 pixels on the left, right and bottom, 5 at the top.
inline constexpr int kSideBandPx = 4;
inline constexpr int kTopBandPx = 5;

// The zone of screen point pt in the window rectangle rc (right and bottom
// one past the last pixel). Left band first, then right, top, bottom; within
// a side band the top test comes before the bottom test.
[[nodiscard]] int HitTest(const RECT& rc, POINT pt) noexcept;

// True when the code resizes from the left / right / top / bottom edge.
[[nodiscard]] constexpr bool HitMovesLeft(int n) noexcept {
  return n == kHtLeft || n == kHtTopLeft || n == kHtBottomLeft;
}
[[nodiscard]] constexpr bool HitMovesRight(int n) noexcept {
  return n == kHtRight || n == kHtTopRight || n == kHtBottomRight;
}
[[nodiscard]] constexpr bool HitMovesTop(int n) noexcept {
  return n == kHtTop || n == kHtTopLeft || n == kHtTopRight;
}
[[nodiscard]] constexpr bool HitMovesBottom(int n) noexcept {
  return n == kHtBottom || n == kHtBottomLeft || n == kHtBottomRight;
}

} // namespace gb
