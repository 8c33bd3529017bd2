#pragma once

#include "qt/pages/dlg_test_page.h"

// The colour page: repeating 256-step red, green and blue ramps, in bars of
// a chosen width, horizontal or vertical.
class CDlgColor : public CDlgTestPage {
  Q_OBJECT
public:
  explicit CDlgColor(QWidget* pParent = nullptr);

  void Render() override;
  void Tick() override {}

  void OnChangeColorWidth();
  void OnDirectionClicked();

protected:
  void BuildControls(const gb::DialogBaseUnits& base) override;
  void OnInitDialog() override;
};
