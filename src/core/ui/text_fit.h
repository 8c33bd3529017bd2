#pragma once

#include <span>
#include <vector>

#include "core/types.h"

namespace gb {

// One control of a page laid out from a dialog template: its template
// rectangle (pixels, in the page) and the width its text needs in the
// language shown (0 for a control without text, or whose text fits).
struct CFitItem {
  RECT rc;
  int nNeedWidth = 0;
};

// The gap kept between a widened control and the next one in its row.
inline constexpr int kFitGapPx = 3;

// The controls' rectangles once every text fits: a control narrower than
// its text widens to the right, and whatever follows it in its row (the
// controls whose vertical extents overlap its own) moves right as far as
// needed, keeping its gap up to kFitGapPx and overlapping it no more; a
// control that lies within the one before it (an up-down on its edit)
// moves with it instead. Controls of one template left edge and width keep
// sharing a left edge, so the columns of the template stay columns.
// Heights and vertical places never change. Nothing moves when every text
// fits, except a neighbour that the template's rounding laid a pixel over
// another.
[[nodiscard]] std::vector<RECT> FitTexts(std::span<const CFitItem> items);

// The right edge of the rightmost rectangle (0 for none): the panel checks
// that the fitted page stays within its place.
[[nodiscard]] int RightmostEdge(std::span<const RECT> rects) noexcept;

// The panel's tab row: every tab is its caption's width with kTabPaddingPx
// on either side, narrower than the platforms' defaults, so that the six
// tabs of four Chinese characters each stand in one row at the panel's
// width with no scroll arrows.
inline constexpr int kTabPaddingPx = 6;

} // namespace gb
