#pragma once

#include <span>

#include "core/types.h"

namespace gb {

// The largest screen coordinate both window systems take (X11 positions
// are 16-bit signed). The test window's right and bottom edges stop there,
// so every rectangle it reaches is one the INI file reads back.
inline constexpr int kMaxScreenCoord = 32767;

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
// opposite edge in place. Right and bottom never pass kMaxScreenCoord: a
// move stops there with the size kept, a resized edge stops there.
[[nodiscard]] RECT DragRect(int nHit, const RECT& rcAtPress, POINT ptPress, POINT ptNow) noexcept;

// Where the control panel goes: x = 0, y = the test window's bottom edge,
// moved up just enough that a panel of nHeight pixels lies wholly inside the
// available area rcWork (never above its top).
[[nodiscard]] POINT PlacePanel(int nBottom, int nHeight, const RECT& rcWork) noexcept;

// True when the rectangle shares at least one pixel with one of the screens
// (each a screen's full rectangle in virtual-desktop pixels). A test window
// lying wholly off them is kept where it was saved (the output may come
// back), and the control panel says so.
[[nodiscard]] bool RectOnAnyScreen(const RECT& rc, std::span<const RECT> screens) noexcept;

} // namespace gb
