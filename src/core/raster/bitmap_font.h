#pragma once

#include <array>
#include <cstdint>

namespace gb {

// The context's built-in text face: fixed-pitch cells of 8 x 16 pixels, each
// glyph at most 7 pixels wide (the eighth column keeps neighbours apart) and
// 14 rows tall from row 1 of its cell (13 rows above the baseline, one for the
// comma's tail). It covers the digits, the comma, the minus and plus signs,
// the point, the colon and the blank; any other character shows as an empty
// box, so a missing glyph is visible rather than silently dropped.
inline constexpr int kFontCellWidthPx = 8;
inline constexpr int kFontCellHeightPx = 16;
inline constexpr int kFontGlyphTopPx = 1;
inline constexpr int kFontGlyphRows = 14;

// One glyph: a bit per pixel, the leftmost pixel in bit 7 of each row.
struct CGlyph {
  char m_ch = 0;
  std::array<std::uint8_t, kFontGlyphRows> m_rows{};
};

// The glyph for ch, or the box for a character the face does not have.
[[nodiscard]] const CGlyph& GlyphFor(char ch) noexcept;

// The faces a context can draw in: the standard one above and a small one
// for labels in little room: cells of 4 x 7 pixels, each glyph 3 pixels wide
// and 5 rows tall from row 1 (a free column on the right, a free row above
// and below). The small face has the digits, the minus sign and the blank;
// any other character shows as a checked block.
enum class EFontFace { kStandard, kSmall };

inline constexpr int kSmallFontCellWidthPx = 4;
inline constexpr int kSmallFontCellHeightPx = 7;
inline constexpr int kSmallFontGlyphTopPx = 1;
inline constexpr int kSmallFontGlyphRows = 5;

struct CFontMetrics {
  int m_nCellWidthPx = kFontCellWidthPx;
  int m_nCellHeightPx = kFontCellHeightPx;
  int m_nGlyphTopPx = kFontGlyphTopPx;
  int m_nGlyphRows = kFontGlyphRows;
};

[[nodiscard]] constexpr CFontMetrics FontMetrics(EFontFace face) noexcept {
  if (face == EFontFace::kSmall) {
    return CFontMetrics{kSmallFontCellWidthPx, kSmallFontCellHeightPx, kSmallFontGlyphTopPx,
                        kSmallFontGlyphRows};
  }
  return CFontMetrics{};
}

// The glyph for ch in the face (rows beyond the face's glyph rows are dark).
[[nodiscard]] const CGlyph& GlyphFor(EFontFace face, char ch) noexcept;

} // namespace gb
