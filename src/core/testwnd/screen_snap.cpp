#include "core/testwnd/screen_snap.h"

#include <algorithm>
#include <cstdint>

#include "core/testwnd/opening_rect.h"
#include "core/testwnd/window_drag.h"

namespace gb {

std::string SnapItemText(const CScreenInfo& screen, int nIndex, ELanguage language) {
  std::string strText =
      screen.strName.empty() ? UiFormat(language, "屏幕 %d", nIndex + 1) : screen.strName;
  strText += "  " + std::to_string(screen.rc.Width()) + "\u00d7" +
             std::to_string(screen.rc.Height()) + " @ " + std::to_string(screen.rc.left) + "," +
             std::to_string(screen.rc.top);
  return strText;
}

RECT SnapRect(const RECT& rc) noexcept {
  // The opening rule first (corner not negative, the smallest size), then
  // the far edges kept at the largest coordinate, the size kept where it
  // fits, else cut.
  RECT r = OpeningRect(rc);
  const std::int32_t nWidth = std::min<std::int32_t>(r.Width(), kMaxScreenCoord);
  const std::int32_t nHeight = std::min<std::int32_t>(r.Height(), kMaxScreenCoord);
  if (r.right > kMaxScreenCoord || r.right < r.left) {
    r.right = kMaxScreenCoord;
    r.left = std::max<std::int32_t>(0, std::min<std::int32_t>(r.left, kMaxScreenCoord - nWidth));
    r.left = std::min<std::int32_t>(r.left, kMaxScreenCoord - kMinWindowWidth);
  }
  if (r.bottom > kMaxScreenCoord || r.bottom < r.top) {
    r.bottom = kMaxScreenCoord;
    r.top = std::max<std::int32_t>(0, std::min<std::int32_t>(r.top, kMaxScreenCoord - nHeight));
    r.top = std::min<std::int32_t>(r.top, kMaxScreenCoord - kMinWindowHeight);
  }
  return r;
}

RECT DesktopRect(std::span<const CScreenInfo> screens) noexcept {
  if (screens.empty()) {
    return RECT{};
  }
  RECT r = screens.front().rc;
  for (const CScreenInfo& screen : screens) {
    r.left = std::min(r.left, screen.rc.left);
    r.top = std::min(r.top, screen.rc.top);
    r.right = std::max(r.right, screen.rc.right);
    r.bottom = std::max(r.bottom, screen.rc.bottom);
  }
  return r;
}

std::vector<CSnapItem> SnapItems(std::span<const CScreenInfo> screens, ELanguage language) {
  std::vector<CSnapItem> items;
  const std::size_t nScreens =
      std::min<std::size_t>(screens.size(), static_cast<std::size_t>(kMaxSnapItems - 1));
  for (std::size_t i = 0; i < nScreens; ++i) {
    const RECT rc = screens[i].rc;
    items.push_back({SnapItemText(screens[i], static_cast<int>(i), language), SnapRect(rc),
                     SnapRect(rc) == rc});
  }
  if (!items.empty()) {
    const RECT rc = DesktopRect(screens);
    items.push_back({UiText(kWholeDesktopText, language), SnapRect(rc), SnapRect(rc) == rc});
  }
  return items;
}

bool RunTestWindowCommand(unsigned nId, std::span<const CScreenInfo> screens,
                          ITestWindowCommands& windows) {
  if (const int nSnap = SnapIndexOf(nId); nSnap >= 0) {
    const std::vector<CSnapItem> items = SnapItems(screens);
    if (nSnap < static_cast<int>(items.size()) && items[static_cast<std::size_t>(nSnap)].bEnabled) {
      windows.SnapSelected(items[static_cast<std::size_t>(nSnap)].rc);
    }
    return true;
  }
  if (const int nSelect = SelectIndexOf(nId); nSelect >= 0) {
    windows.Select(nSelect);
    return true;
  }
  if (nId == kNewWindowCommandId) {
    windows.AddWindow();
    return true;
  }
  if (nId == kRemoveWindowCommandId) {
    windows.RemoveSelected();
    return true;
  }
  return false;
}

} // namespace gb
