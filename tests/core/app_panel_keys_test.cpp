#include "core/app/panel_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace gb {
namespace {

struct CKeyCase {
  EPanelKey key;
  unsigned nModifiers;
  EPageKind page;
  bool bEdit;
  EKeyAction expected;
};

TEST(PanelKeys, DecidesEveryKeyOnEveryPage) {
  constexpr unsigned kCtrlShift = kKeyCtrl | kKeyShift;
  const CKeyCase cases[] = {
      // Tab switching works on every page, also while an edit has the focus.
      {EPanelKey::kTab, kKeyCtrl, EPageKind::kOther, false, EKeyAction::kNextTab},
      {EPanelKey::kTab, kKeyCtrl, EPageKind::kGray, true, EKeyAction::kNextTab},
      {EPanelKey::kTab, kCtrlShift, EPageKind::kLines, true, EKeyAction::kPrevTab},
      {EPanelKey::kPageDown, kKeyCtrl, EPageKind::kGray, true, EKeyAction::kNextTab},
      {EPanelKey::kPageUp, kKeyCtrl, EPageKind::kOther, false, EKeyAction::kPrevTab},
      // Plain Tab and plain PgDn belong to the dialog and the controls.
      {EPanelKey::kTab, 0, EPageKind::kOther, false, EKeyAction::kNone},
      {EPanelKey::kTab, kKeyShift, EPageKind::kOther, false, EKeyAction::kNone},
      {EPanelKey::kPageDown, 0, EPageKind::kOther, false, EKeyAction::kNone},
      {EPanelKey::kPageDown, kCtrlShift, EPageKind::kOther, false, EKeyAction::kNone},
      {EPanelKey::kF1, 0, EPageKind::kLines, true, EKeyAction::kShowKeys},
      {EPanelKey::kF1, kKeyCtrl, EPageKind::kLines, false, EKeyAction::kNone},
      // Page keys: only on their page and never from a focused edit.
      {EPanelKey::kPlus, 0, EPageKind::kGray, false, EKeyAction::kGrayUp},
      {EPanelKey::kMinus, 0, EPageKind::kGray, false, EKeyAction::kGrayDown},
      {EPanelKey::kPlus, 0, EPageKind::kGray, true, EKeyAction::kNone},
      {EPanelKey::kMinus, 0, EPageKind::kLines, false, EKeyAction::kNone},
      {EPanelKey::kPlus, kKeyCtrl, EPageKind::kGray, false, EKeyAction::kNone},
      {EPanelKey::kSpace, 0, EPageKind::kLines, false, EKeyAction::kLinesPause},
      {EPanelKey::kSpace, 0, EPageKind::kLines, true, EKeyAction::kNone},
      {EPanelKey::kSpace, 0, EPageKind::kGray, false, EKeyAction::kNone},
      {EPanelKey::kLeft, 0, EPageKind::kLines, false, EKeyAction::kNone},
      // The wiring map page: Space runs the walk's button, the arrows step it;
      // a focused edit keeps its caret keys and its spaces.
      {EPanelKey::kSpace, 0, EPageKind::kWalk, false, EKeyAction::kWalkStartPause},
      {EPanelKey::kLeft, 0, EPageKind::kWalk, false, EKeyAction::kWalkPrev},
      {EPanelKey::kRight, 0, EPageKind::kWalk, false, EKeyAction::kWalkNext},
      {EPanelKey::kSpace, 0, EPageKind::kWalk, true, EKeyAction::kNone},
      {EPanelKey::kLeft, 0, EPageKind::kWalk, true, EKeyAction::kNone},
      {EPanelKey::kRight, 0, EPageKind::kWalk, true, EKeyAction::kNone},
      {EPanelKey::kLeft, kKeyCtrl, EPageKind::kWalk, false, EKeyAction::kNone},
      {EPanelKey::kRight, kKeyShift, EPageKind::kWalk, false, EKeyAction::kNone},
      {EPanelKey::kRight, 0, EPageKind::kOther, false, EKeyAction::kNone},
      {EPanelKey::kPlus, 0, EPageKind::kWalk, false, EKeyAction::kNone},
      {EPanelKey::kTab, kKeyCtrl, EPageKind::kWalk, true, EKeyAction::kNextTab},
      {EPanelKey::kOther, 0, EPageKind::kOther, false, EKeyAction::kNone},
  };
  for (const CKeyCase& c : cases) {
    EXPECT_EQ(DecidePanelKey(c.key, c.nModifiers, c.page, c.bEdit), c.expected)
        << "key " << static_cast<int>(c.key) << " mods " << c.nModifiers << " page "
        << static_cast<int>(c.page) << " edit " << c.bEdit;
  }
}

TEST(PanelKeys, ArrowsStayWithAFocusedControlThatMovesWithThem) {
  // The tab row, an option group or a list keeps Left and Right (the tab
  // row walks on past the map page); every other key is decided as before.
  struct CCase {
    EPanelKey key;
    unsigned nModifiers;
    EPageKind page;
    bool bArrowsHaveUse;
    EKeyAction expected;
  } cases[] = {
      {EPanelKey::kRight, 0, EPageKind::kWalk, true, EKeyAction::kNone},
      {EPanelKey::kLeft, 0, EPageKind::kWalk, true, EKeyAction::kNone},
      {EPanelKey::kRight, 0, EPageKind::kWalk, false, EKeyAction::kWalkNext},
      {EPanelKey::kSpace, 0, EPageKind::kWalk, true, EKeyAction::kWalkStartPause},
      {EPanelKey::kSpace, 0, EPageKind::kLines, true, EKeyAction::kLinesPause},
      {EPanelKey::kPlus, 0, EPageKind::kGray, true, EKeyAction::kGrayUp},
      {EPanelKey::kTab, kKeyCtrl, EPageKind::kWalk, true, EKeyAction::kNextTab},
      {EPanelKey::kF1, 0, EPageKind::kWalk, true, EKeyAction::kShowKeys},
  };
  for (const CCase& c : cases)
    EXPECT_EQ(DecidePanelKey(c.key, c.nModifiers, c.page, false, c.bArrowsHaveUse), c.expected)
        << "key " << static_cast<int>(c.key) << " page " << static_cast<int>(c.page);
}

TEST(PanelKeys, TabStepWrapsBothWays) {
  struct CCase {
    int nCur, nCount, nDir, nExpected;
  };
  const CCase cases[] = {{0, 4, 1, 1}, {3, 4, 1, 0},  {0, 4, -1, 3}, {2, 4, -1, 1},
                         {0, 1, 1, 0}, {0, 1, -1, 0}, {5, 6, 1, 0},  {2, 0, 1, 2}};
  for (const CCase& c : cases)
    EXPECT_EQ(StepTabIndex(c.nCur, c.nCount, c.nDir), c.nExpected)
        << c.nCur << " of " << c.nCount << " by " << c.nDir;
}

TEST(PanelKeys, GrayStepHoldsTheUpDownRange) {
  struct CCase {
    int nLevel, nDelta, nExpected;
  };
  const CCase cases[] = {{0, 1, 1},
                         {254, 1, 255},
                         {255, 1, 255},
                         {0, -1, 0},
                         {10, -11, 0},
                         {300, -1, 255},
                         {-5, 1, 0},
                         {128, 255, 255},
                         {2147483647, 1, 255},
                         {-2147483647 - 1, -1, 0}};
  for (const CCase& c : cases)
    EXPECT_EQ(StepGrayLevel(c.nLevel, c.nDelta), c.nExpected) << c.nLevel << " + " << c.nDelta;
}

TEST(PanelKeys, HelpListsEveryRowAndEsc) {
  const std::string text = PanelKeysHelpText();
  for (const CPanelKeyRow& row : PanelKeyRows()) {
    EXPECT_NE(text.find(std::string(row.szKeyText) + "\t" + row.szDescription), std::string::npos)
        << row.szKeyText;
  }
  EXPECT_NE(text.find("Esc\t"), std::string::npos);
}

} // namespace
} // namespace gb
