#include "win32/pages/page_helpers.h"

#include <commctrl.h>
#include <commdlg.h>

#include "core/pages/dlg_item_int.h"
#include "core/pages/page_fields.h"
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

namespace {

struct CFieldBinding {
  const gb::CNumberField* pField = nullptr;
  std::function<int()> inUse;
};

void CommitEdit(HWND hEdit, const CFieldBinding& b) {
  const int nLen = ::GetWindowTextLengthW(hEdit);
  std::wstring text(static_cast<std::size_t>(nLen) + 1, L'\0');
  const int nGot = ::GetWindowTextW(hEdit, text.data(), nLen + 1);
  text.resize(static_cast<std::size_t>(nGot > 0 ? nGot : 0));
  const gb::CFieldCommit c = gb::CommitField(*b.pField, Narrow(text), b.inUse());
  const std::wstring shown = Widen(c.strText);
  if (shown != text) {
    ::SetWindowTextW(hEdit, shown.c_str()); // EN_CHANGE: the handler stores it
  }
}

LRESULT CALLBACK FieldProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR dwRef) {
  auto* pBinding = reinterpret_cast<CFieldBinding*>(dwRef);
  switch (msg) {
  case WM_GETDLGCODE: {
    // Enter is the field's own: the dialog manager hands it over.
    const auto* pMsg = reinterpret_cast<const MSG*>(lParam);
    LRESULT code = ::DefSubclassProc(hWnd, msg, wParam, lParam);
    if (pMsg != nullptr && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == '\r')) {
      code |= DLGC_WANTALLKEYS;
    }
    return code;
  }
  case WM_KEYDOWN:
    if (wParam == VK_RETURN) {
      CommitEdit(hWnd, *pBinding);
      ::SendMessageW(hWnd, EM_SETSEL, 0, -1);
      return 0;
    }
    break;
  case WM_CHAR:
    if (wParam == '\r') {
      return 0; // no beep
    }
    break;
  case WM_KILLFOCUS:
    CommitEdit(hWnd, *pBinding);
    break;
  case WM_NCDESTROY:
    ::RemoveWindowSubclass(hWnd, FieldProc, 0);
    delete pBinding;
    break;
  default:
    break;
  }
  return ::DefSubclassProc(hWnd, msg, wParam, lParam);
}

} // namespace

void ShowValueInUseWhenLeft(HWND hDlg, int nPage, int nId, std::function<int()> inUse) {
  HWND hEdit = ::GetDlgItem(hDlg, nId);
  const gb::CNumberField* pField = gb::FindNumberField(nPage, nId);
  if (hEdit == nullptr || pField == nullptr || !inUse) {
    return;
  }
  auto* pBinding = new CFieldBinding{pField, std::move(inUse)};
  if (!::SetWindowSubclass(hEdit, FieldProc, 0, reinterpret_cast<DWORD_PTR>(pBinding))) {
    delete pBinding;
  }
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
