#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/types.h"
#include "core/ui/ui_text.h"

namespace gb {

// One output as the window system reports it: its name ("HDMI-1",
// "DISPLAY2") and its full rectangle in physical pixels of the virtual
// desktop.
struct CScreenInfo {
  std::string strName;
  RECT rc{};
};

// One entry of the snap list: its text (UTF-8), the rectangle the test
// window takes when it is chosen, and whether the window can take it
// exactly (a screen left of or above the desktop's origin, or beyond the
// largest coordinate, cannot be held; its entry is shown but not offered).
struct CSnapItem {
  std::string strText;
  RECT rc{};
  bool bEnabled = true;
};

// The submenu's title and its last entry, the whole desktop.
inline constexpr const char* kSnapMenuText = "测试窗口对齐到";
inline constexpr const char* kWholeDesktopText = "整个桌面";

// A screen's entry text: the name, two spaces, width × height, " @ ", the
// left and top corner: "HDMI-1  1920×1080 @ 1920,0". A screen without a
// name shows as "屏幕 n" (n counted from 1).
[[nodiscard]] std::string SnapItemText(const CScreenInfo& screen, int nIndex,
                                       ELanguage language = ELanguage::kChinese);

// The rectangle the window takes when snapped to rc, by the rules every
// rectangle of the test window follows: left and top not negative (the
// rectangle moves right or down, its size kept), at least the smallest
// window, right and bottom not beyond kMaxScreenCoord.
[[nodiscard]] RECT SnapRect(const RECT& rc) noexcept;

// The smallest rectangle holding every screen (empty for none).
[[nodiscard]] RECT DesktopRect(std::span<const CScreenInfo> screens) noexcept;

// The snap list: one entry per screen in the order given, then the whole
// desktop (only when there is a screen).
[[nodiscard]] std::vector<CSnapItem> SnapItems(std::span<const CScreenInfo> screens,
                                               ELanguage language = ELanguage::kChinese);

// The panel's menu commands of the test windows. They are system commands
// on the native shell (see IsSnapCommand below for their range); the
// snap entries are kSnapFirstCommandId + their index in SnapItems.
inline constexpr unsigned kNewWindowCommandId = 2704;    // "新建测试窗口"
inline constexpr unsigned kRemoveWindowCommandId = 2720; // "关闭当前测试窗口"
inline constexpr unsigned kSnapFirstCommandId = 2721;
inline constexpr int kMaxSnapItems = 17;                      // 16 screens and the whole desktop
inline constexpr unsigned kSelectWindowFirstCommandId = 2740; // one per window
inline constexpr int kMaxSelectItems = 8;

// The index of a snap entry's command, or -1 for another command.
[[nodiscard]] constexpr int SnapIndexOf(unsigned nId) noexcept {
  return nId >= kSnapFirstCommandId && nId < kSnapFirstCommandId + kMaxSnapItems
             ? static_cast<int>(nId - kSnapFirstCommandId)
             : -1;
}
// The window index of a selection command, or -1 for another command.
[[nodiscard]] constexpr int SelectIndexOf(unsigned nId) noexcept {
  return nId >= kSelectWindowFirstCommandId && nId < kSelectWindowFirstCommandId + kMaxSelectItems
             ? static_cast<int>(nId - kSelectWindowFirstCommandId)
             : -1;
}

// What the test windows' menu commands do to the shell's set of windows.
// Each shell binds these to its windows; which command does what is
// decided once, in RunTestWindowCommand.
class ITestWindowCommands {
public:
  virtual ~ITestWindowCommands() = default;
  // Gives the selected window this rectangle (an offered entry's, which
  // the window can take exactly).
  virtual void SnapSelected(const RECT& rc) = 0;
  // Selects a window by its index (the shell keeps the index valid).
  virtual void Select(int nIndex) = 0;
  // Opens a new window and selects it; its index, or -1 when none can open.
  virtual int AddWindow() = 0;
  // Closes the selected window (never the first); false when it is the first.
  virtual bool RemoveSelected() = 0;
};

// Carries out one of the test windows' menu commands. A snap entry is taken
// from the list as it is now, made from screens: a screen that went since
// the menu opened, or an entry that is not offered, does nothing. Returns
// false for a command that is not one of the test windows'.
bool RunTestWindowCommand(unsigned nId, std::span<const CScreenInfo> screens,
                          ITestWindowCommands& windows);

} // namespace gb
