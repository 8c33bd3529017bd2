#pragma once

// The control panel (dialog 102): owns the settings record, the test
// window, the pattern pages and the banner panes for the whole run, and drives
// pages and test window from its 20 ms timer.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/panel_focus.h"

#include "core/app/tick_log.h"
#include "core/banner/banner_address.h"
#include "core/banner/banner_state.h"
#include "core/settings/led_settings.h"
#include "win32/banner/banner_sink.h"
#include "win32/banner/web_browser.h"
#include "win32/base/dialog.h"
#include "win32/pages/dlg_color.h"
#include "win32/pages/dlg_gray_scale.h"
#include "win32/pages/dlg_grid.h"
#include "win32/pages/dlg_map.h"
#include "win32/pages/dlg_module.h"
#include "win32/pages/dlg_more.h"
#include "win32/remote/dlg_remote.h"
#include "win32/remote/remote_control.h"
#include "win32/app/box_place.h"
#include "win32/app/dlg_profiles.h"
#include "win32/app/test_window_set.h"
#include "win32/testwnd/led_wnd.h"

namespace gbw {

class CDlgMain : public CDialog {
public:
  static constexpr int kPageCount = 6;

  explicit CDlgMain(CWnd* pParent = nullptr);
  // The 更多图案 page (SelectPattern chooses what it shows).
  [[nodiscard]] CDlgMore& MorePage() noexcept { return m_dlgMore; }
  ~CDlgMain() override;

protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;
  // Enter in an edit confirms its value (selected, the focus stays) and
  // leaves the panel open; the Close button itself still closes.
  void OnOK() override;

private:
  class CRemotePanel; // the remote commands bound to the pages
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnQueryDragIcon(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnTimer(WPARAM, LPARAM);
  LRESULT OnSelchangeTab(WPARAM, LPARAM);
  LRESULT OnActivate(WPARAM, LPARAM);
  LRESULT OnSysCommand(WPARAM, LPARAM);
  LRESULT OnLanguageCommand(WPARAM, LPARAM);
  // The language menu's choice (an ELanguageChoice): saved with the
  // settings and shown at once.
  void SetLanguageChoice(int nChoice);
  void ApplyLanguage();
  LRESULT OnEndSession(WPARAM, LPARAM);
  LRESULT OnContextMenu(WPARAM, LPARAM);
  // The system menu opens: its test-window items follow the monitors and
  // the windows (also when it drops down, and after each of their commands).
  LRESULT OnInitMenu(WPARAM, LPARAM);
  LRESULT OnInitMenuPopup(WPARAM, LPARAM);
  void RefreshSystemMenu();
  // The start's last steps, once the panel is shown: the panel over the
  // test windows, the remote control's notice at the start over the panel.
  LRESULT OnShown(WPARAM, LPARAM);
  std::wstring m_strStartNotice;
  // Every test window's rectangle: where no box of the panel may go.
  [[nodiscard]] std::vector<gb::RECT> TestWindowRects();
  std::unique_ptr<CBoxPlacement> m_pBoxPlacement;
  // The test windows after the first back below the panel.
  void KeepAboveTestWindows();
  // The panel (and the remote control's dialog) over every test window.
  void RaiseOverTestWindows();
  // A test-window command chosen in a submenu of the system menu.
  LRESULT OnWindowCommand(WPARAM, LPARAM);
  // The active page's picture in one test window.
  void RenderInto(CLedWnd& wnd);
  // Every test window's picture, the first last.
  void RenderActive();
  static const CMsgEntry<CDlgMain> s_messageMap[];

  // The shutdown steps (timer, test window, save, banner panes), once:
  // when the window is destroyed, or earlier when the session ends.
  void ShutDown();
  bool m_bShutDown = false;

  // Keys that the dialog manager would otherwise take: Tab and Shift+Tab
  // through the tab control and the active page (dialog_nav.h), and the
  // keyboard's context menu (the Menu key, Shift+F10). Seen through a
  // message filter on the dialog's own loop; true when the key was used.
  bool PreTranslateKey(const MSG& msg);
  static LRESULT CALLBACK MsgFilterProc(int nCode, WPARAM wParam, LPARAM lParam);
  HHOOK m_hMsgFilter = nullptr;

  void PlaceBelowTestWindow();
  // A test window off every screen stays as saved; the panel grows by a
  // row that says so.
  void ShowOffScreenNotice();

  // The panel's own keys (core/app/panel_keys.h), taken from the dialog's
  // modal loop by the same message filter, before the navigation keys.
  bool OnPanelKey(const MSG& msg);
  // Enter, as gb::DecideEnter says.
  void OnEnter(const MSG& msg);
  // A key for a control of a page that is not shown: dropped, the tab row
  // takes the focus; true when it was such a key.
  bool TakeKeyOfHiddenControl(const MSG& msg);
  // Selects the tab and moves the focus as gb::FocusAfterTabSwitch says.
  void SelectTab(int nIndex, gb::ETabSwitch how);
  void ShowSelectedPage();
  [[nodiscard]] gb::EFocusPlace FocusPlace() const;
  void FocusAfterSwitch(gb::ETabSwitch how, gb::EFocusPlace where);

  // The remote control: the state document and the commands, each run here
  // on the GUI thread as the panel's own control would.
  [[nodiscard]] std::string RemoteState() const;
  std::optional<gb::CRemoteError> RunRemoteCommand(const gb::CRemoteCommand& command);
  // Loads the saved wall profile (gb::LoadProfile) and shows it at once: the
  // test windows where it puts them, every page made again from it, the
  // picture drawn again. A profile that cannot be read changes nothing.
  gb::EProfileResult LoadProfile(const std::string& strName);
  // Runs a command of the 配置方案 submenu; false for another command.
  bool OnProfileCommand(unsigned nId);
  [[nodiscard]] CProfileHooks ProfileHooks();
  void RebuildPages();
  // Selects the tab of that page unless it is in front already (a remote
  // command whose effect is for the wall to show).
  void BringForward(const CDlgTestPage& page);

  // The banner panes: created, connected and sent to their built-in pages
  // at the end of OnInitDialog; disconnected at the end of WM_DESTROY.
  void InitBanners();
  void CloseBanners();
  static void NavigateBanner(CWebBrowser& pane, const std::string& address);
  static void StyleBannerDocument(CWebBrowser& pane);
  void OnDocumentCompleteTop();
  void OnDocumentCompleteBottom();
  void OnNavigateErrorTop();
  void OnNavigateErrorBottom();
  // One event of one pane through the core's state machine.
  void StepBanner(gb::BannerPane pane, gb::BannerEvent event);

  HICON m_hIcon = nullptr;
  gb::CLedSettings m_settings;
  HWND m_tab = nullptr;
  CDlgTestPage* m_pActivePage = nullptr;
  CLedWnd m_wndLed;
  CTestWindowSet m_windows{m_wndLed, m_settings}; // the first and the others
  CDlgModule m_dlgModule;
  CDlgGrayScale m_dlgGrayScale;
  CDlgGrid m_dlgGrid;
  CDlgColor m_dlgColor;
  CDlgMap m_dlgMap;
  CDlgMore m_dlgMore;
  CDlgTestPage* m_pPages[kPageCount] = {};
  // When the owned windows' z-order was last checked (GetTickCount).
  static constexpr DWORD kZOrderCheckMs = 250;
  DWORD m_dwZOrderChecked = 0;

  CWebBrowser m_wndBannerBottom;
  CWebBrowser m_wndBannerTop;
  CBannerSink m_sinkBottom;
  CBannerSink m_sinkTop;
  int m_nBannerStateTop = gb::kBannerStateBuiltIn;
  int m_nBannerStateBottom = gb::kBannerStateBuiltIn;
  std::string m_bannerServer; // the advert server's base address
  // Last, so that the server stops before anything it reaches goes.
  CTickLog m_tickLog;
  CRemoteControl m_remote;
  CDlgRemote m_dlgRemote;
};

} // namespace gbw
