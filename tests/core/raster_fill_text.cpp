// Fills (solid and pattern brushes, clipped) and centred text in the
// built-in bitmap faces.

#include <climits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/raster/back_buffer.h"
#include "core/raster/bitmap.h"
#include "core/raster/bitmap_font.h"
#include "core/raster/dc.h"
#include "core/raster/gdi_objects.h"
#include "raster_test_support.h"

namespace gb {
namespace {

using test::RowsAre;

constexpr COLORREF kField = MakeRgb(0, 0, 200);
constexpr COLORREF kInk = MakeRgb(220, 0, 0);
constexpr COLORREF kBox = MakeRgb(0, 180, 0);

// The smallest rectangle holding every pixel that is not kField.
[[nodiscard]] RECT PaintedBounds(const CBitmap& bmp) {
  RECT rc{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) {
      if (ColorFromPixel(bmp.Row(y)[x]) != kField) {
        rc = RECT{std::min(rc.left, x), std::min(rc.top, y), std::max(rc.right, x + 1),
                  std::max(rc.bottom, y + 1)};
      }
    }
  }
  return rc.right < rc.left ? RECT{} : rc;
}

TEST(RasterFill, SolidBrushIsClippedToTheSurface) {
  struct CCase {
    RECT m_rcFill;
    RECT m_rcPainted; // RECT{} when nothing is painted
  };
  const CCase kCases[] = {
      {{1, 1, 4, 3}, {1, 1, 4, 3}},
      {{-5, -5, 2, 2}, {0, 0, 2, 2}},
      {{4, 2, 100, 100}, {4, 2, 6, 4}},
      {{3, 3, 1, 1}, {}},
      {{2, 0, 2, 4}, {}},
      {{6, 0, 10, 4}, {}},
      {{0, -9, 6, 0}, {}},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 6, 4}},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "fill " << c.m_rcFill.left << "," << c.m_rcFill.top << ","
                                    << c.m_rcFill.right << "," << c.m_rcFill.bottom);
    CBackBuffer buffer;
    ASSERT_EQ(buffer.Create(nullptr, 6, 4), 1);
    CDC& dc = *buffer.GetMemDC();
    dc.FillRect(*buffer.GetRect(), CBrush::Solid(kField));
    dc.FillRect(c.m_rcFill, CBrush::Solid(kInk));
    EXPECT_EQ(PaintedBounds(*buffer.GetBitmap()), c.m_rcPainted)
        << test::TextRows(test::ImageOf(*buffer.GetBitmap()), {{kField, '.'}, {kInk, '#'}});
    const RECT rc = PaintedBounds(*buffer.GetBitmap());
    for (int y = rc.top; y < rc.bottom; ++y) {
      for (int x = rc.left; x < rc.right; ++x) {
        EXPECT_EQ(dc.GetPixel(x, y), kInk) << x << "," << y;
      }
    }
  }
}

TEST(RasterFill, PatternBrushTilesFromTheSurfaceOrigin) {
  // A 3 x 2 tile: a b c over d e f.
  const COLORREF kTile[2][3] = {{MakeRgb(1, 0, 0), MakeRgb(2, 0, 0), MakeRgb(3, 0, 0)},
                                {MakeRgb(4, 0, 0), MakeRgb(5, 0, 0), MakeRgb(6, 0, 0)}};
  const test::CLegend kLegend{{kField, '.'},           {MakeRgb(1, 0, 0), 'a'},
                              {MakeRgb(2, 0, 0), 'b'}, {MakeRgb(3, 0, 0), 'c'},
                              {MakeRgb(4, 0, 0), 'd'}, {MakeRgb(5, 0, 0), 'e'},
                              {MakeRgb(6, 0, 0), 'f'}};
  CBackBuffer tile;
  ASSERT_EQ(tile.Create(nullptr, 3, 2), 1);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      tile.GetMemDC()->SetPixel(x, y, kTile[y][x]);
    }
  }
  struct CCase {
    RECT m_rcFill;
    std::vector<std::string> m_rows;
  };
  const CCase kCases[] = {
      {{2, 1, 7, 4}, {"........", "..fdefd.", "..cabca.", "..fdefd.", "........"}},
      {{-4, -3, 8, 5}, {"abcabcab", "defdefde", "abcabcab", "defdefde", "abcabcab"}},
      {{7, 4, 20, 20}, {"........", "........", "........", "........", ".......b"}},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "fill from " << c.m_rcFill.left << "," << c.m_rcFill.top);
    CBackBuffer buffer;
    ASSERT_EQ(buffer.Create(nullptr, 8, 5), 1);
    CDC& dc = *buffer.GetMemDC();
    dc.FillRect(*buffer.GetRect(), CBrush::Solid(kField));
    dc.FillRect(c.m_rcFill, CBrush::Pattern(*tile.GetBitmap()));
    EXPECT_TRUE(RowsAre(*buffer.GetBitmap(), kLegend, c.m_rows));
  }
}

TEST(RasterFill, PatternBrushOverAnEmptyBitmapPaintsNothing) {
  CBitmap empty;
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 3, 1), 1);
  CDC& dc = *buffer.GetMemDC();
  dc.FillRect(*buffer.GetRect(), CBrush::Solid(kField));
  dc.FillRect(*buffer.GetRect(), CBrush::Pattern(empty));
  EXPECT_TRUE(RowsAre(*buffer.GetBitmap(), {{kField, '.'}}, {"..."}));
}

// Text at scale 1 on a 10 x 18 surface: the 8 x 16 cell box at (1, 1).
TEST(RasterText, OpaqueModeFillsTheCellBoxFirst) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 10, 18), 1);
  CDC& dc = *buffer.GetMemDC();
  dc.FillRect(*buffer.GetRect(), CBrush::Solid(kField));
  dc.SetTextScale(1);
  dc.SetTextColor(kInk);
  dc.SetBkColor(kBox);
  dc.DrawTextCentered("-", *buffer.GetRect());
  const std::string kEdge = "..........";
  const std::string kInside = ".bbbbbbbb.";
  EXPECT_TRUE(
      RowsAre(*buffer.GetBitmap(), {{kField, '.'}, {kInk, '#'}, {kBox, 'b'}},
              {kEdge, kInside, kInside, kInside, kInside, kInside, kInside, kInside, ".#######b.",
               kInside, kInside, kInside, kInside, kInside, kInside, kInside, kInside, kEdge}));
}

TEST(RasterText, TransparentModeDrawsOnlyTheGlyphs) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 10, 18), 1);
  CDC& dc = *buffer.GetMemDC();
  dc.FillRect(*buffer.GetRect(), CBrush::Solid(kField));
  dc.SetTextScale(1);
  dc.SetTextColor(kInk);
  dc.SetBkColor(kBox);
  dc.SetBkMode(kTransparent);
  dc.DrawTextCentered(",", *buffer.GetRect());
  const std::string kEmpty = "..........";
  // The comma sits on the baseline (cell row 13) and its tail hangs below.
  EXPECT_TRUE(RowsAre(*buffer.GetBitmap(), {{kField, '.'}, {kInk, '#'}},
                      {kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
                       kEmpty, kEmpty, kEmpty, "...##.....", "...##.....", "....#.....",
                       "...#......", kEmpty, kEmpty}));
}

TEST(RasterText, BoxIsCentredAndClippedToTheRectangle) {
  struct CCase {
    const char* m_pszText;
    int m_nScale;
    RECT m_rc;
    RECT m_rcPainted; // the visible part of the cell box
  };
  const CCase kCases[] = {
      {"-", 1, {0, 0, 10, 18}, {1, 1, 9, 17}},
      {"-", 1, {0, 0, 11, 17}, {1, 0, 9, 16}}, // odd leftovers truncate
      {"12", 1, {3, 2, 23, 22}, {5, 4, 21, 20}},
      {"1", 2, {0, 0, 40, 40}, {12, 4, 28, 36}},
      {"123", 1, {2, 2, 10, 10}, {2, 2, 10, 10}}, // wider than the rectangle
      {"0", 1, {-10, -10, 10, 10}, {0, 0, 4, 8}}, // partly off the surface
      {"0", 1, {40, 0, 50, 20}, {}},              // wholly off the surface
      {"", 1, {0, 0, 40, 40}, {}},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.m_pszText << "\" at scale " << c.m_nScale);
    CBackBuffer buffer;
    ASSERT_EQ(buffer.Create(nullptr, 40, 40), 1);
    CDC& dc = *buffer.GetMemDC();
    dc.FillRect(*buffer.GetRect(), CBrush::Solid(kField));
    dc.SetTextScale(c.m_nScale);
    dc.SetTextColor(kInk);
    dc.SetBkColor(kBox);
    dc.DrawTextCentered(c.m_pszText, c.m_rc);
    EXPECT_EQ(PaintedBounds(*buffer.GetBitmap()), c.m_rcPainted);
  }
}

TEST(RasterText, ExtentFollowsLengthAndScale) {
  CDC dc;
  EXPECT_EQ(dc.GetTextExtent("128,0,128"),
            (RECT{0, 0, 9 * 8 * CDC::kDefaultTextScale, 16 * CDC::kDefaultTextScale}));
  dc.SetTextScale(5);
  EXPECT_EQ(dc.GetTextExtent("-1"), (RECT{0, 0, 80, 80}));
  EXPECT_EQ(dc.GetTextExtent(""), (RECT{0, 0, 0, 80}));
}

TEST(RasterText, LabelCharactersHaveDistinctVisibleGlyphs) {
  const std::string kLabelChars = "0123456789,-";
  const CGlyph& missing = GlyphFor('x');
  std::set<std::array<std::uint8_t, kFontGlyphRows>> seen;
  for (char ch : kLabelChars) {
    SCOPED_TRACE(testing::Message() << "glyph '" << ch << "'");
    const CGlyph& glyph = GlyphFor(ch);
    EXPECT_EQ(glyph.m_ch, ch);
    EXPECT_NE(glyph.m_rows, missing.m_rows);
    EXPECT_TRUE(seen.insert(glyph.m_rows).second) << "looks like another glyph";
    bool bLit = false;
    for (std::uint8_t row : glyph.m_rows) {
      bLit = bLit || row != 0;
      EXPECT_EQ(row & 0x01u, 0u) << "the last column keeps neighbours apart";
    }
    EXPECT_TRUE(bLit);
  }
  bool bMissingLit = false;
  for (std::uint8_t row : missing.m_rows) {
    bMissingLit = bMissingLit || row != 0;
  }
  EXPECT_TRUE(bMissingLit) << "an unknown character must still show";
}

// The small face, as it reads on a wall: every label character in 3 x 5,
// one free column between cells, a free row above and below.
TEST(RasterText, SmallFaceDrawsTheLabelCharacters) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 44, 7), 1);
  CDC& dc = *buffer.GetMemDC();
  dc.FillRect(*buffer.GetRect(), CBrush::Solid(kField));
  dc.SetTextScale(1);
  dc.SetTextColor(kInk);
  dc.SetBkColor(kBox);
  EXPECT_EQ(dc.SetTextFace(EFontFace::kSmall), EFontFace::kStandard);
  EXPECT_EQ(dc.GetTextExtent("0123456789-"), (RECT{0, 0, 44, 7}));
  dc.DrawTextCentered("0123456789-", *buffer.GetRect());
  EXPECT_TRUE(RowsAre(*buffer.GetBitmap(), {{kInk, '#'}, {kBox, '.'}},
                      {
                          "............................................",
                          "###..#..###.###.#.#.###.###.###.###.###.....",
                          "#.#.##....#...#.#.#.#...#.....#.#.#.#.#.....",
                          "#.#..#..###..##.###.###.###...#.###.###.###.",
                          "#.#..#..#.....#...#...#.#.#..#..#.#...#.....",
                          "###.###.###.###...#.###.###..#..###.###.....",
                          "............................................",
                      }));
  // Scale 2, transparent, clipped to a second rectangle inside the first:
  // the glyphs are placed in the first and drawn only in both.
  buffer.GetMemDC()->FillRect(*buffer.GetRect(), CBrush::Solid(kField));
  CBackBuffer big;
  ASSERT_EQ(big.Create(nullptr, 10, 14), 1);
  CDC& bdc = *big.GetMemDC();
  bdc.FillRect(*big.GetRect(), CBrush::Solid(kField));
  bdc.SetTextFace(EFontFace::kSmall);
  bdc.SetTextScale(2);
  bdc.SetTextColor(kInk);
  bdc.SetBkMode(kTransparent);
  bdc.DrawTextCentered("7", RECT{1, 0, 9, 14}, RECT{0, 0, 10, 7});
  EXPECT_TRUE(RowsAre(*big.GetBitmap(), {{kInk, '#'}, {kField, '.'}},
                      {"..........", "..........", ".######...", ".######...", ".....##...",
                       ".....##...", ".....##...", "..........", "..........", "..........",
                       "..........", "..........", "..........", ".........."}));
  // Missing characters show as a block unlike any digit.
  EXPECT_NE(GlyphFor(EFontFace::kSmall, 'x').m_rows, GlyphFor(EFontFace::kSmall, '0').m_rows);
  EXPECT_EQ(GlyphFor(EFontFace::kStandard, '3').m_rows, GlyphFor('3').m_rows);
}

} // namespace
} // namespace gb
