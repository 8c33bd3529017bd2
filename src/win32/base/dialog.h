#pragma once

// A dialog from a template in the program's resources, run modally
// (DoModal: the system's modal loop, the owner disabled meanwhile) or
// modelessly (Create). WM_INITDIALOG reaches OnInitDialog; the OK and
// Cancel commands reach OnOK and OnCancel, which end a modal dialog.

#include "win32/base/wnd.h"

namespace gbw {

class CDialog : public CWnd {
public:
  explicit CDialog(UINT nIdTemplate, CWnd* pParent = nullptr) noexcept;

  INT_PTR DoModal();
  BOOL Create(UINT nIdTemplate, HWND hWndParent);
  void EndDialog(int nResult);

  [[nodiscard]] HWND GetDlgItem(int nId) const noexcept { return ::GetDlgItem(m_hWnd, nId); }

protected:
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

private:
  // Every message is served by the subclassed window procedure; the
  // dialog manager's callback only has to exist.
  static INT_PTR CALLBACK DlgProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

  UINT m_nIdTemplate = 0;
  CWnd* m_pParent = nullptr;
  bool m_bModal = false;
};

} // namespace gbw
