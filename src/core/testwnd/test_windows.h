#pragma once

#include <span>
#include <string>

#include "core/settings/ini_key_table.h"
#include "core/testwnd/screen_snap.h"
#include "core/types.h"

namespace gb {

class CLedSettings;

// Test windows open at once, the first included: one per sending card.
inline constexpr int kMaxTestWindows = 8;

// The rectangle of one test window after the first, in the keys of its own
// section "Window2" to "Window8" (the first keeps its rectangle in "App").
struct CWindowRect {
  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nRight = 480;
  int m_nBottom = 320;
};

// The windows after the first. A section is written only for a window that
// exists, so a program with one window writes exactly the keys of "App";
// and a window exists only where its section holds at least one of its
// keys, so a file without such sections opens with one window.
struct CTestWindowSettings {
  int m_nExtra = 0; // windows after the first, 0 to kMaxTestWindows - 1
  CWindowRect m_rects[kMaxTestWindows - 1]{};
};

// The four keys of a window section, with the ranges of the first window's
// keys in "App"; szSection is each key's section for window 2.
[[nodiscard]] std::span<const CIniIntKey<CWindowRect>> WindowIniKeys() noexcept;
// "Window2" for window index 1 ... "Window8" for index 7; null otherwise.
[[nodiscard]] const char* WindowSectionName(int nIndex) noexcept;

// Reads the sections Window2 .. Window8 that hold a key, in that order,
// each through the key ranges; a section missing between two others is
// passed over (the windows after it move up one).
void LoadTestWindows(const CIniDocument& document, CTestWindowSettings& windows);
// Writes one section per window after the first, and removes the sections
// of windows that no longer exist.
void SaveTestWindows(CIniDocument& document, const CTestWindowSettings& windows);

// The number of test windows, the first included (1 to kMaxTestWindows).
[[nodiscard]] int WindowCount(const CLedSettings& settings) noexcept;
// The rectangle window nIndex keeps in the settings (nIndex 0: the "App"
// keys); an all-zero rectangle for an index that does not exist.
[[nodiscard]] RECT WindowRectOf(const CLedSettings& settings, int nIndex) noexcept;
// Writes the rectangle of window nIndex; nothing for an index that does
// not exist.
void SetWindowRect(CLedSettings& settings, int nIndex, const RECT& rc) noexcept;
// Adds a window over rc (as SnapRect makes it); its index, or -1 when
// kMaxTestWindows are open.
int AddWindow(CLedSettings& settings, const RECT& rc) noexcept;
// Removes window nIndex; the windows after it move up one. The first
// window cannot be removed: false for it and for an index that does not
// exist.
bool RemoveWindow(CLedSettings& settings, int nIndex) noexcept;

// Where "新建测试窗口" opens the new window: over the first screen that no
// window covers exactly (a second output waiting for its window), else
// over the selected window moved right and down by kNewWindowOffsetPx;
// always by the rules of SnapRect.
inline constexpr int kNewWindowOffsetPx = 32;
[[nodiscard]] RECT NewWindowRect(const CLedSettings& settings, int nSelected,
                                 std::span<const CScreenInfo> screens) noexcept;

// The window the panel's edits, the snap command and the removal apply to,
// after a window was added (the new one), removed (the one before it) or
// when the count changed otherwise (kept when it still exists, else the
// last window).
[[nodiscard]] constexpr int ClampSelected(int nSelected, int nCount) noexcept {
  return nSelected < 0 ? 0 : (nSelected >= nCount ? nCount - 1 : nSelected);
}

// The menu's texts.
inline constexpr const char* kNewWindowText = "新建测试窗口";
inline constexpr const char* kRemoveWindowText = "关闭当前测试窗口";
inline constexpr const char* kSelectWindowMenuText = "当前测试窗口";
// One entry of the window list: "测试窗口 2  1920×1080 @ 1920,0".
[[nodiscard]] std::string WindowItemText(int nIndex, const RECT& rc,
                                         ELanguage language = ELanguage::kChinese);

} // namespace gb
