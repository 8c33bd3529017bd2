#pragma once

// The control panel (dialog 102): owns the settings record, the test
// window, the four pages and the banner panes for the whole run, and drives
// pages and test window from its 20 ms timer.

#include <string>

#include "core/banner/banner_address.h"
#include "core/banner/banner_state.h"
#include "core/settings/led_settings.h"
#include "win32/banner/banner_sink.h"
#include "win32/banner/web_browser.h"
#include "win32/base/dialog.h"
#include "win32/pages/dlg_color.h"
#include "win32/pages/dlg_gray_scale.h"
#include "win32/pages/dlg_grid.h"
#include "win32/pages/dlg_module.h"
#include "win32/remote/dlg_remote.h"
#include "win32/remote/remote_control.h"
#include "win32/testwnd/led_wnd.h"

namespace gbw {

class CDlgMain : public CDialog {
public:
  explicit CDlgMain(CWnd* pParent = nullptr);
  ~CDlgMain() override;

protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

private:
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnQueryDragIcon(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnTimer(WPARAM, LPARAM);
  LRESULT OnSelchangeTab(WPARAM, LPARAM);
  LRESULT OnActivate(WPARAM, LPARAM);
  LRESULT OnSysCommand(WPARAM, LPARAM);
  LRESULT OnRemoteWake(WPARAM, LPARAM);
  static const CMsgEntry<CDlgMain> s_messageMap[];

  void PlaceBelowTestWindow();

  // The panel's own keys (core/app/panel_keys.h), taken from the dialog's
  // modal loop by a message filter before the dialog manager sees them.
  static LRESULT CALLBACK PanelKeyFilter(int nCode, WPARAM wParam, LPARAM lParam);
  bool OnPanelKey(const MSG& msg);
  void SelectTab(int nIndex);

  // The remote control: the state document and the commands, each run here
  // on the GUI thread as the panel's own control would.
  [[nodiscard]] std::string RemoteState() const;
  void RunRemoteCommand(const gb::CRemoteCommand& command);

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
  CDlgModule m_dlgModule;
  CDlgGrayScale m_dlgGrayScale;
  CDlgGrid m_dlgGrid;
  CDlgColor m_dlgColor;
  CDlgTestPage* m_pPages[4] = {};

  CWebBrowser m_wndBannerBottom;
  CWebBrowser m_wndBannerTop;
  CBannerSink m_sinkBottom;
  CBannerSink m_sinkTop;
  int m_nBannerStateTop = gb::kBannerStateBuiltIn;
  int m_nBannerStateBottom = gb::kBannerStateBuiltIn;
  std::string m_bannerServer; // the advert server's base address
  HHOOK m_hKeyFilter = nullptr;
  // Last, so that the server stops before anything it reaches goes.
  CRemoteControl m_remote;
  CDlgRemote m_dlgRemote;
};

} // namespace gbw
