#pragma once

#include "core/pages/page_steppers.h"
#include "qt/pages/dlg_test_page.h"

class QAbstractButton;

// The gray-scale page: one level put into any of the red, green and blue
// channels over the whole window, labelled with the three values, and
// optionally stepping through the 256 levels on its own.
class CDlgGrayScale : public CDlgTestPage {
  Q_OBJECT
public:
  explicit CDlgGrayScale(QWidget* pParent = nullptr);

  void Render() override;
  void Tick() override;

  void OnChangeGrayLevel();
  void OnChannelClicked();
  void OnChangeGrayInterval();
  void OnAutoClicked();

  // Keys and the remote control take the road of the controls: each writes
  // its control, whose handler stores the value and raises m_bDirty.
  [[nodiscard]] gb::EPageKind KeyKind() const noexcept override { return gb::EPageKind::kGray; }
  void SetLevel(int nLevel);
  void StepLevel(int nDelta);
  // A channel left at -1 keeps its state.
  void SetChannels(int nRed, int nGreen, int nBlue);
  void SetAuto(bool bAuto);

protected:
  void BuildControls(const gb::DialogBaseUnits& base) override;
  void OnInitDialog() override;

private:
  gb::CGrayStepper m_stepper; // m_dwLastStep: the last automatic step
  QAbstractButton* m_btnAuto = nullptr;
};
