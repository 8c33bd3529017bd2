#pragma once

// The module page (tab 0, dialog 129): the module and cabinet sizes and the
// two colours of the module grid.

#include "win32/app/dlg_test_page.h"

namespace gbw {

class CDlgModule : public CDlgTestPage {
public:
  explicit CDlgModule(CWnd* pParent = nullptr) noexcept;

  void Render() override;
  void Tick() override {}

protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

private:
  LRESULT OnChangeModuleWidth(WPARAM, LPARAM);
  LRESULT OnChangeModuleHeight(WPARAM, LPARAM);
  LRESULT OnChangeBoxWidth(WPARAM, LPARAM);
  LRESULT OnChangeBoxHeight(WPARAM, LPARAM);
  LRESULT OnBgColor(WPARAM, LPARAM);
  LRESULT OnLineColor(WPARAM, LPARAM);
  LRESULT OnCtlColor(WPARAM, LPARAM);
  static const CMsgEntry<CDlgModule> s_messageMap[];
};

} // namespace gbw
