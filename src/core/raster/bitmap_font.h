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

} // namespace gb
