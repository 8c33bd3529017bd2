#include <gtest/gtest.h>

#include "core/testwnd/cell_tracking.h"
#include "core/testwnd/hit_test.h"
#include "core/testwnd/window_drag.h"

namespace gb {
namespace {

TEST(HitTest, ZonesOfAWindowFrom100x50To580x370) {
  const RECT rc{100, 50, 580, 370};
  struct Case {
    POINT pt;
    int nCode;
  } const cases[] = {
      {{100, 50}, kHtTopLeft},  {{103, 54}, kHtTopLeft},     {{104, 54}, kHtTop},
      {{103, 55}, kHtLeft},     {{102, 369}, kHtBottomLeft}, {{576, 200}, kHtRight},
      {{575, 200}, kHtCaption}, {{579, 54}, kHtTopRight},    {{579, 366}, kHtBottomRight},
      {{300, 366}, kHtBottom},  {{300, 365}, kHtCaption},    {{300, 200}, kHtCaption},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HitTest(rc, c.pt), c.nCode) << "at " << c.pt.x << "," << c.pt.y;
  }
}

TEST(CellTracking, CellsUnderClientPoints) {
  const CellSizes sizes{32, 16, 64, 32};
  struct Case {
    POINT pt;
    CellNumbers cells;
  } const cases[] = {
      {{100, 40}, {2, 2, 4, 3}},
      {{63, 31}, {1, 1, 2, 2}},
      {{64, 32}, {2, 2, 3, 3}},
      {{0, 0}, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellsAt(c.pt, sizes), c.cells) << "at " << c.pt.x << "," << c.pt.y;
  }
}

TEST(CellTracking, TipTextFormatsTwoDigitsAndInCabinetNumbers) {
  struct Case {
    CellSizes sizes;
    POINT pt;
    const char* szText;
  } const cases[] = {
      {{32, 16, 64, 32}, {100, 40}, "箱体：02行02列\n模块：01行02列\n绝对：03行04列"},
      // x 64..95 is module column 3 over the window and 1 within cabinet 2.
      {{32, 16, 64, 32}, {64, 0}, "箱体：01行02列\n模块：01行01列\n绝对：01行03列"},
      {{32, 16, 64, 32}, {95, 0}, "箱体：01行02列\n模块：01行01列\n绝对：01行03列"},
      // Numbers of 100 and more keep all their digits.
      {{8, 8, 8, 8}, {8 * 122, 8 * 99}, "箱体：100行123列\n模块：01行01列\n绝对：100行123列"},
      // A cabinet 1.5 modules wide: the formula as written, never below 1.
      {{32, 16, 48, 32}, {90, 0}, "箱体：01行02列\n模块：01行01列\n绝对：01行03列"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatTipText(CellsAt(c.pt, c.sizes), c.sizes), c.szText)
        << "at " << c.pt.x << "," << c.pt.y;
  }
}

TEST(CellTracking, HighlightRectangleAndBrush) {
  const CellSizes sizes{32, 16, 64, 32};
  const CellNumbers cells{2, 2, 4, 3};
  EXPECT_EQ(HighlightRect(true, cells, sizes), (RECT{96, 32, 128, 48}));
  EXPECT_EQ(HighlightRect(false, cells, sizes), RECT{});
  EXPECT_FALSE(HighlightVisible(HighlightRect(false, cells, sizes)));
  // Before the pointer ever moved over the window the numbers are 0.
  EXPECT_FALSE(HighlightVisible(HighlightRect(true, CellNumbers{}, sizes)));
  EXPECT_EQ(HighlightSamplePoint(RECT{96, 32, 128, 48}), (POINT{100, 36}));

  struct Case {
    COLORREF crSample;
    const CBrush* pBrush;
  } const cases[] = {
      {MakeRgb(127, 127, 127), &kWhiteBrush}, // sum 381
      {MakeRgb(128, 128, 127), &kBlackBrush}, // sum 383
      {MakeRgb(255, 0, 0), &kWhiteBrush},     {MakeRgb(255, 255, 255), &kBlackBrush},
      {kInvalidColor, &kBlackBrush},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(&HighlightBrush(c.crSample), c.pBrush) << std::hex << c.crSample;
  }
}

TEST(CellTracking, TipShowsOnlyWhileThePointerIsOverTheWindow) {
  const RECT rc{100, 50, 580, 370}; // 480 x 320
  struct Case {
    POINT pt;
    bool bShow;
  } const cases[] = {
      {{100 + 479, 200}, true}, {{100 + 480, 200}, false}, {{200, 50 + 319}, true},
      {{200, 50 + 320}, false}, {{99, 200}, false},        {{200, 49}, false},
      {{100, 50}, true},
  };
  for (const Case& c : cases) {
    const TipPlacement tip = PlaceTip(c.pt, rc);
    EXPECT_EQ(tip.bShow, c.bShow) << "at " << c.pt.x << "," << c.pt.y;
    if (tip.bShow) {
      EXPECT_EQ(tip.ptTopLeft, (POINT{c.pt.x + 16, c.pt.y + 16}));
    }
  }
}

TEST(WindowDrag, MovesResizesAndClamps) {
  const RECT rc{100, 50, 580, 370};
  const POINT press{300, 200};
  struct Case {
    const char* szWhat;
    int nHit;
    POINT now;
    RECT expected;
  } const cases[] = {
      {"move", kHtCaption, {310, 180}, {110, 30, 590, 350}},
      {"move stops at left 0, keeps size", kHtCaption, {0, 200}, {0, 50, 480, 370}},
      {"move stops at top 0, keeps size", kHtCaption, {300, -500}, {100, 0, 580, 320}},
      {"right edge", kHtRight, {320, 999}, {100, 50, 600, 370}},
      {"right edge stops at min width", kHtRight, {-1000, 200}, {100, 50, 148, 370}},
      {"bottom edge stops at min height", kHtBottom, {300, -1000}, {100, 50, 580, 82}},
      {"left edge stops at 0, right stays", kHtLeft, {100, 200}, {0, 50, 580, 370}},
      {"left edge stops at min width", kHtLeft, {2000, 200}, {532, 50, 580, 370}},
      {"top edge stops at 0, bottom stays", kHtTop, {300, 0}, {100, 0, 580, 370}},
      {"top-left corner", kHtTopLeft, {290, 190}, {90, 40, 580, 370}},
      {"bottom-right corner", kHtBottomRight, {310, 220}, {100, 50, 590, 390}},
      {"top-right corner at min", kHtTopRight, {-900, 900}, {100, 338, 148, 370}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DragRect(c.nHit, rc, press, c.now), c.expected) << c.szWhat;
  }
}

TEST(WindowDrag, PanelSitsBelowTheWindowAndStaysOnTheScreen) {
  const RECT rcWork{0, 0, 1920, 1080};
  EXPECT_EQ(PlacePanel(320, 300, rcWork), (POINT{0, 320}));
  EXPECT_EQ(PlacePanel(780, 300, rcWork), (POINT{0, 780}));
  EXPECT_EQ(PlacePanel(900, 300, rcWork), (POINT{0, 780}));
  EXPECT_EQ(PlacePanel(1024, 2000, rcWork), (POINT{0, 0}));
}

} // namespace
} // namespace gb
