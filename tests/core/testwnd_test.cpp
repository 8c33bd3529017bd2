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

// Tip 120 x 60 on a screen from 1920, 0 to 3840, 1080 (the second of two
// 1920 x 1080 screens), test window over most of it.
TEST(CellTracking, TipFlipsAtTheScreensEdgesAndStaysWhole) {
  const RECT rcScreen{1920, 0, 3840, 1080};
  const RECT rcWindow{1920, 0, 3840, 1080};
  constexpr int kW = 120;
  constexpr int kH = 60;
  struct Case {
    const char* szWhat;
    POINT pt;
    POINT expected;
  } const cases[] = {
      {"middle: pointer + 16", {2500, 500}, {2516, 516}},
      {"fits exactly at the right edge", {3840 - 16 - kW, 500}, {3840 - kW, 516}},
      {"one pixel more flips left", {3840 - 16 - kW + 1, 500}, {3840 - 16 - kW + 1 - 16 - kW, 516}},
      {"last column: left of the pointer", {3839, 500}, {3839 - 16 - kW, 516}},
      {"fits exactly at the bottom", {2500, 1080 - 16 - kH}, {2516, 1080 - kH}},
      {"last row: above the pointer", {2500, 1079}, {2516, 1079 - 16 - kH}},
      {"bottom-right corner: both flip", {3839, 1079}, {3839 - 16 - kW, 1079 - 16 - kH}},
      {"top-left corner of the second screen", {1920, 0}, {1936, 16}},
      {"bottom-left corner", {1920, 1079}, {1936, 1079 - 16 - kH}},
      {"top-right corner", {3839, 0}, {3839 - 16 - kW, 16}},
  };
  for (const Case& c : cases) {
    const TipPlacement tip = PlaceTip(TipInputs{c.pt, rcWindow, true, kW, kH, rcScreen});
    EXPECT_TRUE(tip.bShow) << c.szWhat;
    EXPECT_EQ(tip.ptTopLeft, c.expected) << c.szWhat;
    EXPECT_GE(tip.ptTopLeft.x, rcScreen.left) << c.szWhat;
    EXPECT_GE(tip.ptTopLeft.y, rcScreen.top) << c.szWhat;
    EXPECT_LE(tip.ptTopLeft.x + kW, rcScreen.right) << c.szWhat;
    EXPECT_LE(tip.ptTopLeft.y + kH, rcScreen.bottom) << c.szWhat;
  }
}

TEST(CellTracking, TipHidesUnlessTheTestWindowIsUnderThePointer) {
  const RECT rcScreen{0, 0, 1920, 1080};
  const RECT rcWindow{0, 0, 960, 902};
  struct Case {
    const char* szWhat;
    POINT pt;
    bool bUnder;
    bool bShow;
  } const cases[] = {
      {"over the window, window on top", {400, 400}, true, true},
      {"over the window, the panel covers it", {400, 400}, false, false},
      {"beside the window", {961, 400}, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceTip(TipInputs{c.pt, rcWindow, c.bUnder, 120, 60, rcScreen}).bShow, c.bShow)
        << c.szWhat;
  }
}

TEST(CellTracking, TipOnAScreenNarrowerThanTheTipStartsAtItsEdge) {
  const RECT rcScreen{0, 0, 100, 50};
  const TipPlacement tip = PlaceTip(TipInputs{{50, 25}, {0, 0, 100, 50}, true, 120, 60, rcScreen});
  EXPECT_EQ(tip.ptTopLeft, (POINT{0, 0}));
}

TEST(CellTracking, CellsUnderAStillPointerFollowTheWindowAndTheSizes) {
  const CellSizes small{32, 16, 64, 32};
  const CellSizes big{52, 52, 208, 208};
  struct Case {
    POINT pt;
    RECT rcWindow;
    CellSizes sizes;
    CellNumbers expected;
  } const cases[] = {
      {{100, 40}, {0, 0, 480, 320}, small, {2, 2, 4, 3}},
      {{100 + 2560, 40}, {2560, 0, 6400, 2160}, small, {2, 2, 4, 3}},
      {{100 + 2560, 40}, {2500, 0, 6340, 2160}, small, {3, 2, 6, 3}},
      {{3000, 1000}, {2560, 0, 6400, 2160}, big, {3, 5, 9, 20}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellsAtScreen(c.pt, c.rcWindow, c.sizes), c.expected)
        << c.pt.x << "," << c.pt.y << " in a window at " << c.rcWindow.left;
  }
}

TEST(WindowDrag, A4kWindowAnywhereMovesAndResizesAsASmallOne) {
  const RECT rc{2560, 0, 6400, 2160};
  const POINT press{4000, 1000};
  struct Case {
    const char* szWhat;
    int nHit;
    POINT now;
    RECT expected;
  } const cases[] = {
      {"move right", kHtCaption, {4100, 1050}, {2660, 50, 6500, 2210}},
      {"move left past 0 stops there", kHtCaption, {0, 1000}, {0, 0, 3840, 2160}},
      {"move stops where the right edge reaches the limit",
       kHtCaption,
       {40000, 1000},
       {kMaxScreenCoord - 3840, 0, kMaxScreenCoord, 2160}},
      {"move stops where the bottom reaches the limit",
       kHtCaption,
       {4000, 40000},
       {2560, kMaxScreenCoord - 2160, 6400, kMaxScreenCoord}},
      {"right edge grows", kHtRight, {4100, 1000}, {2560, 0, 6500, 2160}},
      {"right edge stops at the limit", kHtRight, {40000, 1000}, {2560, 0, kMaxScreenCoord, 2160}},
      {"bottom edge stops at the limit",
       kHtBottom,
       {4000, 40000},
       {2560, 0, 6400, kMaxScreenCoord}},
      {"left edge far right stops at min width", kHtLeft, {9000, 1000}, {6352, 0, 6400, 2160}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DragRect(c.nHit, rc, press, c.now), c.expected) << c.szWhat;
  }
}

TEST(WindowDrag, ARectangleOffEveryScreenIsRecognised) {
  const RECT screens[] = {{0, 0, 2560, 1440}, {2560, 0, 6400, 2160}};
  struct Case {
    const char* szWhat;
    RECT rc;
    bool bOn;
  } const cases[] = {
      {"on the second screen", {2560, 0, 6400, 2160}, true},
      {"across both", {2000, 100, 3000, 600}, true},
      {"one pixel on the first", {2559, 1439, 3000, 2000}, true},
      {"in the gap below the first screen", {0, 1440, 2560, 2000}, false},
      {"right of everything", {6400, 0, 10240, 2160}, false},
      {"touching the right edge only", {6400, 100, 6500, 200}, false},
      {"below everything", {0, 2160, 480, 2480}, false},
      {"empty rectangle on a screen", {100, 100, 100, 100}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RectOnAnyScreen(c.rc, screens), c.bOn) << c.szWhat;
  }
  EXPECT_FALSE(RectOnAnyScreen(RECT{0, 0, 480, 320}, {})) << "no screens at all";
}

TEST(WindowDrag, TheColourChooserCoversThePanelAndStaysOnTheScreen) {
  const RECT rcWork{0, 0, 1920, 1080};
  struct Case {
    const char* szWhat;
    RECT rcPanel;
    POINT expected;
  } const cases[] = {
      {"room below the panel", {0, 320, 420, 610}, {0, 320}},
      {"panel at the bottom: moved up", {0, 790, 420, 1080}, {0, 1080 - 500}},
      {"panel at the right: moved left", {1700, 100, 2120, 390}, {1920 - 560, 100}},
      {"panel off the top-left", {-50, -20, 370, 270}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceOverPanel(c.rcPanel, 560, 500, rcWork), c.expected) << c.szWhat;
  }
  EXPECT_EQ(PlaceOverPanel(RECT{0, 300, 420, 590}, 3000, 2000, rcWork), (POINT{0, 0}))
      << "larger than the screen";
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
