#pragma once

// The test windows of the run: the panel's first one and the others, up to
// gb::kMaxTestWindows, each over its own rectangle in the settings. The set
// opens the saved ones, adds and removes windows, snaps the selected one to
// a monitor and puts these commands into the panel's menus.

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/settings/led_settings.h"
#include "core/testwnd/screen_snap.h"
#include "win32/testwnd/led_wnd.h"

namespace gbw {

class CTestWindowSet : public gb::ITestWindowCommands {
public:
  CTestWindowSet(CLedWnd& first, gb::CLedSettings& settings);
  ~CTestWindowSet() override;

  [[nodiscard]] int Count() const noexcept { return 1 + static_cast<int>(m_extra.size()); }
  [[nodiscard]] CLedWnd& Window(int nIndex) noexcept {
    return nIndex == 0 ? m_first : *m_extra[static_cast<std::size_t>(nIndex - 1)];
  }
  [[nodiscard]] int Selected() const noexcept { return m_nSelected; }

  // Opens the windows after the first that the settings hold (after Load).
  void OpenSaved();
  // Destroys the windows after the first (the settings keep them).
  void DestroyExtra();
  // Puts every window where the settings say after they changed whole (a
  // wall profile loaded): the first moved, the others opened anew.
  void Reopen();
  // Called for every window made after the first, once it exists.
  void SetOnNewWindow(std::function<void(CLedWnd&)> onNew) { m_onNew = std::move(onNew); }

  // Puts a separator, the snap submenu, "新建测试窗口", the window list and
  // "关闭当前测试窗口" into the menu at the position (-1: at the end), from
  // the monitors and windows as they are now; returns how many items.
  int AppendCommands(HMENU hMenu, int nPos = -1) const;
  // The same items of the system menu, made anew (the list follows the
  // monitors); the first call puts them at the menu's end.
  void RefreshCommands(HMENU hSysMenu);
  // The system menu was made again from the system's own: the commands go
  // in anew at its end on the next refresh.
  void ForgetSystemMenu() noexcept {
    m_nSysMenuFirst = -1;
    m_nSysMenuItems = 0;
  }
  // Runs one of those commands; false for another command.
  bool OnCommand(unsigned nId);

  // The commands' effects (gb::ITestWindowCommands).
  void SnapSelected(const gb::RECT& rc) override;
  int AddWindow() override;
  bool RemoveSelected() override;
  void Select(int nIndex) noexcept override;

private:
  void OpenWindow(int nIndex);

  CLedWnd& m_first;
  gb::CLedSettings& m_settings;
  std::vector<std::unique_ptr<CLedWnd>> m_extra;
  int m_nSelected = 0;
  int m_nSysMenuFirst = -1; // where the items start in the system menu
  int m_nSysMenuItems = 0;  // and how many there are
  std::function<void(CLedWnd&)> m_onNew;
};

// The monitors, from the monitor enumeration, named as the system names
// their devices ("DISPLAY1").
[[nodiscard]] std::vector<gb::CScreenInfo> CurrentScreens();

} // namespace gbw
