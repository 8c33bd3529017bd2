#pragma once

#include "qt/pages/dlg_test_page.h"

class CColorSwatch;

// The cabinet/module page: module and cabinet sizes through read-only edits
// stepped by their up-down controls, and the background and line colours.
// Draws the background, a dotted line on every module boundary and a solid
// line on every cabinet boundary.
class CDlgModule : public CDlgTestPage {
  Q_OBJECT
public:
  explicit CDlgModule(QWidget* pParent = nullptr);

  void Render() override;
  void Tick() override {}

  void OnChangeModuleWidth();
  void OnChangeModuleHeight();
  void OnChangeBoxWidth();
  void OnChangeBoxHeight();
  void OnBgColor();
  void OnLineColor();

protected:
  void BuildControls(const gb::DialogBaseUnits& base) override;
  void OnInitDialog() override;

private:
  CColorSwatch* m_pBgSwatch = nullptr;
  CColorSwatch* m_pLineSwatch = nullptr;
};
