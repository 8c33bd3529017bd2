#include "win32/testwnd/dlg_tip.h"

#include <cstring>
#include <string>

#include "core/settings/led_settings.h"
#include "core/testwnd/cell_tracking.h"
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
  return TRUE;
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
  std::string text = gb::FormatTipText(m_cells, sizes);
  if (m_pPlan != nullptr) {
    text += "\n" + gb::MapTipLine(*m_pPlan, m_cells.nBoxCol, m_cells.nBoxRow);
  }
  const std::size_t n = std::min(text.size(), sizeof(m_szText) - 1);
  std::memcpy(m_szText, text.data(), n);
  m_szText[n] = '\0';
  if (m_hWnd != nullptr) {
    ::SetDlgItemTextW(m_hWnd, IDC_TIP_TEXT, Widen(m_szText).c_str());
  }
}

} // namespace gbw
