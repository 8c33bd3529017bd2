#pragma once

#include "core/pages/page_steppers.h"
#include "qt/pages/dlg_test_page.h"

class CColorSwatch;

// The line page: a field of parallel 1-pixel lines (left or right
// diagonals, vertical or horizontal) that moves one pixel per step.
class CDlgGrid : public CDlgTestPage {
  Q_OBJECT
public:
  explicit CDlgGrid(QWidget* pParent = nullptr);

  void Render() override;
  void Tick() override;

  void OnChangeRollSpan();
  void OnChangeLineSpace();
  void OnBgColor();
  void OnLineColor();

  [[nodiscard]] int Step() const noexcept { return m_stepper.m_nStep; }

  // The key and the remote control: pause or resume the movement, choose
  // the line type (an index of gb::LineTypeNames(), the radio buttons' order).
  [[nodiscard]] gb::EPageKind KeyKind() const noexcept override { return gb::EPageKind::kLines; }
  [[nodiscard]] bool IsPaused() const noexcept { return m_stepper.m_bPaused; }
  void SetPaused(bool bPaused) noexcept { m_stepper.m_bPaused = bPaused; }
  [[nodiscard]] int LineType();
  void SetLineType(int nType);

protected:
  void BuildControls(const gb::DialogBaseUnits& base) override;
  void OnInitDialog() override;

private:
  gb::CGridStepper m_stepper; // m_dwLastStep and m_nStep
  CColorSwatch* m_pBgSwatch = nullptr;
  CColorSwatch* m_pLineSwatch = nullptr;
};
