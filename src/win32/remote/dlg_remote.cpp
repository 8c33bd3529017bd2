#include "win32/base/ui_language.h"
#include "win32/remote/dlg_remote.h"

#include <commctrl.h>

#include "win32/app/box_place.h"
#include "win32/pages/page_helpers.h"
#include "win32/res/resource.h"

namespace gbw {

namespace {

// The port's range: the INI key's own.
const gb::CIniIntKey<gb::CRemoteSettings>& PortKey() {
  for (const auto& key : gb::RemoteIniKeys())
    if (key.pnField == &gb::CRemoteSettings::m_nPort)
      return key;
  return gb::RemoteIniKeys().front();
}

} // namespace

const CMsgEntry<CDlgRemote> CDlgRemote::s_messageMap[] = {
    CommandEntry(BN_CLICKED, IDC_REMOTE_ENABLED, IDC_REMOTE_ENABLED, &CDlgRemote::OnSwitchClicked),
    CommandEntry(BN_CLICKED, IDC_REMOTE_LOOPBACK, IDC_REMOTE_LOOPBACK,
                 &CDlgRemote::OnSwitchClicked),
    CommandEntry(EN_KILLFOCUS, IDC_REMOTE_PORT, IDC_REMOTE_PORT, &CDlgRemote::OnPortKillFocus),
    MsgEntry(WM_VSCROLL, &CDlgRemote::OnPortScroll),
    CommandEntry(BN_CLICKED, IDC_REMOTE_NEW_TOKEN, IDC_REMOTE_NEW_TOKEN, &CDlgRemote::OnNewToken),
};

CDlgRemote::CDlgRemote(gb::CRemoteSettings& settings, CRemoteControl& remote) noexcept
    : CDialog(IDD_DLG_REMOTE), m_settings(settings), m_remote(remote) {}

bool CDlgRemote::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
  return DispatchMap(this, s_messageMap, msg, wParam, lParam, lResult) ||
         CDialog::OnMessage(msg, wParam, lParam, lResult);
}

void CDlgRemote::Open(HWND hOwner, const std::vector<gb::RECT>& avoid) {
  if (m_hWnd == nullptr && Create(IDD_DLG_REMOTE, hOwner)) {
    PlaceBoxOverPanel(m_hWnd, hOwner, avoid);
  }
  ::ShowWindow(m_hWnd, SW_SHOW);
  ::SetForegroundWindow(m_hWnd);
  ::SetActiveWindow(m_hWnd);
}

BOOL CDlgRemote::OnInitDialog() {
  CDialog::OnInitDialog();
  const auto& port = PortKey();
  SetSpinRange(m_hWnd, IDC_SPIN_REMOTE_PORT, static_cast<int>(port.nLow),
               static_cast<int>(port.nHigh), 0);
  m_remote.SetOscLabel(m_hWnd, IDC_REMOTE_OSC);
  Refresh();
  ::SetFocus(GetDlgItem(IDC_REMOTE_ENABLED));
  return FALSE; // the focus is set
}

void CDlgRemote::OnOK() {
  // Enter in the port's edit, or 关闭: a typed port counts before closing.
  OnPortKillFocus(0, 0);
  ::DestroyWindow(m_hWnd);
}

void CDlgRemote::OnCancel() {
  ::DestroyWindow(m_hWnd);
}

void CDlgRemote::ApplyControls() {
  m_settings.m_bEnabled = IsChecked(m_hWnd, IDC_REMOTE_ENABLED);
  m_settings.m_bLoopbackOnly = IsChecked(m_hWnd, IDC_REMOTE_LOOPBACK);
  SetNotice(m_remote.Apply());
  Refresh();
}

LRESULT CDlgRemote::OnSwitchClicked(WPARAM, LPARAM) {
  ApplyControls();
  return 0;
}

LRESULT CDlgRemote::OnPortKillFocus(WPARAM, LPARAM) {
  const auto& key = PortKey();
  BOOL bOk = FALSE;
  const UINT nPort = ::GetDlgItemInt(m_hWnd, IDC_REMOTE_PORT, &bOk, FALSE);
  if (bOk && nPort >= key.nLow && nPort <= key.nHigh) {
    const int nValue = static_cast<int>(nPort);
    if (nValue != m_settings.m_nPort) {
      m_settings.m_nPort = nValue;
      ApplyControls();
    }
  } else {
    // Out of the key's range: the edit shows the port in use again.
    ::SetDlgItemInt(m_hWnd, IDC_REMOTE_PORT, static_cast<UINT>(m_settings.m_nPort), FALSE);
  }
  return 0;
}

LRESULT CDlgRemote::OnPortScroll(WPARAM wParam, LPARAM) {
  if (LOWORD(wParam) == SB_THUMBPOSITION) {
    OnPortKillFocus(0, 0);
  }
  return 0;
}

LRESULT CDlgRemote::OnNewToken(WPARAM, LPARAM) {
  SetNotice(m_remote.NewToken());
  Refresh();
  return 0;
}

void CDlgRemote::SetNotice(const std::wstring& strNotice) {
  if (m_hWnd != nullptr) {
    ::SetDlgItemTextW(m_hWnd, IDC_REMOTE_NOTICE, strNotice.c_str());
  }
}

void CDlgRemote::Refresh() {
  if (m_hWnd == nullptr) {
    return;
  }
  SetChecked(m_hWnd, IDC_REMOTE_ENABLED, m_settings.m_bEnabled != 0 ? 1 : 0);
  SetChecked(m_hWnd, IDC_REMOTE_LOOPBACK, m_settings.m_bLoopbackOnly != 0 ? 1 : 0);
  ::SetDlgItemInt(m_hWnd, IDC_REMOTE_PORT, static_cast<UINT>(m_settings.m_nPort), FALSE);
  const std::wstring strAddress = m_remote.Address();
  ::SetDlgItemTextW(m_hWnd, IDC_REMOTE_ADDRESS,
                    strAddress.empty() ? UiWString("（未启用）").c_str() : strAddress.c_str());
  const std::size_t nToken = strAddress.rfind(L"token=");
  ::SetDlgItemTextW(m_hWnd, IDC_REMOTE_TOKEN,
                    nToken == std::wstring::npos ? L"" : strAddress.c_str() + nToken + 6);
  ::EnableWindow(GetDlgItem(IDC_REMOTE_NEW_TOKEN),
                 strAddress.empty() && !m_remote.IsOscRunning() ? FALSE : TRUE);
  ::SetDlgItemTextW(m_hWnd, IDC_REMOTE_OSC, m_remote.OscStatus().c_str());
}

} // namespace gbw
