#include "win32/pages/color_swatch.h"

#include <commctrl.h>

#include "core/ui/swatch_box.h"

namespace gbw {

namespace {

constexpr UINT_PTR kSwatchSubclassId = 0x5357;

void PaintSwatch(HWND hWnd, HDC hdc) {
  ::RECT rcClient{};
  ::GetClientRect(hWnd, &rcClient);
  // The page says the colour as it did for the plain static: the brush is
  // the dialog's background, the text background the swatch's colour.
  const auto hBrush = reinterpret_cast<HBRUSH>(::SendMessageW(::GetParent(hWnd), WM_CTLCOLORSTATIC,
                                                              reinterpret_cast<WPARAM>(hdc),
                                                              reinterpret_cast<LPARAM>(hWnd)));
  const COLORREF crBox = ::GetBkColor(hdc);
  ::FillRect(hdc, &rcClient, hBrush != nullptr ? hBrush : ::GetSysColorBrush(COLOR_3DFACE));
  HGDIOBJ hOld =
      ::SelectObject(hdc, reinterpret_cast<HGDIOBJ>(::SendMessageW(hWnd, WM_GETFONT, 0, 0)));
  SIZE blanks{};
  ::GetTextExtentPoint32W(hdc, L"    ", 4, &blanks);
  TEXTMETRICW tm{};
  ::GetTextMetricsW(hdc, &tm);
  ::SelectObject(hdc, hOld);
  const gb::CSwatchBox box = gb::SwatchBox(
      static_cast<int>(blanks.cx), static_cast<int>(tm.tmHeight), rcClient.right, rcClient.bottom);
  const ::RECT rcBox{box.rcBox.left, box.rcBox.top, box.rcBox.right, box.rcBox.bottom};
  HBRUSH hFill = ::CreateSolidBrush(crBox);
  ::FillRect(hdc, &rcBox, hFill);
  ::DeleteObject(hFill);
  if (box.bBorder) {
    ::FrameRect(hdc, &rcBox, ::GetSysColorBrush(COLOR_WINDOWTEXT));
  }
}

LRESULT CALLBACK SwatchProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR) {
  switch (nMsg) {
  case WM_PAINT: {
    PAINTSTRUCT ps{};
    HDC hdc = ::BeginPaint(hWnd, &ps);
    PaintSwatch(hWnd, hdc);
    ::EndPaint(hWnd, &ps);
    return 0;
  }
  case WM_ERASEBKGND:
    return 1;
  case WM_NCDESTROY:
    ::RemoveWindowSubclass(hWnd, &SwatchProc, kSwatchSubclassId);
    break;
  default:
    break;
  }
  return ::DefSubclassProc(hWnd, nMsg, wParam, lParam);
}

} // namespace

void MakeColorSwatch(HWND hStatic) {
  if (hStatic != nullptr) {
    ::SetWindowSubclass(hStatic, &SwatchProc, kSwatchSubclassId, 0);
  }
}

} // namespace gbw
