#pragma once

#include <span>
#include <string>

#include "core/ui/ui_text.h"

namespace gb {

// The keys the control panel understands beyond those of its controls.
// The shell turns its own key event into an EPanelKey and the state around
// it (modifiers, the active page, whether an edit has the focus); the table
// below decides what the key does, so both shells act alike and the help box
// lists exactly what the table holds.
enum class EPanelKey {
  kOther,
  kTab,
  kPageDown,
  kPageUp,
  kF1,
  kPlus,
  kMinus,
  kSpace,
  kLeft,
  kRight
};

// What a page is, as far as its keys go. A page without keys of its own
// is kOther.
enum class EPageKind { kOther, kGray, kLines, kWalk };

enum class EKeyAction {
  kNone,           // not ours: the key goes to the control that has it
  kNextTab,        // the next tab, the last wrapping to the first
  kPrevTab,        // the previous tab, the first wrapping to the last
  kShowKeys,       // the box that lists every key
  kGrayUp,         // gray page: level one up (the up-down's range holds)
  kGrayDown,       // gray page: level one down
  kLinesPause,     // lines page: pause or resume the movement
  kWalkStartPause, // wiring map page: start, pause or resume the walk
  kWalkPrev,       // wiring map page: the walk one unit back
  kWalkNext        // wiring map page: the walk one unit on
};

// Modifier bits of a key press.
inline constexpr unsigned kKeyCtrl = 1;
inline constexpr unsigned kKeyShift = 2;

// One row: a key with exactly these modifiers, on a page of that kind (kOther
// for every page), and its action. A page key (bPageKey) never takes a key
// from an edit that has the focus: there the key edits (an arrow moves the
// caret, a sign is typed).
struct CPanelKeyRow {
  EPanelKey key = EPanelKey::kOther;
  unsigned nModifiers = 0;
  EPageKind page = EPageKind::kOther;
  bool bPageKey = false;
  EKeyAction action = EKeyAction::kNone;
  const char* szKeyText = "";     // as the help box shows the key
  const char* szDescription = ""; // what it does, in the panel's language
};

[[nodiscard]] std::span<const CPanelKeyRow> PanelKeyRows() noexcept;

// The action of a key press: the first row whose key, modifiers and page
// match; kNone when no row does, or when the row is a page key and an edit
// has the focus. bArrowsHaveUse: the focused control moves with Left and
// Right itself (the tab row, an option group, a list): a page's arrow keys
// leave them to it, so the tab row still walks the tabs.
[[nodiscard]] EKeyAction DecidePanelKey(EPanelKey key, unsigned nModifiers, EPageKind page,
                                        bool bEditHasFocus, bool bArrowsHaveUse = false) noexcept;

// The tab after nCurrent in direction nDirection (+1 or -1) among nCount
// tabs, wrapping at both ends; nCurrent itself when there are no tabs.
[[nodiscard]] constexpr int StepTabIndex(int nCurrent, int nCount, int nDirection) noexcept {
  if (nCount <= 0)
    return nCurrent;
  const int nNext = (nCurrent + (nDirection < 0 ? -1 : 1)) % nCount;
  return nNext < 0 ? nNext + nCount : nNext;
}

// The gray level after a key or remote step: nLevel + nDelta held within
// 0..255, as the level's up-down holds it.
[[nodiscard]] constexpr int StepGrayLevel(int nLevel, int nDelta) noexcept {
  const long long n = static_cast<long long>(nLevel) + nDelta;
  return n < 0 ? 0 : n > 255 ? 255 : static_cast<int>(n);
}

// The help box's text: one line per row, key and description separated by
// a tab, followed by the keys of the panel's own buttons (Esc).
[[nodiscard]] std::string PanelKeysHelpText(ELanguage language = ELanguage::kChinese);

} // namespace gb
