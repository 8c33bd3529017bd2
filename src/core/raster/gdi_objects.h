#pragma once

#include "core/types.h"

namespace gb {

class CBitmap;

// Pen styles of 1-pixel cosmetic pens.
enum class PenStyle { kSolid, kDot };

// A 1-pixel pen. Dotted pens paint 3 pixels in the pen colour, then leave a
// 3-pixel gap, counted from each line's start point.
struct CPen {
  PenStyle m_style = PenStyle::kSolid;
  COLORREF m_cr = 0;
};

// A solid brush, or a pattern brush tiling a bitmap anchored at the
// surface's (0, 0). A pattern brush refers to the bitmap, which must outlive
// every fill made with it.
struct CBrush {
  COLORREF m_cr = 0;
  const CBitmap* m_pPattern = nullptr;

  [[nodiscard]] static constexpr CBrush Solid(COLORREF cr) noexcept { return CBrush{cr, nullptr}; }
  [[nodiscard]] static constexpr CBrush Pattern(const CBitmap& bm) noexcept {
    return CBrush{0, &bm};
  }
};

// Stock objects: what a fresh context has selected, and the highlight brushes.
inline constexpr CPen kBlackPen{PenStyle::kSolid, MakeRgb(0, 0, 0)};
inline constexpr CBrush kWhiteBrush = CBrush::Solid(MakeRgb(255, 255, 255));
inline constexpr CBrush kBlackBrush = CBrush::Solid(MakeRgb(0, 0, 0));

// Background modes, as the platform numbers them.
inline constexpr int kTransparent = 1;
inline constexpr int kOpaque = 2;

// Colour returned for a pixel that cannot be read.
inline constexpr COLORREF kInvalidColor = 0xFFFFFFFFu;

} // namespace gb
