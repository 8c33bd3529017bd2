#include "qt/pages/dlg_module.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "core/pages/module_pattern.h"
#include "core/pages/module_sizes.h"
#include "core/settings/led_settings.h"
#include "qt/app/dialog_layout.h"
#include "qt/pages/color_swatch.h"
#include "qt/pages/page_helpers.h"
#include "qt/testwnd/led_wnd.h"

namespace {

// Each size edit: its id, its up-down, its setting and the core's rule
// (accepted range, fallback, up-down range).
struct SizeEdit {
  int nEdit;
  int nUpDown;
  int gb::CLedSettings::*pField;
  const gb::CSizeRule& rule;
};
constexpr SizeEdit kModuleWidth{1001, 1003, &gb::CLedSettings::m_nModuleWidth,
                                gb::kModuleWidthRule};
constexpr SizeEdit kModuleHeight{1002, 1004, &gb::CLedSettings::m_nModuleHeight,
                                 gb::kModuleHeightRule};
constexpr SizeEdit kBoxWidth{1005, 1006, &gb::CLedSettings::m_nBoxWidth, gb::kBoxWidthRule};
constexpr SizeEdit kBoxHeight{1007, 1008, &gb::CLedSettings::m_nBoxHeight, gb::kBoxHeightRule};

// Fills a size edit from its setting (its change handler runs at once) and
// sets its up-down's range.
void InitSizeEdit(QWidget* pPage, const SizeEdit& e) {
  SetDlgItemInt(pPage, e.nEdit, gb::GetSettings()->*e.pField);
  SetSpinRange(pPage, e.nUpDown, e.rule.nSpinLow, e.rule.nSpinHigh, gb::kSizeStepPx);
}

// A size edit's change, typed or stepped: its value within the rule's
// range, or the rule's fallback.
void StoreSizeEdit(QWidget* pPage, const SizeEdit& e) {
  gb::GetSettings()->*e.pField = gb::SizeFromText(GetDlgItemText(pPage, e.nEdit), e.rule);
}

} // namespace

CDlgModule::CDlgModule(QWidget* pParent) : CDlgTestPage(129, pParent) {}

void CDlgModule::BuildControls(const gb::DialogBaseUnits& base) {
  CDialogCanvas c(this, base.nCx, base.nCy);
  c.Static("模块宽度：", {7, 10, 41, 8});
  QLineEdit* p1001 = c.Edit(1001, EditStyle::kDigitsOnly, {49, 7, 40, 14});
  c.UpDown(1003, p1001, {75, 7, 11, 14});
  c.Static("模块高度：", {101, 10, 41, 8});
  QLineEdit* p1002 = c.Edit(1002, EditStyle::kDigitsOnly, {143, 7, 40, 14});
  c.UpDown(1004, p1002, {174, 7, 11, 14});
  c.Static("箱体宽度：", {7, 29, 41, 8});
  QLineEdit* p1005 = c.Edit(1005, EditStyle::kDigitsOnly, {49, 26, 40, 14});
  c.UpDown(1006, p1005, {73, 26, 11, 14});
  c.Static("箱体高度：", {101, 29, 41, 8});
  QLineEdit* p1007 = c.Edit(1007, EditStyle::kDigitsOnly, {143, 26, 40, 14});
  c.UpDown(1008, p1007, {175, 26, 11, 14});
  c.Static("背景颜色：", {7, 48, 41, 8});
  m_pBgSwatch = c.Swatch(1011, {49, 47, 10, 10});
  QAbstractButton* p1009 = c.Button(1009, "...", {64, 45, 16, 14});
  c.Static("线条颜色：", {101, 48, 41, 8});
  m_pLineSwatch = c.Swatch(1012, {143, 48, 12, 9});
  QAbstractButton* p1010 = c.Button(1010, "...", {158, 45, 16, 14});
  c.Static("提示：左键可拖动调试窗口，右键单击模块变色。", {7, 67, 177, 8});

  connect(p1001, &QLineEdit::textChanged, this, &CDlgModule::OnChangeModuleWidth);
  connect(p1002, &QLineEdit::textChanged, this, &CDlgModule::OnChangeModuleHeight);
  connect(p1005, &QLineEdit::textChanged, this, &CDlgModule::OnChangeBoxWidth);
  connect(p1007, &QLineEdit::textChanged, this, &CDlgModule::OnChangeBoxHeight);
  connect(p1009, &QAbstractButton::clicked, this, &CDlgModule::OnBgColor);
  connect(p1010, &QAbstractButton::clicked, this, &CDlgModule::OnLineColor);
}

void CDlgModule::OnInitDialog() {
  const gb::CLedSettings* s = gb::GetSettings();
  m_pBgSwatch->SetColor(s->m_crModuleBg);
  m_pLineSwatch->SetColor(s->m_crModuleLine);
  // Every fill runs its change handler at once: the page has no guard.
  InitSizeEdit(this, kModuleHeight);
  InitSizeEdit(this, kModuleWidth);
  InitSizeEdit(this, kBoxWidth);
  InitSizeEdit(this, kBoxHeight);
}

void CDlgModule::OnChangeModuleWidth() {
  StoreSizeEdit(this, kModuleWidth);
  m_bDirty = 1;
}

void CDlgModule::OnChangeModuleHeight() {
  StoreSizeEdit(this, kModuleHeight);
  m_bDirty = 1;
}

void CDlgModule::OnChangeBoxWidth() {
  StoreSizeEdit(this, kBoxWidth);
  m_bDirty = 1;
}

void CDlgModule::OnChangeBoxHeight() {
  StoreSizeEdit(this, kBoxHeight);
  m_bDirty = 1;
}

void CDlgModule::OnBgColor() {
  ChooseSwatchColor(this, gb::GetSettings()->m_crModuleBg, m_pBgSwatch);
  m_bDirty = 1;
}

void CDlgModule::OnLineColor() {
  ChooseSwatchColor(this, gb::GetSettings()->m_crModuleLine, m_pLineSwatch);
  m_bDirty = 1;
}

void CDlgModule::Render() {
  const gb::CLedSettings* s = gb::GetSettings();
  gb::CModulePatternParams params;
  params.m_nWidth = WindowWidth();
  params.m_nHeight = WindowHeight();
  params.m_nModuleWidth = s->m_nModuleWidth;
  params.m_nModuleHeight = s->m_nModuleHeight;
  params.m_nBoxWidth = s->m_nBoxWidth;
  params.m_nBoxHeight = s->m_nBoxHeight;
  params.m_crBg = s->m_crModuleBg;
  params.m_crLine = s->m_crModuleLine;
  gb::RenderModulePattern(m_pLedWnd->GetBackBuffer(), params);
  m_pLedWnd->Present();
}
