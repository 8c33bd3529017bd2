#include "core/testwnd/test_windows.h"

#include <algorithm>
#include <cstdio>

#include "core/settings/led_settings.h"
#include "core/testwnd/window_drag.h"

namespace gb {

namespace {

using W = CWindowRect;

constexpr std::uint32_t kMaxCoord = static_cast<std::uint32_t>(kMaxScreenCoord);

// As the first window's keys in "App": the same defaults and ranges.
constexpr CIniIntKey<CWindowRect> kWindowKeys[] = {
    {"Window2", "Left", &W::m_nLeft, 0, 0, kMaxCoord, 0},
    {"Window2", "Top", &W::m_nTop, 0, 0, kMaxCoord, 0},
    {"Window2", "Right", &W::m_nRight, 480, 48, kMaxCoord, 480},
    {"Window2", "Bottom", &W::m_nBottom, 320, 32, kMaxCoord, 320},
};

constexpr const char* kSectionNames[kMaxTestWindows] = {nullptr,   "Window2", "Window3", "Window4",
                                                        "Window5", "Window6", "Window7", "Window8"};

RECT ToRect(const CWindowRect& w) noexcept {
  return RECT{w.m_nLeft, w.m_nTop, w.m_nRight, w.m_nBottom};
}

CWindowRect FromRect(const RECT& rc) noexcept {
  return CWindowRect{rc.left, rc.top, rc.right, rc.bottom};
}

} // namespace

std::span<const CIniIntKey<CWindowRect>> WindowIniKeys() noexcept {
  return kWindowKeys;
}

const char* WindowSectionName(int nIndex) noexcept {
  return nIndex >= 1 && nIndex < kMaxTestWindows ? kSectionNames[nIndex] : nullptr;
}

void LoadTestWindows(const CIniDocument& document, CTestWindowSettings& windows) {
  windows = CTestWindowSettings{};
  for (int nSection = 1; nSection < kMaxTestWindows; ++nSection) {
    const char* szSection = kSectionNames[nSection];
    const bool bPresent =
        std::any_of(std::begin(kWindowKeys), std::end(kWindowKeys), [&](const auto& key) {
          return document.GetString(szSection, key.szKey).has_value();
        });
    if (!bPresent) {
      continue;
    }
    CWindowRect& rect = windows.m_rects[windows.m_nExtra++];
    for (const CIniIntKey<CWindowRect>& key : kWindowKeys) {
      const std::uint32_t nValue =
          document.GetInt(szSection, key.szKey, static_cast<int>(key.nDefault));
      rect.*key.pnField =
          static_cast<int>(ApplyIniRange(nValue, key.nLow, key.nHigh, key.nOutOfRange));
    }
  }
}

void SaveTestWindows(CIniDocument& document, const CTestWindowSettings& windows) {
  const int nExtra = std::clamp(windows.m_nExtra, 0, kMaxTestWindows - 1);
  for (int i = 0; i < nExtra; ++i) {
    for (const CIniIntKey<CWindowRect>& key : kWindowKeys) {
      char szValue[16];
      std::snprintf(szValue, sizeof szValue, "%d", windows.m_rects[i].*key.pnField);
      document.SetString(kSectionNames[i + 1], key.szKey, szValue);
    }
  }
  for (int nSection = nExtra + 1; nSection < kMaxTestWindows; ++nSection) {
    document.RemoveSection(kSectionNames[nSection]);
  }
}

int WindowCount(const CLedSettings& settings) noexcept {
  return 1 + std::clamp(settings.m_windows.m_nExtra, 0, kMaxTestWindows - 1);
}

RECT WindowRectOf(const CLedSettings& settings, int nIndex) noexcept {
  if (nIndex == 0) {
    return RECT{settings.m_nLeft, settings.m_nTop, settings.m_nRight, settings.m_nBottom};
  }
  if (nIndex < 0 || nIndex >= WindowCount(settings)) {
    return RECT{};
  }
  return ToRect(settings.m_windows.m_rects[nIndex - 1]);
}

void SetWindowRect(CLedSettings& settings, int nIndex, const RECT& rc) noexcept {
  if (nIndex == 0) {
    settings.m_nLeft = rc.left;
    settings.m_nTop = rc.top;
    settings.m_nRight = rc.right;
    settings.m_nBottom = rc.bottom;
  } else if (nIndex > 0 && nIndex < WindowCount(settings)) {
    settings.m_windows.m_rects[nIndex - 1] = FromRect(rc);
  }
}

int AddWindow(CLedSettings& settings, const RECT& rc) noexcept {
  const int nCount = WindowCount(settings);
  if (nCount >= kMaxTestWindows) {
    return -1;
  }
  settings.m_windows.m_nExtra = nCount; // windows after the first, the new one included
  settings.m_windows.m_rects[nCount - 1] = FromRect(SnapRect(rc));
  return nCount;
}

bool RemoveWindow(CLedSettings& settings, int nIndex) noexcept {
  const int nCount = WindowCount(settings);
  if (nIndex < 1 || nIndex >= nCount) {
    return false;
  }
  CWindowRect* pRects = settings.m_windows.m_rects;
  std::copy(pRects + nIndex, pRects + (nCount - 1), pRects + (nIndex - 1));
  pRects[nCount - 2] = CWindowRect{};
  settings.m_windows.m_nExtra = nCount - 2;
  return true;
}

RECT NewWindowRect(const CLedSettings& settings, int nSelected,
                   std::span<const CScreenInfo> screens) noexcept {
  const int nCount = WindowCount(settings);
  for (const CScreenInfo& screen : screens) {
    if (SnapRect(screen.rc) != screen.rc) {
      continue; // a screen the window cannot take exactly
    }
    bool bCovered = false;
    for (int i = 0; i < nCount && !bCovered; ++i) {
      bCovered = WindowRectOf(settings, i) == screen.rc;
    }
    if (!bCovered) {
      return screen.rc;
    }
  }
  const RECT rc = WindowRectOf(settings, ClampSelected(nSelected, nCount));
  return SnapRect(RECT{rc.left + kNewWindowOffsetPx, rc.top + kNewWindowOffsetPx,
                       rc.right + kNewWindowOffsetPx, rc.bottom + kNewWindowOffsetPx});
}

std::string WindowItemText(int nIndex, const RECT& rc, ELanguage language) {
  return UiFormat(language, "测试窗口 %d", nIndex + 1) + "  " + std::to_string(rc.Width()) +
         "\u00d7" + std::to_string(rc.Height()) + " @ " + std::to_string(rc.left) + "," +
         std::to_string(rc.top);
}

} // namespace gb
