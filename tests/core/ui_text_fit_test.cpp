// Laying a page out again so that longer texts fit: rows, gaps, columns and
// the up-down that sits on its edit.

#include <gtest/gtest.h>

#include <vector>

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

} // namespace
} // namespace gb
