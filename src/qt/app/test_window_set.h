#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QMenu>

#include "core/settings/led_settings.h"
#include "core/testwnd/screen_snap.h"
#include "qt/testwnd/led_wnd.h"

// The test windows of the run: the panel's first one and the others, up
// to gb::kMaxTestWindows, each over its own rectangle in the settings. The
// set opens the saved ones, adds and removes windows, snaps the selected
// one to a screen and puts these commands into the panel's menu.
class CTestWindowSet : public gb::ITestWindowCommands {
public:
  // pFirst: the panel's own window, index 0, never removed.
  CTestWindowSet(CLedWnd& first, gb::CLedSettings& settings);
  ~CTestWindowSet() override;

  [[nodiscard]] int Count() const noexcept { return 1 + static_cast<int>(m_extra.size()); }
  [[nodiscard]] CLedWnd& Window(int nIndex) noexcept {
    return nIndex == 0 ? m_first : *m_extra[static_cast<std::size_t>(nIndex - 1)];
  }
  // The window the snap command and the removal apply to.
  [[nodiscard]] int Selected() const noexcept { return m_nSelected; }

  // Opens the windows after the first that the settings hold (after Load).
  void OpenSaved();
  // Destroys the windows after the first (the settings keep them).
  void DestroyExtra();
  // Puts every window where the settings say after they changed whole (a
  // wall profile loaded): the first moved, the others opened anew.
  void Reopen();
  // Called for every window made after the first, before its first picture.
  void SetOnNewWindow(std::function<void(CLedWnd&)> onNew) { m_onNew = std::move(onNew); }

  // Appends a separator, the snap submenu, "新建测试窗口", the window list
  // and "关闭当前测试窗口"; each action carries its command id as data.
  void AppendCommands(QMenu& menu) const;
  // Runs one of those commands; false for another command.
  bool OnCommand(unsigned nId);

  // The commands' effects (gb::ITestWindowCommands). A new window opens
  // where gb::NewWindowRect puts it; a removal selects the window before.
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
  std::function<void(CLedWnd&)> m_onNew;
};

// The screens the platform reports, in physical pixels.
[[nodiscard]] std::vector<gb::CScreenInfo> CurrentScreens();
