#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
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

// A two-column text, its columns parted by a tab, laid out for a box that
// shows plain text in a proportional font (the key list in a message box):
// each first column is padded with blanks to kColumnGapPx past the widest
// one, so that every second column starts there, less than a blank's width
// off (a tab stop, eight characters apart, would push the column so far
// right that the longest lines wrap). Lines without a tab stay as they are.
inline constexpr int kColumnGapPx = 12;
[[nodiscard]] int BlanksToColumn(int nWidthPx, int nColumnPx, int nBlankPx) noexcept;
[[nodiscard]] std::string AlignColumns(std::string_view text,
                                       const std::function<int(std::string_view)>& widthOf);

// A list whose entries carry a picture (the wiring order's): each row is
// the picture's height with kListRowGapPx above and below, so that the
// pictures of neighbouring entries, and the selection's highlight, stand
// apart.
inline constexpr int kListRowGapPx = 3;
[[nodiscard]] constexpr int ListRowHeight(int nPicturePx, int nTextPx) noexcept {
  const int nPicture = nPicturePx + 2 * kListRowGapPx;
  return nPicture > nTextPx ? nPicture : nTextPx;
}

} // namespace gb
