#include "win32/app/dlg_test_page.h"

#include "win32/base/ui_language.h"

namespace gbw {

CDlgTestPage::CDlgTestPage(UINT nIdTemplate, CWnd* pParent) noexcept
    : CDialog(nIdTemplate, pParent) {}

BOOL CDlgTestPage::TakeDirty() noexcept {
  const BOOL b = m_bDirty;
  m_bDirty = 0;
  return b;
}

int CDlgTestPage::Retranslate() {
  TranslateWindowTexts(m_hWnd);
  return FitDialogTexts(m_hWnd);
}

} // namespace gbw
