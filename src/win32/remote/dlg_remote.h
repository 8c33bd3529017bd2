#pragma once

// "远程控制" (dialog 170): on/off, the port, loopback only, the address to
// type, the token and "新令牌". Modeless: the panel and the test window
// stay usable while it is open. Every change applies at once; the port when
// its edit is left, an arrow is clicked or the dialog closes.

#include <string>
#include <vector>

#include "core/remote/remote_settings.h"
#include "core/types.h"
#include "win32/base/dialog.h"
#include "win32/remote/remote_control.h"

namespace gbw {

class CDlgRemote : public CDialog {
public:
  CDlgRemote(gb::CRemoteSettings& settings, CRemoteControl& remote) noexcept;

  // Creates the dialog (owned by hOwner, the panel) when it is not open,
  // over the panel and off every rectangle of avoid (the test windows: the
  // token must never show on the wall), then shows and activates it.
  void Open(HWND hOwner, const std::vector<gb::RECT>& avoid);
  // A message under the controls (a failure to start, a token replaced).
  void SetNotice(const std::wstring& strNotice);

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

private:
  LRESULT OnSwitchClicked(WPARAM, LPARAM);
  LRESULT OnPortKillFocus(WPARAM, LPARAM);
  LRESULT OnPortScroll(WPARAM, LPARAM);
  LRESULT OnNewToken(WPARAM, LPARAM);
  static const CMsgEntry<CDlgRemote> s_messageMap[];

  // The controls into the settings, then the server to match them.
  void ApplyControls();
  // The controls from the settings and the server's state.
  void Refresh();

  gb::CRemoteSettings& m_settings;
  CRemoteControl& m_remote;
};

} // namespace gbw
