#include "qt/pages/dlg_test_page.h"

#include "qt/app/dialog_layout.h"
#include "qt/app/ui_language.h"
#include "qt/pages/page_helpers.h"
#include "qt/testwnd/led_wnd.h"

CDlgTestPage::CDlgTestPage(int nTemplateId, QWidget* pParent) : QWidget(pParent) {
  setObjectName(QString::number(nTemplateId));
  hide();
}

void CDlgTestPage::Create(QWidget* pParent) {
  setParent(pParent);
  const QFont font = DialogFont(8);
  setFont(font);
  BuildControls(MeasureBaseUnits(font));
  OnInitDialog();
  FitPageTexts(this);
  OrderTabsByLayout(this);
}

int CDlgTestPage::Retranslate() {
  RetranslateWidgets(this);
  return FitPageTexts(this);
}

gb::BOOL CDlgTestPage::TakeDirty() noexcept {
  const gb::BOOL b = m_bDirty;
  m_bDirty = 0;
  return b;
}

gb::DWORD CDlgTestPage::NowMs() const {
  return m_pClock ? m_pClock->NowMs() : 0;
}

int CDlgTestPage::WindowWidth() const {
  return m_pLedWnd->GetScreenRect().Width();
}

int CDlgTestPage::WindowHeight() const {
  return m_pLedWnd->GetScreenRect().Height();
}
