#include "win32/base/ui_language.h"

#include <algorithm>
#include <vector>

#include "core/settings/led_settings.h"
#include "core/ui/text_fit.h"
#include "win32/base/wide_text.h"

namespace gbw {

namespace {

// Where a window keeps its table text and its template place.
constexpr const wchar_t* kTextProp = L"GbUiText";
constexpr const wchar_t* kPlaceLeftTopProp = L"GbUiPlaceLT";
constexpr const wchar_t* kPlaceRightBottomProp = L"GbUiPlaceRB";

const char* TableText(std::string_view chinese) {
  return gb::UiTextKey(chinese);
}

std::wstring WindowText(HWND hWnd) {
  const int nLength = ::GetWindowTextLengthW(hWnd);
  std::wstring text(static_cast<std::size_t>(nLength) + 1, L'\0');
  const int nRead = ::GetWindowTextW(hWnd, text.data(), nLength + 1);
  text.resize(static_cast<std::size_t>(std::max(0, nRead)));
  return text;
}

// The table text the window shows, learnt from its template text the
// first time.
const char* KeyOf(HWND hWnd) {
  if (HANDLE h = ::GetPropW(hWnd, kTextProp)) {
    return static_cast<const char*>(h);
  }
  const std::string text = Narrow(WindowText(hWnd));
  if (text.empty()) {
    return nullptr;
  }
  const char* szKey = TableText(text);
  if (szKey != nullptr) {
    ::SetPropW(hWnd, kTextProp, const_cast<char*>(szKey));
  }
  return szKey;
}

void ShowKey(HWND hWnd, const char* szKey) {
  const std::wstring text = UiWString(szKey);
  if (WindowText(hWnd) != text) {
    ::SetWindowTextW(hWnd, text.c_str());
  }
}

BOOL CALLBACK TranslateChild(HWND hWnd, LPARAM) {
  if (const char* szKey = KeyOf(hWnd)) {
    ShowKey(hWnd, szKey);
  }
  return TRUE;
}

bool IsClass(HWND hWnd, const wchar_t* pszClass) {
  wchar_t szClass[32] = {};
  ::GetClassNameW(hWnd, szClass, 32);
  return ::lstrcmpiW(szClass, pszClass) == 0;
}

// The width the window's text needs, with what its kind draws beside it.
int NeedWidth(HWND hWnd, const char* szKey) {
  const std::wstring text = UiWString(szKey);
  HDC hdc = ::GetDC(hWnd);
  HGDIOBJ hOld =
      ::SelectObject(hdc, reinterpret_cast<HGDIOBJ>(::SendMessageW(hWnd, WM_GETFONT, 0, 0)));
  int nText = 0;
  std::size_t nStart = 0;
  while (nStart <= text.size()) {
    const std::size_t nEnd = std::min(text.find(L'\n', nStart), text.size());
    SIZE size{};
    ::GetTextExtentPoint32W(hdc, text.c_str() + nStart, static_cast<int>(nEnd - nStart), &size);
    nText = std::max(nText, static_cast<int>(size.cx));
    nStart = nEnd + 1;
  }
  ::SelectObject(hdc, hOld);
  ::ReleaseDC(hWnd, hdc);
  if (IsClass(hWnd, L"Button")) {
    switch (::GetWindowLongW(hWnd, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
      return nText + ::GetSystemMetrics(SM_CXMENUCHECK) + 2 * ::GetSystemMetrics(SM_CXEDGE) + 2;
    default:
      return nText + 4 * ::GetSystemMetrics(SM_CXEDGE) + 6;
    }
  }
  return nText + 1;
}

HANDLE Pack(LONG a, LONG b) {
  return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(
      (static_cast<unsigned>(a) & 0xFFFFu) | ((static_cast<unsigned>(b) & 0xFFFFu) << 16)));
}

LONG Low(HANDLE h) {
  return static_cast<LONG>(static_cast<short>(reinterpret_cast<ULONG_PTR>(h) & 0xFFFFu));
}

LONG High(HANDLE h) {
  return static_cast<LONG>(static_cast<short>((reinterpret_cast<ULONG_PTR>(h) >> 16) & 0xFFFFu));
}

} // namespace

gb::ELanguage SystemUiLanguage() {
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_CHINESE ? gb::ELanguage::kChinese
                                                                     : gb::ELanguage::kEnglish;
}

gb::ELanguage CurrentUiLanguage() {
  const gb::CLedSettings* pSettings = gb::GetSettings();
  return gb::EffectiveLanguage(pSettings ? pSettings->m_ui.m_nLanguage : gb::kLanguageSystem,
                               SystemUiLanguage());
}

std::wstring UiWString(const char* szChinese) {
  return Widen(gb::UiText(szChinese, CurrentUiLanguage()));
}

void SetUiWindowText(HWND hWnd, const char* szChinese) {
  if (hWnd == nullptr) {
    return;
  }
  if (const char* szKey = TableText(szChinese)) {
    ::SetPropW(hWnd, kTextProp, const_cast<char*>(szKey));
    ShowKey(hWnd, szKey);
  } else {
    ::RemovePropW(hWnd, kTextProp);
    ::SetWindowTextW(hWnd, Widen(szChinese).c_str());
  }
}

void TranslateWindowTexts(HWND hRoot) {
  if (hRoot == nullptr) {
    return;
  }
  TranslateChild(hRoot, 0);
  ::EnumChildWindows(hRoot, &TranslateChild, 0);
}

void AddUiComboItem(HWND hCombo, const char* szChinese) {
  const LRESULT nIndex = ::SendMessageW(hCombo, CB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(UiWString(szChinese).c_str()));
  if (nIndex >= 0) {
    ::SendMessageW(hCombo, CB_SETITEMDATA, static_cast<WPARAM>(nIndex),
                   reinterpret_cast<LPARAM>(TableText(szChinese)));
  }
}

void TranslateComboItems(HWND hCombo) {
  const LRESULT nSel = ::SendMessageW(hCombo, CB_GETCURSEL, 0, 0);
  const int nCount = static_cast<int>(::SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < nCount; ++i) {
    const LRESULT nData = ::SendMessageW(hCombo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    if (nData == 0 || nData == CB_ERR) {
      continue;
    }
    const char* szKey = reinterpret_cast<const char*>(nData);
    ::SendMessageW(hCombo, CB_DELETESTRING, static_cast<WPARAM>(i), 0);
    ::SendMessageW(hCombo, CB_INSERTSTRING, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(UiWString(szKey).c_str()));
    ::SendMessageW(hCombo, CB_SETITEMDATA, static_cast<WPARAM>(i), nData);
  }
  ::SendMessageW(hCombo, CB_SETCURSEL, static_cast<WPARAM>(nSel), 0);
}

int FitDialogTexts(HWND hDlg) {
  std::vector<HWND> controls;
  for (HWND h = ::GetWindow(hDlg, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
    controls.push_back(h);
  }
  const bool bEnglish = CurrentUiLanguage() == gb::ELanguage::kEnglish;
  std::vector<gb::CFitItem> items;
  for (HWND h : controls) {
    if (::GetPropW(h, kPlaceLeftTopProp) == nullptr) {
      ::RECT rc{};
      ::GetWindowRect(h, &rc);
      ::MapWindowPoints(nullptr, hDlg, reinterpret_cast<::POINT*>(&rc), 2);
      // A place of 0, 0 would read as no place: stored one past.
      ::SetPropW(h, kPlaceLeftTopProp, Pack(rc.left + 1, rc.top + 1));
      ::SetPropW(h, kPlaceRightBottomProp, Pack(rc.right, rc.bottom));
    }
    const HANDLE hLT = ::GetPropW(h, kPlaceLeftTopProp);
    const HANDLE hRB = ::GetPropW(h, kPlaceRightBottomProp);
    const gb::RECT rc{Low(hLT) - 1, High(hLT) - 1, Low(hRB), High(hRB)};
    const char* szKey = static_cast<const char*>(::GetPropW(h, kTextProp));
    items.push_back(gb::CFitItem{rc, bEnglish && szKey != nullptr ? NeedWidth(h, szKey) : 0});
  }
  std::vector<gb::RECT> rects;
  if (bEnglish) {
    rects = gb::FitTexts(items);
  } else {
    for (const gb::CFitItem& item : items) {
      rects.push_back(item.rc);
    }
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    ::RECT now{};
    ::GetWindowRect(controls[i], &now);
    ::MapWindowPoints(nullptr, hDlg, reinterpret_cast<::POINT*>(&now), 2);
    const gb::RECT& rc = rects[i];
    if (now.left != rc.left || now.top != rc.top || now.right != rc.right ||
        now.bottom != rc.bottom) {
      ::SetWindowPos(controls[i], nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  return gb::RightmostEdge(rects);
}

} // namespace gbw
