#include "core/app/panel_focus.h"

#include <algorithm>
#include <vector>

#include "core/testwnd/window_drag.h"

namespace gb {

EEnterAction DecideEnter(EFocusedControl focused) noexcept {
  switch (focused) {
  case EFocusedControl::kCloseButton:
  case EFocusedControl::kButton:
    return EEnterAction::kClick;
  case EFocusedControl::kEdit:
    return EEnterAction::kConfirmField;
  case EFocusedControl::kOwnsEnter:
    return EEnterAction::kPassOn;
  case EFocusedControl::kOther:
  case EFocusedControl::kNone:
    break;
  }
  return EEnterAction::kIgnore;
}

EFocusAfterSwitch FocusAfterTabSwitch(ETabSwitch how, EFocusPlace where) noexcept {
  if (where == EFocusPlace::kPage) {
    return EFocusAfterSwitch::kTabRow;
  }
  if (how == ETabSwitch::kRemote || where == EFocusPlace::kOutside) {
    return EFocusAfterSwitch::kKeep;
  }
  return EFocusAfterSwitch::kTabRow;
}

namespace {

[[nodiscard]] bool Overlaps(const RECT& a, const RECT& b) noexcept {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

[[nodiscard]] bool Inside(const RECT& rc, const RECT& rcWork) noexcept {
  return rc.left >= rcWork.left && rc.top >= rcWork.top && rc.right <= rcWork.right &&
         rc.bottom <= rcWork.bottom;
}

[[nodiscard]] long long Distance(POINT a, POINT b) noexcept {
  const long long dx = static_cast<long long>(a.x) - b.x;
  const long long dy = static_cast<long long>(a.y) - b.y;
  return dx * dx + dy * dy;
}

} // namespace

POINT PlaceBox(const RECT& rcPanel, int nWidth, int nHeight, const RECT& rcWork,
               std::span<const RECT> avoid) noexcept {
  const POINT ptPanel = PlaceOverPanel(rcPanel, nWidth, nHeight, rcWork);
  auto free = [&](POINT pt) {
    const RECT rc{pt.x, pt.y, pt.x + nWidth, pt.y + nHeight};
    if (!Inside(rc, rcWork)) {
      return false;
    }
    return std::none_of(avoid.begin(), avoid.end(),
                        [&](const RECT& rcAvoid) { return Overlaps(rc, rcAvoid); });
  };
  if (free(ptPanel)) {
    return ptPanel;
  }
  // A free place, if there is one, has its left edge on a left edge of the
  // work area or the panel or on a test window's right edge, or its right
  // edge on such a right edge or a test window's left edge; the same for
  // the top and bottom.
  std::vector<int> xs{ptPanel.x, rcWork.left, rcWork.right - nWidth, rcPanel.left,
                      rcPanel.right - nWidth};
  std::vector<int> ys{ptPanel.y, rcWork.top, rcWork.bottom - nHeight, rcPanel.top,
                      rcPanel.bottom - nHeight};
  for (const RECT& rc : avoid) {
    xs.push_back(rc.right);
    xs.push_back(rc.left - nWidth);
    ys.push_back(rc.bottom);
    ys.push_back(rc.top - nHeight);
  }
  bool bFound = false;
  POINT ptBest = ptPanel;
  long long nBest = 0;
  for (const int y : ys) {
    for (const int x : xs) {
      const POINT pt{x, y};
      if (!free(pt)) {
        continue;
      }
      const long long n = Distance(pt, ptPanel);
      if (!bFound || n < nBest) {
        bFound = true;
        nBest = n;
        ptBest = pt;
      }
    }
  }
  return ptBest;
}

} // namespace gb
