#include "win32/app/dlg_test_page.h"

namespace gbw {

CDlgTestPage::CDlgTestPage(UINT nIdTemplate, CWnd* pParent) noexcept
    : CDialog(nIdTemplate, pParent) {}

BOOL CDlgTestPage::TakeDirty() noexcept {
  const BOOL b = m_bDirty;
  m_bDirty = 0;
  return b;
}

} // namespace gbw
