#include "win32/pages/dlg_module.h"

#include "core/pages/module_pattern.h"
#include "core/pages/module_sizes.h"
#include "core/settings/led_settings.h"
#include "win32/pages/page_helpers.h"
#include "win32/res/resource.h"
#include "win32/testwnd/led_wnd.h"

namespace gbw {

namespace {

// One row per size: the edit, its up-down, the setting and the core's rule
// (what the edit's change handler accepts, its fallback, the up-down's
// range).
struct CSizeControl {
  int nEdit;
  int nSpin;
  int gb::CLedSettings::*pField;
  const gb::CSizeRule& rule;
};

// In the order in which OnInitDialog fills them.
constexpr CSizeControl kSizeControls[] = {
    {IDC_MODULE_HEIGHT, IDC_SPIN_MODULE_HEIGHT, &gb::CLedSettings::m_nModuleHeight,
     gb::kModuleHeightRule},
    {IDC_MODULE_WIDTH, IDC_SPIN_MODULE_WIDTH, &gb::CLedSettings::m_nModuleWidth,
     gb::kModuleWidthRule},
    {IDC_BOX_WIDTH, IDC_SPIN_BOX_WIDTH, &gb::CLedSettings::m_nBoxWidth, gb::kBoxWidthRule},
    {IDC_BOX_HEIGHT, IDC_SPIN_BOX_HEIGHT, &gb::CLedSettings::m_nBoxHeight, gb::kBoxHeightRule},
};

// A size edit's change, typed or stepped (the up-down steps from the
// edit's text, so from a typed value too).
void StoreSize(HWND hDlg, int nEdit) {
  for (const CSizeControl& c : kSizeControls) {
    if (c.nEdit == nEdit) {
      gb::GetSettings()->*c.pField = gb::SizeFromText(GetDlgItemUtf8(hDlg, nEdit), c.rule);
    }
  }
}

} // namespace

const CMsgEntry<CDlgModule> CDlgModule::s_messageMap[] = {
    CommandEntry(EN_CHANGE, IDC_MODULE_WIDTH, IDC_MODULE_WIDTH, &CDlgModule::OnChangeModuleWidth),
    CommandEntry(EN_CHANGE, IDC_MODULE_HEIGHT, IDC_MODULE_HEIGHT,
                 &CDlgModule::OnChangeModuleHeight),
    CommandEntry(EN_CHANGE, IDC_BOX_WIDTH, IDC_BOX_WIDTH, &CDlgModule::OnChangeBoxWidth),
    CommandEntry(EN_CHANGE, IDC_BOX_HEIGHT, IDC_BOX_HEIGHT, &CDlgModule::OnChangeBoxHeight),
    CommandEntry(BN_CLICKED, IDC_BG_COLOR, IDC_BG_COLOR, &CDlgModule::OnBgColor),
    CommandEntry(BN_CLICKED, IDC_LINE_COLOR, IDC_LINE_COLOR, &CDlgModule::OnLineColor),
    MsgEntry(WM_CTLCOLORSTATIC, &CDlgModule::OnCtlColor),
};

CDlgModule::CDlgModule(CWnd* pParent) noexcept : CDlgTestPage(IDD_DLG_MODULE, pParent) {}

bool CDlgModule::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
  return DispatchMap(this, s_messageMap, msg, wParam, lParam, lResult) ||
         CDlgTestPage::OnMessage(msg, wParam, lParam, lResult);
}

BOOL CDlgModule::OnInitDialog() {
  CDlgTestPage::OnInitDialog();
  // Each fill reports its change at once; this page has no m_bInited guard,
  // so the handler stores the value again and raises m_bDirty.
  for (const CSizeControl& c : kSizeControls) {
    ::SetDlgItemInt(m_hWnd, c.nEdit, static_cast<UINT>(gb::GetSettings()->*c.pField), TRUE);
    SetSpinRange(m_hWnd, c.nSpin, c.rule.nSpinLow, c.rule.nSpinHigh, gb::kSizeStepPx);
  }
  return TRUE;
}

LRESULT CDlgModule::OnChangeModuleWidth(WPARAM, LPARAM) {
  StoreSize(m_hWnd, IDC_MODULE_WIDTH);
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgModule::OnChangeModuleHeight(WPARAM, LPARAM) {
  StoreSize(m_hWnd, IDC_MODULE_HEIGHT);
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgModule::OnChangeBoxWidth(WPARAM, LPARAM) {
  StoreSize(m_hWnd, IDC_BOX_WIDTH);
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgModule::OnChangeBoxHeight(WPARAM, LPARAM) {
  StoreSize(m_hWnd, IDC_BOX_HEIGHT);
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgModule::OnBgColor(WPARAM, LPARAM) {
  gb::CLedSettings* p = gb::GetSettings();
  p->m_crModuleBg = PickColor(p->m_crModuleBg, m_hWnd);
  ::InvalidateRect(GetDlgItem(IDC_BG_SWATCH), nullptr, TRUE);
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgModule::OnLineColor(WPARAM, LPARAM) {
  gb::CLedSettings* p = gb::GetSettings();
  p->m_crModuleLine = PickColor(p->m_crModuleLine, m_hWnd);
  ::InvalidateRect(GetDlgItem(IDC_LINE_SWATCH), nullptr, TRUE);
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgModule::OnCtlColor(WPARAM wParam, LPARAM lParam) {
  const LRESULT lBrush = Default();
  const int nId = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
  const gb::CLedSettings* p = gb::GetSettings();
  if (nId == IDC_BG_SWATCH) {
    ::SetBkColor(reinterpret_cast<HDC>(wParam), p->m_crModuleBg);
  } else if (nId == IDC_LINE_SWATCH) {
    ::SetBkColor(reinterpret_cast<HDC>(wParam), p->m_crModuleLine);
  }
  return lBrush;
}

void CDlgModule::Render() {
  const gb::RECT& rc = m_pLedWnd->GetScreenRect();
  const gb::CLedSettings* p = gb::GetSettings();
  gb::CModulePatternParams params;
  params.m_nWidth = rc.Width();
  params.m_nHeight = rc.Height();
  params.m_nModuleWidth = p->m_nModuleWidth;
  params.m_nModuleHeight = p->m_nModuleHeight;
  params.m_nBoxWidth = p->m_nBoxWidth;
  params.m_nBoxHeight = p->m_nBoxHeight;
  params.m_crBg = p->m_crModuleBg;
  params.m_crLine = p->m_crModuleLine;
  gb::RenderModulePattern(m_pLedWnd->GetBackBuffer(), params);
  m_pLedWnd->Present();
}

} // namespace gbw
