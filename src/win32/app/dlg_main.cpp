#include "win32/app/dlg_main.h"

#include <iterator>

#include <commctrl.h>
#include <mshtml.h>
#include <windowsx.h>

#include <cstdlib>
#include <iterator>
#include <vector>

#include "core/app/dialog_units.h"
#include "core/app/panel_focus.h"
#include "core/testwnd/opening_rect.h"
#include "core/remote/remote_panel.h"
#include "core/remote/remote_state.h"
#include "core/testwnd/window_drag.h"
#include "win32/app/box_place.h"
#include "core/ui/text_fit.h"
#include "win32/app/dlg_about.h"
#include "win32/app/ini_location.h"
#include "win32/app/panel_menu.h"
#include "win32/app/dlg_profiles.h"
#include "core/profiles/wall_profiles.h"
#include "win32/base/dialog_nav.h"
#include "win32/base/ui_language.h"
#include "win32/base/wide_text.h"
#include "win32/pages/color_swatch.h"
#include "win32/res/resource.h"

namespace gbw {

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerPeriodMs = 20;

// The tabs in index order, with the page template each one shows.
struct CTabInfo {
  const char* szLabel;
  UINT nTemplate;
};
constexpr CTabInfo kTabs[] = {
    {"箱体模块", IDD_DLG_MODULE}, {"灰度测试", IDD_DLG_GRAYSCALE}, {"线条测试", IDD_DLG_GRID},
    {"色彩测试", IDD_DLG_COLOR},  {"接线检查", IDD_DLG_MAP},       {"更多图案", IDD_DLG_MORE},
};
static_assert(std::size(kTabs) == CDlgMain::kPageCount);
constexpr int kTabCount = CDlgMain::kPageCount;

// The pages' rectangle inside the tab control's client area.
constexpr int kPageInsetLeftPx = 8;
constexpr int kPageInsetTopPx = 30;
constexpr int kPageInsetRightPx = 8;
constexpr int kPageInsetBottomPx = 8;

// The start's last steps, once the panel is shown: the panel over the test
// windows, the remote control's notice over the panel.
constexpr UINT kShownMessage = WM_APP + 171;

// The panel's default button id: none of its controls. Enter goes where
// gb::DecideEnter says (PreTranslateKey), and 关闭 looks like the default
// button only while it has the focus, when Enter presses it.
constexpr WPARAM kNoDefaultId = 0x7FFF;

// The panel whose keys the message filter looks at (one per thread).
thread_local CDlgMain* t_pKeyPanel = nullptr;

// The key list with its second column in line, measured in the font the
// message box draws its text in.
std::string AlignedKeysHelpText() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  HFONT hFont = ::CreateFontIndirectW(&metrics.lfMessageFont);
  HDC hdc = ::GetDC(nullptr);
  HGDIOBJ hOld = ::SelectObject(hdc, hFont);
  const auto widthOf = [hdc](std::string_view text) {
    const std::wstring wide = Widen(std::string(text));
    SIZE size{};
    ::GetTextExtentPoint32W(hdc, wide.c_str(), static_cast<int>(wide.size()), &size);
    return static_cast<int>(size.cx);
  };
  std::string text = gb::AlignColumns(gb::PanelKeysHelpText(CurrentUiLanguage()), widthOf);
  ::SelectObject(hdc, hOld);
  ::ReleaseDC(nullptr, hdc);
  ::DeleteObject(hFont);
  return text;
}

// A virtual key as the core's key table knows it, with its modifiers. A
// sign needs Shift on some layouts and comes from the keypad on others: for
// + and -, only Ctrl counts.
gb::EPanelKey PanelKeyOf(WPARAM vk, unsigned& nModifiers) {
  nModifiers = ((::GetKeyState(VK_CONTROL) & 0x8000) ? gb::kKeyCtrl : 0u) |
               ((::GetKeyState(VK_SHIFT) & 0x8000) ? gb::kKeyShift : 0u);
  switch (vk) {
  case VK_TAB:
    return gb::EPanelKey::kTab;
  case VK_NEXT:
    return gb::EPanelKey::kPageDown;
  case VK_PRIOR:
    return gb::EPanelKey::kPageUp;
  case VK_F1:
    return gb::EPanelKey::kF1;
  case VK_ADD:
  case VK_OEM_PLUS:
    nModifiers &= gb::kKeyCtrl;
    return gb::EPanelKey::kPlus;
  case VK_SUBTRACT:
  case VK_OEM_MINUS:
    nModifiers &= gb::kKeyCtrl;
    return gb::EPanelKey::kMinus;
  case VK_SPACE:
    return gb::EPanelKey::kSpace;
  case VK_LEFT:
    return gb::EPanelKey::kLeft;
  case VK_RIGHT:
    return gb::EPanelKey::kRight;
  default:
    return gb::EPanelKey::kOther;
  }
}

[[nodiscard]] bool IsPushButton(HWND hWnd) {
  wchar_t szClass[16] = {};
  if (hWnd == nullptr || ::GetClassNameW(hWnd, szClass, 16) <= 0 ||
      ::lstrcmpiW(szClass, L"Button") != 0)
    return false;
  const auto style = static_cast<UINT>(::GetWindowLongW(hWnd, GWL_STYLE)) & BS_TYPEMASK;
  return style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON;
}

[[nodiscard]] bool IsEdit(HWND hWnd) {
  wchar_t szClass[16] = {};
  return hWnd != nullptr && ::GetClassNameW(hWnd, szClass, 16) > 0 &&
         ::lstrcmpiW(szClass, L"Edit") == 0;
}

// Whether the window moves with Left and Right itself: the tab row, a
// list, an up-down, an option group's button (the dialog manager walks the
// group with the arrows).
[[nodiscard]] bool UsesArrows(HWND hWnd) {
  wchar_t szClass[32] = {};
  if (hWnd == nullptr || ::GetClassNameW(hWnd, szClass, 32) <= 0)
    return false;
  if (::lstrcmpiW(szClass, WC_TABCONTROLW) == 0 || ::lstrcmpiW(szClass, L"ComboBox") == 0 ||
      ::lstrcmpiW(szClass, L"ListBox") == 0 || ::lstrcmpiW(szClass, UPDOWN_CLASSW) == 0 ||
      ::lstrcmpiW(szClass, L"msctls_trackbar32") == 0)
    return true;
  if (::lstrcmpiW(szClass, L"Button") != 0)
    return false;
  const auto style = static_cast<UINT>(::GetWindowLongW(hWnd, GWL_STYLE)) & BS_TYPEMASK;
  return style == BS_RADIOBUTTON || style == BS_AUTORADIOBUTTON;
}

// Collects every screen's rectangle.
BOOL CALLBACK AddScreen(HMONITOR, HDC, LPRECT pRect, LPARAM lParam) {
  reinterpret_cast<std::vector<gb::RECT>*>(lParam)->push_back(
      gb::RECT{pRect->left, pRect->top, pRect->right, pRect->bottom});
  return TRUE;
}

} // namespace

const CMsgEntry<CDlgMain> CDlgMain::s_messageMap[] = {
    MsgEntry(WM_PAINT, &CDlgMain::OnPaint),
    MsgEntry(WM_QUERYDRAGICON, &CDlgMain::OnQueryDragIcon),
    MsgEntry(WM_DESTROY, &CDlgMain::OnDestroy),
    MsgEntry(WM_TIMER, &CDlgMain::OnTimer),
    NotifyEntry(TCN_SELCHANGE, IDC_TAB, &CDlgMain::OnSelchangeTab),
    MsgEntry(WM_ACTIVATE, &CDlgMain::OnActivate),
    MsgEntry(WM_SYSCOMMAND, &CDlgMain::OnSysCommand),
    // A submenu's item of the system menu comes as a plain command.
    CommandEntry(0, gb::LanguageCommandId(0), gb::LanguageCommandId(gb::kLanguageChoiceCount - 1),
                 &CDlgMain::OnLanguageCommand),
    MsgEntry(WM_ENDSESSION, &CDlgMain::OnEndSession),
    MsgEntry(WM_CONTEXTMENU, &CDlgMain::OnContextMenu),
    MsgEntry(WM_INITMENU, &CDlgMain::OnInitMenu),
    MsgEntry(WM_INITMENUPOPUP, &CDlgMain::OnInitMenuPopup),
    MsgEntry(kShownMessage, &CDlgMain::OnShown),
    // The same commands from a submenu of the system menu arrive as menu
    // commands (code 0), not as system commands.
    CommandEntry(0, gb::kNewWindowCommandId,
                 gb::kSelectWindowFirstCommandId + gb::kMaxSelectItems - 1,
                 &CDlgMain::OnWindowCommand),
};

CDlgMain::CDlgMain(CWnd* pParent)
    : CDialog(IDD_DLG_MAIN, pParent), m_settings(IniLocation().c_str()),
      m_remote(
          m_settings.m_remote, kTabCount, [this] { return RemoteState(); },
          [this] {
            return gb::ProfilesDocument(
                gb::ListProfiles(gb::ProfileFolderOf(m_settings.m_szIniPath)));
          },
          [this](const gb::CRemoteCommand& command) { return RunRemoteCommand(command); }),
      m_dlgRemote(m_settings.m_remote, m_remote) {
  m_hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_GLOWBENCH));
  m_pActivePage = nullptr;
  gb::SetSettings(&m_settings);
}

CDlgMain::~CDlgMain() = default;

bool CDlgMain::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
  return DispatchMap(this, s_messageMap, msg, wParam, lParam, lResult) ||
         CDialog::OnMessage(msg, wParam, lParam, lResult);
}

BOOL CDlgMain::OnInitDialog() {
  CDialog::OnInitDialog();
  m_tab = GetDlgItem(IDC_TAB);

  // The About command (and the panel's other commands) at the end of the
  // system menu.
  HMENU hSysMenu = ::GetSystemMenu(m_hWnd, FALSE);
  if (hSysMenu != nullptr) {
    // The profiles, then the test windows' commands: 关于本软件 stays the
    // last item.
    ::AppendMenuW(hSysMenu, MF_SEPARATOR, 0, nullptr);
    AppendProfileSubmenu(hSysMenu);
    m_windows.RefreshCommands(hSysMenu);
    AppendPanelCommands(hSysMenu);
  }
  ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

  m_settings.Load();

  // The test window over the saved rectangle (an inverted or empty one at
  // its corner with the minimum size); while it is created its size and
  // move handling write its actual rectangle back into the settings. It
  // never becomes the active window (led_wnd.h).
  const gb::RECT rcLed = gb::OpeningRect(
      gb::RECT{m_settings.m_nLeft, m_settings.m_nTop, m_settings.m_nRight, m_settings.m_nBottom});
  m_wndLed.CreateEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"#32770", L"", WS_POPUP | WS_VISIBLE,
                    rcLed.left, rcLed.top, rcLed.Width(), rcLed.Height(), nullptr, nullptr,
                    nullptr);
  // The panel is owned by the test window: where the two overlap the panel
  // stays above it, however the test window is brought forward.
  ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_wndLed.GetSafeHwnd()));
  ShowOffScreenNotice();
  PlaceBelowTestWindow();
  m_windows.SetOnNewWindow([this](CLedWnd& wnd) {
    RenderInto(wnd);
    // The panel stays above a new window, as above the first.
    wnd.SetOnBroughtForward([this] { RaiseOverTestWindows(); });
    RaiseOverTestWindows();
  });
  m_wndLed.SetOnBroughtForward([this] { RaiseOverTestWindows(); });
  // Enter presses 关闭 only while it has the focus.
  ::SendMessageW(m_hWnd, DM_SETDEFID, kNoDefaultId, 0);
  ::SendMessageW(GetDlgItem(IDOK), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);

  // The core's tab padding: every tab in one row at the panel's width.
  ::SendMessageW(m_tab, TCM_SETPADDING, 0, MAKELPARAM(gb::kTabPaddingPx, 3));
  for (int i = 0; i < kTabCount; ++i) {
    std::wstring label = UiWString(kTabs[i].szLabel);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = label.data();
    ::SendMessageW(m_tab, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }

  m_pPages[0] = &m_dlgModule;
  m_pPages[1] = &m_dlgGrayScale;
  m_pPages[2] = &m_dlgGrid;
  m_pPages[3] = &m_dlgColor;
  m_pPages[4] = &m_dlgMap;
  m_pPages[5] = &m_dlgMore;
  for (CDlgTestPage* pPage : m_pPages) {
    pPage->SetTestWindow(&m_wndLed);
  }
  // The module page renders before the other pages exist.
  m_dlgModule.Create(kTabs[0].nTemplate, m_tab);
  m_dlgModule.Render();
  m_pActivePage = &m_dlgModule;
  for (int i = 1; i < kTabCount; ++i) {
    m_pPages[i]->Create(kTabs[i].nTemplate, m_tab);
  }
  // The pages' colour swatches, with their border.
  for (CDlgTestPage* pPage : m_pPages) {
    for (const int nId : {IDC_BG_SWATCH, IDC_LINE_SWATCH, IDC_MAP_SWATCH}) {
      MakeColorSwatch(::GetDlgItem(pPage->GetSafeHwnd(), nId));
    }
  }
  m_windows.OpenSaved();

  ::RECT rcPage{};
  ::GetClientRect(m_tab, &rcPage);
  rcPage.left += kPageInsetLeftPx;
  rcPage.top += kPageInsetTopPx;
  rcPage.right -= kPageInsetRightPx;
  rcPage.bottom -= kPageInsetBottomPx;
  for (CDlgTestPage* pPage : m_pPages) {
    ::MoveWindow(pPage->GetSafeHwnd(), rcPage.left, rcPage.top, rcPage.right - rcPage.left,
                 rcPage.bottom - rcPage.top, TRUE);
  }

  // The panel's own texts and menus in the language of the settings just
  // loaded (the template's are Chinese).
  ApplyLanguage();
  ::SendMessageW(m_tab, TCM_SETCURSEL, 0, 0);
  ::ShowWindow(m_dlgModule.GetSafeHwnd(), SW_SHOW);
  ::SetTimer(m_hWnd, kTimerId, kTimerPeriodMs, nullptr);
  InitBanners();
  // Every box the panel owns (the key list, the About box, the colour
  // chooser, the remote control) opens over it, off every test window.
  m_pBoxPlacement = std::make_unique<CBoxPlacement>(m_hWnd, [this] { return TestWindowRects(); });
  t_pKeyPanel = this;
  m_hMsgFilter =
      ::SetWindowsHookExW(WH_MSGFILTER, &CDlgMain::MsgFilterProc, nullptr, ::GetCurrentThreadId());
  if (m_settings.m_remote.m_bEnabled != 0 || m_settings.m_remote.m_bOscEnabled != 0) {
    // A failure to start is told in the remote control's dialog, opened
    // over the panel once the panel is shown (so that the dialog, not the
    // panel, has the keyboard); the program runs on.
    m_strStartNotice = m_remote.Apply();
  }
  // Once the panel is shown: above the test windows opened before it (and
  // the notice's box above the panel).
  ::PostMessageW(m_hWnd, kShownMessage, 0, 0);
  return TRUE;
}

LRESULT CDlgMain::OnShown(WPARAM, LPARAM) {
  RaiseOverTestWindows();
  if (!m_strStartNotice.empty()) {
    m_dlgRemote.Open(m_hWnd, TestWindowRects());
    m_dlgRemote.SetNotice(m_strStartNotice);
  }
  return 0;
}

void CDlgMain::RaiseOverTestWindows() {
  if (m_hWnd == nullptr || !::IsWindowVisible(m_hWnd) || ::IsIconic(m_hWnd)) {
    return;
  }
  // The windows after the first (no owners of the panel) to the top in
  // their order, then the panel above them. The system does not raise a
  // window it already counts as the top one, while the display may show a
  // test window over it (under Wine the X server's stacking can differ from
  // the system's after a window opened before the panel, or after a drag
  // the window manager ran): raised over the test windows, the panel is
  // raised on the display too.
  for (int i = 1; i < m_windows.Count(); ++i) {
    ::SetWindowPos(m_windows.Window(i).GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (HWND hRemote = m_dlgRemote.GetSafeHwnd(); hRemote != nullptr && ::IsWindowVisible(hRemote)) {
    ::SetWindowPos(hRemote, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

std::vector<gb::RECT> CDlgMain::TestWindowRects() {
  std::vector<gb::RECT> rects;
  for (int i = 0; i < m_windows.Count(); ++i) {
    ::RECT rc{};
    if (::GetWindowRect(m_windows.Window(i).GetSafeHwnd(), &rc)) {
      rects.push_back(gb::RECT{rc.left, rc.top, rc.right, rc.bottom});
    }
  }
  return rects;
}

void CDlgMain::InitBanners() {
  const std::wstring exe = [] {
    wchar_t szPath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    return std::wstring(szPath);
  }();
  const std::string exePath = Narrow(exe);
  m_bannerServer = gb::BannerServerBase(std::getenv("GLOWBENCH_BANNER_BASE"));
  // With [Banner] Remote=0 both panes keep their built-in pages for good.
  m_nBannerStateTop = m_nBannerStateBottom = gb::InitialBannerState(m_settings.m_banner);

  // A pane whose control cannot be made stays empty; one whose control
  // yields no browser interface runs without its sink.
  struct CPane {
    CWebBrowser& wnd;
    CBannerSink& sink;
    int nId;
  };
  m_sinkBottom.SetHandlers([this] { OnDocumentCompleteBottom(); },
                           [this] { OnNavigateErrorBottom(); });
  m_sinkTop.SetHandlers([this] { OnDocumentCompleteTop(); }, [this] { OnNavigateErrorTop(); });
  for (CPane pane : {CPane{m_wndBannerBottom, m_sinkBottom, IDC_BANNER_BOTTOM},
                     CPane{m_wndBannerTop, m_sinkTop, IDC_BANNER_TOP}}) {
    if (pane.wnd.Attach(GetDlgItem(pane.nId)) && pane.wnd.GetBrowser() != nullptr) {
      pane.sink.m_bBorder3D = 0;
      pane.sink.m_bScrollBars = 0;
      pane.sink.SetExePath(exePath);
      pane.sink.Connect(pane.wnd.GetBrowser());
    }
  }

  // The top pane at its place's top-left corner, at its fixed size (the
  // control, when there is one, follows).
  ::RECT rcPlace{};
  ::GetWindowRect(m_wndBannerTop.GetSafeHwnd(), &rcPlace);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<::POINT*>(&rcPlace), 2);
  const gb::RECT rcTop = gb::BannerPaneRect(
      gb::BannerPane::kTop, gb::RECT{rcPlace.left, rcPlace.top, rcPlace.right, rcPlace.bottom});
  m_wndBannerTop.MoveWindow(::RECT{rcTop.left, rcTop.top, rcTop.right, rcTop.bottom});

  NavigateBanner(m_wndBannerTop, gb::BuiltInAddress(exePath, gb::BannerPane::kTop));
  NavigateBanner(m_wndBannerBottom, gb::BuiltInAddress(exePath, gb::BannerPane::kBottom));
}

void CDlgMain::CloseBanners() {
  m_sinkBottom.Disconnect();
  m_sinkTop.Disconnect();
  m_wndBannerBottom.Close();
  m_wndBannerTop.Close();
}

void CDlgMain::NavigateBanner(CWebBrowser& pane, const std::string& address) {
  pane.Navigate2(address);
}

void CDlgMain::StyleBannerDocument(CWebBrowser& pane) {
  IDispatch* pDisp = pane.GetDocument();
  if (pDisp == nullptr) {
    return;
  }
  IHTMLDocument2* pDoc = nullptr;
  if (SUCCEEDED(pDisp->QueryInterface(__uuidof(IHTMLDocument2), reinterpret_cast<void**>(&pDoc)))) {
    IHTMLElement* pBody = nullptr;
    if (SUCCEEDED(pDoc->get_body(&pBody)) && pBody != nullptr) {
      IHTMLBodyElement* pBodyElement = nullptr;
      if (SUCCEEDED(pBody->QueryInterface(__uuidof(IHTMLBodyElement),
                                          reinterpret_cast<void**>(&pBodyElement)))) {
        BSTR bstrNo = ::SysAllocString(L"no ");
        pBodyElement->put_scroll(bstrNo);
        ::SysFreeString(bstrNo);
        pBodyElement->Release();
      }
      IHTMLStyle* pStyle = nullptr;
      if (SUCCEEDED(pBody->get_style(&pStyle)) && pStyle != nullptr) {
        using Setter = HRESULT (STDMETHODCALLTYPE IHTMLStyle::*)(BSTR);
        const struct {
          Setter pfn;
          const wchar_t* pszValue;
        } kRules[] = {
            {&IHTMLStyle::put_borderStyle, L"none"},
            {&IHTMLStyle::put_margin, L"0"},
            {&IHTMLStyle::put_padding, L"0"},
            {&IHTMLStyle::put_overflow, L"hidden"},
        };
        for (const auto& rule : kRules) {
          BSTR bstr = ::SysAllocString(rule.pszValue);
          (pStyle->*rule.pfn)(bstr);
          ::SysFreeString(bstr);
        }
        pStyle->Release();
      }
      pBody->Release();
    }
    pDoc->Release();
  }
  pDisp->Release();
}

void CDlgMain::StepBanner(gb::BannerPane pane, gb::BannerEvent event) {
  const bool bTop = pane == gb::BannerPane::kTop;
  CWebBrowser& wnd = bTop ? m_wndBannerTop : m_wndBannerBottom;
  int& nState = bTop ? m_nBannerStateTop : m_nBannerStateBottom;
  const gb::CBannerStep step = gb::BannerStep(nState, event);
  if (step.bStyle) {
    StyleBannerDocument(wnd);
  }
  // The state first: the navigation may report back at once.
  nState = step.nNextState;
  if (step.navigate == gb::BannerNavigation::kRemote) {
    NavigateBanner(wnd, gb::RemoteAddress(m_bannerServer, pane));
  } else if (step.navigate == gb::BannerNavigation::kFallback) {
    NavigateBanner(wnd, gb::FallbackAddress(pane));
  }
}

void CDlgMain::OnDocumentCompleteTop() {
  StepBanner(gb::BannerPane::kTop, gb::BannerEvent::kDocumentComplete);
}

void CDlgMain::OnDocumentCompleteBottom() {
  StepBanner(gb::BannerPane::kBottom, gb::BannerEvent::kDocumentComplete);
}

void CDlgMain::OnNavigateErrorTop() {
  StepBanner(gb::BannerPane::kTop, gb::BannerEvent::kNavigateError);
}

void CDlgMain::OnNavigateErrorBottom() {
  StepBanner(gb::BannerPane::kBottom, gb::BannerEvent::kNavigateError);
}

void CDlgMain::ShowOffScreenNotice() {
  std::vector<gb::RECT> screens;
  ::EnumDisplayMonitors(nullptr, nullptr, &AddScreen, reinterpret_cast<LPARAM>(&screens));
  if (gb::RectOnAnyScreen(m_wndLed.GetScreenRect(), screens)) {
    return;
  }
  m_wndLed.KeepSavedRect();
  ::RECT rcRow{0, 0, 0, gb::kNoticeRowDlu};
  ::MapDialogRect(m_hWnd, &rcRow);
  ::RECT rcPanel{};
  ::GetWindowRect(m_hWnd, &rcPanel);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, rcPanel.right - rcPanel.left,
                 rcPanel.bottom - rcPanel.top + rcRow.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::RECT rcNotice{gb::kNoticeRectDlu.x, gb::kNoticeRectDlu.y,
                  gb::kNoticeRectDlu.x + gb::kNoticeRectDlu.cx,
                  gb::kNoticeRectDlu.y + gb::kNoticeRectDlu.cy};
  ::MapDialogRect(m_hWnd, &rcNotice);
  HWND hNotice = ::CreateWindowExW(
      0, L"STATIC", UiWString(gb::kOffScreenNotice).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT,
      rcNotice.left, rcNotice.top, rcNotice.right - rcNotice.left, rcNotice.bottom - rcNotice.top,
      m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_OFFSCREEN_NOTICE)),
      ::GetModuleHandleW(nullptr), nullptr);
  ::SendMessageW(hNotice, WM_SETFONT, ::SendMessageW(m_hWnd, WM_GETFONT, 0, 0), FALSE);
}

void CDlgMain::OnOK() {
  HWND hFocus = ::GetFocus();
  wchar_t szClass[16] = {};
  if (hFocus != nullptr && ::IsChild(m_hWnd, hFocus) && ::GetClassNameW(hFocus, szClass, 16) > 0 &&
      ::lstrcmpiW(szClass, L"Edit") == 0) {
    ::SendMessageW(hFocus, EM_SETSEL, 0, -1);
    return;
  }
  CDialog::OnOK();
}

void CDlgMain::PlaceBelowTestWindow() {
  // x = 0 and y = the test window's bottom edge, raised just enough that the
  // whole panel (its Close button included) is on the screen.
  ::RECT rcPanel{};
  ::GetWindowRect(m_hWnd, &rcPanel);
  const ::POINT ptAnchor{0, m_settings.m_nBottom};
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  ::GetMonitorInfoW(::MonitorFromPoint(ptAnchor, MONITOR_DEFAULTTONEAREST), &mi);
  const gb::RECT rcWork{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
  const gb::POINT pt = gb::PlacePanel(m_settings.m_nBottom, rcPanel.bottom - rcPanel.top, rcWork);
  ::MoveWindow(m_hWnd, pt.x, pt.y, rcPanel.right - rcPanel.left, rcPanel.bottom - rcPanel.top,
               FALSE);
}

LRESULT CDlgMain::OnPaint(WPARAM, LPARAM) {
  if (!::IsIconic(m_hWnd)) {
    return Default();
  }
  PAINTSTRUCT ps{};
  HDC hdc = ::BeginPaint(m_hWnd, &ps);
  ::SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
  ::RECT rc{};
  ::GetClientRect(m_hWnd, &rc);
  const int x = (rc.right - rc.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (rc.bottom - rc.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
  ::DrawIcon(hdc, x, y, m_hIcon);
  ::EndPaint(m_hWnd, &ps);
  return 0;
}

LRESULT CDlgMain::OnQueryDragIcon(WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>(m_hIcon);
}

LRESULT CDlgMain::OnDestroy(WPARAM, LPARAM) {
  Default();
  ShutDown();
  return 0;
}

void CDlgMain::ShutDown() {
  if (m_bShutDown) {
    return;
  }
  m_bShutDown = true;
  m_remote.Stop();
  if (m_hMsgFilter != nullptr) {
    ::UnhookWindowsHookEx(m_hMsgFilter);
    m_hMsgFilter = nullptr;
  }
  t_pKeyPanel = nullptr;
  m_pBoxPlacement.reset();
  ::KillTimer(m_hWnd, kTimerId);
  m_dlgMore.StopAging();
  // No longer owned: destroying the test window must not take the panel.
  ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, 0);
  m_windows.DestroyExtra();
  m_wndLed.DestroyWindow();
  m_settings.Save();
  CloseBanners();
}

LRESULT CDlgMain::OnEndSession(WPARAM wParam, LPARAM) {
  // At a logout or shutdown the system ends the process once this message
  // returns, without destroying its windows: the steps of the close run
  // here, and the dialog ends as after the Close button.
  if (wParam != 0) {
    ShutDown();
    EndDialog(IDCANCEL);
  }
  return 0;
}

LRESULT CDlgMain::OnContextMenu(WPARAM, LPARAM lParam) {
  // A right click on the panel's free area (a control without a menu of its
  // own passes the request up), or the keyboard (the point is -1, -1): the
  // menu then opens below the control that has the focus.
  ::POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (pt.x == -1 && pt.y == -1) {
    ::RECT rc{};
    HWND hFocus = ::GetFocus();
    if (hFocus != nullptr && ::IsChild(m_hWnd, hFocus)) {
      ::GetWindowRect(hFocus, &rc);
    } else {
      ::GetClientRect(m_hWnd, &rc);
      ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<::POINT*>(&rc), 2);
    }
    pt = ::POINT{rc.left, rc.bottom};
  }
  const UINT nCommand = TrackPanelMenu(m_hWnd, pt, [this](HMENU hMenu) {
    m_windows.AppendCommands(hMenu);
    ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
    AppendProfileSubmenu(hMenu);
  });
  if (nCommand != 0) {
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, nCommand, 0);
  }
  return 0;
}

bool CDlgMain::PreTranslateKey(const MSG& msg) {
  // Only keys for the panel and its controls: the About box has its own.
  if (msg.hwnd != m_hWnd && ::IsChild(m_hWnd, msg.hwnd) == FALSE) {
    return false;
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
    OnEnter(msg);
    return true;
  }
  const bool bShift = ::GetKeyState(VK_SHIFT) < 0;
  const bool bCtrlOrAlt = ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0;
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && !bCtrlOrAlt) {
    const auto nCode =
        ::SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    if ((nCode & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0) {
      return false;
    }
    if (HWND hNext = NextTabStop(m_hWnd, ::GetFocus(), bShift)) {
      ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hNext), TRUE);
    }
    return true;
  }
  // The Menu key, and Shift+F10: the focused control's context menu (an
  // edit box shows its own; the others pass it up to the panel). Both the
  // press and the release are taken, so the system makes no second menu.
  const bool bMenuKey =
      (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_APPS;
  const bool bShiftF10 = (msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP ||
                          msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) &&
                         msg.wParam == VK_F10 && bShift && !bCtrlOrAlt;
  if (bMenuKey || bShiftF10) {
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      HWND hFocus = ::GetFocus();
      HWND hTarget = hFocus != nullptr && ::IsChild(m_hWnd, hFocus) ? hFocus : m_hWnd;
      ::SendMessageW(hTarget, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hTarget),
                     MAKELPARAM(-1, -1));
    }
    return true;
  }
  return false;
}

void CDlgMain::OnEnter(const MSG& msg) {
  HWND hFocus = ::GetFocus();
  if (hFocus != nullptr && ::IsChild(m_hWnd, hFocus) == FALSE) {
    hFocus = nullptr;
  }
  gb::EFocusedControl focused = gb::EFocusedControl::kNone;
  if (hFocus != nullptr) {
    const auto nCode =
        ::SendMessageW(hFocus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    if ((nCode & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) != 0) {
      focused = gb::EFocusedControl::kOwnsEnter;
    } else if (IsPushButton(hFocus)) {
      focused = hFocus == GetDlgItem(IDOK) ? gb::EFocusedControl::kCloseButton
                                           : gb::EFocusedControl::kButton;
    } else if (IsEdit(hFocus)) {
      focused = gb::EFocusedControl::kEdit;
    } else {
      focused = gb::EFocusedControl::kOther;
    }
  }
  switch (gb::DecideEnter(focused)) {
  case gb::EEnterAction::kClick:
    // As the dialog manager presses a button: its command to its dialog.
    if (::IsWindowEnabled(hFocus)) {
      ::SendMessageW(::GetParent(hFocus), WM_COMMAND,
                     MAKEWPARAM(::GetDlgCtrlID(hFocus), BN_CLICKED),
                     reinterpret_cast<LPARAM>(hFocus));
    }
    break;
  case gb::EEnterAction::kConfirmField:
    OnOK(); // the edit keeps the focus, its text selected
    break;
  case gb::EEnterAction::kPassOn: {
    MSG copy = msg;
    ::TranslateMessage(&copy);
    ::DispatchMessageW(&copy);
    break;
  }
  case gb::EEnterAction::kIgnore:
    break;
  }
}

bool CDlgMain::TakeKeyOfHiddenControl(const MSG& msg) {
  // A key for a control that is not shown (the focus left behind in a page
  // that went, before any page switch moved it): the tab row takes the
  // focus and the key is dropped, so that nothing hidden changes and the
  // dialog manager never searches a hidden page for a mnemonic.
  const bool bKey = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
  if (!bKey || msg.hwnd == m_hWnd || ::IsChild(m_hWnd, msg.hwnd) == FALSE ||
      ::IsWindowVisible(msg.hwnd) != FALSE) {
    return false;
  }
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_tab), TRUE);
  return true;
}

gb::EFocusPlace CDlgMain::FocusPlace() const {
  HWND hFocus = ::GetFocus();
  for (const CDlgTestPage* pPage : m_pPages) {
    if (pPage != nullptr && hFocus != nullptr && ::IsChild(pPage->GetSafeHwnd(), hFocus)) {
      return gb::EFocusPlace::kPage;
    }
  }
  if (hFocus == m_tab) {
    return gb::EFocusPlace::kTabRow;
  }
  if (hFocus != nullptr && hFocus == ::GetDlgItem(m_hWnd, IDOK)) {
    return gb::EFocusPlace::kCloseButton;
  }
  return gb::EFocusPlace::kOutside;
}

void CDlgMain::FocusAfterSwitch(gb::ETabSwitch how, gb::EFocusPlace where) {
  if (gb::FocusAfterTabSwitch(how, where) == gb::EFocusAfterSwitch::kTabRow) {
    // WM_NEXTDLGCTL, not SetFocus: the dialog manager keeps its default
    // button and its own note of the focus right.
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_tab), TRUE);
  }
}

LRESULT CALLBACK CDlgMain::MsgFilterProc(int nCode, WPARAM wParam, LPARAM lParam) {
  // The panel's own keys first (Ctrl+Tab is one), then the navigation keys.
  if (nCode == MSGF_DIALOGBOX && t_pKeyPanel != nullptr) {
    auto* pMsg = reinterpret_cast<MSG*>(lParam);
    // The modeless remote control dialog gets its Tab and Enter keys from
    // the panel's loop.
    const HWND hRemote = t_pKeyPanel->m_dlgRemote.GetSafeHwnd();
    if (hRemote != nullptr && (pMsg->hwnd == hRemote || ::IsChild(hRemote, pMsg->hwnd)) &&
        ::IsDialogMessageW(hRemote, pMsg)) {
      return 1;
    }
    const MSG& msg = *pMsg;
    if (t_pKeyPanel->TakeKeyOfHiddenControl(msg) || t_pKeyPanel->OnPanelKey(msg) ||
        t_pKeyPanel->PreTranslateKey(msg)) {
      return 1; // taken: the dialog manager does not see it
    }
  }
  return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

LRESULT CDlgMain::OnTimer(WPARAM, LPARAM) {
  m_tickLog.Start();
  // The remote requests that wait, a few a tick, before the page moves.
  m_tickLog.Note(m_remote.RunQueued());
  m_pActivePage->Tick();
  const DWORD dwNow = ::GetTickCount();
  if (dwNow - m_dwZOrderChecked >= kZOrderCheckMs) {
    m_dwZOrderChecked = dwNow;
    m_wndLed.KeepOwnedWindowsAbove();
    KeepAboveTestWindows();
  }
  m_sinkTop.CheckTimeout(dwNow);
  m_sinkBottom.CheckTimeout(dwNow);
  // Only the windows whose picture changed are drawn: the ones that asked
  // (a resize, the highlight), or, when none did, all of them for a change
  // of the page. The page's flag is taken only on a tick no window asked,
  // so its change comes one tick later then.
  bool bDirty[gb::kMaxTestWindows] = {};
  bool bAnyWindow = false;
  for (int i = 0; i < m_windows.Count(); ++i) {
    m_windows.Window(i).UpdateTip();
    bDirty[i] = m_windows.Window(i).TakeDirty() != 0;
    bAnyWindow = bAnyWindow || bDirty[i];
  }
  const bool bPageDirty = !bAnyWindow && m_pActivePage->TakeDirty() != 0;
  for (int i = m_windows.Count() - 1; i >= 0; --i) {
    if (bDirty[i] || bPageDirty) {
      RenderInto(m_windows.Window(i));
    }
  }
  return Default();
}

void CDlgMain::RenderInto(CLedWnd& wnd) {
  CDlgTestPage* pPage = m_pActivePage != nullptr ? m_pActivePage : &m_dlgModule;
  pPage->SetTestWindow(&wnd);
  pPage->Render();
  pPage->SetTestWindow(&m_wndLed);
}

void CDlgMain::RenderActive() {
  // The first window last: a page that keeps what it drew (the wiring
  // map's plan, its walk) keeps the first window's.
  for (int i = m_windows.Count() - 1; i >= 0; --i) {
    RenderInto(m_windows.Window(i));
  }
}

void CDlgMain::KeepAboveTestWindows() {
  // The windows after the first are no owners of the panel: one that came
  // above it (brought forward by the system) goes back below it.
  for (int i = 1; i < m_windows.Count(); ++i) {
    HWND hWnd = m_windows.Window(i).GetSafeHwnd();
    for (HWND h = ::GetWindow(m_hWnd, GW_HWNDPREV); h != nullptr; h = ::GetWindow(h, GW_HWNDPREV)) {
      if (h == hWnd) {
        RaiseOverTestWindows();
        return;
      }
    }
  }
}

LRESULT CDlgMain::OnWindowCommand(WPARAM wParam, LPARAM) {
  if (m_windows.OnCommand(LOWORD(wParam))) {
    RefreshSystemMenu();
  }
  return 0;
}

void CDlgMain::RefreshSystemMenu() {
  if (HMENU hSysMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
    m_windows.RefreshCommands(hSysMenu);
  }
}

LRESULT CDlgMain::OnInitMenu(WPARAM wParam, LPARAM) {
  // The handle a system sends for the window menu is not always the one
  // GetSystemMenu gives (Wine sends the menu that holds it): either counts.
  HMENU hSysMenu = ::GetSystemMenu(m_hWnd, FALSE);
  const auto hMenu = reinterpret_cast<HMENU>(wParam);
  if (hSysMenu != nullptr && (hMenu == hSysMenu || ::GetSubMenu(hMenu, 0) == hSysMenu)) {
    m_windows.RefreshCommands(hSysMenu);
  }
  return Default();
}

LRESULT CDlgMain::OnInitMenuPopup(WPARAM wParam, LPARAM lParam) {
  // The window menu about to drop down: its test-window items as they are.
  if (HIWORD(lParam) != 0 && reinterpret_cast<HMENU>(wParam) == ::GetSystemMenu(m_hWnd, FALSE)) {
    m_windows.RefreshCommands(reinterpret_cast<HMENU>(wParam));
  }
  // The 配置方案 submenu lists the profiles as they are now.
  if (IsProfileMenu(reinterpret_cast<HMENU>(wParam))) {
    FillProfileMenu(reinterpret_cast<HMENU>(wParam));
  }
  return Default();
}

bool CDlgMain::OnPanelKey(const MSG& msg) {
  // Keys of the panel and its pages only: the About box and the key list
  // are windows of their own.
  if (msg.message != WM_KEYDOWN || m_pActivePage == nullptr ||
      ::GetAncestor(msg.hwnd, GA_ROOT) != m_hWnd) {
    return false;
  }
  unsigned nModifiers = 0;
  const gb::EPanelKey key = PanelKeyOf(msg.wParam, nModifiers);
  // A key message goes to the focused window: an edit receiving it has the focus.
  const bool bEdit = IsEdit(msg.hwnd) || IsEdit(::GetFocus());
  const bool bArrows = UsesArrows(msg.hwnd) || UsesArrows(::GetFocus());
  switch (gb::DecidePanelKey(key, nModifiers, m_pActivePage->KeyKind(), bEdit, bArrows)) {
  case gb::EKeyAction::kNone:
    return false;
  case gb::EKeyAction::kNextTab:
    SelectTab(gb::StepTabIndex(static_cast<int>(::SendMessageW(m_tab, TCM_GETCURSEL, 0, 0)),
                               kTabCount, 1),
              gb::ETabSwitch::kKey);
    break;
  case gb::EKeyAction::kPrevTab:
    SelectTab(gb::StepTabIndex(static_cast<int>(::SendMessageW(m_tab, TCM_GETCURSEL, 0, 0)),
                               kTabCount, -1),
              gb::ETabSwitch::kKey);
    break;
  case gb::EKeyAction::kShowKeys:
    ::MessageBoxW(m_hWnd, Widen(AlignedKeysHelpText()).c_str(), UiWString("键盘操作").c_str(),
                  MB_OK | MB_ICONINFORMATION);
    break;
  case gb::EKeyAction::kGrayUp:
    m_dlgGrayScale.StepLevel(1);
    break;
  case gb::EKeyAction::kGrayDown:
    m_dlgGrayScale.StepLevel(-1);
    break;
  case gb::EKeyAction::kLinesPause:
    m_dlgGrid.TogglePause();
    break;
  case gb::EKeyAction::kWalkStartPause:
    m_dlgMap.WalkStartPause();
    break;
  case gb::EKeyAction::kWalkPrev:
    m_dlgMap.WalkPrev();
    break;
  case gb::EKeyAction::kWalkNext:
    m_dlgMap.WalkNext();
    break;
  }
  return true;
}

void CDlgMain::SelectTab(int nIndex, gb::ETabSwitch how) {
  // A selection made by code sends no notification: the page follows here.
  const gb::EFocusPlace where = FocusPlace();
  ::SendMessageW(m_tab, TCM_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
  ShowSelectedPage();
  FocusAfterSwitch(how, where);
}

LRESULT CDlgMain::OnSelchangeTab(WPARAM, LPARAM) {
  // A click on a tab (the tab control takes no focus from it) or an arrow
  // key on the tab row.
  const gb::EFocusPlace where = FocusPlace();
  ShowSelectedPage();
  FocusAfterSwitch(gb::ETabSwitch::kClick, where);
  return 0;
}

void CDlgMain::ShowSelectedPage() {
  for (CDlgTestPage* pPage : m_pPages) {
    ::ShowWindow(pPage->GetSafeHwnd(), SW_HIDE);
  }
  const auto nSel = static_cast<int>(::SendMessageW(m_tab, TCM_GETCURSEL, 0, 0));
  if (nSel >= 0 && nSel < kTabCount) {
    m_pActivePage = m_pPages[nSel];
  }
  for (int i = 1; i < m_windows.Count(); ++i) {
    m_windows.Window(i).SetTipPlan(nullptr); // the map page gives it again
  }
  m_dlgMore.OnTabChanged(m_pActivePage == &m_dlgMore);
  ::ShowWindow(m_pActivePage->GetSafeHwnd(), SW_SHOWNORMAL);
  RenderActive();
}

LRESULT CDlgMain::OnActivate(WPARAM wParam, LPARAM) {
  const LRESULT lResult = Default();
  const UINT nState = LOWORD(wParam);
  if (nState == WA_ACTIVE || nState == WA_CLICKACTIVE) {
    // The focus the dialog manager gives back lies in a page that went
    // while the panel was not active (a remote switch): the tab row has it.
    HWND hFocus = ::GetFocus();
    if (hFocus != nullptr && ::IsChild(m_hWnd, hFocus) && !::IsWindowVisible(hFocus)) {
      ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_tab), TRUE);
    }
    ::ShowWindow(m_wndLed.GetSafeHwnd(), SW_SHOWNA);
    for (int i = 1; i < m_windows.Count(); ++i) {
      ::ShowWindow(m_windows.Window(i).GetSafeHwnd(), SW_SHOWNA);
    }
  }
  return lResult;
}

void CDlgMain::SetLanguageChoice(int nChoice) {
  // Only the panel's texts change: the choice is a setting of its own, and
  // the test window's picture is not drawn again for it.
  m_settings.m_ui.m_nLanguage = nChoice;
  ApplyLanguage();
}

void CDlgMain::ApplyLanguage() {
  TranslateWindowTexts(m_hWnd);
  for (int i = 0; i < kTabCount; ++i) {
    std::wstring label = UiWString(kTabs[i].szLabel);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = label.data();
    ::SendMessageW(m_tab, TCM_SETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  for (CDlgTestPage* pPage : m_pPages) {
    if (pPage != nullptr && pPage->GetSafeHwnd() != nullptr) {
      pPage->Retranslate();
    }
  }
  // The system menu again from the system's own, with the panel's commands
  // in the language shown.
  ::GetSystemMenu(m_hWnd, TRUE);
  m_windows.ForgetSystemMenu();
  if (HMENU hSysMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
    ::AppendMenuW(hSysMenu, MF_SEPARATOR, 0, nullptr);
    AppendProfileSubmenu(hSysMenu);
    m_windows.RefreshCommands(hSysMenu); // before them, as at the start
    AppendPanelCommands(hSysMenu);
  }
  m_wndLed.RetranslateTip();
  m_remote.SetLanguage(CurrentUiLanguage());
  if (HWND hRemote = m_dlgRemote.GetSafeHwnd()) {
    TranslateWindowTexts(hRemote);
    FitDialogTexts(hRemote);
  }
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CDlgMain::OnLanguageCommand(WPARAM wParam, LPARAM) {
  if (const int nChoice = gb::LanguageChoiceOfCommand(LOWORD(wParam)); nChoice >= 0) {
    SetLanguageChoice(nChoice);
  }
  return 0;
}

LRESULT CDlgMain::OnSysCommand(WPARAM wParam, LPARAM) {
  if (const int nChoice = gb::LanguageChoiceOfCommand(static_cast<unsigned>(wParam));
      nChoice >= 0) {
    SetLanguageChoice(nChoice);
    return 0;
  }
  if (m_windows.OnCommand(static_cast<unsigned>(wParam))) {
    RefreshSystemMenu(); // the checked window, 关闭当前测试窗口, the new ones
    return 0;
  }
  if (gb::IsRemoteCommand(static_cast<unsigned>(wParam))) {
    m_dlgRemote.Open(m_hWnd, TestWindowRects());
    return 0;
  }
  if (OnProfileCommand(static_cast<unsigned>(wParam))) {
    return 0;
  }
  if (gb::IsAboutCommand(static_cast<unsigned>(wParam))) {
    // Owned by the panel, so the panel is disabled while the box is open.
    CDlgAbout dlgAbout(this);
    dlgAbout.DoModal();
    return 0;
  }
  return Default();
}

std::string CDlgMain::RemoteState() const {
  gb::CRemoteView view;
  view.nTab = static_cast<int>(::SendMessageW(m_tab, TCM_GETCURSEL, 0, 0));
  view.nTabCount = kTabCount;
  view.nLineType = m_dlgGrid.LineType();
  view.bLinesPaused = m_dlgGrid.IsPaused();
  for (const CTabInfo& tab : kTabs) {
    view.tabNames.emplace_back(gb::UiText(tab.szLabel, CurrentUiLanguage()));
  }
  view.eLanguage = CurrentUiLanguage();
  const gb::CMapWalk& walk = m_dlgMap.Walk();
  view.bWalkActive = walk.IsActive();
  view.bWalkPaused = walk.IsPaused();
  view.nWalkStep = walk.Step();
  view.strWalkLabel = m_dlgMap.WalkLabel();
  view.nMorePattern = gb::MorePatternOf(m_settings.m_patterns);
  view.bAging = m_dlgMore.State().Aging().IsRunning();
  return gb::BuildStateDocument(m_settings, view);
}

void CDlgMain::BringForward(const CDlgTestPage& page) {
  if (m_pActivePage == &page) {
    return;
  }
  for (int i = 0; i < kTabCount; ++i) {
    if (m_pPages[i] == &page) {
      SelectTab(i, gb::ETabSwitch::kRemote);
    }
  }
}

// The remote control's commands bound to this panel's pages.
class CDlgMain::CRemotePanel final : public gb::IRemotePanel {
public:
  explicit CRemotePanel(CDlgMain& dlg) : m_dlg(dlg) {}

  void SelectTab(int nIndex) override { m_dlg.SelectTab(nIndex, gb::ETabSwitch::kRemote); }
  void BringMapForward() override { m_dlg.BringForward(m_dlg.m_dlgMap); }
  void BringMoreForward() override { m_dlg.BringForward(m_dlg.m_dlgMore); }
  void SetGrayLevel(int nLevel) override { m_dlg.m_dlgGrayScale.SetLevel(nLevel); }
  void StepGrayLevel(int nDelta) override { m_dlg.m_dlgGrayScale.StepLevel(nDelta); }
  void SetGrayChannels(int nRed, int nGreen, int nBlue) override {
    m_dlg.m_dlgGrayScale.SetChannels(nRed, nGreen, nBlue);
  }
  void SetGrayAuto(bool bAuto) override { m_dlg.m_dlgGrayScale.SetAuto(bAuto); }
  void SetLineType(int nType) override { m_dlg.m_dlgGrid.SetLineType(nType); }
  void SetLinesPaused(bool bPaused) override { m_dlg.m_dlgGrid.SetPaused(bPaused); }
  void WalkStartPause() override { m_dlg.m_dlgMap.WalkStartPause(); }
  void WalkPrev() override { m_dlg.m_dlgMap.WalkPrev(); }
  void WalkNext() override { m_dlg.m_dlgMap.WalkNext(); }
  void WalkStop() override { m_dlg.m_dlgMap.WalkStop(); }
  void SelectMorePattern(int nPattern) override { m_dlg.m_dlgMore.SelectPattern(nPattern); }
  [[nodiscard]] bool IsAgingRunning() const override {
    return m_dlg.m_dlgMore.State().Aging().IsRunning();
  }
  void ToggleAging() override { m_dlg.m_dlgMore.ToggleAging(); }
  bool LoadProfile(const std::string& strName) override {
    return m_dlg.LoadProfile(strName) == gb::EProfileResult::kDone;
  }

private:
  CDlgMain& m_dlg;
};

std::optional<gb::CRemoteError> CDlgMain::RunRemoteCommand(const gb::CRemoteCommand& command) {
  CRemotePanel panel(*this);
  return gb::RunRemoteCommand(command, panel, CurrentUiLanguage());
}

CProfileHooks CDlgMain::ProfileHooks() {
  return CProfileHooks{gb::ProfileFolderOf(m_settings.m_szIniPath),
                       [this](const std::string& strName) { return LoadProfile(strName); }};
}

gb::EProfileResult CDlgMain::LoadProfile(const std::string& strName) {
  const gb::EProfileResult result =
      gb::LoadProfile(gb::ProfileFolderOf(m_settings.m_szIniPath), strName, m_settings);
  if (result != gb::EProfileResult::kDone) {
    return result;
  }
  // A run and a walk belong to the wall they were started on.
  m_dlgMore.StopAging();
  m_dlgMap.WalkStop();
  m_windows.Reopen();
  RebuildPages();
  RenderActive();
  RefreshSystemMenu();
  return result;
}

void CDlgMain::RebuildPages() {
  // Each page made again from its template fills its controls from the
  // settings, as at the start; the shown one stays shown.
  const bool bFocusInPage = [this] {
    const HWND hFocus = ::GetFocus();
    return hFocus != nullptr && ::IsChild(m_tab, hFocus) != FALSE;
  }();
  for (int i = 0; i < kTabCount; ++i) {
    CDlgTestPage* pPage = m_pPages[i];
    const HWND hOld = pPage != nullptr ? pPage->GetSafeHwnd() : nullptr;
    if (hOld == nullptr) {
      continue;
    }
    ::RECT rc{};
    ::GetWindowRect(hOld, &rc);
    ::MapWindowPoints(nullptr, m_tab, reinterpret_cast<::POINT*>(&rc), 2);
    const bool bShown = ::IsWindowVisible(hOld) != FALSE;
    ::DestroyWindow(hOld);
    pPage->Create(kTabs[i].nTemplate, m_tab);
    ::MoveWindow(pPage->GetSafeHwnd(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 TRUE);
    pPage->Retranslate();
    ::ShowWindow(pPage->GetSafeHwnd(), bShown ? SW_SHOW : SW_HIDE);
  }
  if (bFocusInPage) {
    ::SetFocus(m_tab);
  }
}

bool CDlgMain::OnProfileCommand(unsigned nId) {
  const CProfileHooks hooks = ProfileHooks();
  if ((nId & 0xFFF0u) == gb::kProfileSaveCommandId) {
    SaveProfileAs(this, hooks, m_settings);
    RefreshSystemMenu();
    return true;
  }
  if ((nId & 0xFFF0u) == gb::kProfileManageCommandId) {
    CDlgProfiles box(this, hooks);
    box.DoModal();
    return true;
  }
  const int nIndex = gb::ProfileIndexOfCommand(nId);
  if (nIndex < 0) {
    return false;
  }
  const std::vector<gb::CProfileEntry> profiles = gb::ListProfiles(hooks.strFolder);
  if (nIndex < static_cast<int>(profiles.size())) {
    const std::string& strName = profiles[static_cast<std::size_t>(nIndex)].strName;
    TellProfileResult(m_hWnd, LoadProfile(strName), strName);
  }
  return true;
}

} // namespace gbw
