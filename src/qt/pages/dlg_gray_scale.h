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

protected:
  void BuildControls(const gb::DialogBaseUnits& base) override;
  void OnInitDialog() override;

private:
  gb::CGrayStepper m_stepper; // m_dwLastStep: the last automatic step
  QAbstractButton* m_btnAuto = nullptr;
};
