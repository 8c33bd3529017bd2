#include "core/raster/bitmap_font.h"

#include <initializer_list>
#include <string_view>

namespace gb {

namespace {

// Builds a glyph from rows drawn as text ('#' lit, anything else dark),
// starting at glyph row nFirstRow; rows not given stay dark.
consteval CGlyph MakeGlyph(char ch, int nFirstRow, std::initializer_list<std::string_view> rows) {
  CGlyph glyph{ch, {}};
  int nRow = nFirstRow;
  for (std::string_view row : rows) {
    std::uint8_t bits = 0;
    for (std::size_t i = 0; i < row.size() && i < 8; ++i) {
      if (row[i] == '#') {
        bits = static_cast<std::uint8_t>(bits | (0x80u >> i));
      }
    }
    glyph.m_rows[static_cast<std::size_t>(nRow)] = bits;
    ++nRow;
  }
  return glyph;
}

constexpr CGlyph kGlyphs[] = {
    MakeGlyph('0', 0,
              {"..###..", ".#...#.", "#.....#", "#.....#", "#....##", "#...#.#", "#..#..#",
               "#.#...#", "##....#", "#.....#", "#.....#", ".#...#.", "..###.."}),
    MakeGlyph('1', 0,
              {"...#...", "..##...", ".#.#...", "#..#...", "...#...", "...#...", "...#...",
               "...#...", "...#...", "...#...", "...#...", "...#...", "#######"}),
    MakeGlyph('2', 0,
              {"..###..", ".#...#.", "#.....#", "......#", "......#", ".....#.", "....#..",
               "...#...", "..#....", ".#.....", "#......", "#......", "#######"}),
    MakeGlyph('3', 0,
              {"..###..", ".#...#.", "#.....#", "......#", "......#", ".....#.", "..###..",
               ".....#.", "......#", "......#", "#.....#", ".#...#.", "..###.."}),
    MakeGlyph('4', 0,
              {".....#.", "....##.", "...#.#.", "..#..#.", ".#...#.", "#....#.", "#....#.",
               "#######", ".....#.", ".....#.", ".....#.", ".....#.", ".....#."}),
    MakeGlyph('5', 0,
              {"#######", "#......", "#......", "#......", "#.###..", "##...#.", "......#",
               "......#", "......#", "......#", "#.....#", ".#...#.", "..###.."}),
    MakeGlyph('6', 0,
              {"..###..", ".#...#.", "#......", "#......", "#......", "#.###..", "##...#.",
               "#.....#", "#.....#", "#.....#", "#.....#", ".#...#.", "..###.."}),
    MakeGlyph('7', 0,
              {"#######", "......#", "......#", ".....#.", ".....#.", "....#..", "....#..",
               "...#...", "...#...", "..#....", "..#....", "..#....", "..#...."}),
    MakeGlyph('8', 0,
              {"..###..", ".#...#.", "#.....#", "#.....#", "#.....#", ".#...#.", "..###..",
               ".#...#.", "#.....#", "#.....#", "#.....#", ".#...#.", "..###.."}),
    MakeGlyph('9', 0,
              {"..###..", ".#...#.", "#.....#", "#.....#", "#.....#", "#.....#", ".#...##",
               "..###.#", "......#", "......#", "......#", ".#...#.", "..###.."}),
    MakeGlyph(',', 10, {"..##...", "..##...", "...#...", "..#...."}),
    MakeGlyph('.', 11, {"..##...", "..##..."}),
    MakeGlyph('-', 6, {"#######"}),
    MakeGlyph('+', 3,
              {"...#...", "...#...", "...#...", "#######", "...#...", "...#...", "...#..."}),
    MakeGlyph(':', 3, {"..##...", "..##...", "", "", "", "", "", "..##...", "..##..."}),
    MakeGlyph(' ', 0, {}),
};

constexpr CGlyph kMissingGlyph =
    MakeGlyph('\0', 0,
              {"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#",
               "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#######"});

// The small face: the digits in the usual 3 x 5 shapes, the open top of the
// 4 and the flat top of the 7 keeping them apart from 9 and 1.
constexpr CGlyph kSmallGlyphs[] = {
    MakeGlyph('0', 0, {"###", "#.#", "#.#", "#.#", "###"}),
    MakeGlyph('1', 0, {".#.", "##.", ".#.", ".#.", "###"}),
    MakeGlyph('2', 0, {"###", "..#", "###", "#..", "###"}),
    MakeGlyph('3', 0, {"###", "..#", ".##", "..#", "###"}),
    MakeGlyph('4', 0, {"#.#", "#.#", "###", "..#", "..#"}),
    MakeGlyph('5', 0, {"###", "#..", "###", "..#", "###"}),
    MakeGlyph('6', 0, {"###", "#..", "###", "#.#", "###"}),
    MakeGlyph('7', 0, {"###", "..#", "..#", ".#.", ".#."}),
    MakeGlyph('8', 0, {"###", "#.#", "###", "#.#", "###"}),
    MakeGlyph('9', 0, {"###", "#.#", "###", "..#", "###"}),
    MakeGlyph('-', 2, {"###"}),
    MakeGlyph(' ', 0, {}),
};

constexpr CGlyph kSmallMissingGlyph = MakeGlyph('\0', 0, {"#.#", ".#.", "#.#", ".#.", "#.#"});

} // namespace

const CGlyph& GlyphFor(EFontFace face, char ch) noexcept {
  if (face != EFontFace::kSmall) {
    return GlyphFor(ch);
  }
  for (const CGlyph& glyph : kSmallGlyphs) {
    if (glyph.m_ch == ch) {
      return glyph;
    }
  }
  return kSmallMissingGlyph;
}

const CGlyph& GlyphFor(char ch) noexcept {
  for (const CGlyph& glyph : kGlyphs) {
    if (glyph.m_ch == ch) {
      return glyph;
    }
  }
  return kMissingGlyph;
}

} // namespace gb
