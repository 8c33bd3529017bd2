#include "qt/pages/dlg_grid.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>

#include "core/pages/grid_pattern.h"
#include "core/settings/led_settings.h"
#include "qt/app/dialog_layout.h"
#include "qt/pages/color_swatch.h"
#include "qt/pages/page_helpers.h"
#include "qt/testwnd/led_wnd.h"

namespace {
constexpr int kLeftDiagonals = 1022;
constexpr int kRightDiagonals = 1023;
constexpr int kVertical = 1024;
constexpr int kHorizontal = 1025;
constexpr int kRollSpanEdit = 1026;
constexpr int kRollSpanSpin = 1027;
constexpr int kLineSpaceEdit = 1028;
constexpr int kLineSpaceSpin = 1029;

// The radio buttons are tested in this order; the first checked one decides.
struct LineRadio {
  int nId;
  gb::GridLineType type;
};
constexpr LineRadio kLineRadios[] = {
    {kLeftDiagonals, gb::GridLineType::kLeftDiagonal},
    {kRightDiagonals, gb::GridLineType::kRightDiagonal},
    {kHorizontal, gb::GridLineType::kHorizontal},
    {kVertical, gb::GridLineType::kVertical},
};
} // namespace

CDlgGrid::CDlgGrid(QWidget* pParent) : CDlgTestPage(132, pParent) {}

void CDlgGrid::BuildControls(const gb::DialogBaseUnits& base) {
  CDialogCanvas c(this, base.nCx, base.nCy);
  c.Static("网格类型：", {7, 7, 41, 8});
  auto* pGroup = new QButtonGroup(this);
  pGroup->addButton(c.Radio(kLeftDiagonals, "左斜线", {53, 6, 40, 10}));
  pGroup->addButton(c.Radio(kRightDiagonals, "右斜线", {96, 6, 40, 10}));
  pGroup->addButton(c.Radio(kVertical, "竖线", {139, 6, 32, 10}));
  pGroup->addButton(c.Radio(kHorizontal, "横线", {174, 6, 32, 10}));
  c.Static("走动间隔：", {7, 45, 41, 8});
  QLineEdit* pRollSpan = c.Edit(kRollSpanEdit, EditStyle::kDigitsOnly, {53, 42, 40, 14});
  c.UpDown(kRollSpanSpin, pRollSpan, {95, 43, 11, 14});
  c.Static("背景颜色：", {7, 26, 41, 8});
  m_pBgSwatch = c.Swatch(1011, {53, 25, 10, 10});
  QAbstractButton* p1009 = c.Button(1009, "...", {69, 23, 16, 14});
  c.Static("线条颜色：", {108, 26, 41, 8});
  m_pLineSwatch = c.Swatch(1012, {154, 26, 12, 9});
  QAbstractButton* p1010 = c.Button(1010, "...", {172, 23, 16, 14});
  c.Static("线条间距：", {7, 64, 41, 8});
  QLineEdit* pLineSpace = c.Edit(kLineSpaceEdit, EditStyle::kDigitsOnly, {53, 61, 40, 14});
  c.UpDown(kLineSpaceSpin, pLineSpace, {98, 58, 11, 14});

  // A new type shows at once, also while the movement is paused.
  connect(pGroup, &QButtonGroup::buttonClicked, this, [this] { m_bDirty = 1; });
  connect(pRollSpan, &QLineEdit::textChanged, this, &CDlgGrid::OnChangeRollSpan);
  connect(pLineSpace, &QLineEdit::textChanged, this, &CDlgGrid::OnChangeLineSpace);
  connect(p1009, &QAbstractButton::clicked, this, &CDlgGrid::OnBgColor);
  connect(p1010, &QAbstractButton::clicked, this, &CDlgGrid::OnLineColor);
}

void CDlgGrid::OnInitDialog() {
  ShowValueInUseWhenLeft(this, kRollSpanEdit, [] { return gb::GetSettings()->m_nRollSpan; });
  ShowValueInUseWhenLeft(this, kLineSpaceEdit, [] { return gb::GetSettings()->m_nLineSpace; });
  const gb::CLedSettings* s = gb::GetSettings();
  m_pBgSwatch->SetColor(s->m_crGridBg);
  m_pLineSwatch->SetColor(s->m_crGridLine);
  SetDlgItemInt(this, kRollSpanEdit, s->m_nRollSpan);
  SetSpinRange(this, kRollSpanSpin, 100, 10000, 10);
  SetDlgItemInt(this, kLineSpaceEdit, s->m_nLineSpace);
  SetSpinRange(this, kLineSpaceSpin, 8, 256, 8);
  SetChecked(this, kLeftDiagonals, 1);
  m_bInited = 1;
}

void CDlgGrid::OnChangeRollSpan() {
  if (!m_bInited) {
    return;
  }
  // The picture does not change: no redraw.
  gb::GetSettings()->m_nRollSpan = GetDlgItemIntSigned(this, kRollSpanEdit);
}

void CDlgGrid::OnChangeLineSpace() {
  if (!m_bInited) {
    return;
  }
  gb::GetSettings()->m_nLineSpace = GetDlgItemIntInRange(this, kLineSpaceEdit, 4, 1024, 16);
  m_bDirty = 1;
}

void CDlgGrid::OnBgColor() {
  ChooseSwatchColor(this, gb::GetSettings()->m_crGridBg, m_pBgSwatch);
  m_bDirty = 1;
}

void CDlgGrid::OnLineColor() {
  ChooseSwatchColor(this, gb::GetSettings()->m_crGridLine, m_pLineSwatch);
  m_bDirty = 1;
}

// The radio buttons in the order of gb::LineTypeNames().
constexpr int kLineTypeRadios[] = {kLeftDiagonals, kRightDiagonals, kVertical, kHorizontal};

int CDlgGrid::LineType() {
  for (int i = 0; i < 4; ++i) {
    if (IsChecked(this, kLineTypeRadios[i])) {
      return i;
    }
  }
  return -1;
}

void CDlgGrid::SetLineType(int nType) {
  if (nType < 0 || nType >= 4) {
    return;
  }
  SetChecked(this, kLineTypeRadios[nType], 1);
  m_bDirty = 1;
}

void CDlgGrid::Tick() {
  const gb::CLedSettings* s = gb::GetSettings();
  if (m_stepper.Tick(NowMs(), s->m_nRollSpan, s->m_nLineSpace)) {
    m_bDirty = 1;
  }
}

void CDlgGrid::Render() {
  const gb::CLedSettings* s = gb::GetSettings();
  gb::CGridPatternParams params;
  params.m_nWidth = WindowWidth();
  params.m_nHeight = WindowHeight();
  params.m_nStep = m_stepper.m_nStep;
  params.m_nLineSpace = s->m_nLineSpace;
  params.m_crBg = s->m_crGridBg;
  params.m_crLine = s->m_crGridLine;
  params.m_type = gb::GridLineType::kNone;
  for (const LineRadio& radio : kLineRadios) {
    if (IsChecked(this, radio.nId)) {
      params.m_type = radio.type;
      break;
    }
  }
  gb::RenderGridPattern(m_pLedWnd->GetBackBuffer(), params);
  m_pLedWnd->Present();
}
