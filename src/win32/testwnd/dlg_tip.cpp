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
  return TRUE;
}

void CDlgTip::SetCells(int nBoxCol, int nBoxRow, int nModuleCol, int nModuleRow) {
  const gb::CLedSettings* pSettings = gb::GetSettings();
  const gb::CellSizes sizes{pSettings->m_nModuleWidth, pSettings->m_nModuleHeight,
                            pSettings->m_nBoxWidth, pSettings->m_nBoxHeight};
  const std::string text =
      gb::FormatTipText(gb::CellNumbers{nBoxCol, nBoxRow, nModuleCol, nModuleRow}, sizes);
  const std::size_t n = std::min(text.size(), sizeof(m_szText) - 1);
  std::memcpy(m_szText, text.data(), n);
  m_szText[n] = '\0';
  if (m_hWnd != nullptr) {
    ::SetDlgItemTextW(m_hWnd, IDC_TIP_TEXT, Widen(m_szText).c_str());
  }
}

} // namespace gbw
