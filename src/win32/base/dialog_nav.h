#pragma once

// Keyboard navigation of a dialog whose tab stops lie in nested control
// parents, such as a tab control that holds its pages.
//
// The dialog manager treats a control parent (WS_EX_CONTROLPARENT) only as
// a container: it descends into it but never stops on it, so a tab control
// that holds the pages could either be reached itself or let the keyboard
// into its pages, not both. Here a window that is a tab stop is a stop even
// when it is a control parent too, and its visible children follow it: the
// order is the template order, depth first.

#include <windows.h>

namespace gbw {

// The tab stop after (or, bPrevious, before) hFrom in the dialog, going
// round at either end; hFrom may be any window inside the dialog (a radio
// button of a group counts as its group's stop). A radio group is entered
// at its checked button. Null when the dialog has no stop.
[[nodiscard]] HWND NextTabStop(HWND hDlg, HWND hFrom, bool bPrevious);

} // namespace gbw
