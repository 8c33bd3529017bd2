#include "win32/pages/dlg_color.h"

#include "core/pages/color_pattern.h"
#include "core/settings/led_settings.h"
#include "win32/pages/page_helpers.h"
#include "win32/res/resource.h"
#include "win32/testwnd/led_wnd.h"

namespace gbw {

const CMsgEntry<CDlgColor> CDlgColor::s_messageMap[] = {
    CommandEntry(EN_CHANGE, IDC_COLOR_WIDTH, IDC_COLOR_WIDTH, &CDlgColor::OnChangeColorWidth),
    CommandEntry(BN_CLICKED, IDC_COLOR_HORI, IDC_COLOR_VERT, &CDlgColor::OnDirectionClicked),
};

CDlgColor::CDlgColor(CWnd* pParent) noexcept : CDlgTestPage(IDD_DLG_COLOR, pParent) {}

bool CDlgColor::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
  return DispatchMap(this, s_messageMap, msg, wParam, lParam, lResult) ||
         CDlgTestPage::OnMessage(msg, wParam, lParam, lResult);
}

BOOL CDlgColor::OnInitDialog() {
  CDlgTestPage::OnInitDialog();
  const gb::CLedSettings* p = gb::GetSettings();
  ::SetDlgItemInt(m_hWnd, IDC_COLOR_WIDTH, static_cast<UINT>(p->m_nColorWidth), TRUE);
  SetSpinRange(m_hWnd, IDC_SPIN_COLOR_WIDTH, 4, 400, 0);
  SetChecked(m_hWnd, IDC_COLOR_HORI, p->m_bColorHori);
  SetChecked(m_hWnd, IDC_COLOR_VERT, p->m_bColorHori == 0 ? 1 : 0);
  ShowValueInUseWhenLeft(m_hWnd, IDD_DLG_COLOR, IDC_COLOR_WIDTH,
                         [] { return gb::GetSettings()->m_nColorWidth; });
  m_bInited = 1;
  return TRUE;
}

LRESULT CDlgColor::OnChangeColorWidth(WPARAM, LPARAM) {
  if (m_bInited != 0) {
    gb::GetSettings()->m_nColorWidth = GetDlgItemIntInRange(m_hWnd, IDC_COLOR_WIDTH, 2, 512, 16);
    m_bDirty = 1;
  }
  return 0;
}

LRESULT CDlgColor::OnDirectionClicked(WPARAM, LPARAM) {
  // Also before m_bInited: a click is the user's, never the page's own fill.
  gb::GetSettings()->m_bColorHori = IsChecked(m_hWnd, IDC_COLOR_HORI);
  m_bDirty = 1;
  return 0;
}

void CDlgColor::Render() {
  const gb::CLedSettings* p = gb::GetSettings();
  gb::RenderColorPattern(m_pLedWnd->GetBackBuffer(), p->m_nColorWidth, p->m_bColorHori);
  m_pLedWnd->Present();
}

} // namespace gbw
