#pragma once

#include <string>

#include "core/raster/gdi_objects.h"
#include "core/types.h"
#include "core/ui/ui_text.h"

namespace gb {

// Module and cabinet sizes in pixels, as the settings hold them (each >= 8).
struct CellSizes {
  int nModuleWidth = 32;
  int nModuleHeight = 16;
  int nBoxWidth = 64;
  int nBoxHeight = 32;
  friend constexpr bool operator==(const CellSizes&, const CellSizes&) = default;
};

// The cabinet and module under a pointer, counted from 1; the module is
// counted over the whole test window. All 0 before the pointer first moves
// over the window.
struct CellNumbers {
  int nBoxCol = 0;
  int nBoxRow = 0;
  int nModuleCol = 0;
  int nModuleRow = 0;
  friend constexpr bool operator==(const CellNumbers&, const CellNumbers&) = default;
};

// The cells under client point pt (x, y >= 0). A pixel on a boundary belongs
// to the cell to its right or below it.
[[nodiscard]] CellNumbers CellsAt(POINT pt, const CellSizes& sizes) noexcept;

// The module within its cabinet, counted from 1: the distance from the
// cabinet's top-left edge to the module's, in whole modules (truncating),
// plus 1. When a cabinet is not a whole number of modules wide or high this
// keeps the same formula; with truncation it never falls below 1.
struct InCabinet {
  int nRow = 0;
  int nCol = 0;
};
[[nodiscard]] InCabinet ModuleInCabinet(const CellNumbers& cells, const CellSizes& sizes) noexcept;

// The tip's text before the pointer first moves over the window.
inline constexpr const char* kTipTemplateText = "箱体：333行333列\n模块：222行2222列";

// The tip's three lines in UTF-8: cabinet row and column, module row and
// column within the cabinet, module row and column over the window, each
// at least two digits ("%.2d").
[[nodiscard]] std::string FormatTipText(const CellNumbers& cells, const CellSizes& sizes,
                                        ELanguage language = ELanguage::kChinese);

// The right-button highlight in client pixels (right and bottom exclusive):
// the module last under the pointer while the button is down, else empty.
[[nodiscard]] RECT HighlightRect(bool bRightDown, const CellNumbers& cells,
                                 const CellSizes& sizes) noexcept;

// A highlight is drawn only when its right and bottom are both above 0, so
// never before the pointer first moved over the window.
[[nodiscard]] constexpr bool HighlightVisible(const RECT& rc) noexcept {
  return rc.right > 0 && rc.bottom > 0;
}

// The highlight's sample pixel: 4 pixels in from its top-left corner.
[[nodiscard]] constexpr POINT HighlightSamplePoint(const RECT& rc) noexcept {
  return POINT{rc.left + 4, rc.top + 4};
}

// A dark module (red + green + blue below 383) lights white, a bright one
// black. An unreadable sample reads as all 255 and gives black.
[[nodiscard]] const CBrush& HighlightBrush(COLORREF crSample) noexcept;

// Where the tip goes on a tick: shown at pointer + 16 while the pointer lies
// over the window, hidden on or beyond its right or bottom edge and also
// left of or above it.
inline constexpr int kTipOffsetPx = 16;
struct TipPlacement {
  bool bShow = false;
  POINT ptTopLeft{};
};
[[nodiscard]] TipPlacement PlaceTip(POINT ptScreen, const RECT& rcWindow) noexcept;

// The tip as the user sees it. It shows only while the pointer lies over
// the test window and the test window itself is the window under the
// pointer (not the control panel or another window over it). Its top-left
// corner goes to pointer + 16 where the tip of nWidth x nHeight fits on
// rcScreen, the screen the pointer is on; where it would leave that screen
// on the right (or at the bottom) it goes to the other side of the pointer,
// its right (bottom) edge 16 pixels left of (above) it, as tooltips do.
// A screen too small for either side keeps the tip's top-left corner on it.
struct TipInputs {
  POINT ptScreen;
  RECT rcWindow;
  bool bWindowUnderPointer = false;
  int nWidth = 0;
  int nHeight = 0;
  RECT rcScreen;
};
[[nodiscard]] TipPlacement PlaceTip(const TipInputs& in) noexcept;

// The cells under a pointer given in screen pixels over a window at
// rcWindow: what the tip must show whenever it is visible, also under a
// still pointer after the window or the sizes changed.
[[nodiscard]] CellNumbers CellsAtScreen(POINT ptScreen, const RECT& rcWindow,
                                        const CellSizes& sizes) noexcept;

} // namespace gb
