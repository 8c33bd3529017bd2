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

// Where a dialog of nWidth x nHeight that the panel opens goes (the colour
// chooser): its top-left corner on the panel's, moved left and up just
// enough to lie wholly inside rcWork (never before its left or top), so
// that it covers the panel rather than the test window above it.
[[nodiscard]] POINT PlaceOverPanel(const RECT& rcPanel, int nWidth, int nHeight,
                                   const RECT& rcWork) noexcept;

// True when the rectangle shares at least one pixel with one of the screens
// (each a screen's full rectangle in virtual-desktop pixels). A test window
// lying wholly off them is kept where it was saved (the output may come
// back), and the control panel says so.
[[nodiscard]] bool RectOnAnyScreen(const RECT& rc, std::span<const RECT> screens) noexcept;

// The control panel's one-line notice for such a window (UTF-8).
inline constexpr const char* kOffScreenNotice =
    "提示：调试窗口不在任何屏幕上，位置已按保存的原样保留。";

// The notice is a row of its own below the panel's template, which grows by
// kNoticeRowDlu dialog units to hold it; its place in dialog units.
inline constexpr int kNoticeRowDlu = 10;
struct CDluRect {
  int x, y, cx, cy;
};
inline constexpr CDluRect kNoticeRectDlu{7, 149, 229, 9};

} // namespace gb
