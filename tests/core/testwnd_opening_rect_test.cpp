#include <gtest/gtest.h>

#include <climits>

#include "core/testwnd/opening_rect.h"

namespace gb {
namespace {

TEST(OpeningRect, InvertedOrEmptyRectanglesOpenAtTheirCornerWithTheMinimumSize) {
  struct Case {
    const char* szWhat;
    RECT saved;
    RECT expected;
  } const cases[] = {
      {"the defaults", {0, 0, 480, 320}, {0, 0, 480, 320}},
      {"a saved rectangle", {100, 50, 900, 650}, {100, 50, 900, 650}},
      {"exactly the minimum", {10, 20, 58, 52}, {10, 20, 58, 52}},
      {"one below the minimum width", {10, 20, 57, 52}, {10, 20, 58, 52}},
      {"one below the minimum height", {10, 20, 58, 51}, {10, 20, 58, 52}},
      {"inverted both ways", {600, 100, 200, 40}, {600, 100, 648, 132}},
      {"inverted width only", {600, 100, 200, 400}, {600, 100, 648, 400}},
      {"inverted height only", {100, 400, 500, 100}, {100, 400, 500, 432}},
      {"empty", {300, 300, 300, 300}, {300, 300, 348, 332}},
      {"all zero", {0, 0, 0, 0}, {0, 0, 48, 32}},
      {"negative corner", {-10, -5, 100, 100}, {0, 0, 110, 105}},
      {"far apart edges do not wrap", {INT_MAX, 0, INT_MIN, 10}, {INT_MAX, 0, INT_MAX, 32}},
      {"a size beyond the coordinates is cut", {0, 0, INT_MAX, 10}, {0, 0, INT_MAX, 32}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpeningRect(c.saved), c.expected) << c.szWhat;
  }
}

} // namespace
} // namespace gb
