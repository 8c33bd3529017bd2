#include "qt/pages/dlg_color.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "core/pages/color_pattern.h"
#include "core/settings/led_settings.h"
#include "qt/pages/page_helpers.h"
#include "qt/testwnd/led_wnd.h"

namespace {
constexpr int kWidthEdit = 1028;
constexpr int kWidthSpin = 1029;
constexpr int kHorizontal = 1030;
constexpr int kVertical = 1031;
} // namespace

CDlgColor::CDlgColor(QWidget* pParent) : CDlgTestPage(133, pParent) {}

void CDlgColor::BuildControls(const gb::DialogBaseUnits& base) {
  CDialogCanvas c(this, base.nCx, base.nCy);
  c.Static("色条宽度：", {7, 10, 41, 8});
  QLineEdit* pWidth = c.Edit(kWidthEdit, EditStyle::kDigitsOnly, {49, 7, 36, 14});
  c.UpDown(kWidthSpin, pWidth, {87, 7, 10, 14});
  c.Static("色条方向：", {7, 30, 41, 8});
  QAbstractButton* pHori = c.Radio(kHorizontal, "水平", {49, 29, 32, 10});
  QAbstractButton* pVert = c.Radio(kVertical, "垂直", {89, 29, 32, 10});

  connect(pWidth, &QLineEdit::textChanged, this, &CDlgColor::OnChangeColorWidth);
  connect(pHori, &QAbstractButton::clicked, this, &CDlgColor::OnDirectionClicked);
  connect(pVert, &QAbstractButton::clicked, this, &CDlgColor::OnDirectionClicked);
}

void CDlgColor::OnInitDialog() {
  ShowValueInUseWhenLeft(this, kWidthEdit, [] { return gb::GetSettings()->m_nColorWidth; });
  const gb::CLedSettings* s = gb::GetSettings();
  SetDlgItemInt(this, kWidthEdit, s->m_nColorWidth);
  SetSpinRange(this, kWidthSpin, 4, 400, 0);
  SetChecked(this, kHorizontal, s->m_bColorHori);
  SetChecked(this, kVertical, s->m_bColorHori ? 0 : 1);
  m_bInited = 1;
}

void CDlgColor::OnChangeColorWidth() {
  if (!m_bInited) {
    return;
  }
  gb::GetSettings()->m_nColorWidth = GetDlgItemIntInRange(this, kWidthEdit, 2, 512, 16);
  m_bDirty = 1;
}

void CDlgColor::OnDirectionClicked() {
  gb::GetSettings()->m_bColorHori = IsChecked(this, kHorizontal);
  m_bDirty = 1;
}

void CDlgColor::Render() {
  const gb::CLedSettings* s = gb::GetSettings();
  gb::RenderColorPattern(m_pLedWnd->GetBackBuffer(), s->m_nColorWidth, s->m_bColorHori);
  m_pLedWnd->Present();
}
