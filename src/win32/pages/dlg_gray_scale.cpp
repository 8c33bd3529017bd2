#include "win32/pages/dlg_gray_scale.h"

#include "core/pages/gray_pattern.h"
#include "core/settings/led_settings.h"
#include "win32/pages/page_helpers.h"
#include "win32/res/resource.h"
#include "win32/testwnd/led_wnd.h"

namespace gbw {

const CMsgEntry<CDlgGrayScale> CDlgGrayScale::s_messageMap[] = {
    CommandEntry(EN_CHANGE, IDC_GRAY_LEVEL, IDC_GRAY_LEVEL, &CDlgGrayScale::OnChangeGrayLevel),
    CommandEntry(BN_CLICKED, IDC_GRAY_RED, IDC_GRAY_BLUE, &CDlgGrayScale::OnChannelClicked),
    CommandEntry(EN_CHANGE, IDC_GRAY_INTERVAL, IDC_GRAY_INTERVAL,
                 &CDlgGrayScale::OnChangeGrayInterval),
    CommandEntry(BN_CLICKED, IDC_GRAY_AUTO, IDC_GRAY_AUTO, &CDlgGrayScale::OnAutoClicked),
};

CDlgGrayScale::CDlgGrayScale(CWnd* pParent) noexcept : CDlgTestPage(IDD_DLG_GRAYSCALE, pParent) {}

bool CDlgGrayScale::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
  return DispatchMap(this, s_messageMap, msg, wParam, lParam, lResult) ||
         CDlgTestPage::OnMessage(msg, wParam, lParam, lResult);
}

BOOL CDlgGrayScale::OnInitDialog() {
  CDlgTestPage::OnInitDialog();
  m_btnAuto = GetDlgItem(IDC_GRAY_AUTO);
  SetSpinRange(m_hWnd, IDC_SPIN_GRAY_LEVEL, 0, 255, 0);
  SetSpinRange(m_hWnd, IDC_SPIN_GRAY_INTERVAL, 50, 10000, 0);
  const gb::CLedSettings* p = gb::GetSettings();
  // The change reports of these fills are ignored: m_bInited is still 0.
  ::SetDlgItemInt(m_hWnd, IDC_GRAY_LEVEL, static_cast<UINT>(p->m_nGrayLevel), TRUE);
  ::SetDlgItemInt(m_hWnd, IDC_GRAY_INTERVAL, static_cast<UINT>(p->m_nGrayInterval), TRUE);
  ::SendMessageW(m_btnAuto, BM_SETCHECK, static_cast<WPARAM>(p->m_bGrayAuto), 0);
  SetChecked(m_hWnd, IDC_GRAY_RED, p->m_bGrayRed);
  SetChecked(m_hWnd, IDC_GRAY_GREEN, p->m_bGrayGreen);
  SetChecked(m_hWnd, IDC_GRAY_BLUE, p->m_bGrayBlue);
  ShowValueInUseWhenLeft(m_hWnd, IDD_DLG_GRAYSCALE, IDC_GRAY_LEVEL,
                         [] { return gb::GetSettings()->m_nGrayLevel; });
  ShowValueInUseWhenLeft(m_hWnd, IDD_DLG_GRAYSCALE, IDC_GRAY_INTERVAL,
                         [] { return gb::GetSettings()->m_nGrayInterval; });
  m_bInited = 1;
  return TRUE;
}

LRESULT CDlgGrayScale::OnChangeGrayLevel(WPARAM, LPARAM) {
  if (m_bInited == 0) {
    return 0;
  }
  gb::GetSettings()->m_nGrayLevel = GetDlgItemIntSigned(m_hWnd, IDC_GRAY_LEVEL);
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgGrayScale::OnChannelClicked(WPARAM, LPARAM) {
  if (m_bInited == 0) {
    return 0;
  }
  gb::CLedSettings* p = gb::GetSettings();
  p->m_bGrayRed = IsChecked(m_hWnd, IDC_GRAY_RED);
  p->m_bGrayGreen = IsChecked(m_hWnd, IDC_GRAY_GREEN);
  p->m_bGrayBlue = IsChecked(m_hWnd, IDC_GRAY_BLUE);
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgGrayScale::OnChangeGrayInterval(WPARAM, LPARAM) {
  if (m_bInited == 0) {
    return 0;
  }
  gb::GetSettings()->m_nGrayInterval = GetDlgItemIntSigned(m_hWnd, IDC_GRAY_INTERVAL);
  return 0;
}

LRESULT CDlgGrayScale::OnAutoClicked(WPARAM, LPARAM) {
  if (m_bInited == 0) {
    return 0;
  }
  gb::GetSettings()->m_bGrayAuto =
      static_cast<gb::BOOL>(::SendMessageW(m_btnAuto, BM_GETCHECK, 0, 0));
  return 0;
}

void CDlgGrayScale::StepLevel(int nDelta) {
  SetLevel(gb::StepGrayLevel(gb::GetSettings()->m_nGrayLevel, nDelta));
}

void CDlgGrayScale::SetLevel(int nLevel) {
  ::SetDlgItemInt(m_hWnd, IDC_GRAY_LEVEL, static_cast<UINT>(nLevel), TRUE);
}

void CDlgGrayScale::SetChannels(int nRed, int nGreen, int nBlue) {
  const struct {
    int nId;
    int nValue;
  } kBoxes[] = {{IDC_GRAY_RED, nRed}, {IDC_GRAY_GREEN, nGreen}, {IDC_GRAY_BLUE, nBlue}};
  for (const auto& box : kBoxes) {
    if (box.nValue >= 0) {
      SetChecked(m_hWnd, box.nId, box.nValue != 0 ? 1 : 0);
    }
  }
  OnChannelClicked(0, 0);
}

void CDlgGrayScale::SetAuto(bool bAuto) {
  ::SendMessageW(m_btnAuto, BM_SETCHECK, bAuto ? BST_CHECKED : BST_UNCHECKED, 0);
  OnAutoClicked(0, 0);
}

void CDlgGrayScale::Tick() {
  gb::CLedSettings* p = gb::GetSettings();
  if (p->m_bGrayAuto == 0) {
    return;
  }
  // The interval box is read on every tick, so a number being typed takes
  // effect at once.
  const auto dwInterval = static_cast<gb::DWORD>(GetDlgItemIntSigned(m_hWnd, IDC_GRAY_INTERVAL));
  if (m_stepper.Tick(::GetTickCount(), dwInterval, p->m_nGrayLevel)) {
    // The fill reports its change, whose handler reads the level back and
    // raises m_bDirty: the new level is rendered in this same tick.
    ::SetDlgItemInt(m_hWnd, IDC_GRAY_LEVEL, static_cast<UINT>(p->m_nGrayLevel), TRUE);
  }
}

void CDlgGrayScale::Render() {
  const gb::RECT& rc = m_pLedWnd->GetScreenRect();
  const gb::CLedSettings* p = gb::GetSettings();
  gb::RenderGrayPattern(m_pLedWnd->GetBackBuffer(),
                        gb::GrayPatternParams(*p, rc.Width(), rc.Height(), p->m_nGrayLevel));
  m_pLedWnd->Present();
}

} // namespace gbw
