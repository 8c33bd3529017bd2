#include "win32/testwnd/led_wnd.h"

#include <windowsx.h>

#include <iterator>

#include "core/settings/led_settings.h"
#include "core/testwnd/cell_tracking.h"
#include "core/testwnd/hit_test.h"
#include "core/testwnd/test_windows.h"
#include "core/testwnd/window_drag.h"
#include "win32/res/resource.h"

namespace gbw {

namespace {

gb::CellSizes CurrentCellSizes() {
  const gb::CLedSettings* p = gb::GetSettings();
  return {p->m_nModuleWidth, p->m_nModuleHeight, p->m_nBoxWidth, p->m_nBoxHeight};
}

gb::RECT ToCore(const ::RECT& rc) {
  return {rc.left, rc.top, rc.right, rc.bottom};
}

gb::POINT CursorPos() {
  ::POINT pt{};
  ::GetCursorPos(&pt);
  return {pt.x, pt.y};
}

// Raises one thread window if it is owned by the window in lParam.
BOOL CALLBACK RaiseIfOwned(HWND hWnd, LPARAM lParam) {
  if (::GetWindow(hWnd, GW_OWNER) == reinterpret_cast<HWND>(lParam) && ::IsWindowVisible(hWnd)) {
    ::SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return TRUE;
}

// Collects the visible thread windows owned by the window in the record.
struct OwnedWindows {
  HWND hOwner;
  HWND ahWnd[8];
  int nCount;
};

BOOL CALLBACK CollectIfOwned(HWND hWnd, LPARAM lParam) {
  auto* pOwned = reinterpret_cast<OwnedWindows*>(lParam);
  if (::GetWindow(hWnd, GW_OWNER) == pOwned->hOwner && ::IsWindowVisible(hWnd) &&
      pOwned->nCount < static_cast<int>(std::size(pOwned->ahWnd))) {
    pOwned->ahWnd[pOwned->nCount++] = hWnd;
  }
  return TRUE;
}

} // namespace

const CMsgEntry<CLedWnd> CLedWnd::s_messageMap[] = {
    MsgEntry(WM_CREATE, &CLedWnd::OnCreate),
    MsgEntry(WM_DESTROY, &CLedWnd::OnDestroy),
    MsgEntry(WM_PAINT, &CLedWnd::OnPaint),
    MsgEntry(WM_SIZE, &CLedWnd::OnSize),
    MsgEntry(WM_MOVE, &CLedWnd::OnMove),
    MsgEntry(WM_NCHITTEST, &CLedWnd::OnNcHitTest),
    MsgEntry(WM_NCMOUSEMOVE, &CLedWnd::OnNcMouseMove),
    MsgEntry(WM_MOUSEACTIVATE, &CLedWnd::OnMouseActivate),
    MsgEntry(WM_NCLBUTTONDOWN, &CLedWnd::OnNcLButtonDown),
    // The window's class counts a quick second press as a double click: it
    // is a press all the same (a click and then a drag moves the window).
    MsgEntry(WM_NCLBUTTONDBLCLK, &CLedWnd::OnNcLButtonDown),
    MsgEntry(WM_NCRBUTTONDOWN, &CLedWnd::OnNcRButtonDown),
    MsgEntry(WM_NCRBUTTONDBLCLK, &CLedWnd::OnNcRButtonDown),
    MsgEntry(WM_NCRBUTTONUP, &CLedWnd::OnNcRButtonUp),
    MsgEntry(WM_WINDOWPOSCHANGING, &CLedWnd::OnWindowPosChanging),
    MsgEntry(WM_WINDOWPOSCHANGED, &CLedWnd::OnWindowPosChanged),
    MsgEntry(WM_GETMINMAXINFO, &CLedWnd::OnGetMinMaxInfo),
};

CLedWnd::CLedWnd() : m_backBuffer(&m_dibMemory) {}

CLedWnd::~CLedWnd() {
  if (m_hWnd != nullptr) {
    ::DestroyWindow(m_hWnd);
  }
}

bool CLedWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
  return DispatchMap(this, s_messageMap, msg, wParam, lParam, lResult) ||
         CWnd::OnMessage(msg, wParam, lParam, lResult);
}

BOOL CLedWnd::TakeDirty() noexcept {
  const BOOL b = m_bDirty;
  m_bDirty = 0;
  return b;
}

LRESULT CLedWnd::OnCreate(WPARAM, LPARAM) {
  if (Default() == -1) {
    return -1;
  }
  m_dlgTip.Create(IDD_DLG_TIP, m_hWnd);
  return 0;
}

LRESULT CLedWnd::OnDestroy(WPARAM, LPARAM) {
  Default();
  m_dlgTip.DestroyWindow();
  return 0;
}

LRESULT CLedWnd::OnPaint(WPARAM, LPARAM) {
  PAINTSTRUCT ps{};
  HDC hdc = ::BeginPaint(m_hWnd, &ps);
  PresentOn(hdc);
  ::EndPaint(m_hWnd, &ps);
  return 0;
}

void CLedWnd::TakeWindowRect() {
  ::RECT rc{};
  ::GetWindowRect(m_hWnd, &rc);
  m_rcScreen = ToCore(rc);
  if (m_bKeepSavedRect) {
    return;
  }
  gb::SetWindowRect(*gb::GetSettings(), m_nIndex, m_rcScreen);
}

void CLedWnd::SetScreenRect(const gb::RECT& rc) {
  m_bKeepSavedRect = false; // a place the user chose
  ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CLedWnd::SetTipPlan(const gb::CPortPlan* pPlan) {
  if (pPlan == nullptr) {
    m_dlgTip.SetPlan(nullptr);
    return;
  }
  if (pPlan != &m_tipPlan) {
    m_tipPlan = *pPlan;
  }
  m_dlgTip.SetPlan(&m_tipPlan);
}

LRESULT CLedWnd::OnSize(WPARAM, LPARAM lParam) {
  Default();
  TakeWindowRect();
  m_backBuffer.Release();
  m_backBuffer.Create(nullptr, LOWORD(lParam), HIWORD(lParam));
  m_bDirty = 1;
  return 0;
}

LRESULT CLedWnd::OnMove(WPARAM, LPARAM) {
  Default();
  TakeWindowRect();
  return 0;
}

LRESULT CLedWnd::OnNcHitTest(WPARAM, LPARAM lParam) {
  ::RECT rc{};
  ::GetWindowRect(m_hWnd, &rc);
  return gb::HitTest(ToCore(rc), gb::POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

LRESULT CLedWnd::OnNcMouseMove(WPARAM, LPARAM lParam) {
  ::POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  const gb::CellNumbers now = gb::CellsAt(gb::POINT{pt.x, pt.y}, CurrentCellSizes());
  const gb::CellNumbers last{m_nBoxCol, m_nBoxRow, m_nModuleCol, m_nModuleRow};
  if (now != last) {
    if (::GetKeyState(VK_RBUTTON) < 0) {
      m_bDirty = 1; // the highlight follows the pointer
    }
    m_nBoxCol = now.nBoxCol;
    m_nBoxRow = now.nBoxRow;
    m_nModuleCol = now.nModuleCol;
    m_nModuleRow = now.nModuleRow;
    m_dlgTip.SetCells(m_nBoxCol, m_nBoxRow, m_nModuleCol, m_nModuleRow);
  }
  return Default();
}

LRESULT CLedWnd::OnMouseActivate(WPARAM, LPARAM) {
  return MA_NOACTIVATE;
}

LRESULT CLedWnd::OnNcLButtonDown(WPARAM wParam, LPARAM lParam) {
  // The system's move or size loop, started as the default processing of
  // the press would start it but without first activating the window; it
  // returns when the loop ends. Meanwhile WM_WINDOWPOSCHANGING shapes every
  // step.
  const auto nHit = static_cast<int>(wParam);
  WPARAM nCommand = 0;
  if (nHit == HTCAPTION) {
    nCommand = SC_MOVE | HTCAPTION;
  } else if (nHit >= HTLEFT && nHit <= HTBOTTOMRIGHT) {
    nCommand = SC_SIZE | static_cast<WPARAM>(nHit - HTLEFT + WMSZ_LEFT);
  } else {
    return Default();
  }
  ::RECT rc{};
  ::GetWindowRect(m_hWnd, &rc);
  m_nDragHit = nHit;
  m_rcDragStart = ToCore(rc);
  m_ptDragStart = gb::POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::SendMessageW(m_hWnd, WM_SYSCOMMAND, nCommand, lParam);
  m_nDragHit = 0;
  RaiseOwnedWindows();
  if (m_onBroughtForward) {
    m_onBroughtForward();
  }
  return 0;
}

void CLedWnd::RaiseOwnedWindows() {
  // A click or a drag brings this window forward; the windows it owns (the
  // control panel, the tip) go back above it, as the system keeps owned
  // windows.
  ::EnumThreadWindows(::GetCurrentThreadId(), &RaiseIfOwned, reinterpret_cast<LPARAM>(m_hWnd));
}

void CLedWnd::KeepOwnedWindowsAbove() {
  if (m_hWnd == nullptr || !::IsWindowVisible(m_hWnd)) {
    return;
  }
  OwnedWindows owned{m_hWnd, {}, 0};
  ::EnumThreadWindows(::GetCurrentThreadId(), &CollectIfOwned, reinterpret_cast<LPARAM>(&owned));
  // Every owned window must lie above this one: walk up from here and tick
  // them off. The walk is short, only the owned windows and windows kept on
  // top lie above.
  int nAbove = 0;
  for (HWND h = ::GetWindow(m_hWnd, GW_HWNDPREV); h != nullptr && nAbove < owned.nCount;
       h = ::GetWindow(h, GW_HWNDPREV)) {
    for (int i = 0; i < owned.nCount; ++i) {
      if (owned.ahWnd[i] == h) {
        ++nAbove;
        break;
      }
    }
  }
  if (nAbove < owned.nCount) {
    RaiseOwnedWindows();
  }
}

LRESULT CLedWnd::OnNcRButtonDown(WPARAM, LPARAM) {
  m_bDirty = 1;
  // No default processing: on a caption zone it would track the button for
  // a system menu that this window does not have, and meanwhile hold the
  // timer's ticks and swallow the button's release (the highlight would
  // neither show nor go).
  return 0;
}

LRESULT CLedWnd::OnNcRButtonUp(WPARAM, LPARAM) {
  m_bDirty = 1;
  return Default();
}

LRESULT CLedWnd::OnWindowPosChanging(WPARAM, LPARAM lParam) {
  Default();
  auto* pPos = reinterpret_cast<WINDOWPOS*>(lParam);
  // Never activated: not when it is shown, nor when a loop puts it at its
  // final place.
  pPos->flags |= SWP_NOACTIVATE;
  const bool bMove = (pPos->flags & SWP_NOMOVE) == 0;
  const bool bSize = (pPos->flags & SWP_NOSIZE) == 0;
  // During the system's loops the step is the core's drag rule: a left or
  // top edge stops at 0 with the opposite edge in place (the system's loop
  // alone, clamped only here, would push the opposite edge outward), and
  // the size stops at the minimum.
  if (m_nDragHit != 0 && bMove && bSize) {
    m_bKeepSavedRect = false; // the user placed it: that is the rectangle now
    const gb::RECT rc = gb::DragRect(m_nDragHit, m_rcDragStart, m_ptDragStart, CursorPos());
    pPos->x = rc.left;
    pPos->y = rc.top;
    pPos->cx = rc.Width();
    pPos->cy = rc.Height();
  }
  if (bMove) {
    if (pPos->x < 0) {
      pPos->x = 0;
    }
    if (pPos->y < 0) {
      pPos->y = 0;
    }
  }
  return 0;
}

LRESULT CLedWnd::OnWindowPosChanged(WPARAM, LPARAM lParam) {
  const LRESULT lResult = Default();
  const auto* pPos = reinterpret_cast<const WINDOWPOS*>(lParam);
  if ((pPos->flags & SWP_NOZORDER) == 0) {
    RaiseOwnedWindows();
  }
  return lResult;
}

LRESULT CLedWnd::OnGetMinMaxInfo(WPARAM, LPARAM lParam) {
  auto* pInfo = reinterpret_cast<MINMAXINFO*>(lParam);
  pInfo->ptMinTrackSize.x = gb::kMinWindowWidth;
  pInfo->ptMinTrackSize.y = gb::kMinWindowHeight;
  const LRESULT lResult = Default();
  // Sized as large as the coordinates go, not only the desktop's size: a
  // window over a 4K output beside another screen is resized as any other.
  pInfo->ptMaxTrackSize.x = gb::kMaxScreenCoord;
  pInfo->ptMaxTrackSize.y = gb::kMaxScreenCoord;
  return lResult;
}

void CLedWnd::Present() {
  if (m_hWnd == nullptr) {
    return;
  }
  HDC hdc = ::GetDC(m_hWnd);
  PresentOn(hdc);
  ::ReleaseDC(m_hWnd, hdc);
}

void CLedWnd::PresentOn(HDC hdc) {
  const gb::CBitmap* pBitmap = m_backBuffer.GetBitmap();
  if (pBitmap != nullptr) {
    HDC hMemDC = m_dibMemory.DcFor(pBitmap->Bits());
    if (hMemDC != nullptr) {
      ::BitBlt(hdc, 0, 0, m_rcScreen.Width(), m_rcScreen.Height(), hMemDC, 0, 0, SRCCOPY);
    }
  }
  const bool bRightDown = (::GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
  const gb::RECT rc = gb::HighlightRect(
      bRightDown, gb::CellNumbers{m_nBoxCol, m_nBoxRow, m_nModuleCol, m_nModuleRow},
      CurrentCellSizes());
  if (!gb::HighlightVisible(rc)) {
    return;
  }
  const gb::POINT ptSample = gb::HighlightSamplePoint(rc);
  const COLORREF crSample = ::GetPixel(hdc, ptSample.x, ptSample.y);
  const gb::CBrush& brush = gb::HighlightBrush(crSample);
  const int nStock = brush.m_cr == gb::kWhiteBrush.m_cr ? WHITE_BRUSH : BLACK_BRUSH;
  const ::RECT rcFill{rc.left, rc.top, rc.right, rc.bottom};
  ::FillRect(hdc, &rcFill, static_cast<HBRUSH>(::GetStockObject(nStock)));
}

void CLedWnd::UpdateTip() {
  HWND hTip = m_dlgTip.GetSafeHwnd();
  if (hTip == nullptr || m_hWnd == nullptr) {
    return;
  }
  const RECT& rcTip = m_dlgTip.m_rcWindow;
  gb::TipInputs in;
  in.ptScreen = CursorPos();
  in.rcWindow = m_rcScreen;
  in.nWidth = rcTip.right - rcTip.left;
  in.nHeight = rcTip.bottom - rcTip.top;
  if (gb::PlaceTip(in.ptScreen, in.rcWindow).bShow) {
    const ::POINT pt{in.ptScreen.x, in.ptScreen.y};
    in.bWindowUnderPointer = ::WindowFromPoint(pt) == m_hWnd;
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &mi);
    in.rcScreen = ToCore(mi.rcMonitor);
  }
  const gb::TipPlacement place = gb::PlaceTip(in);
  if (!place.bShow) {
    ::ShowWindow(hTip, SW_HIDE);
    return;
  }
  // The text is that of the cell under the pointer before the tip shows,
  // also when the window or the sizes changed under a still pointer.
  const gb::CellSizes sizes = CurrentCellSizes();
  const gb::CellNumbers cells = gb::CellsAtScreen(in.ptScreen, m_rcScreen, sizes);
  if (!m_bTipTexted || cells != m_tipCells || sizes != m_tipSizes) {
    m_bTipTexted = true;
    m_tipCells = cells;
    m_tipSizes = sizes;
    m_dlgTip.SetCells(cells.nBoxCol, cells.nBoxRow, cells.nModuleCol, cells.nModuleRow);
  }
  // Moved and shown without activation: the control panel keeps the keyboard.
  ::SetWindowPos(hTip, nullptr, place.ptTopLeft.x, place.ptTopLeft.y, in.nWidth, in.nHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

} // namespace gbw
