#pragma once

// The colour page (tab 3, dialog 133): repeating red, green and blue ramps
// of a chosen bar width, horizontal or vertical.

#include "win32/app/dlg_test_page.h"

namespace gbw {

class CDlgColor : public CDlgTestPage {
public:
  explicit CDlgColor(CWnd* pParent = nullptr) noexcept;

  void Render() override;
  void Tick() override {}

protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

private:
  LRESULT OnChangeColorWidth(WPARAM, LPARAM);
  LRESULT OnDirectionClicked(WPARAM, LPARAM);
  static const CMsgEntry<CDlgColor> s_messageMap[];
};

} // namespace gbw
