#include "win32/base/wnd.h"

namespace gbw {

namespace {

constexpr const wchar_t* kObjectProp = L"Glowbench.CWnd";

// The creation in progress on this thread: the object waiting for its
// window and the hook that will hand it over.
thread_local CWnd* t_pPending = nullptr;
thread_local HHOOK t_hHook = nullptr;

} // namespace

bool EntryMatches(UINT nMessage, UINT nCode, UINT nIdFirst, UINT nIdLast, UINT msg, WPARAM wParam,
                  LPARAM lParam) noexcept {
  if (nMessage != msg) {
    return false;
  }
  UINT nId = 0;
  if (msg == WM_COMMAND) {
    if (HIWORD(wParam) != nCode) {
      return false;
    }
    nId = LOWORD(wParam);
  } else if (msg == WM_NOTIFY) {
    const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    if (pHdr == nullptr || pHdr->code != nCode) {
      return false;
    }
    nId = static_cast<UINT>(pHdr->idFrom);
  } else {
    return true;
  }
  return nId >= nIdFirst && nId <= nIdLast;
}

CWnd::~CWnd() {
  if (m_hWnd != nullptr) {
    ::DestroyWindow(m_hWnd);
  }
}

CWnd* CWnd::FromHandle(HWND hWnd) noexcept {
  return hWnd != nullptr ? static_cast<CWnd*>(::GetPropW(hWnd, kObjectProp)) : nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR pszClass, LPCWSTR pszTitle, DWORD dwStyle, int x,
                    int y, int cx, int cy, HWND hWndParent, HMENU hMenu, LPVOID pParam) {
  HWND hWnd = nullptr;
  {
    CCreateScope scope(this);
    hWnd = ::CreateWindowExW(dwExStyle, pszClass, pszTitle, dwStyle, x, y, cx, cy, hWndParent,
                             hMenu, ::GetModuleHandleW(nullptr), pParam);
  }
  return hWnd != nullptr && hWnd == m_hWnd;
}

BOOL CWnd::DestroyWindow() {
  return m_hWnd != nullptr && ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  if (OnMessage(msg, wParam, lParam, lResult)) {
    return lResult;
  }
  return Default();
}

bool CWnd::OnMessage(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*lResult*/) {
  return false;
}

LRESULT CWnd::Default() {
  return ::CallWindowProcW(m_pfnSuper, m_hWnd, m_nMsg, m_wParam, m_lParam);
}

void CWnd::Attach(HWND hWnd) noexcept {
  m_hWnd = hWnd;
  ::SetPropW(hWnd, kObjectProp, this);
  m_pfnSuper = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::StdWndProc)));
}

void CWnd::Detach() noexcept {
  ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  ::RemovePropW(m_hWnd, kObjectProp);
  m_hWnd = nullptr;
}

LRESULT CALLBACK CWnd::StdWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = FromHandle(hWnd);
  if (pWnd == nullptr) {
    return ::DefWindowProcW(hWnd, msg, wParam, lParam);
  }
  // Handlers send messages to their own window (an edit fill reports its
  // change at once), so the message being handled is saved around the call.
  const UINT nPrevMsg = pWnd->m_nMsg;
  const WPARAM wPrev = pWnd->m_wParam;
  const LPARAM lPrev = pWnd->m_lParam;
  pWnd->m_nMsg = msg;
  pWnd->m_wParam = wParam;
  pWnd->m_lParam = lParam;
  LRESULT lResult = 0;
  if (msg == WM_NCDESTROY) {
    lResult = pWnd->Default();
    pWnd->Detach();
    return lResult;
  }
  // No exception may cross the system's frames: one thrown by a handler
  // ends that message's handling (the message counts as handled, with 0)
  // and the program goes on, so a shutdown still runs to its end.
  try {
    lResult = pWnd->WindowProc(msg, wParam, lParam);
  } catch (...) {
    lResult = 0;
  }
  pWnd->m_nMsg = nPrevMsg;
  pWnd->m_wParam = wPrev;
  pWnd->m_lParam = lPrev;
  return lResult;
}

CCreateScope::CCreateScope(CWnd* pWnd) noexcept : m_pPrevPending(t_pPending), m_hPrevHook(t_hHook) {
  t_pPending = pWnd;
  t_hHook = ::SetWindowsHookExW(WH_CBT, &CCreateScope::CbtProc, nullptr, ::GetCurrentThreadId());
}

CCreateScope::~CCreateScope() {
  if (t_hHook != nullptr) {
    ::UnhookWindowsHookEx(t_hHook);
  }
  t_pPending = m_pPrevPending;
  t_hHook = m_hPrevHook;
}

LRESULT CALLBACK CCreateScope::CbtProc(int nCode, WPARAM wParam, LPARAM lParam) {
  const HHOOK hHook = t_hHook;
  if (nCode == HCBT_CREATEWND && t_pPending != nullptr) {
    CWnd* pWnd = t_pPending;
    t_pPending = nullptr;
    // Windows created later in this scope (a dialog's controls) stay plain.
    ::UnhookWindowsHookEx(t_hHook);
    t_hHook = nullptr;
    pWnd->Attach(reinterpret_cast<HWND>(wParam));
  }
  return ::CallNextHookEx(hHook, nCode, wParam, lParam);
}

} // namespace gbw
