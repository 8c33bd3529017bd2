#pragma once

#include <iterator>
#include <optional>
#include <string>

#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/app/panel_focus.h"
#include "core/profiles/wall_profiles.h"
#include "core/settings/led_settings.h"
#include "qt/app/steady_clock.h"
#include "qt/app/tab_ctrl.h"
#include "qt/app/dlg_profiles.h"
#include "qt/app/test_window_set.h"
#include "core/app/tick_log.h"
#include "qt/banner/banner_panes.h"
#include "qt/pages/dlg_color.h"
#include "qt/pages/dlg_gray_scale.h"
#include "qt/pages/dlg_grid.h"
#include "qt/pages/dlg_map.h"
#include "qt/pages/dlg_module.h"
#include "qt/remote/remote_control.h"
#include "qt/pages/dlg_more.h"
#include "qt/testwnd/led_wnd.h"

// The control panel: owns the settings, the test window and the pattern
// pages for the whole run, places itself below the test window and drives
// everything from its 20 ms timer. Closing it (the Close button, Esc, the
// close box, or a termination signal) saves the settings.
class CDlgMain : public QDialog {
  Q_OBJECT
public:
  // szIniPath: the settings file; null takes the program's own.
  explicit CDlgMain(const char* szIniPath = nullptr, QWidget* pParent = nullptr);
  ~CDlgMain() override;

  // Loads the settings, opens the test window, places the panel, creates
  // the pages and starts the timer.
  void OnInitDialog();
  // Initialises and shows the panel; the program ends when it closes.
  void Run();

  // A system command: 16 to 31 open the About box, gb::kRemoteCommandId
  // the remote control's dialog.
  void OnSysCommand(unsigned nId);
  // The language menu's choice (an ELanguageChoice): saved with the
  // settings and shown at once.
  void SetLanguageChoice(int nChoice);

  [[nodiscard]] gb::CLedSettings& Settings() noexcept { return m_settings; }
  [[nodiscard]] CLedWnd& TestWindow() noexcept { return m_wndLed; }
  [[nodiscard]] CTabCtrl& Tab() noexcept { return m_tab; }
  [[nodiscard]] CDlgTestPage* ActivePage() const noexcept { return m_pActivePage; }
  [[nodiscard]] CDlgTestPage* Page(int nIndex) const noexcept { return m_pPages[nIndex]; }
  [[nodiscard]] int PageCount() const noexcept { return static_cast<int>(std::size(m_pPages)); }
  // Every test window, the first (TestWindow) included.
  [[nodiscard]] CTestWindowSet& TestWindows() noexcept { return m_windows; }
  // The "更多图案" page (SelectPattern chooses what it shows).
  [[nodiscard]] CDlgMore& MorePage() noexcept { return m_dlgMore; }
  [[nodiscard]] CBannerPanes& Banners() noexcept { return m_banners; }
  [[nodiscard]] QTimer& Timer() noexcept { return m_timer; }
  // One timer tick (the timer calls it every 20 ms).
  void OnTimer();
  // The number of renders so far (for tests and benchmarks).
  [[nodiscard]] long RenderCount() const noexcept { return m_nRenders; }

  void done(int nResult) override;

  // The remote control: its server, the state document and the commands,
  // each run here on the GUI thread.
  [[nodiscard]] CRemoteControl& Remote() noexcept { return m_remote; }
  [[nodiscard]] std::string RemoteState();
  std::optional<gb::CRemoteError> RunRemoteCommand(const gb::CRemoteCommand& command);
  // Loads the saved wall profile (gb::LoadProfile) and shows it at once: the
  // test windows where it puts them, every page's controls filled from it,
  // the picture drawn again. A profile that cannot be read changes nothing.
  gb::EProfileResult LoadProfile(const std::string& strName);
  // Runs a command of the 配置方案 submenu; false for another command.
  bool OnProfileCommand(unsigned nId);
  // Selects the tab of that page unless it is in front already (a remote
  // command whose effect is for the wall to show).
  void BringForward(const CDlgTestPage& page);

protected:
  // The panel's own keys (core/app/panel_keys.h), seen before any control.
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
  void changeEvent(QEvent* pEvent) override;
  void contextMenuEvent(QContextMenuEvent* pEvent) override;
  // Tab and Shift+Tab: the Close button, the tab row and the shown page's
  // controls in template order; the banner panes are no stops.
  bool focusNextPrevChild(bool bNext) override;
  // Enter in an edit confirms it; Shift+F10 opens the focused control's
  // context menu, as the Menu key.
  void keyPressEvent(QKeyEvent* pEvent) override;
  void moveEvent(QMoveEvent* pEvent) override;

private:
  class CRemotePanel; // the remote commands bound to the pages
  void ApplyLanguage();
  void OnSelchangeTab();
  void OnDestroy();
  void RenderActive();
  // The active page's picture in one test window.
  void RenderInto(CLedWnd& wnd);
  void PlaceBelowTestWindow();
  void RaiseOverTestWindow();
  // A click on the test window brings the panel back above it.
  void KeepAbove(CLedWnd& wnd);
  void OpenTestWindow();
  // Selects the tab and moves the focus as gb::FocusAfterTabSwitch says.
  void SelectTab(int nIndex, gb::ETabSwitch how);
  [[nodiscard]] gb::EFocusPlace FocusPlace();
  void FocusAfterSwitch(gb::ETabSwitch how, gb::EFocusPlace where);
  bool OnPanelKey(QWidget* pReceiver, const QKeyEvent& event);
  // Enter as gb::DecideEnter says; true when the key was used.
  bool OnEnter();
  // A box the panel opens: placed by gb::PlaceBox (over the panel, off
  // every test window), then shown above the panel with the keyboard.
  void PlaceBox(QWidget& box);
  void MoveBox(QWidget& box);
  void ShowBox(QWidget& box);
  void ShowKeys();
  void OpenRemoteDialog();
  void AppendProfileCommands(QMenu& menu);
  [[nodiscard]] CProfileHooks ProfileHooks();
  void ShowOffScreenNotice();

  QIcon m_hIcon;
  gb::CLedSettings m_settings;
  CTabCtrl m_tab;
  CDlgTestPage* m_pActivePage = nullptr;
  CLedWnd m_wndLed;
  CTestWindowSet m_windows{m_wndLed, m_settings}; // the first and the others
  CDlgModule m_dlgModule;
  CDlgGrayScale m_dlgGrayScale;
  CDlgGrid m_dlgGrid;
  CDlgColor m_dlgColor;
  CDlgMap m_dlgMap;
  CDlgMore m_dlgMore;

public:
  static constexpr int kPageCount = 6;

private:
  CDlgTestPage* m_pPages[kPageCount] = {};
  CBannerPanes m_banners;

  QPushButton m_btnClose;
  QLabel m_notice; // shown when the test window lies off every screen
  QRect m_rcBannerTop;
  QRect m_rcBannerBottom;
  QTimer m_timer;
  CSteadyClock m_clock;
  CTickLog m_tickLog;
  bool m_bDestroyed = false;
  bool m_bFramePlaced = false;
  bool m_bTestWindowOpen = false;
  long m_nRenders = 0;
  CRemoteControl m_remote;
  class CDlgRemote* m_pDlgRemote = nullptr; // made when first opened, owned as a child
};
