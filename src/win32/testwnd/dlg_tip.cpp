#include "win32/testwnd/dlg_tip.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/settings/led_settings.h"
#include "core/testwnd/cell_tracking.h"
#include "win32/base/ui_language.h"
#include "win32/base/wide_text.h"
#include "win32/res/resource.h"

namespace gbw {

CDlgTip::CDlgTip() noexcept : CDialog(IDD_DLG_TIP) {}

BOOL CDlgTip::OnInitDialog() {
  CDialog::OnInitDialog();
  ::GetWindowRect(m_hWnd, &m_rcWindow);
  m_nBaseHeight = m_rcWindow.bottom - m_rcWindow.top;
  RECT rcLine{0, 0, 1, 8};
  ::MapDialogRect(m_hWnd, &rcLine);
  m_nLinePx = rcLine.bottom;
  m_nBaseWidth = m_rcWindow.right - m_rcWindow.left;
  RECT rcText{};
  ::GetWindowRect(GetDlgItem(IDC_TIP_TEXT), &rcText);
  m_nTextBaseWidth = rcText.right - rcText.left;
  FitWidth();
  // No focus of its own: a dialog that asks for the default focus is made
  // the active window, the tip of a window opened later too (the panel
  // would lose the keyboard to a hidden tip).
  return FALSE;
}

void CDlgTip::Retranslate() {
  if (m_hWnd == nullptr) {
    return;
  }
  TranslateWindowTexts(m_hWnd);
  FitWidth();
  ShowText();
}

// The template's width is the Chinese lines'; the longer lines of another
// language (the template's widest numbers, the wiring line) widen the tip
// and its text by what they lack.
void CDlgTip::FitWidth() {
  HWND hText = GetDlgItem(IDC_TIP_TEXT);
  int nExtra = 0;
  const gb::ELanguage language = CurrentUiLanguage();
  if (language != gb::ELanguage::kChinese) {
    const std::wstring lines = Widen(std::string(gb::UiText(gb::kTipTemplateText, language)) +
                                     "\n" + gb::UiFormat(language, "接线：%d口第%.2d个", 88, 888));
    HDC hdc = ::GetDC(hText);
    HGDIOBJ hOld =
        ::SelectObject(hdc, reinterpret_cast<HGDIOBJ>(::SendMessageW(hText, WM_GETFONT, 0, 0)));
    std::size_t nStart = 0;
    while (nStart <= lines.size()) {
      const std::size_t nEnd = std::min(lines.find(L'\n', nStart), lines.size());
      SIZE size{};
      ::GetTextExtentPoint32W(hdc, lines.c_str() + nStart, static_cast<int>(nEnd - nStart), &size);
      nExtra = std::max(nExtra, static_cast<int>(size.cx) + 2 - m_nTextBaseWidth);
      nStart = nEnd + 1;
    }
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(hText, hdc);
  }
  m_rcWindow.right = m_rcWindow.left + m_nBaseWidth + nExtra;
  RECT rcText{};
  ::GetWindowRect(hText, &rcText);
  ::SetWindowPos(hText, nullptr, 0, 0, m_nTextBaseWidth + nExtra, rcText.bottom - rcText.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_nBaseWidth + nExtra, m_rcWindow.bottom - m_rcWindow.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDlgTip::SetPlan(const gb::CPortPlan* pPlan) {
  if (pPlan == m_pPlan) {
    if (pPlan != nullptr) {
      ShowText(); // the plan itself may have changed
    }
    return;
  }
  m_pPlan = pPlan;
  const int nExtra = pPlan != nullptr ? m_nLinePx : 0;
  m_rcWindow.bottom = m_rcWindow.top + m_nBaseHeight + nExtra;
  if (m_hWnd != nullptr) {
    HWND hText = ::GetDlgItem(m_hWnd, IDC_TIP_TEXT);
    RECT rcText{};
    ::GetWindowRect(hText, &rcText);
    ::SetWindowPos(hText, nullptr, 0, 0, rcText.right - rcText.left, m_nBaseHeight + nExtra - 2,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_rcWindow.right - m_rcWindow.left,
                   m_nBaseHeight + nExtra, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowText();
}

void CDlgTip::SetCells(int nBoxCol, int nBoxRow, int nModuleCol, int nModuleRow) {
  m_cells = gb::CellNumbers{nBoxCol, nBoxRow, nModuleCol, nModuleRow};
  m_bCellsSet = true;
  ShowText();
}

void CDlgTip::ShowText() {
  if (!m_bCellsSet) {
    return; // the template's text until the pointer first moves
  }
  const gb::CLedSettings* pSettings = gb::GetSettings();
  const gb::CellSizes sizes{pSettings->m_nModuleWidth, pSettings->m_nModuleHeight,
                            pSettings->m_nBoxWidth, pSettings->m_nBoxHeight};
  const gb::ELanguage language = CurrentUiLanguage();
  std::string text = gb::FormatTipText(m_cells, sizes, language);
  if (m_pPlan != nullptr) {
    text += "\n" + gb::MapTipLine(*m_pPlan, m_cells.nBoxCol, m_cells.nBoxRow, language);
  }
  const std::size_t n = std::min(text.size(), sizeof(m_szText) - 1);
  std::memcpy(m_szText, text.data(), n);
  m_szText[n] = '\0';
  if (m_hWnd != nullptr) {
    ::SetDlgItemTextW(m_hWnd, IDC_TIP_TEXT, Widen(m_szText).c_str());
  }
}

} // namespace gbw
