#pragma once

// The page helpers on dialog controls. Numbers are read from the control's
// text through the core's reading rules, so both shells read alike.

#include <functional>
#include <string>

#include <windows.h>

namespace gbw {

// Range of an up-down control; with nStep > 0 every click and auto-repeat
// moves the value by nStep (one UDACCEL entry {0 s, nStep}).
void SetSpinRange(HWND hDlg, int nId, int nLow, int nHigh, int nStep);
[[nodiscard]] BOOL IsChecked(HWND hDlg, int nId);
void SetChecked(HWND hDlg, int nId, BOOL bChecked);
// The text read unsigned, compared signed: inside nLow..nHigh it is
// returned, otherwise nFallback.
[[nodiscard]] int GetDlgItemIntInRange(HWND hDlg, int nId, int nLow, int nHigh, int nFallback);
// The text read as a signed decimal number; 0 when it is none.
[[nodiscard]] int GetDlgItemIntSigned(HWND hDlg, int nId);
// The control's text in UTF-8.
[[nodiscard]] std::string GetDlgItemUtf8(HWND hDlg, int nId);
// Binds a number edit of page nPage (its template id) to the core's field
// rule: once the edit loses the focus or gets Enter (which the edit then
// keeps: Enter confirms the field), it shows the value in use, read by inUse
// from the setting its change handler writes. The rewritten text reaches the
// change handler like any other change.
void ShowValueInUseWhenLeft(HWND hDlg, int nPage, int nId, std::function<int()> inUse);
// The system's colour chooser, modal over hOwner, opened on crInitial:
// the chosen colour on OK, else crInitial.
[[nodiscard]] COLORREF PickColor(COLORREF crInitial, HWND hOwner);

} // namespace gbw
