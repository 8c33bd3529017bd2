#include "core/app/panel_focus.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/testwnd/window_drag.h"

namespace gb {
namespace {

TEST(PanelFocus, EnterClosesThePanelOnlyFromItsCloseButton) {
  struct CCase {
    EFocusedControl focused;
    EEnterAction expected;
  };
  const CCase cases[] = {
      {EFocusedControl::kCloseButton, EEnterAction::kClick},
      // A page's button is pressed: Enter never falls through to 关闭.
      {EFocusedControl::kButton, EEnterAction::kClick},
      {EFocusedControl::kEdit, EEnterAction::kConfirmField},
      // A check box, an option, a closed list, the tab row: nothing at all.
      {EFocusedControl::kOther, EEnterAction::kIgnore},
      {EFocusedControl::kNone, EEnterAction::kIgnore},
      {EFocusedControl::kOwnsEnter, EEnterAction::kPassOn},
  };
  for (const CCase& c : cases) {
    EXPECT_EQ(DecideEnter(c.focused), c.expected) << static_cast<int>(c.focused);
  }
}

TEST(PanelFocus, APageSwitchNeverLeavesTheFocusInTheHiddenPage) {
  struct CCase {
    ETabSwitch how;
    EFocusPlace where;
    EFocusAfterSwitch expected;
  };
  const CCase cases[] = {
      {ETabSwitch::kKey, EFocusPlace::kPage, EFocusAfterSwitch::kTabRow},
      {ETabSwitch::kClick, EFocusPlace::kPage, EFocusAfterSwitch::kTabRow},
      {ETabSwitch::kRemote, EFocusPlace::kPage, EFocusAfterSwitch::kTabRow},
      // By key from 关闭 the tab row takes it, as after a click on a tab.
      {ETabSwitch::kKey, EFocusPlace::kCloseButton, EFocusAfterSwitch::kTabRow},
      {ETabSwitch::kKey, EFocusPlace::kTabRow, EFocusAfterSwitch::kTabRow},
      // A remote switch leaves a focus that is not in the page where it is,
      // and never reaches into another program's window.
      {ETabSwitch::kRemote, EFocusPlace::kCloseButton, EFocusAfterSwitch::kKeep},
      {ETabSwitch::kRemote, EFocusPlace::kTabRow, EFocusAfterSwitch::kKeep},
      {ETabSwitch::kRemote, EFocusPlace::kOutside, EFocusAfterSwitch::kKeep},
      {ETabSwitch::kClick, EFocusPlace::kOutside, EFocusAfterSwitch::kKeep},
  };
  for (const CCase& c : cases) {
    EXPECT_EQ(FocusAfterTabSwitch(c.how, c.where), c.expected)
        << static_cast<int>(c.how) << " " << static_cast<int>(c.where);
  }
}

TEST(PanelFocus, ABoxGoesOverThePanelAndNeverOverATestWindow) {
  constexpr RECT kWork{0, 0, 1600, 1200};
  struct CCase {
    const char* szWhat;
    RECT rcPanel;
    int nWidth, nHeight;
    std::vector<RECT> windows;
    POINT expected;
  };
  const CCase cases[] = {
      {"room over the panel below the test window",
       {0, 320, 365, 620},
       300,
       200,
       {{0, 0, 480, 320}},
       {0, 320}},
      {"over the panel, moved up to the screen's bottom: the window's right side",
       {0, 400, 365, 700},
       400,
       900,
       {{0, 0, 800, 400}},
       {800, 300}},
      {"the second window closes the right side above its bottom",
       {0, 500, 365, 800},
       400,
       800,
       {{0, 0, 800, 500}, {800, 0, 1600, 300}},
       {800, 400}},
      {"a window beside the panel: up into the gap between the two windows",
       {0, 700, 365, 1000},
       500,
       300,
       {{0, 0, 1600, 300}, {300, 650, 1600, 1200}},
       {0, 350}},
      {"a window on another screen is no obstacle",
       {0, 320, 365, 620},
       300,
       200,
       {{1600, 0, 3200, 1200}},
       {0, 320}},
      {"no free place at all: over the panel, which stays above the windows",
       {0, 900, 365, 1200},
       300,
       250,
       {{0, 0, 1600, 1100}},
       {0, 900}},
      {"a box larger than the screen: over the panel",
       {0, 320, 365, 620},
       2000,
       200,
       {{0, 0, 480, 320}},
       {0, 320}},
  };
  for (const CCase& c : cases) {
    const POINT pt = PlaceBox(c.rcPanel, c.nWidth, c.nHeight, kWork, c.windows);
    EXPECT_EQ(pt, c.expected) << c.szWhat << ": " << pt.x << "," << pt.y;
    if (c.nWidth <= kWork.Width() &&
        c.expected != PlaceOverPanel(c.rcPanel, c.nWidth, c.nHeight, kWork)) {
      // Wherever it went instead, it shares no pixel with a test window.
      for (const RECT& w : c.windows) {
        EXPECT_TRUE(pt.x + c.nWidth <= w.left || pt.x >= w.right || pt.y + c.nHeight <= w.top ||
                    pt.y >= w.bottom)
            << c.szWhat;
      }
    }
  }
}

} // namespace
} // namespace gb
