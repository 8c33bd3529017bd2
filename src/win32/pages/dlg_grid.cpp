#include "win32/pages/dlg_grid.h"

#include "core/pages/grid_pattern.h"
#include "core/settings/led_settings.h"
#include "win32/pages/page_helpers.h"
#include "win32/res/resource.h"
#include "win32/testwnd/led_wnd.h"

namespace gbw {

namespace {

// The radio buttons in the order Render tests them; the first selected one
// decides, none selected draws the background only.
struct CLineTypeButton {
  int nId;
  gb::GridLineType type;
};
constexpr CLineTypeButton kLineTypeButtons[] = {
    {IDC_GRID_LEFT, gb::GridLineType::kLeftDiagonal},
    {IDC_GRID_RIGHT, gb::GridLineType::kRightDiagonal},
    {IDC_GRID_HORIZONTAL, gb::GridLineType::kHorizontal},
    {IDC_GRID_VERTICAL, gb::GridLineType::kVertical},
};

} // namespace

const CMsgEntry<CDlgGrid> CDlgGrid::s_messageMap[] = {
    CommandEntry(EN_CHANGE, IDC_ROLL_SPAN, IDC_ROLL_SPAN, &CDlgGrid::OnChangeRollSpan),
    CommandEntry(EN_CHANGE, IDC_LINE_SPACE, IDC_LINE_SPACE, &CDlgGrid::OnChangeLineSpace),
    CommandEntry(BN_CLICKED, IDC_BG_COLOR, IDC_BG_COLOR, &CDlgGrid::OnBgColor),
    CommandEntry(BN_CLICKED, IDC_LINE_COLOR, IDC_LINE_COLOR, &CDlgGrid::OnLineColor),
    MsgEntry(WM_CTLCOLORSTATIC, &CDlgGrid::OnCtlColor),
    CommandEntry(BN_CLICKED, IDC_GRID_LEFT, IDC_GRID_HORIZONTAL, &CDlgGrid::OnTypeClicked),
};

CDlgGrid::CDlgGrid(CWnd* pParent) noexcept : CDlgTestPage(IDD_DLG_GRID, pParent) {}

bool CDlgGrid::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
  return DispatchMap(this, s_messageMap, msg, wParam, lParam, lResult) ||
         CDlgTestPage::OnMessage(msg, wParam, lParam, lResult);
}

BOOL CDlgGrid::OnInitDialog() {
  CDlgTestPage::OnInitDialog();
  const gb::CLedSettings* p = gb::GetSettings();
  ::SetDlgItemInt(m_hWnd, IDC_ROLL_SPAN, static_cast<UINT>(p->m_nRollSpan), TRUE);
  SetSpinRange(m_hWnd, IDC_SPIN_ROLL_SPAN, 100, 10000, 10);
  ::SetDlgItemInt(m_hWnd, IDC_LINE_SPACE, static_cast<UINT>(p->m_nLineSpace), TRUE);
  SetSpinRange(m_hWnd, IDC_SPIN_LINE_SPACE, 8, 256, 8);
  ::CheckRadioButton(m_hWnd, IDC_GRID_LEFT, IDC_GRID_HORIZONTAL, IDC_GRID_LEFT);
  ShowValueInUseWhenLeft(m_hWnd, IDD_DLG_GRID, IDC_ROLL_SPAN,
                         [] { return gb::GetSettings()->m_nRollSpan; });
  ShowValueInUseWhenLeft(m_hWnd, IDD_DLG_GRID, IDC_LINE_SPACE,
                         [] { return gb::GetSettings()->m_nLineSpace; });
  m_bInited = 1;
  return TRUE;
}

LRESULT CDlgGrid::OnChangeRollSpan(WPARAM, LPARAM) {
  if (m_bInited != 0) {
    // The picture does not change: no m_bDirty.
    gb::GetSettings()->m_nRollSpan = GetDlgItemIntSigned(m_hWnd, IDC_ROLL_SPAN);
  }
  return 0;
}

LRESULT CDlgGrid::OnChangeLineSpace(WPARAM, LPARAM) {
  if (m_bInited != 0) {
    gb::GetSettings()->m_nLineSpace = GetDlgItemIntInRange(m_hWnd, IDC_LINE_SPACE, 4, 1024, 16);
    m_bDirty = 1;
  }
  return 0;
}

LRESULT CDlgGrid::OnBgColor(WPARAM, LPARAM) {
  gb::CLedSettings* p = gb::GetSettings();
  p->m_crGridBg = PickColor(p->m_crGridBg, m_hWnd);
  ::InvalidateRect(GetDlgItem(IDC_BG_SWATCH), nullptr, TRUE);
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgGrid::OnLineColor(WPARAM, LPARAM) {
  gb::CLedSettings* p = gb::GetSettings();
  p->m_crGridLine = PickColor(p->m_crGridLine, m_hWnd);
  ::InvalidateRect(GetDlgItem(IDC_LINE_SWATCH), nullptr, TRUE);
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgGrid::OnCtlColor(WPARAM wParam, LPARAM lParam) {
  const LRESULT lBrush = Default();
  const int nId = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
  const gb::CLedSettings* p = gb::GetSettings();
  if (nId == IDC_BG_SWATCH) {
    ::SetBkColor(reinterpret_cast<HDC>(wParam), p->m_crGridBg);
  } else if (nId == IDC_LINE_SWATCH) {
    ::SetBkColor(reinterpret_cast<HDC>(wParam), p->m_crGridLine);
  }
  return lBrush;
}

LRESULT CDlgGrid::OnTypeClicked(WPARAM, LPARAM) {
  // A new type shows at once, also while the movement is paused.
  m_bDirty = 1;
  return 0;
}

// The radio buttons in the order of gb::LineTypeNames().
constexpr int kLineTypeRadios[] = {IDC_GRID_LEFT, IDC_GRID_RIGHT, IDC_GRID_VERTICAL,
                                   IDC_GRID_HORIZONTAL};

int CDlgGrid::LineType() const noexcept {
  for (int i = 0; i < 4; ++i) {
    if (IsChecked(m_hWnd, kLineTypeRadios[i])) {
      return i;
    }
  }
  return -1;
}

void CDlgGrid::SetLineType(int nType) {
  if (nType < 0 || nType >= 4) {
    return;
  }
  ::CheckRadioButton(m_hWnd, IDC_GRID_LEFT, IDC_GRID_HORIZONTAL, kLineTypeRadios[nType]);
  OnTypeClicked(0, 0);
}

void CDlgGrid::Tick() {
  const gb::CLedSettings* p = gb::GetSettings();
  if (m_stepper.Tick(::GetTickCount(), p->m_nRollSpan, p->m_nLineSpace)) {
    m_bDirty = 1;
  }
}

void CDlgGrid::Render() {
  const gb::RECT& rc = m_pLedWnd->GetScreenRect();
  const gb::CLedSettings* p = gb::GetSettings();
  gb::CGridPatternParams params;
  params.m_nWidth = rc.Width();
  params.m_nHeight = rc.Height();
  params.m_nStep = m_stepper.m_nStep;
  params.m_nLineSpace = p->m_nLineSpace;
  params.m_crBg = p->m_crGridBg;
  params.m_crLine = p->m_crGridLine;
  params.m_type = gb::GridLineType::kNone;
  for (const CLineTypeButton& b : kLineTypeButtons) {
    if (IsChecked(m_hWnd, b.nId) != 0) {
      params.m_type = b.type;
      break;
    }
  }
  gb::RenderGridPattern(m_pLedWnd->GetBackBuffer(), params);
  m_pLedWnd->Present();
}

} // namespace gbw
