/*
 * Uses a CBT hook on the current thread to catch the panel's dialog boxes as they activate and
 * move them to the point gb::PlaceBox computes. The hook procedure is static and gets no object,
 * so the constructor leaves the panel and the avoid callback in thread-local variables for it, and
 * the destructor clears them. A window property marks each box already moved.
 */
#include "win32/app/box_place.h"

#include <utility>

#include "core/app/panel_focus.h"

namespace gbw {

namespace {

// The one placement of the thread (the panel's).
thread_local CBoxPlacement* t_pPlacement = nullptr;
thread_local HWND t_hPlacementPanel = nullptr;
thread_local std::function<std::vector<gb::RECT>()>* t_pAvoid = nullptr;

// The mark of a window placed once.
constexpr const wchar_t* kPlacedProp = L"GlowbenchBoxPlaced";

// A longer class name is cut to 15 characters, so it still cannot equal the six of "#32770", the
// system's dialog class.
[[nodiscard]] bool IsDialogBox(HWND hWnd) {
  wchar_t szClass[16] = {};
  return ::GetClassNameW(hWnd, szClass, 16) > 0 && ::lstrcmpW(szClass, L"#32770") == 0;
}

} // namespace

void PlaceBoxOverPanel(HWND hBox, HWND hPanel, const std::vector<gb::RECT>& avoid) {
  ::RECT rcPanel{};
  ::RECT rcBox{};
  ::GetWindowRect(hPanel, &rcPanel);
  ::GetWindowRect(hBox, &rcBox);
  MONITORINFO mi{};
  // GetMonitorInfoW fails unless cbSize is set first.
  mi.cbSize = sizeof(mi);
  ::GetMonitorInfoW(::MonitorFromWindow(hPanel, MONITOR_DEFAULTTONEAREST), &mi);
  const gb::POINT pt = gb::PlaceBox(
      gb::RECT{rcPanel.left, rcPanel.top, rcPanel.right, rcPanel.bottom}, rcBox.right - rcBox.left,
      rcBox.bottom - rcBox.top,
      gb::RECT{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom}, avoid);
  ::SetPropW(hBox, kPlacedProp, reinterpret_cast<HANDLE>(1));
  ::SetWindowPos(hBox, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CBoxPlacement::CBoxPlacement(HWND hPanel, std::function<std::vector<gb::RECT>()> avoid)
    : m_hPanel(hPanel), m_avoid(std::move(avoid)) {
  t_pPlacement = this;
  t_hPlacementPanel = m_hPanel;
  t_pAvoid = &m_avoid;
  m_hHook = ::SetWindowsHookExW(WH_CBT, &CBoxPlacement::CbtProc, nullptr, ::GetCurrentThreadId());
}

CBoxPlacement::~CBoxPlacement() {
  if (m_hHook != nullptr) {
    ::UnhookWindowsHookEx(m_hHook);
  }
  // If a later placement has taken over the thread's variables, they stay with it.
  if (t_pPlacement == this) {
    t_pPlacement = nullptr;
    t_hPlacementPanel = nullptr;
    t_pAvoid = nullptr;
  }
}

LRESULT CALLBACK CBoxPlacement::CbtProc(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HCBT_ACTIVATE && t_pPlacement != nullptr) {
    const auto hWnd = reinterpret_cast<HWND>(wParam);
    if (hWnd != t_hPlacementPanel && ::GetWindow(hWnd, GW_OWNER) == t_hPlacementPanel &&
        IsDialogBox(hWnd) && ::GetPropW(hWnd, kPlacedProp) == nullptr) {
      PlaceBoxOverPanel(hWnd, t_hPlacementPanel, (*t_pAvoid)());
    }
  }
  // A window's properties must be removed before it is destroyed.
  if (nCode == HCBT_DESTROYWND) {
    ::RemovePropW(reinterpret_cast<HWND>(wParam), kPlacedProp);
  }
  // A nonzero result would block the activation or destruction, so the next hook decides.
  return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

} // namespace gbw
