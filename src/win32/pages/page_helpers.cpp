#include "win32/pages/page_helpers.h"

#include <commctrl.h>
#include <commdlg.h>

#include "core/pages/dlg_item_int.h"
#include "win32/base/wide_text.h"

namespace gbw {

void SetSpinRange(HWND hDlg, int nId, int nLow, int nHigh, int nStep) {
  HWND hSpin = ::GetDlgItem(hDlg, nId);
  ::SendMessageW(hSpin, UDM_SETRANGE32, static_cast<WPARAM>(nLow), static_cast<LPARAM>(nHigh));
  if (nStep > 0) {
    UDACCEL accel{0, static_cast<UINT>(nStep)};
    ::SendMessageW(hSpin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
  }
}

BOOL IsChecked(HWND hDlg, int nId) {
  return ::IsDlgButtonChecked(hDlg, nId) == BST_CHECKED ? 1 : 0;
}

void SetChecked(HWND hDlg, int nId, BOOL bChecked) {
  ::CheckDlgButton(hDlg, nId, bChecked != 0 ? BST_CHECKED : BST_UNCHECKED);
}

std::string GetDlgItemUtf8(HWND hDlg, int nId) {
  HWND hCtl = ::GetDlgItem(hDlg, nId);
  const int nLen = ::GetWindowTextLengthW(hCtl);
  std::wstring text(static_cast<std::size_t>(nLen) + 1, L'\0');
  const int nGot = ::GetWindowTextW(hCtl, text.data(), nLen + 1);
  text.resize(static_cast<std::size_t>(nGot > 0 ? nGot : 0));
  return Narrow(text);
}

int GetDlgItemIntInRange(HWND hDlg, int nId, int nLow, int nHigh, int nFallback) {
  return gb::DlgItemIntInRange(GetDlgItemUtf8(hDlg, nId), nLow, nHigh, nFallback);
}

int GetDlgItemIntSigned(HWND hDlg, int nId) {
  return gb::ReadDlgItemIntSigned(GetDlgItemUtf8(hDlg, nId));
}

COLORREF PickColor(COLORREF crInitial, HWND hOwner) {
  COLORREF crCustom[16];
  for (COLORREF& cr : crCustom) {
    cr = RGB(255, 255, 255);
  }
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = hOwner;
  cc.rgbResult = crInitial;
  cc.lpCustColors = crCustom;
  cc.Flags = CC_RGBINIT | CC_ANYCOLOR;
  return ::ChooseColorW(&cc) ? cc.rgbResult : crInitial;
}

} // namespace gbw
