#pragma once

// The control panel (dialog 102): owns the settings record, the test
// window, the four pages and the banner panes for the whole run, and drives
// pages and test window from its 20 ms timer.

#include "core/settings/led_settings.h"
#include "win32/base/dialog.h"
#include "win32/pages/dlg_color.h"
#include "win32/pages/dlg_gray_scale.h"
#include "win32/pages/dlg_grid.h"
#include "win32/pages/dlg_module.h"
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
  static const CMsgEntry<CDlgMain> s_messageMap[];

  void PlaceBelowTestWindow();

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
};

} // namespace gbw
