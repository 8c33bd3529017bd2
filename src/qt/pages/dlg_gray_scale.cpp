#include "qt/pages/dlg_gray_scale.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "core/pages/gray_pattern.h"
#include "core/settings/led_settings.h"
#include "qt/pages/page_helpers.h"
#include "qt/testwnd/led_wnd.h"

namespace {
constexpr int kRed = 1014;
constexpr int kGreen = 1015;
constexpr int kBlue = 1016;
constexpr int kLevelEdit = 1019;
constexpr int kLevelSpin = 1020;
constexpr int kAuto = 1021;
constexpr int kIntervalEdit = 1017;
constexpr int kIntervalSpin = 1018;
} // namespace

CDlgGrayScale::CDlgGrayScale(QWidget* pParent) : CDlgTestPage(131, pParent) {}

void CDlgGrayScale::BuildControls(const gb::DialogBaseUnits& base) {
  CDialogCanvas c(this, base.nCx, base.nCy);
  c.Static("色彩范围：", {7, 7, 41, 8});
  QAbstractButton* pRed = c.CheckBox(kRed, "红", {52, 7, 24, 10});
  QAbstractButton* pGreen = c.CheckBox(kGreen, "绿", {78, 7, 24, 10});
  QAbstractButton* pBlue = c.CheckBox(kBlue, "蓝", {104, 7, 24, 10});
  c.Static("灰度级别：", {7, 26, 41, 8});
  QLineEdit* pLevel = c.Edit(kLevelEdit, EditStyle::kDigitsOnly, {52, 23, 44, 14});
  c.UpDown(kLevelSpin, pLevel, {86, 23, 11, 14});
  m_btnAuto = c.CheckBox(kAuto, "自动变化", {52, 43, 48, 10});
  c.Static("变化间隔：", {7, 62, 41, 8});
  QLineEdit* pInterval = c.Edit(kIntervalEdit, EditStyle::kAnyText, {52, 59, 44, 14});
  c.UpDown(kIntervalSpin, pInterval, {84, 58, 11, 14});

  for (QAbstractButton* pBox : {pRed, pGreen, pBlue}) {
    connect(pBox, &QAbstractButton::clicked, this, &CDlgGrayScale::OnChannelClicked);
  }
  connect(pLevel, &QLineEdit::textChanged, this, &CDlgGrayScale::OnChangeGrayLevel);
  connect(pInterval, &QLineEdit::textChanged, this, &CDlgGrayScale::OnChangeGrayInterval);
  connect(m_btnAuto, &QAbstractButton::clicked, this, &CDlgGrayScale::OnAutoClicked);
}

void CDlgGrayScale::OnInitDialog() {
  ShowValueInUseWhenLeft(this, kLevelEdit, [] { return gb::GetSettings()->m_nGrayLevel; });
  ShowValueInUseWhenLeft(this, kIntervalEdit, [] { return gb::GetSettings()->m_nGrayInterval; });
  const gb::CLedSettings* s = gb::GetSettings();
  SetSpinRange(this, kLevelSpin, 0, 255, 0);
  SetSpinRange(this, kIntervalSpin, 50, 10000, 0);
  SetDlgItemInt(this, kLevelEdit, s->m_nGrayLevel);
  SetDlgItemInt(this, kIntervalEdit, s->m_nGrayInterval);
  m_btnAuto->setChecked(s->m_bGrayAuto != 0);
  SetChecked(this, kRed, s->m_bGrayRed);
  SetChecked(this, kGreen, s->m_bGrayGreen);
  SetChecked(this, kBlue, s->m_bGrayBlue);
  m_bInited = 1;
}

void CDlgGrayScale::OnChangeGrayLevel() {
  if (!m_bInited) {
    return;
  }
  gb::GetSettings()->m_nGrayLevel = GetDlgItemIntSigned(this, kLevelEdit);
  m_bDirty = 1;
}

void CDlgGrayScale::OnChannelClicked() {
  if (!m_bInited) {
    return;
  }
  gb::CLedSettings* s = gb::GetSettings();
  s->m_bGrayRed = IsChecked(this, kRed);
  s->m_bGrayGreen = IsChecked(this, kGreen);
  s->m_bGrayBlue = IsChecked(this, kBlue);
  m_bDirty = 1;
}

void CDlgGrayScale::OnChangeGrayInterval() {
  if (!m_bInited) {
    return;
  }
  gb::GetSettings()->m_nGrayInterval = GetDlgItemIntSigned(this, kIntervalEdit);
}

void CDlgGrayScale::OnAutoClicked() {
  if (!m_bInited) {
    return;
  }
  gb::GetSettings()->m_bGrayAuto = m_btnAuto->isChecked() ? 1 : 0;
}

void CDlgGrayScale::SetLevel(int nLevel) {
  SetDlgItemInt(this, kLevelEdit, nLevel);
}

void CDlgGrayScale::StepLevel(int nDelta) {
  SetLevel(gb::StepGrayLevel(gb::GetSettings()->m_nGrayLevel, nDelta));
}

void CDlgGrayScale::SetChannels(int nRed, int nGreen, int nBlue) {
  const struct {
    int nId;
    int nValue;
  } kBoxes[] = {{kRed, nRed}, {kGreen, nGreen}, {kBlue, nBlue}};
  for (const auto& box : kBoxes) {
    if (box.nValue >= 0) {
      SetChecked(this, box.nId, box.nValue != 0 ? 1 : 0);
    }
  }
  OnChannelClicked();
}

void CDlgGrayScale::SetAuto(bool bAuto) {
  m_btnAuto->setChecked(bAuto);
  OnAutoClicked();
}

void CDlgGrayScale::Tick() {
  gb::CLedSettings* s = gb::GetSettings();
  if (!s->m_bGrayAuto) {
    return;
  }
  // The interval box is read on every tick, so a number being typed takes
  // effect at once; the stored interval is only for the INI file.
  const auto dwInterval = static_cast<gb::DWORD>(GetDlgItemIntSigned(this, kIntervalEdit));
  if (m_stepper.Tick(NowMs(), dwInterval, s->m_nGrayLevel)) {
    // The edit's change report stores the level again and raises m_bDirty.
    SetDlgItemInt(this, kLevelEdit, s->m_nGrayLevel);
  }
}

void CDlgGrayScale::Render() {
  const gb::CLedSettings* s = gb::GetSettings();
  gb::RenderGrayPattern(m_pLedWnd->GetBackBuffer(),
                        gb::GrayPatternParams(*s, WindowWidth(), WindowHeight(), s->m_nGrayLevel));
  m_pLedWnd->Present();
}
