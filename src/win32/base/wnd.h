#pragma once

// The message-dispatch base of the Windows shell.
//
// A CWnd is attached to its window while the window is being created: a
// CBT hook on the creating thread catches the first window that CreateEx,
// CDialog::Create or CDialog::DoModal makes, so even WM_NCCREATE, WM_CREATE
// and the first WM_SIZE and WM_MOVE reach the object. The window class's own
// procedure stays underneath as the default processing (Default()):
// DefWindowProc for plain classes, the dialog manager for "#32770".
//
// A class lists its handlers in a table of CMsgEntry, its message map, and
// overrides OnMessage to walk that table first and its base's after it.
// Every handler has the raw signature LRESULT(WPARAM, LPARAM).

#include <cstddef>

#include <windows.h>

namespace gbw {

template <class T> struct CMsgEntry {
  UINT nMessage = 0;
  UINT nCode = 0;    // WM_COMMAND / WM_NOTIFY entries: the notification code
  UINT nIdFirst = 0; // WM_COMMAND / WM_NOTIFY entries: the control ids served
  UINT nIdLast = 0;
  LRESULT (T::*pfn)(WPARAM, LPARAM) = nullptr;
};

// Entry makers: a message, a command notification from control nId
// (WM_COMMAND, e.g. BN_CLICKED, EN_CHANGE), a WM_NOTIFY code from control nId.
template <class T>
[[nodiscard]] constexpr CMsgEntry<T> MsgEntry(UINT nMessage, LRESULT (T::*pfn)(WPARAM, LPARAM)) {
  return {nMessage, 0, 0, 0, pfn};
}
template <class T>
[[nodiscard]] constexpr CMsgEntry<T> CommandEntry(UINT nCode, UINT nIdFirst, UINT nIdLast,
                                                  LRESULT (T::*pfn)(WPARAM, LPARAM)) {
  return {WM_COMMAND, nCode, nIdFirst, nIdLast, pfn};
}
template <class T>
[[nodiscard]] constexpr CMsgEntry<T> NotifyEntry(UINT nCode, UINT nId,
                                                 LRESULT (T::*pfn)(WPARAM, LPARAM)) {
  return {WM_NOTIFY, nCode, nId, nId, pfn};
}

// True when an entry with these fields serves the message.
[[nodiscard]] bool EntryMatches(UINT nMessage, UINT nCode, UINT nIdFirst, UINT nIdLast, UINT msg,
                                WPARAM wParam, LPARAM lParam) noexcept;

// Calls the first entry of the table that serves the message.
template <class T, std::size_t N>
bool DispatchMap(T* pThis, const CMsgEntry<T> (&map)[N], UINT msg, WPARAM wParam, LPARAM lParam,
                 LRESULT& lResult) {
  for (const CMsgEntry<T>& e : map) {
    if (EntryMatches(e.nMessage, e.nCode, e.nIdFirst, e.nIdLast, msg, wParam, lParam)) {
      lResult = (pThis->*e.pfn)(wParam, lParam);
      return true;
    }
  }
  return false;
}

class CWnd {
public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  virtual ~CWnd();

  [[nodiscard]] HWND GetSafeHwnd() const noexcept { return m_hWnd; }
  // The object attached to a window, or null.
  [[nodiscard]] static CWnd* FromHandle(HWND hWnd) noexcept;

  BOOL CreateEx(DWORD dwExStyle, LPCWSTR pszClass, LPCWSTR pszTitle, DWORD dwStyle, int x, int y,
                int cx, int cy, HWND hWndParent, HMENU hMenu, LPVOID pParam);
  BOOL DestroyWindow();

protected:
  // Routes one message: OnMessage, else Default().
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // The message map hook: returns true when a handler took the message.
  virtual bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
  // The window class's own processing of the message being handled.
  LRESULT Default();

  HWND m_hWnd = nullptr;

private:
  friend class CCreateScope;
  void Attach(HWND hWnd) noexcept;
  void Detach() noexcept;
  static LRESULT CALLBACK StdWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

  WNDPROC m_pfnSuper = nullptr;
  UINT m_nMsg = 0;
  WPARAM m_wParam = 0;
  LPARAM m_lParam = 0;
};

// While alive, the first window that this thread creates is attached to
// pWnd. Scopes nest.
class CCreateScope {
public:
  explicit CCreateScope(CWnd* pWnd) noexcept;
  CCreateScope(const CCreateScope&) = delete;
  CCreateScope& operator=(const CCreateScope&) = delete;
  ~CCreateScope();

private:
  static LRESULT CALLBACK CbtProc(int nCode, WPARAM wParam, LPARAM lParam);
  CWnd* m_pPrevPending = nullptr;
  HHOOK m_hPrevHook = nullptr;
};

} // namespace gbw
