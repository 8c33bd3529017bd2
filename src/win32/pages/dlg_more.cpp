#include "win32/base/ui_language.h"
#include "win32/pages/dlg_more.h"

#include <algorithm>
#include <ctime>

#include "core/pages/more_patterns.h"
#include "core/pages/page_fields.h"
#include "core/pages/patterns_model.h"
#include "core/settings/led_settings.h"
#include "win32/base/wide_text.h"
#include "win32/pages/page_helpers.h"
#include "win32/res/resource.h"
#include "win32/testwnd/led_wnd.h"

namespace gbw {

namespace {

using P = gb::CPatternSettings;

constexpr const char* kKindLabels[gb::kMoreKindCount] = {"纯色", "棋盘格", "彩条",  "十字格",
                                                         "灰阶", "点检",   "移动条"};
constexpr const char* kPixelLabels[] = {"点阵", "走点", "走模块"};
constexpr const char* kCellLabels[] = {"像素", "模块", "箱体"};
constexpr const char* kChannelLabels[] = {"全部", "红", "绿", "蓝"};

gb::CLedSettings& Settings() {
  return *gb::GetSettings();
}

template <std::size_t N> void FillList(HWND hDlg, int nId, const char* const (&items)[N]) {
  for (const char* sz : items) {
    AddUiComboItem(::GetDlgItem(hDlg, nId), sz);
  }
}

void SetSel(HWND hDlg, int nId, int nIndex) {
  ::SendDlgItemMessageW(hDlg, nId, CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
}

int GetSel(HWND hDlg, int nId) {
  return std::max(0, static_cast<int>(::SendDlgItemMessageW(hDlg, nId, CB_GETCURSEL, 0, 0)));
}

// The aging sequence dialog (161): eight slots of a pattern (or none) and
// its seconds, and the run's total length in minutes (0: until stopped).
class CDlgAging : public CDialog {
public:
  explicit CDlgAging(CWnd* pParent) noexcept : CDialog(IDD_DLG_AGING, pParent) {}

protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    const P& p = Settings().m_patterns;
    for (int i = 0; i < gb::kAgingSlots; ++i) {
      const int nList = IDC_AGING_PATTERN_FIRST + i;
      AddUiComboItem(GetDlgItem(nList), "（不用）");
      for (const gb::CPatternEntry& entry : gb::PatternCatalog()) {
        const std::wstring label = UiWString(entry.szLabel);
        ::SendDlgItemMessageW(m_hWnd, nList, CB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(label.c_str()));
      }
      SetSel(m_hWnd, nList, gb::AgingPatternSlot(p, i));
      ::SetDlgItemInt(m_hWnd, IDC_AGING_SECONDS_FIRST + i,
                      static_cast<UINT>(gb::AgingSecondsSlot(p, i)), FALSE);
    }
    ::SetDlgItemInt(m_hWnd, IDC_AGING_TOTAL, static_cast<UINT>(p.m_nAgingTotalMinutes), FALSE);
    return TRUE;
  }

  void OnOK() override {
    gb::CAgingInput input;
    for (int i = 0; i < gb::kAgingSlots; ++i) {
      input.anPatterns[i] = GetSel(m_hWnd, IDC_AGING_PATTERN_FIRST + i);
      input.astrSeconds[i] = GetDlgItemUtf8(m_hWnd, IDC_AGING_SECONDS_FIRST + i);
    }
    input.strTotalMinutes = GetDlgItemUtf8(m_hWnd, IDC_AGING_TOTAL);
    // A value outside its range is named with the range; the dialog stays
    // open on that field.
    if (const auto error = gb::CheckAgingInput(input, CurrentUiLanguage())) {
      const std::wstring text = Widen(error->strMessage);
      const std::wstring caption = UiWString("老化设置");
      ::MessageBoxW(m_hWnd, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
      HWND hField =
          GetDlgItem(error->nField < gb::kAgingSlots ? IDC_AGING_SECONDS_FIRST + error->nField
                                                     : IDC_AGING_TOTAL);
      ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hField), TRUE);
      return;
    }
    gb::ApplyAgingInput(input, Settings().m_patterns);
    CDialog::OnOK();
  }
};

} // namespace

const CMsgEntry<CDlgMore> CDlgMore::s_messageMap[] = {
    CommandEntry(BN_CLICKED, IDC_MORE_SOLID_FIRST, IDC_MORE_SOLID_LAST, &CDlgMore::OnSolidClicked),
    CommandEntry(BN_CLICKED, IDC_MORE_CUSTOM, IDC_MORE_CUSTOM, &CDlgMore::OnCustomColor),
    CommandEntry(CBN_SELCHANGE, IDC_MORE_KIND, IDC_MORE_KIND, &CDlgMore::OnKindChanged),
    CommandEntry(CBN_SELCHANGE, IDC_MORE_PIXEL_MODE, IDC_MORE_WEDGE_CHANNEL,
                 &CDlgMore::OnChoiceChanged),
    CommandEntry(BN_CLICKED, IDC_MORE_BARS75, IDC_MORE_BARS75, &CDlgMore::OnChoiceChanged),
    CommandEntry(EN_CHANGE, IDC_MORE_NUMBER_FIRST, IDC_MORE_NUMBER_LAST,
                 &CDlgMore::OnNumberChanged),
    CommandEntry(BN_CLICKED, IDC_MORE_AGING, IDC_MORE_AGING, &CDlgMore::OnAgingClicked),
    CommandEntry(BN_CLICKED, IDC_MORE_AGING_SETUP, IDC_MORE_AGING_SETUP, &CDlgMore::OnAgingSetup),
};

CDlgMore::CDlgMore(CWnd* pParent) noexcept : CDlgTestPage(IDD_DLG_MORE, pParent) {}

bool CDlgMore::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
  return DispatchMap(this, s_messageMap, msg, wParam, lParam, lResult) ||
         CDlgTestPage::OnMessage(msg, wParam, lParam, lResult);
}

BOOL CDlgMore::OnInitDialog() {
  CDlgTestPage::OnInitDialog();
  FillList(m_hWnd, IDC_MORE_KIND, kKindLabels);
  FillList(m_hWnd, IDC_MORE_PIXEL_MODE, kPixelLabels);
  FillList(m_hWnd, IDC_MORE_CHECKER_CELL, kCellLabels);
  FillList(m_hWnd, IDC_MORE_WEDGE_CHANNEL, kChannelLabels);
  const P& p = Settings().m_patterns;
  int nEdit = IDC_MORE_NUMBER_FIRST;
  for (const gb::CPatternNumber& n : gb::PatternNumbers()) {
    if (n.bSpin) {
      SetSpinRange(m_hWnd, nEdit + 1, n.nLow, n.nHigh, n.nSpinStep);
    }
    ::SetDlgItemInt(m_hWnd, nEdit, static_cast<UINT>(p.*n.pnField), FALSE);
    nEdit += 2;
  }
  ShowControls();
  SetChecked(m_hWnd, IDC_MORE_BARS75, p.m_nBarsPercent == 75 ? 1 : 0);
  m_state.Reselect(::GetTickCount());
  ShowStatus();
  nEdit = IDC_MORE_NUMBER_FIRST;
  for (const gb::CPatternNumber& n : gb::PatternNumbers()) {
    ShowValueInUseWhenLeft(m_hWnd, IDD_DLG_MORE, nEdit,
                           [pn = n.pnField] { return Settings().m_patterns.*pn; });
    nEdit += 2;
  }
  m_bInited = 1;
  return TRUE;
}

void CDlgMore::ShowControls() {
  const P& p = Settings().m_patterns;
  SetSel(m_hWnd, IDC_MORE_KIND, p.m_nKind);
  SetSel(m_hWnd, IDC_MORE_PIXEL_MODE, p.m_nPixelMode);
  SetSel(m_hWnd, IDC_MORE_CHECKER_CELL, p.m_nCheckerCell);
  SetSel(m_hWnd, IDC_MORE_WEDGE_CHANNEL, p.m_nWedgeChannel);
}

bool CDlgMore::SelectPattern(int nPattern) {
  if (!gb::SelectMorePattern(Settings().m_patterns, nPattern)) {
    return false;
  }
  // CB_SETCURSEL sends no change notification: the lists just follow.
  ShowControls();
  m_state.Reselect(::GetTickCount());
  m_bDirty = 1;
  return true;
}

LRESULT CDlgMore::OnSolidClicked(WPARAM wParam, LPARAM) {
  SelectPattern(gb::kPatternSolidFirst + static_cast<int>(LOWORD(wParam)) - IDC_MORE_SOLID_FIRST);
  return 0;
}

LRESULT CDlgMore::OnCustomColor(WPARAM, LPARAM) {
  P& p = Settings().m_patterns;
  const COLORREF cr = PickColor(RGB(p.m_nCustomRed, p.m_nCustomGreen, p.m_nCustomBlue), m_hWnd);
  p.m_nCustomRed = GetRValue(cr);
  p.m_nCustomGreen = GetGValue(cr);
  p.m_nCustomBlue = GetBValue(cr);
  SelectPattern(gb::kPatternSolidFirst + static_cast<int>(gb::ESolidColor::kCustom));
  return 0;
}

LRESULT CDlgMore::OnKindChanged(WPARAM, LPARAM) {
  Settings().m_patterns.m_nKind = std::min(GetSel(m_hWnd, IDC_MORE_KIND), gb::kMoreKindCount - 1);
  m_state.Reselect(::GetTickCount());
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgMore::OnChoiceChanged(WPARAM, LPARAM) {
  P& p = Settings().m_patterns;
  p.m_nPixelMode = GetSel(m_hWnd, IDC_MORE_PIXEL_MODE);
  p.m_nCheckerCell = GetSel(m_hWnd, IDC_MORE_CHECKER_CELL);
  p.m_nWedgeChannel = GetSel(m_hWnd, IDC_MORE_WEDGE_CHANNEL);
  p.m_nBarsPercent = IsChecked(m_hWnd, IDC_MORE_BARS75) != 0 ? 75 : 100;
  m_state.Reselect(::GetTickCount());
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgMore::OnNumberChanged(WPARAM, LPARAM) {
  if (m_bInited == 0) {
    return 0;
  }
  P& p = Settings().m_patterns;
  int nEdit = IDC_MORE_NUMBER_FIRST;
  for (const gb::CPatternNumber& n : gb::PatternNumbers()) {
    p.*n.pnField = GetDlgItemIntInRange(m_hWnd, nEdit, n.nLow, n.nHigh, p.*n.pnField);
    nEdit += 2;
  }
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgMore::OnAgingClicked(WPARAM, LPARAM) {
  if (m_state.Aging().IsRunning()) {
    StopAging();
  } else {
    m_state.StartAging(::GetTickCount(), std::time(nullptr), Settings());
    SetUiWindowText(GetDlgItem(IDC_MORE_AGING),
                    m_state.Aging().IsRunning() ? "停止老化" : "开始老化");
    ShowStatus();
    m_bDirty = 1;
  }
  return 0;
}

void CDlgMore::StopAging() {
  m_state.StopAging(std::time(nullptr));
  m_state.Reselect(::GetTickCount());
  if (m_hWnd != nullptr) {
    SetUiWindowText(GetDlgItem(IDC_MORE_AGING), "开始老化");
    ShowStatus();
  }
  m_bDirty = 1;
}

LRESULT CDlgMore::OnAgingSetup(WPARAM, LPARAM) {
  CDlgAging dialog(this);
  dialog.DoModal();
  return 0;
}

void CDlgMore::OnTabChanged(bool bThisPage) {
  if (bThisPage) {
    m_state.Reselect(::GetTickCount());
  } else if (m_state.Aging().IsRunning()) {
    StopAging();
  }
}

void CDlgMore::ShowStatus() {
  std::string strStatus = m_state.StatusText(CurrentUiLanguage());
  if (strStatus != m_strShownStatus) {
    ::SetDlgItemTextW(m_hWnd, IDC_MORE_AGING_STATUS, Widen(strStatus).c_str());
    m_strShownStatus = std::move(strStatus);
  }
}

int CDlgMore::Retranslate() {
  const int nRight = CDlgTestPage::Retranslate();
  for (int nId :
       {IDC_MORE_KIND, IDC_MORE_PIXEL_MODE, IDC_MORE_CHECKER_CELL, IDC_MORE_WEDGE_CHANNEL}) {
    TranslateComboItems(GetDlgItem(nId));
  }
  ShowStatus();
  return nRight;
}

void CDlgMore::Tick() {
  const bool bWasRunning = m_state.Aging().IsRunning();
  if (m_state.Tick(::GetTickCount(), std::time(nullptr), Settings())) {
    m_bDirty = 1;
  }
  if (bWasRunning && !m_state.Aging().IsRunning()) {
    SetUiWindowText(GetDlgItem(IDC_MORE_AGING), "开始老化");
  }
  ShowStatus();
}

void CDlgMore::Render() {
  const gb::CLedSettings& s = Settings();
  gb::RenderCatalogPattern(m_pLedWnd->GetBackBuffer(), s, m_state.Pattern(s), m_state.Step());
  m_pLedWnd->Present();
}

} // namespace gbw
