#include "win32/app/test_window_set.h"

#include <string>

#include "core/testwnd/opening_rect.h"
#include "core/testwnd/test_windows.h"
#include "win32/base/wide_text.h"
#include "win32/base/ui_language.h"

namespace gbw {

namespace {

BOOL CALLBACK AddMonitor(HMONITOR hMonitor, HDC, LPRECT, LPARAM lParam) {
  MONITORINFOEXW mi{};
  mi.cbSize = sizeof(mi);
  if (::GetMonitorInfoW(hMonitor, &mi) == 0) {
    return TRUE;
  }
  std::wstring strName = mi.szDevice;
  const std::wstring strPrefix = L"\\\\.\\";
  if (strName.rfind(strPrefix, 0) == 0) {
    strName.erase(0, strPrefix.size());
  }
  reinterpret_cast<std::vector<gb::CScreenInfo>*>(lParam)->push_back(
      {Narrow(strName),
       gb::RECT{mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom}});
  return TRUE;
}

void AppendItem(HMENU hMenu, UINT nFlags, UINT_PTR nId, const std::string& strText) {
  ::AppendMenuW(hMenu, MF_STRING | nFlags, nId, Widen(strText).c_str());
}

// Inserts at the position and moves it on (-1 stays -1: at the end).
void InsertItem(HMENU hMenu, int& nPos, UINT nFlags, UINT_PTR nId, const std::string& strText) {
  ::InsertMenuW(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION | MF_STRING | nFlags, nId,
                Widen(strText).c_str());
  if (nPos >= 0) {
    ++nPos;
  }
}

} // namespace

std::vector<gb::CScreenInfo> CurrentScreens() {
  std::vector<gb::CScreenInfo> screens;
  ::EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&screens));
  return screens;
}

CTestWindowSet::CTestWindowSet(CLedWnd& first, gb::CLedSettings& settings)
    : m_first(first), m_settings(settings) {}

CTestWindowSet::~CTestWindowSet() {
  DestroyExtra();
}

void CTestWindowSet::Reopen() {
  DestroyExtra();
  m_nSelected = 0;
  m_first.SetScreenRect(gb::WindowRectOf(m_settings, 0));
  OpenSaved();
}

void CTestWindowSet::OpenSaved() {
  for (int i = Count(); i < gb::WindowCount(m_settings); ++i) {
    OpenWindow(i);
  }
}

void CTestWindowSet::OpenWindow(int nIndex) {
  auto pWnd = std::make_unique<CLedWnd>();
  pWnd->SetIndex(nIndex);
  // As the first window: never active, no taskbar button (led_wnd.h). It
  // is made hidden and shown without the activation: made visible, the
  // system would show it as the active window, taking the panel's keyboard.
  // WS_SYSMENU draws nothing on a window without a caption; Wine hands a
  // popup with it to the window manager, as it hands the first window (the
  // panel's owner): a popup it keeps to itself lies above every window the
  // window manager stacks, the panel included.
  const gb::RECT rc = gb::OpeningRect(gb::WindowRectOf(m_settings, nIndex));
  pWnd->CreateEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"#32770", L"", WS_POPUP | WS_SYSMENU,
                 rc.left, rc.top, rc.Width(), rc.Height(), nullptr, nullptr, nullptr);
  ::ShowWindow(pWnd->GetSafeHwnd(), SW_SHOWNA);
  CLedWnd& wnd = *pWnd;
  m_extra.push_back(std::move(pWnd));
  if (m_onNew) {
    m_onNew(wnd);
  }
}

void CTestWindowSet::DestroyExtra() {
  for (auto& pWnd : m_extra) {
    pWnd->DestroyWindow();
  }
  m_extra.clear();
}

int CTestWindowSet::AppendCommands(HMENU hMenu, int nPos) const {
  ::InsertMenuW(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  if (nPos >= 0) {
    ++nPos;
  }
  HMENU hSnap = ::CreatePopupMenu();
  const std::vector<gb::CSnapItem> items = gb::SnapItems(CurrentScreens(), CurrentUiLanguage());
  for (std::size_t i = 0; i < items.size(); ++i) {
    AppendItem(hSnap, items[i].bEnabled ? 0u : MF_GRAYED,
               gb::kSnapFirstCommandId + static_cast<UINT>(i), items[i].strText);
  }
  InsertItem(hMenu, nPos, MF_POPUP, reinterpret_cast<UINT_PTR>(hSnap),
             gb::UiText(gb::kSnapMenuText, CurrentUiLanguage()));
  InsertItem(hMenu, nPos, Count() < gb::kMaxTestWindows ? 0u : MF_GRAYED, gb::kNewWindowCommandId,
             gb::UiText(gb::kNewWindowText, CurrentUiLanguage()));
  HMENU hList = ::CreatePopupMenu();
  for (int i = 0; i < gb::WindowCount(m_settings); ++i) {
    AppendItem(hList, i == m_nSelected ? MF_CHECKED : 0u,
               gb::kSelectWindowFirstCommandId + static_cast<UINT>(i),
               gb::WindowItemText(i, gb::WindowRectOf(m_settings, i), CurrentUiLanguage()));
  }
  InsertItem(hMenu, nPos, MF_POPUP, reinterpret_cast<UINT_PTR>(hList),
             gb::UiText(gb::kSelectWindowMenuText, CurrentUiLanguage()));
  InsertItem(hMenu, nPos, m_nSelected > 0 ? 0u : MF_GRAYED, gb::kRemoveWindowCommandId,
             gb::UiText(gb::kRemoveWindowText, CurrentUiLanguage()));
  return 5;
}

void CTestWindowSet::RefreshCommands(HMENU hSysMenu) {
  if (m_nSysMenuFirst < 0) {
    m_nSysMenuFirst = ::GetMenuItemCount(hSysMenu);
  }
  // Deleting a submenu's item destroys the submenu with it.
  for (; m_nSysMenuItems > 0; --m_nSysMenuItems) {
    ::DeleteMenu(hSysMenu, static_cast<UINT>(m_nSysMenuFirst), MF_BYPOSITION);
  }
  m_nSysMenuItems = AppendCommands(hSysMenu, m_nSysMenuFirst);
}

bool CTestWindowSet::OnCommand(unsigned nId) {
  return gb::RunTestWindowCommand(nId, CurrentScreens(), *this);
}

void CTestWindowSet::SnapSelected(const gb::RECT& rc) {
  Window(m_nSelected).SetScreenRect(rc);
}

int CTestWindowSet::AddWindow() {
  const gb::RECT rc = gb::NewWindowRect(m_settings, m_nSelected, CurrentScreens());
  const int nIndex = gb::AddWindow(m_settings, rc);
  if (nIndex < 0) {
    return -1;
  }
  OpenWindow(nIndex);
  m_nSelected = nIndex;
  return nIndex;
}

bool CTestWindowSet::RemoveSelected() {
  const int nIndex = m_nSelected;
  if (!gb::RemoveWindow(m_settings, nIndex)) {
    return false;
  }
  const auto it = m_extra.begin() + (nIndex - 1);
  (*it)->DestroyWindow();
  m_extra.erase(it);
  for (int i = 1; i < Count(); ++i) {
    Window(i).SetIndex(i);
  }
  m_nSelected = nIndex - 1;
  return true;
}

void CTestWindowSet::Select(int nIndex) noexcept {
  m_nSelected = gb::ClampSelected(nIndex, Count());
}

} // namespace gbw
