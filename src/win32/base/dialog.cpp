#include "win32/base/dialog.h"

#include "win32/base/ui_language.h"

namespace gbw {

CDialog::CDialog(UINT nIdTemplate, CWnd* pParent) noexcept
    : m_nIdTemplate(nIdTemplate), m_pParent(pParent) {}

INT_PTR CDialog::DoModal() {
  m_bModal = true;
  INT_PTR nResult = -1;
  {
    CCreateScope scope(this);
    nResult = ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_nIdTemplate),
                                m_pParent != nullptr ? m_pParent->GetSafeHwnd() : nullptr,
                                &CDialog::DlgProc, 0);
  }
  m_bModal = false;
  return nResult;
}

BOOL CDialog::Create(UINT nIdTemplate, HWND hWndParent) {
  m_nIdTemplate = nIdTemplate;
  m_bModal = false;
  HWND hWnd = nullptr;
  {
    CCreateScope scope(this);
    hWnd = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nIdTemplate),
                                hWndParent, &CDialog::DlgProc, 0);
  }
  return hWnd != nullptr && hWnd == m_hWnd;
}

void CDialog::EndDialog(int nResult) {
  if (m_hWnd != nullptr) {
    ::EndDialog(m_hWnd, nResult);
  }
}

BOOL CDialog::OnInitDialog() {
  return TRUE;
}

void CDialog::OnOK() {
  if (m_bModal) {
    EndDialog(IDOK);
  }
}

void CDialog::OnCancel() {
  if (m_bModal) {
    EndDialog(IDCANCEL);
  }
}

bool CDialog::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
  if (msg == WM_INITDIALOG) {
    // The template's texts in the language shown, before the dialog's own
    // initialisation sets texts of its own; then the places that fit them.
    TranslateWindowTexts(m_hWnd);
    lResult = OnInitDialog();
    FitDialogTexts(m_hWnd);
    return true;
  }
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == IDOK) {
      OnOK();
      lResult = 0;
      return true;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      OnCancel();
      lResult = 0;
      return true;
    }
  }
  return CWnd::OnMessage(msg, wParam, lParam, lResult);
}

INT_PTR CALLBACK CDialog::DlgProc(HWND /*hWnd*/, UINT /*msg*/, WPARAM /*wParam*/,
                                  LPARAM /*lParam*/) {
  return FALSE;
}

} // namespace gbw
