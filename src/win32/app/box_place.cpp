#include "win32/app/box_place.h"

#include <utility>

#include "core/app/panel_focus.h"

namespace gbw {

namespace {

thread_local CBoxPlacement* t_pPlacement = nullptr;

} // namespace

void PlaceBoxOverPanel(HWND hBox, HWND hPanel, const std::vector<gb::RECT>& avoid) {
  ::RECT rcPanel{};
  ::RECT rcBox{};
  ::GetWindowRect(hPanel, &rcPanel);
  ::GetWindowRect(hBox, &rcBox);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  ::GetMonitorInfoW(::MonitorFromWindow(hPanel, MONITOR_DEFAULTTONEAREST), &mi);
  const gb::POINT pt = gb::PlaceBox(
      gb::RECT{rcPanel.left, rcPanel.top, rcPanel.right, rcPanel.bottom}, rcBox.right - rcBox.left,
      rcBox.bottom - rcBox.top,
      gb::RECT{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom}, avoid);
  ::SetWindowPos(hBox, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CBoxPlacement::CBoxPlacement(HWND hPanel, std::vector<gb::RECT> avoid)
    : m_hPanel(hPanel), m_avoid(std::move(avoid)), m_pOuter(t_pPlacement) {
  t_pPlacement = this;
  m_hHook = ::SetWindowsHookExW(WH_CBT, &CBoxPlacement::CbtProc, nullptr, ::GetCurrentThreadId());
}

CBoxPlacement::~CBoxPlacement() {
  if (m_hHook != nullptr) {
    ::UnhookWindowsHookEx(m_hHook);
  }
  t_pPlacement = m_pOuter;
}

LRESULT CALLBACK CBoxPlacement::CbtProc(int nCode, WPARAM wParam, LPARAM lParam) {
  CBoxPlacement* pThis = t_pPlacement;
  if (nCode == HCBT_ACTIVATE && pThis != nullptr && !pThis->m_bPlaced) {
    const auto hWnd = reinterpret_cast<HWND>(wParam);
    if (hWnd != pThis->m_hPanel && ::GetWindow(hWnd, GW_OWNER) == pThis->m_hPanel) {
      pThis->m_bPlaced = true;
      PlaceBoxOverPanel(hWnd, pThis->m_hPanel, pThis->m_avoid);
    }
  }
  return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

} // namespace gbw
