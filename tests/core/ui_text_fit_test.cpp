// Laying a page out again so that longer texts fit: rows, gaps, columns and
// the up-down that sits on its edit.

#include <gtest/gtest.h>

#include <vector>

#include "core/ui/swatch_box.h"
#include "core/ui/text_fit.h"

namespace gb {
namespace {

struct FitCase {
  const char* szName;
  std::vector<CFitItem> items;
  std::vector<RECT> expected;
};

TEST(TextFit, Cases) {
  const FitCase cases[] = {
      {"every text fits: nothing moves",
       {{{10, 10, 50, 20}, 30}, {{60, 8, 100, 24}, 0}},
       {{10, 10, 50, 20}, {60, 8, 100, 24}}},
      {"a label widens, its edit moves right by what the gap does not hold",
       {{{10, 10, 50, 20}, 55}, {{52, 8, 90, 24}, 0}},
       {{10, 10, 65, 20}, {67, 8, 105, 24}}},
      {"a wide gap takes the growth: nothing after it moves",
       {{{10, 10, 50, 20}, 60}, {{80, 8, 120, 24}, 0}},
       {{10, 10, 70, 20}, {80, 8, 120, 24}}},
      {"another row does not move, but keeps its column",
       {{{10, 10, 50, 20}, 60}, {{52, 8, 90, 24}, 0}, {{10, 30, 50, 40}, 0}, {{52, 28, 90, 44}, 0}},
       {{10, 10, 70, 20}, {72, 8, 110, 24}, {10, 30, 50, 40}, {72, 28, 110, 44}}},
      {"a control of another width is no column: it stays",
       {{{10, 10, 50, 20}, 60}, {{52, 8, 90, 24}, 0}, {{10, 30, 50, 40}, 0}, {{52, 28, 70, 44}, 0}},
       {{10, 10, 70, 20}, {72, 8, 110, 24}, {10, 30, 50, 40}, {52, 28, 70, 44}}},
      {"an up-down on its edit moves with it",
       {{{10, 10, 50, 20}, 56}, {{52, 8, 92, 24}, 0}, {{80, 8, 90, 24}, 0}},
       {{10, 10, 66, 20}, {68, 8, 108, 24}, {96, 8, 106, 24}}},
      {"a chain: each widened control pushes the next",
       {{{0, 0, 20, 10}, 30}, {{22, 0, 42, 10}, 30}, {{44, 0, 64, 10}, 0}},
       {{0, 0, 30, 10}, {32, 0, 62, 10}, {64, 0, 84, 10}}},
      {"a neighbour one pixel over it (the units' rounding) moves clear of it",
       {{{10, 10, 40, 20}, 50}, {{39, 10, 60, 20}, 0}},
       {{10, 10, 60, 20}, {60, 10, 81, 20}}},
      {"a control within another moves as it moves",
       {{{0, 0, 20, 10}, 30}, {{22, 0, 60, 10}, 0}, {{25, 0, 35, 10}, 0}},
       {{0, 0, 30, 10}, {32, 0, 70, 10}, {35, 0, 45, 10}}},
      {"a control spanning two rows moves for either",
       {{{0, 0, 20, 10}, 0}, {{0, 20, 20, 30}, 40}, {{30, 0, 50, 30}, 0}},
       {{0, 0, 20, 10}, {0, 20, 40, 30}, {43, 0, 63, 30}}},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(FitTexts(c.items), c.expected) << c.szName;
  }
}

TEST(TextFit, RightmostEdge) {
  const std::vector<RECT> rects{{0, 0, 20, 10}, {5, 30, 90, 40}, {40, 0, 60, 10}};
  EXPECT_EQ(RightmostEdge(rects), 90);
  EXPECT_EQ(RightmostEdge(std::vector<RECT>{}), 0);
}

TEST(TextFit, BlanksBringEverySecondColumnToOnePlace) {
  // The column at 82 px, blanks of 3 px: the nearest place, at least one blank.
  struct Case {
    int nWidth;
    int nBlanks;
  };
  const Case cases[] = {{0, 27}, {10, 24}, {70, 4}, {80, 1}, {82, 1}, {90, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(BlanksToColumn(c.nWidth, 82, 3), c.nBlanks) << c.nWidth;
  }
  EXPECT_EQ(BlanksToColumn(5, 82, 0), 1);
}

TEST(TextFit, AlignColumnsPadsEachKeyToTheSameColumn) {
  // Eight pixels a character: the widest key "Ctrl+Shift+Tab" (112 px) puts
  // the column at 124 px; a line without a tab stays whole.
  const auto widthOf = [](std::string_view s) { return static_cast<int>(s.size()) * 8; };
  const std::string text = AlignColumns("F1\thelp\nCtrl+Shift+Tab\tback\n(a note)", widthOf);
  EXPECT_EQ(text, "F1" + std::string(14, ' ') + "help\nCtrl+Shift+Tab" + std::string(2, ' ') +
                      "back\n(a note)");
  EXPECT_EQ(AlignColumns("no tab", widthOf), "no tab");
}

TEST(SwatchBox, TheBlanksBoxCutToTheControlWithItsBorder) {
  struct Case {
    int nText, nLine, nWidth, nHeight;
    RECT rc;
    bool bBorder;
  };
  const Case cases[] = {
      {13, 15, 17, 17, {0, 0, 13, 15}, true}, // the blanks inside the control
      {20, 15, 17, 12, {0, 0, 17, 12}, true}, // cut to the control
      {2, 15, 17, 17, {0, 0, 2, 15}, false},  // too narrow for a border
      {13, 15, 0, 0, {0, 0, 0, 0}, false},    // a control of no size
  };
  for (const Case& c : cases) {
    const CSwatchBox box = SwatchBox(c.nText, c.nLine, c.nWidth, c.nHeight);
    EXPECT_EQ(box.rcBox, c.rc) << c.nText << " " << c.nWidth;
    EXPECT_EQ(box.bBorder, c.bBorder) << c.nText << " " << c.nWidth;
  }
}

TEST(TextFit, ListRowsKeepTheirPicturesApart) {
  EXPECT_EQ(ListRowHeight(16, 13), 16 + 2 * kListRowGapPx);
  EXPECT_EQ(ListRowHeight(16, 30), 30);
}

} // namespace
} // namespace gb
