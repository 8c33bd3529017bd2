#pragma once

#include <span>

#include "core/types.h"

namespace gb {

// Where the keyboard goes on the control panel: what Enter does, which
// control holds the focus after a page switch, and where a box the program
// opens (a message, the remote control, a chooser) is placed. Both shells
// describe their situation in these terms and do what the functions say.

// The control that has the keyboard focus, as far as Enter goes.
enum class EFocusedControl {
  kCloseButton, // the panel's 关闭
  kButton,      // any other push button (a page's 开始走位, <, ..., a box's OK)
  kEdit,        // a one-line edit, a number field
  kOther,       // a check box, an option button, a closed list, the tab row
  kOwnsEnter,   // a control that takes Enter itself (an open drop-down list)
  kNone         // no control of the panel has the focus
};

enum class EEnterAction {
  kPassOn,       // the focused control handles the key itself
  kClick,        // press the focused button, as a click would
  kConfirmField, // the field takes its value and keeps the focus, text selected
  kIgnore        // nothing: the key is used up, the panel stays open
};

// Enter presses the focused button and confirms a focused field; on any
// other control it does nothing. The panel closes on Enter only while its
// 关闭 has the focus: no control passes Enter on to a default button.
[[nodiscard]] EEnterAction DecideEnter(EFocusedControl focused) noexcept;

// How the page changed.
enum class ETabSwitch {
  kKey,   // Ctrl+Tab, Ctrl+PgDn and the others, the arrows on the tab row
  kClick, // a click on a tab
  kRemote // a remote command
};

// Where the focus was when the page changed.
enum class EFocusPlace {
  kOutside,     // not in the panel (another window is active)
  kTabRow,      // on the tab row
  kCloseButton, // on 关闭
  kPage         // on a control of the page that is now hidden
};

enum class EFocusAfterSwitch { kKeep, kTabRow };

// After a page switch the focus is never left in the page that went: a
// switch by key or click puts it on the tab row, so the next key acts on the
// page shown (the arrows go on switching); a remote switch moves it there
// only from the hidden page, and leaves 关闭 and other windows alone.
[[nodiscard]] EFocusAfterSwitch FocusAfterTabSwitch(ETabSwitch how, EFocusPlace where) noexcept;

// Where a box of nWidth x nHeight pixels (frame included) that the program
// opens goes. It belongs over the panel, never over a test window, whose
// pixels are the LED wall's: a remote control dialog with its token and QR
// code on the wall is readable by everyone in front of it.
//
// The box goes at the first of these places that lies wholly inside rcWork
// and shares no pixel with any rectangle of avoid (the test windows):
//   1. over the panel: its top-left corner on the panel's, moved left and up
//      just enough to fit rcWork (PlaceOverPanel's place);
//   2. else the nearest such place to (1): the candidates are the corners
//      the work area's edges, the panel's edges and each test window's
//      edges make, the one with the smallest distance from (1) winning (the
//      earlier candidate on a tie).
// When no place in rcWork is free of every test window (they cover the
// screen), the box goes to place 1: over the panel, which the program keeps
// above the test windows.
[[nodiscard]] POINT PlaceBox(const RECT& rcPanel, int nWidth, int nHeight, const RECT& rcWork,
                             std::span<const RECT> avoid) noexcept;

} // namespace gb
