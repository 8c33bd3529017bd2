#pragma once

#include "core/types.h"

namespace gb {

// Smallest test window, in pixels.
inline constexpr int kMinWindowWidth = 48;
inline constexpr int kMinWindowHeight = 32;

// The window rectangle during a drag that started with hit code nHit, with
// the window at rcAtPress and the pointer at ptPress, now that the pointer is
// at ptNow (all in screen pixels).
//
// The caption code moves the whole window; the edge and corner codes move
// only their edges. Left and top never become negative: a move stops at 0,
// and a resized left or top edge stops at 0 while the opposite edge stays
// where it is. A resized edge also stops where the window would become
// smaller than kMinWindowWidth x kMinWindowHeight, again leaving the
// opposite edge in place.
[[nodiscard]] RECT DragRect(int nHit, const RECT& rcAtPress, POINT ptPress, POINT ptNow) noexcept;

// Where the control panel goes: x = 0, y = the test window's bottom edge,
// moved up just enough that a panel of nHeight pixels lies wholly inside the
// available area rcWork (never above its top).
[[nodiscard]] POINT PlacePanel(int nBottom, int nHeight, const RECT& rcWork) noexcept;

} // namespace gb
