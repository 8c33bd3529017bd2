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
#include "win32/pages/dlg_more.h"
#include "win32/testwnd/led_wnd.h"

namespace gbw {

class CDlgMain : public CDialog {
public:
  static constexpr int kPageCount = 5;

  explicit CDlgMain(CWnd* pParent = nullptr);
  // The 更多图案 page (SelectPattern chooses what it shows).
  [[nodiscard]] CDlgMore& MorePage() noexcept { return m_dlgMore; }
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
  static const CMsgEntry<CDlgMain> s_messageMap[];

  void PlaceBelowTestWindow();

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
  CDlgMore m_dlgMore;
  CDlgTestPage* m_pPages[kPageCount] = {};

  CWebBrowser m_wndBannerBottom;
  CWebBrowser m_wndBannerTop;
  CBannerSink m_sinkBottom;
  CBannerSink m_sinkTop;
  int m_nBannerStateTop = gb::kBannerStateBuiltIn;
  int m_nBannerStateBottom = gb::kBannerStateBuiltIn;
  std::string m_bannerServer; // the advert server's base address
};

} // namespace gbw
