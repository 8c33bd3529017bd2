#pragma once

// The grid page (tab 2, dialog 132): a moving field of diagonal, vertical
// or horizontal lines. The line type lives only in the radio buttons.

#include "core/pages/page_steppers.h"
#include "win32/app/dlg_test_page.h"

namespace gbw {

class CDlgGrid : public CDlgTestPage {
public:
  explicit CDlgGrid(CWnd* pParent = nullptr) noexcept;

  void Render() override;
  void Tick() override;

  // Space: the movement paused or resumed.
  [[nodiscard]] gb::EPageKind KeyKind() const noexcept override { return gb::EPageKind::kLines; }
  void TogglePause() noexcept { m_stepper.m_bPaused = !m_stepper.m_bPaused; }
  [[nodiscard]] bool IsPaused() const noexcept { return m_stepper.m_bPaused; }
  void SetPaused(bool bPaused) noexcept { m_stepper.m_bPaused = bPaused; }
  // The line type as an index of gb::LineTypeNames() (-1: no button
  // checked); setting it checks that button as a click does.
  [[nodiscard]] int LineType() const noexcept;
  void SetLineType(int nType);

protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

private:
  LRESULT OnChangeRollSpan(WPARAM, LPARAM);
  LRESULT OnChangeLineSpace(WPARAM, LPARAM);
  LRESULT OnBgColor(WPARAM, LPARAM);
  LRESULT OnLineColor(WPARAM, LPARAM);
  LRESULT OnCtlColor(WPARAM, LPARAM);
  LRESULT OnTypeClicked(WPARAM, LPARAM);
  static const CMsgEntry<CDlgGrid> s_messageMap[];

  gb::CGridStepper m_stepper; // holds m_dwLastStep and m_nStep
};

} // namespace gbw
