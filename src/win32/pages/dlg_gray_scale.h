#pragma once

// The gray-scale page (tab 1, dialog 131): one level in any of the three
// channels, optionally stepping through the 256 levels on its own.

#include "core/pages/page_steppers.h"
#include "win32/app/dlg_test_page.h"

namespace gbw {

class CDlgGrayScale : public CDlgTestPage {
public:
  explicit CDlgGrayScale(CWnd* pParent = nullptr) noexcept;

  void Render() override;
  void Tick() override;

  // The + and - keys: the level's edit gets the stepped value, and its
  // change handler stores it and raises m_bDirty, as a typed value does.
  [[nodiscard]] gb::EPageKind KeyKind() const noexcept override { return gb::EPageKind::kGray; }
  void StepLevel(int nDelta);
  // The remote control's commands take the same road: each sets its
  // control and runs that control's handler. A channel given as -1 stays.
  void SetLevel(int nLevel);
  void SetChannels(int nRed, int nGreen, int nBlue);
  void SetAuto(bool bAuto);

protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

private:
  LRESULT OnChangeGrayLevel(WPARAM, LPARAM);
  LRESULT OnChannelClicked(WPARAM, LPARAM);
  LRESULT OnChangeGrayInterval(WPARAM, LPARAM);
  LRESULT OnAutoClicked(WPARAM, LPARAM);
  static const CMsgEntry<CDlgGrayScale> s_messageMap[];

  gb::CGrayStepper m_stepper; // holds m_dwLastStep
  HWND m_btnAuto = nullptr;   // the "自动变化" check box
};

} // namespace gbw
