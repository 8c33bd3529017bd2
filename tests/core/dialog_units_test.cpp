#include <gtest/gtest.h>

#include "core/app/dialog_units.h"

namespace gb {
namespace {

TEST(DialogUnits, ConvertsLikeTheDialogManager) {
  // The classic 8-point shell font: 6 x 13 base units.
  const DialogBaseUnits base{6, 13};
  EXPECT_EQ(DluRectToPixels(194, 131, 42, 14, base), (RECT{291, 213, 354, 236}));
  EXPECT_EQ(DluToPixelsX(243, base), 365); // 364.5 rounds up
  EXPECT_EQ(DluToPixelsY(152, base), 247);
  EXPECT_EQ(AverageCharWidth(312), 6); // 312 / 26 = 12 half-units
  EXPECT_EQ(AverageCharWidth(338), 7); // 13 half-units round up
}

TEST(DialogUnits, AboutCommandIds) {
  struct Case {
    unsigned nId;
    bool bAbout;
  } const cases[] = {{0, false},      {15, false},       {16, true},
                     {31, true},      {32, false},       {0xF060, false}, // close
                     {0x10010, true}, {0xFFFF0011, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsAboutCommand(c.nId), c.bAbout) << c.nId;
  }
}

} // namespace
} // namespace gb
