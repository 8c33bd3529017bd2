#include "win32/base/dialog_nav.h"

#include <algorithm>
#include <vector>

namespace gbw {

namespace {

struct CStop {
  HWND hWnd = nullptr;
  bool bStop = false; // a tab stop; else a window passed on the way
};

[[nodiscard]] bool IsShownAndEnabled(HWND hWnd) {
  const auto nStyle = static_cast<DWORD>(::GetWindowLongW(hWnd, GWL_STYLE));
  return (nStyle & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

// Every shown, enabled window below hParent in template order, depth first
// through the control parents.
void Collect(HWND hParent, std::vector<CStop>& windows) {
  for (HWND h = ::GetWindow(hParent, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (!IsShownAndEnabled(h)) {
      continue;
    }
    const auto nStyle = static_cast<DWORD>(::GetWindowLongW(h, GWL_STYLE));
    const auto nExStyle = static_cast<DWORD>(::GetWindowLongW(h, GWL_EXSTYLE));
    windows.push_back({h, (nStyle & WS_TABSTOP) != 0});
    if ((nExStyle & WS_EX_CONTROLPARENT) != 0) {
      Collect(h, windows);
    }
  }
}

// The checked button of the radio group that starts at hFirst, else hFirst.
[[nodiscard]] HWND CheckedOfGroup(HWND hFirst) {
  if ((::SendMessageW(hFirst, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) == 0) {
    return hFirst;
  }
  for (HWND h = hFirst; h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (h != hFirst && (::GetWindowLongW(h, GWL_STYLE) & WS_GROUP) != 0) {
      break;
    }
    if ((::SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0 &&
        ::SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED && IsShownAndEnabled(h)) {
      return h;
    }
  }
  return hFirst;
}

} // namespace

HWND NextTabStop(HWND hDlg, HWND hFrom, bool bPrevious) {
  std::vector<CStop> windows;
  Collect(hDlg, windows);
  const auto nStops =
      std::count_if(windows.begin(), windows.end(), [](const CStop& s) { return s.bStop; });
  if (nStops == 0) {
    return nullptr;
  }
  // Where hFrom stands: itself, or the nearest of its ancestors that is in
  // the list; a window passed on the way stands after the stop before it.
  const auto n = static_cast<long long>(windows.size());
  long long nAt = -1;
  for (HWND h = hFrom; h != nullptr && h != hDlg && nAt < 0; h = ::GetParent(h)) {
    for (long long i = 0; i < n; ++i) {
      if (windows[static_cast<std::size_t>(i)].hWnd == h) {
        nAt = i;
        break;
      }
    }
  }
  const bool bAtStop = nAt >= 0 && windows[static_cast<std::size_t>(nAt)].bStop;
  if (nAt < 0) {
    nAt = bPrevious ? 0 : n - 1; // from outside: the first stop, or the last
  } else if (!bAtStop && bPrevious) {
    // A radio button after its group's stop: Shift+Tab leaves the group
    // as from the stop itself.
    for (long long i = nAt; i >= 0; --i) {
      if (windows[static_cast<std::size_t>(i)].bStop) {
        nAt = i;
        break;
      }
    }
  }
  const long long nStep = bPrevious ? -1 : 1;
  for (long long k = 1; k <= n; ++k) {
    const auto i = static_cast<std::size_t>(((nAt + nStep * k) % n + n) % n);
    if (windows[i].bStop) {
      return CheckedOfGroup(windows[i].hWnd);
    }
  }
  return nullptr;
}

} // namespace gbw
