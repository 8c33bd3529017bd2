// A helper for the Wine suite, run under Wine beside Glowbench.exe: it
// reports what the window system knows (windows, rectangles, texts, the
// DPI), renders patterns with the core for pixel comparisons, and reads the
// INI file through the core, printing plain "key value" lines.
//
//   gb_probe windows               every visible top-level window
//   gb_probe dpi                   the system DPI
//   gb_probe gui HWND              the GUI state of the window's thread
//   gb_probe text HWND ID          the text of a dialog's control
//   gb_probe child HWND ID         a dialog control's screen rectangle
//   gb_probe shown HWND ID         the visible descendant with that id: its
//                                  handle, screen rectangle and text
//   gb_probe tab HWND ID INDEX     a tab item's screen rectangle
//   gb_probe module W H MW MH BW BH BG LINE OUT.ppm   the module grid
//   gb_probe gray W H LEVEL R G B OUT.ppm BK          the gray field, its label
//                                  on the background colour BK
//   gb_probe grid W H SPACE BG LINE TYPE OUT.ppm      the line field at every
//                                  step 0..SPACE, one picture below the other
//   gb_probe color W H WIDTH HORI OUT.ppm             the colour ramps
//   gb_probe map W H MW MH BW BH ORDER BYCOUNT BOXES PIXELS WALK STEP OUT.ppm
//                                  the wiring map (WALK 0) or the walk's
//                                  picture at STEP (WALK 1 by cabinets, 2 by
//                                  modules), lit in white
//   gb_probe settings INI          the 30 settings as Load reads them
//   gb_probe drag L T R B X0 Y0 X Y   the test window's rectangle, by the
//                                  core's rule, for a drag pressed at (X0, Y0)
//                                  with the window at L T R B, now at (X, Y),
//                                  and the hit code of the press
//   gb_probe fit HWND              every text of the panel's controls (all
//                                  pages, shown or not) measured with GDI in
//                                  the dialogs' font: a "misfit" line for each
//                                  that its control cannot show whole, a
//                                  "listrow" line with each picture list's
//                                  row height, then
//                                  "fit N" (texts measured) and "tabs" (the
//                                  last tab's right edge, the tab control's
//                                  width, whether its scroll arrows show)
//   gb_probe columns HWND          a message box's two-column text: for each
//                                  line whose columns a tab or two blanks
//                                  part, where its second column starts
//                                  (pixels, in the box's font), and a blank's
//                                  width
//   gb_probe combo HWND            a drop-down list's state: whether its list
//                                  is open and the item selected (in the open
//                                  list: the item the keys have reached)
//   gb_probe bind PORT [MODE]      whether another program may listen on
//                                  127.0.0.1:PORT with SO_REUSEADDR ("bind ok"
//                                  or "bind error N"); with MODE reuse or
//                                  exclusive, the probe first listens there
//                                  itself with that option, as a server would

#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <winsock2.h>

#include <windows.h>

#include <commctrl.h>

#include "core/pages/color_pattern.h"
#include "core/pages/gray_pattern.h"
#include "core/pages/grid_pattern.h"
#include "core/pages/map_pattern.h"
#include "core/pages/module_pattern.h"
#include "core/pages/patterns_model.h"
#include "core/raster/back_buffer.h"
#include "core/raster/bitmap.h"
#include "core/settings/led_settings.h"
#include "core/testwnd/hit_test.h"
#include "core/testwnd/window_drag.h"

namespace {

std::string Utf8(const wchar_t* psz) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, psz, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) {
    WideCharToMultiByte(CP_UTF8, 0, psz, -1, out.data(), n, nullptr, nullptr);
  }
  return out;
}

// One line per visible top-level window: handle, class, rectangle, styles,
// owner and title (title last: it may hold blanks).
BOOL CALLBACK PrintWindow(HWND hWnd, LPARAM) {
  if (!IsWindowVisible(hWnd)) {
    return TRUE;
  }
  wchar_t szClass[128] = {};
  wchar_t szTitle[256] = {};
  GetClassNameW(hWnd, szClass, 128);
  GetWindowTextW(hWnd, szTitle, 256);
  RECT rc{};
  GetWindowRect(hWnd, &rc);
  std::printf(
      "window %llu class=%s rect=%ld,%ld,%ld,%ld style=%08lx exstyle=%08lx owner=%llu "
      "title=%s\n",
      static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hWnd)), Utf8(szClass).c_str(),
      rc.left, rc.top, rc.right, rc.bottom,
      static_cast<unsigned long>(GetWindowLongW(hWnd, GWL_STYLE)),
      static_cast<unsigned long>(GetWindowLongW(hWnd, GWL_EXSTYLE)),
      static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(GetWindow(hWnd, GW_OWNER))),
      Utf8(szTitle).c_str());
  return TRUE;
}

int Windows() {
  EnumWindows(&PrintWindow, 0);
  return 0;
}

int Keys() {
  std::printf("rbutton %d lbutton %d\n", (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0,
              (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0);
  return 0;
}

// The GUI state of the thread that owns a window: its move or size loop,
// capture, activation, and the keyboard focus (its window and control id).
int Gui(const char* pszHwnd) {
  const auto hWnd =
      reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(pszHwnd, nullptr, 10)));
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(hWnd, nullptr), &info)) {
    return 2;
  }
  std::printf("gui movesize=%d capture=%llu active=%llu focus=%llu focusid=%d\n",
              (info.flags & GUI_INMOVESIZE) != 0 ? 1 : 0,
              static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(info.hwndCapture)),
              static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(info.hwndActive)),
              static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(info.hwndFocus)),
              info.hwndFocus != nullptr ? GetDlgCtrlID(info.hwndFocus) : 0);
  return 0;
}

int Dpi() {
  HDC hdc = GetDC(nullptr);
  std::printf("dpi %d\n", GetDeviceCaps(hdc, LOGPIXELSX));
  ReleaseDC(nullptr, hdc);
  return 0;
}

int Text(const char* pszHwnd, const char* pszId) {
  const auto hWnd =
      reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(pszHwnd, nullptr, 10)));
  wchar_t szText[512] = {};
  GetDlgItemTextW(hWnd, std::atoi(pszId), szText, 512);
  std::string text = Utf8(szText);
  for (char& c : text) {
    if (c == '\n') {
      c = '|';
    }
  }
  std::printf("text %s\n", text.c_str());
  return 0;
}

int Child(const char* pszHwnd, const char* pszId) {
  const auto hWnd =
      reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(pszHwnd, nullptr, 10)));
  RECT rc{};
  HWND hChild = GetDlgItem(hWnd, std::atoi(pszId));
  if (hChild == nullptr || !GetWindowRect(hChild, &rc)) {
    return 2;
  }
  std::printf("child %ld,%ld,%ld,%ld\n", rc.left, rc.top, rc.right, rc.bottom);
  return 0;
}

HWND ParseHwnd(const char* psz) {
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(psz, nullptr, 10)));
}

// The first visible window with the id among the descendants: the pages
// share ids, and only the shown page counts.
struct CShownSearch {
  int nId;
  HWND hFound;
};

BOOL CALLBACK FindShown(HWND hWnd, LPARAM lParam) {
  auto* pSearch = reinterpret_cast<CShownSearch*>(lParam);
  if (GetDlgCtrlID(hWnd) == pSearch->nId && IsWindowVisible(hWnd)) {
    pSearch->hFound = hWnd;
    return FALSE;
  }
  return TRUE;
}

int Shown(const char* pszHwnd, const char* pszId) {
  CShownSearch search{std::atoi(pszId), nullptr};
  EnumChildWindows(ParseHwnd(pszHwnd), &FindShown, reinterpret_cast<LPARAM>(&search));
  if (search.hFound == nullptr) {
    return 2;
  }
  RECT rc{};
  GetWindowRect(search.hFound, &rc);
  // WM_GETTEXT itself: GetWindowText on another process's window reads its
  // caption, not an edit's text.
  wchar_t szText[512] = {};
  SendMessageW(search.hFound, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(szText));
  std::printf("shown %llu %ld,%ld,%ld,%ld %s\n",
              static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(search.hFound)), rc.left,
              rc.top, rc.right, rc.bottom, Utf8(szText).c_str());
  return 0;
}

// TCM_GETITEMRECT writes into the caller's memory, so the rectangle is
// asked for in a block inside the tab control's own process.
int Tab(const char* pszHwnd, const char* pszId, const char* pszIndex) {
  HWND hTab = GetDlgItem(ParseHwnd(pszHwnd), std::atoi(pszId));
  DWORD dwPid = 0;
  GetWindowThreadProcessId(hTab, &dwPid);
  HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, dwPid);
  if (hTab == nullptr || hProcess == nullptr) {
    return 2;
  }
  void* pRemote = VirtualAllocEx(hProcess, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
  RECT rc{};
  SIZE_T nRead = 0;
  const bool bOk = pRemote != nullptr &&
                   SendMessageW(hTab, TCM_GETITEMRECT, static_cast<WPARAM>(std::atoi(pszIndex)),
                                reinterpret_cast<LPARAM>(pRemote)) != 0 &&
                   ReadProcessMemory(hProcess, pRemote, &rc, sizeof(rc), &nRead) &&
                   nRead == sizeof(rc);
  if (pRemote != nullptr) {
    VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
  }
  CloseHandle(hProcess);
  if (!bOk) {
    return 2;
  }
  MapWindowPoints(hTab, nullptr, reinterpret_cast<POINT*>(&rc), 2);
  std::printf("tab %ld,%ld,%ld,%ld\n", rc.left, rc.top, rc.right, rc.bottom);
  return 0;
}

gb::COLORREF ParseColor(const char* psz) {
  unsigned r = 0;
  unsigned g = 0;
  unsigned b = 0;
  std::sscanf(psz, "%u,%u,%u", &r, &g, &b);
  return gb::MakeRgb(r, g, b);
}

int WritePpm(const gb::CBitmap& bmp, const char* pszPath) {
  std::FILE* pFile = std::fopen(pszPath, "wb");
  if (pFile == nullptr) {
    return 2;
  }
  std::fprintf(pFile, "P6\n%d %d\n255\n", bmp.Width(), bmp.Height());
  std::vector<unsigned char> row(static_cast<std::size_t>(bmp.Width()) * 3);
  for (int y = 0; y < bmp.Height(); ++y) {
    const std::uint32_t* pRow = bmp.Row(y);
    for (int x = 0; x < bmp.Width(); ++x) {
      row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(pRow[x] >> 16);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>(pRow[x] >> 8);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(pRow[x]);
    }
    std::fwrite(row.data(), 1, row.size(), pFile);
  }
  return std::fclose(pFile) == 0 ? 0 : 2;
}

int Module(char** argv) {
  gb::CModulePatternParams p;
  p.m_nWidth = std::atoi(argv[0]);
  p.m_nHeight = std::atoi(argv[1]);
  p.m_nModuleWidth = std::atoi(argv[2]);
  p.m_nModuleHeight = std::atoi(argv[3]);
  p.m_nBoxWidth = std::atoi(argv[4]);
  p.m_nBoxHeight = std::atoi(argv[5]);
  p.m_crBg = ParseColor(argv[6]);
  p.m_crLine = ParseColor(argv[7]);
  gb::CBackBuffer buffer;
  if (buffer.Create(nullptr, p.m_nWidth, p.m_nHeight) == 0) {
    return 2;
  }
  gb::RenderModulePattern(buffer, p);
  return WritePpm(*buffer.GetBitmap(), argv[8]);
}

int Gray(char** argv) {
  gb::CGrayPatternParams p;
  p.m_nWidth = std::atoi(argv[0]);
  p.m_nHeight = std::atoi(argv[1]);
  p.m_nLevel = std::atoi(argv[2]);
  p.m_bRed = std::atoi(argv[3]);
  p.m_bGreen = std::atoi(argv[4]);
  p.m_bBlue = std::atoi(argv[5]);
  gb::CBackBuffer buffer;
  if (buffer.Create(nullptr, p.m_nWidth, p.m_nHeight) == 0) {
    return 2;
  }
  // The label's box: the module page's background colour.
  p.m_crLabelBox = ParseColor(argv[7]);
  gb::RenderGrayPattern(buffer, p);
  return WritePpm(*buffer.GetBitmap(), argv[6]);
}

int Grid(char** argv) {
  gb::CGridPatternParams p;
  p.m_nWidth = std::atoi(argv[0]);
  p.m_nHeight = std::atoi(argv[1]);
  p.m_nLineSpace = std::atoi(argv[2]);
  p.m_crBg = ParseColor(argv[3]);
  p.m_crLine = ParseColor(argv[4]);
  p.m_type = static_cast<gb::GridLineType>(std::atoi(argv[5]));
  const int nSteps = p.m_nLineSpace + 1;
  gb::CBackBuffer all;
  gb::CBackBuffer one;
  if (all.Create(nullptr, p.m_nWidth, p.m_nHeight * nSteps) == 0 ||
      one.Create(nullptr, p.m_nWidth, p.m_nHeight) == 0) {
    return 2;
  }
  for (int s = 0; s < nSteps; ++s) {
    p.m_nStep = s;
    gb::RenderGridPattern(one, p);
    for (int y = 0; y < p.m_nHeight; ++y) {
      const std::uint32_t* pFrom = one.GetBitmap()->Row(y);
      std::uint32_t* pTo = all.GetBitmap()->Row(s * p.m_nHeight + y);
      std::copy(pFrom, pFrom + p.m_nWidth, pTo);
    }
  }
  return WritePpm(*all.GetBitmap(), argv[6]);
}

// catalog NAME W H STEP INI OUT: a pattern of the catalog at a step, from the
// settings of an INI file, as the program's tabs paint it.
int Catalog(char** argv) {
  const auto nPattern = gb::FindPattern(argv[0]);
  gb::CLedSettings settings(argv[4]);
  settings.Load();
  gb::CBackBuffer buffer;
  if (!nPattern || buffer.Create(nullptr, std::atoi(argv[1]), std::atoi(argv[2])) == 0) {
    return 2;
  }
  gb::RenderCatalogPattern(buffer, settings, *nPattern, std::strtoull(argv[3], nullptr, 10));
  return WritePpm(*buffer.GetBitmap(), argv[5]);
}

int Color(char** argv) {
  gb::CBackBuffer buffer;
  if (buffer.Create(nullptr, std::atoi(argv[0]), std::atoi(argv[1])) == 0) {
    return 2;
  }
  gb::RenderColorPattern(buffer, std::atoi(argv[2]), std::atoi(argv[3]));
  return WritePpm(*buffer.GetBitmap(), argv[4]);
}

int Map(char** argv) {
  gb::CMapPatternParams p;
  p.m_nWidth = std::atoi(argv[0]);
  p.m_nHeight = std::atoi(argv[1]);
  p.m_nModuleWidth = std::atoi(argv[2]);
  p.m_nModuleHeight = std::atoi(argv[3]);
  p.m_nBoxWidth = std::atoi(argv[4]);
  p.m_nBoxHeight = std::atoi(argv[5]);
  p.m_map.m_nOrder = std::atoi(argv[6]);
  p.m_map.m_nPortByCount = std::atoi(argv[7]);
  p.m_map.m_nPortBoxes = std::atoi(argv[8]);
  p.m_map.m_nPortPixels = std::atoi(argv[9]);
  const int nWalk = std::atoi(argv[10]);
  p.m_bWalk = nWalk != 0;
  p.m_map.m_nWalkModule = nWalk == 2 ? 1 : 0;
  p.m_nWalkStep = std::atoi(argv[11]);
  gb::CBackBuffer buffer;
  if (buffer.Create(nullptr, p.m_nWidth, p.m_nHeight) == 0) {
    return 2;
  }
  gb::RenderMapPattern(buffer, p);
  return WritePpm(*buffer.GetBitmap(), argv[12]);
}

// No pointers cross: both messages answer in their result.
// The text a window shows (WM_GETTEXT works across processes).
std::wstring WindowTextOf(HWND hWnd) {
  wchar_t szText[1024] = {};
  SendMessageW(hWnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(szText));
  return szText;
}

std::wstring ClassOf(HWND hWnd) {
  wchar_t szClass[64] = {};
  GetClassNameW(hWnd, szClass, 64);
  return szClass;
}

// A ComboBoxEx item's text: CBEM_GETITEM writes into the caller's memory,
// so the item and its text are asked for in a block inside the list's own
// process.
std::wstring ComboExItem(HWND hCombo, HANDLE hProcess, int nItem) {
  constexpr int kChars = 256;
  struct Block {
    COMBOBOXEXITEMW item;
    wchar_t szText[kChars];
  };
  auto* pRemote = static_cast<Block*>(
      VirtualAllocEx(hProcess, nullptr, sizeof(Block), MEM_COMMIT, PAGE_READWRITE));
  if (pRemote == nullptr) {
    return {};
  }
  Block block{};
  block.item.mask = CBEIF_TEXT;
  block.item.iItem = nItem;
  block.item.pszText = pRemote->szText;
  block.item.cchTextMax = kChars;
  SIZE_T nDone = 0;
  std::wstring text;
  if (WriteProcessMemory(hProcess, pRemote, &block, sizeof(block), &nDone) &&
      SendMessageW(hCombo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(pRemote)) != 0 &&
      ReadProcessMemory(hProcess, pRemote, &block, sizeof(block), &nDone)) {
    block.szText[kChars - 1] = L'\0';
    text = block.szText;
  }
  VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
  return text;
}

struct CFitWalk {
  HDC hdc;
  HANDLE hProcess;
  int nMeasured;
};

void Misfit(HWND hWnd, const std::wstring& text, const char* pszWhy) {
  std::printf("misfit id=%d class=%s %s: %s\n", GetDlgCtrlID(hWnd),
              Utf8(ClassOf(hWnd).c_str()).c_str(), pszWhy, Utf8(text.c_str()).c_str());
}

BOOL CALLBACK FitChild(HWND hWnd, LPARAM lParam) {
  auto& walk = *reinterpret_cast<CFitWalk*>(lParam);
  RECT rc{};
  GetClientRect(hWnd, &rc);
  const int nWidth = rc.right;
  const int nHeight = rc.bottom;
  const std::wstring cls = ClassOf(hWnd);
  const LONG lStyle = GetWindowLongW(hWnd, GWL_STYLE);
  const int nArrow = GetSystemMetrics(SM_CXVSCROLL);
  auto extent = [&](const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(walk.hdc, text.c_str(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  };
  if (lstrcmpiW(cls.c_str(), L"Static") == 0) {
    const LONG lType = lStyle & SS_TYPEMASK;
    const std::wstring text = WindowTextOf(hWnd);
    if ((lType != SS_LEFT && lType != SS_LEFTNOWORDWRAP && lType != SS_CENTER &&
         lType != SS_RIGHT) ||
        text.find_first_not_of(L' ') == std::wstring::npos) {
      return TRUE; // a picture, a swatch or an empty line
    }
    ++walk.nMeasured;
    RECT rcText{0, 0, nWidth, 0};
    const UINT nFlags = DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX |
                        (lType == SS_LEFTNOWORDWRAP ? 0u : static_cast<UINT>(DT_WORDBREAK));
    DrawTextW(walk.hdc, text.c_str(), -1, &rcText, nFlags);
    if (rcText.right > nWidth || rcText.bottom > nHeight) {
      Misfit(hWnd, text, "static");
    }
  } else if (lstrcmpiW(cls.c_str(), L"Button") == 0) {
    const LONG lType = lStyle & BS_TYPEMASK;
    const std::wstring text = WindowTextOf(hWnd);
    if (text.empty() || lType == BS_GROUPBOX) {
      return TRUE;
    }
    ++walk.nMeasured;
    const bool bMark = lType == BS_CHECKBOX || lType == BS_AUTOCHECKBOX ||
                       lType == BS_RADIOBUTTON || lType == BS_AUTORADIOBUTTON ||
                       lType == BS_3STATE || lType == BS_AUTO3STATE;
    // The mark and its gap, or the push button's frame either side.
    const int nBeside = bMark ? GetSystemMetrics(SM_CXMENUCHECK) + GetSystemMetrics(SM_CXEDGE) : 4;
    if (extent(text) + nBeside > nWidth) {
      Misfit(hWnd, text, "button");
    }
  } else if (lstrcmpiW(cls.c_str(), L"ComboBox") == 0 &&
             lstrcmpiW(ClassOf(GetParent(hWnd)).c_str(), L"ComboBoxEx32") != 0) {
    const int nCount = static_cast<int>(SendMessageW(hWnd, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i) {
      wchar_t szItem[256] = {};
      if (SendMessageW(hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) >= 255) {
        continue;
      }
      SendMessageW(hWnd, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(szItem));
      ++walk.nMeasured;
      if (extent(szItem) + nArrow + 6 > nWidth) {
        Misfit(hWnd, szItem, "list item");
      }
    }
  } else if (lstrcmpiW(cls.c_str(), L"ComboBoxEx32") == 0) {
    const int nCount = static_cast<int>(SendMessageW(hWnd, CB_GETCOUNT, 0, 0));
    // The item's picture (16 pixels square) stands before the text with a
    // gap.
    const int nPicture = 16 + 4;
    std::printf("listrow id=%d height=%d\n", GetDlgCtrlID(hWnd),
                static_cast<int>(SendMessageW(hWnd, CB_GETITEMHEIGHT, 0, 0)));
    for (int i = 0; i < nCount; ++i) {
      const std::wstring item = ComboExItem(hWnd, walk.hProcess, i);
      ++walk.nMeasured;
      if (extent(item) + nPicture + nArrow + 6 > nWidth) {
        Misfit(hWnd, item, "list item");
      }
    }
  }
  return TRUE;
}

int Fit(const char* pszHwnd) {
  HWND hPanel = ParseHwnd(pszHwnd);
  HWND hTab = GetDlgItem(hPanel, 1000);
  DWORD dwPid = 0;
  GetWindowThreadProcessId(hPanel, &dwPid);
  HANDLE hProcess =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwPid);
  if (hTab == nullptr || hProcess == nullptr) {
    return 2;
  }
  // The pages' font: "MS Shell Dlg" at 8 points (their templates').
  HDC hdc = GetDC(hPanel);
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(8, GetDeviceCaps(hdc, LOGPIXELSY), 72);
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpyW(lf.lfFaceName, L"MS Shell Dlg");
  HFONT hFont = CreateFontIndirectW(&lf);
  HGDIOBJ hOld = SelectObject(hdc, hFont);
  CFitWalk walk{hdc, hProcess, 0};
  EnumChildWindows(hTab, &FitChild, reinterpret_cast<LPARAM>(&walk));
  SelectObject(hdc, hOld);
  DeleteObject(hFont);
  ReleaseDC(hPanel, hdc);
  // The tab row: the last tab's right edge in the tab control, and its
  // scroll arrows (an up-down child) when the tabs do not fit.
  const int nTabs = static_cast<int>(SendMessageW(hTab, TCM_GETITEMCOUNT, 0, 0));
  void* pRemote = VirtualAllocEx(hProcess, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
  RECT rcLast{};
  SIZE_T nRead = 0;
  if (pRemote != nullptr) {
    SendMessageW(hTab, TCM_GETITEMRECT, static_cast<WPARAM>(nTabs - 1),
                 reinterpret_cast<LPARAM>(pRemote));
    ReadProcessMemory(hProcess, pRemote, &rcLast, sizeof(rcLast), &nRead);
    VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
  }
  CloseHandle(hProcess);
  bool bArrows = false;
  for (HWND h = GetWindow(hTab, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    if (lstrcmpiW(ClassOf(h).c_str(), L"msctls_updown32") == 0 && IsWindowVisible(h)) {
      bArrows = true;
    }
  }
  RECT rcTab{};
  GetClientRect(hTab, &rcTab);
  std::printf("fit %d\n", walk.nMeasured);
  std::printf("tabs last_right=%ld width=%ld arrows=%d\n", rcLast.right, rcTab.right,
              bArrows ? 1 : 0);
  return 0;
}

BOOL CALLBACK FindStaticText(HWND hWnd, LPARAM lParam) {
  if (lstrcmpiW(ClassOf(hWnd).c_str(), L"Static") == 0 && !WindowTextOf(hWnd).empty() &&
      (GetWindowLongW(hWnd, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
  }
  return TRUE;
}

int Columns(const char* pszHwnd) {
  HWND hText = nullptr;
  EnumChildWindows(ParseHwnd(pszHwnd), &FindStaticText, reinterpret_cast<LPARAM>(&hText));
  if (hText == nullptr) {
    return 2;
  }
  const std::wstring text = WindowTextOf(hText);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  HFONT hFont = CreateFontIndirectW(&metrics.lfMessageFont);
  HDC hdc = GetDC(nullptr);
  HGDIOBJ hOld = SelectObject(hdc, hFont);
  auto width = [hdc](const std::wstring& s) {
    RECT rc{0, 0, 0, 0};
    DrawTextW(hdc, s.c_str(), static_cast<int>(s.size()), &rc,
              DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
    return static_cast<int>(rc.right);
  };
  std::size_t nStart = 0;
  while (nStart < text.size()) {
    std::size_t nEnd = text.find(L'\n', nStart);
    if (nEnd == std::wstring::npos) {
      nEnd = text.size();
    }
    std::wstring line = text.substr(nStart, nEnd - nStart);
    if (!line.empty() && line.back() == L'\r') {
      line.pop_back();
    }
    const std::size_t nTab = line.find(L'\t');
    const std::size_t nBlanks = line.find(L"  ");
    const std::size_t nSplit = std::min(nTab, nBlanks);
    if (nSplit != std::wstring::npos) {
      const std::size_t nSecond = line.find_first_not_of(L" \t", nSplit);
      if (nSecond != std::wstring::npos) {
        std::printf("column %d\n", width(line.substr(0, nSecond)));
      }
    }
    nStart = nEnd + 1;
  }
  std::printf("blank %d\n", width(L"x x") - width(L"xx"));
  SelectObject(hdc, hOld);
  ReleaseDC(nullptr, hdc);
  DeleteObject(hFont);
  return 0;
}

int Combo(const char* pszHwnd) {
  HWND hCombo = ParseHwnd(pszHwnd);
  if (!IsWindow(hCombo)) {
    return 2;
  }
  const LRESULT nDropped = SendMessageW(hCombo, CB_GETDROPPEDSTATE, 0, 0);
  const LRESULT nSel = SendMessageW(hCombo, CB_GETCURSEL, 0, 0);
  std::printf("combo dropped=%d sel=%d\n", nDropped != 0 ? 1 : 0, static_cast<int>(nSel));
  return 0;
}

int Drag(char** argv) {
  const gb::RECT rc{std::atoi(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3])};
  const gb::POINT ptPress{std::atoi(argv[4]), std::atoi(argv[5])};
  const gb::POINT ptNow{std::atoi(argv[6]), std::atoi(argv[7])};
  const int nHit = gb::HitTest(rc, ptPress);
  const gb::RECT r = gb::DragRect(nHit, rc, ptPress, ptNow);
  std::printf("drag %d,%d,%d,%d hit=%d\n", static_cast<int>(r.left), static_cast<int>(r.top),
              static_cast<int>(r.right), static_cast<int>(r.bottom), nHit);
  return 0;
}

int Settings(const char* pszIni) {
  gb::CLedSettings s(pszIni);
  s.Load();
  std::printf("module %d %d %d %d\n", s.m_nModuleWidth, s.m_nModuleHeight, s.m_nBoxWidth,
              s.m_nBoxHeight);
  std::printf("rect %d %d %d %d\n", s.m_nLeft, s.m_nTop, s.m_nRight, s.m_nBottom);
  std::printf("gray %d %d %d %d %d %d\n", s.m_bGrayAuto, s.m_nGrayLevel, s.m_nGrayInterval,
              s.m_bGrayRed, s.m_bGrayGreen, s.m_bGrayBlue);
  std::printf("grid %d %d\n", s.m_nRollSpan, s.m_nLineSpace);
  std::printf("color %d %d\n", s.m_nColorWidth, s.m_bColorHori);
  return 0;
}

// A tab item's text, read through the program's own memory (the tab
// control copies it into a buffer of the caller's process).
int TabText(const char* pszHwnd, const char* pszId, const char* pszIndex) {
  HWND hTab = GetDlgItem(ParseHwnd(pszHwnd), std::atoi(pszId));
  DWORD dwPid = 0;
  GetWindowThreadProcessId(hTab, &dwPid);
  HANDLE hProcess =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwPid);
  if (hTab == nullptr || hProcess == nullptr) {
    return 2;
  }
  constexpr int kChars = 128;
  const SIZE_T nSize = sizeof(TCITEMW) + kChars * sizeof(wchar_t);
  auto* pRemote =
      static_cast<char*>(VirtualAllocEx(hProcess, nullptr, nSize, MEM_COMMIT, PAGE_READWRITE));
  wchar_t szText[kChars] = {};
  bool bOk = false;
  if (pRemote != nullptr) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = reinterpret_cast<wchar_t*>(pRemote + sizeof(TCITEMW));
    item.cchTextMax = kChars;
    SIZE_T nDone = 0;
    bOk = WriteProcessMemory(hProcess, pRemote, &item, sizeof(item), &nDone) &&
          SendMessageW(hTab, TCM_GETITEMW, static_cast<WPARAM>(std::atoi(pszIndex)),
                       reinterpret_cast<LPARAM>(pRemote)) != 0 &&
          ReadProcessMemory(hProcess, pRemote + sizeof(TCITEMW), szText, sizeof(szText), &nDone);
    VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
  }
  CloseHandle(hProcess);
  if (!bOk) {
    return 2;
  }
  szText[kChars - 1] = L'\0';
  std::printf("tabtext %s\n", Utf8(szText).c_str());
  return 0;
}

// A socket listening on 127.0.0.1:nPort with SO_REUSEADDR (or, with
// bExclusive, SO_EXCLUSIVEADDRUSE); 0 or the Winsock error.
int Listen(SOCKET& s, int nPort, bool bExclusive) {
  s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  const BOOL bOn = TRUE;
  setsockopt(s, SOL_SOCKET, bExclusive ? SO_EXCLUSIVEADDRUSE : SO_REUSEADDR,
             reinterpret_cast<const char*>(&bOn), sizeof bOn);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<u_short>(nPort));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(s, 4) != 0)
    return WSAGetLastError();
  return 0;
}

int Bind(const char* pszPort, const char* pszMode) {
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
    return 2;
  const int nPort = std::atoi(pszPort);
  SOCKET first = INVALID_SOCKET;
  const std::string mode = pszMode != nullptr ? pszMode : "";
  if (!mode.empty() && Listen(first, nPort, mode == "exclusive") != 0) {
    std::printf("first error %d\n", WSAGetLastError());
    return 2;
  }
  SOCKET second = INVALID_SOCKET;
  const int nError = Listen(second, nPort, false);
  if (nError == 0)
    std::printf("bind ok\n");
  else
    std::printf("bind error %d\n", nError);
  closesocket(second);
  if (first != INVALID_SOCKET)
    closesocket(first);
  WSACleanup();
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  int nResult = 1;
  if (cmd == "windows") {
    nResult = Windows();
  } else if (cmd == "keys") {
    nResult = Keys();
  } else if (cmd == "gui" && argc == 3) {
    nResult = Gui(argv[2]);
  } else if (cmd == "dpi") {
    nResult = Dpi();
  } else if (cmd == "text" && argc == 4) {
    nResult = Text(argv[2], argv[3]);
  } else if (cmd == "child" && argc == 4) {
    nResult = Child(argv[2], argv[3]);
  } else if (cmd == "module" && argc == 11) {
    nResult = Module(argv + 2);
  } else if (cmd == "shown" && argc == 4) {
    nResult = Shown(argv[2], argv[3]);
  } else if (cmd == "tab" && argc == 5) {
    nResult = Tab(argv[2], argv[3], argv[4]);
  } else if (cmd == "tabtext" && argc == 5) {
    nResult = TabText(argv[2], argv[3], argv[4]);
  } else if (cmd == "gray" && argc == 10) {
    nResult = Gray(argv + 2);
  } else if (cmd == "grid" && argc == 9) {
    nResult = Grid(argv + 2);
  } else if (cmd == "catalog" && argc == 8) {
    nResult = Catalog(argv + 2);
  } else if (cmd == "color" && argc == 7) {
    nResult = Color(argv + 2);
  } else if (cmd == "map" && argc == 15) {
    nResult = Map(argv + 2);
  } else if (cmd == "fit" && argc == 3) {
    nResult = Fit(argv[2]);
  } else if (cmd == "columns" && argc == 3) {
    nResult = Columns(argv[2]);
  } else if (cmd == "combo" && argc == 3) {
    nResult = Combo(argv[2]);
  } else if (cmd == "drag" && argc == 10) {
    nResult = Drag(argv + 2);
  } else if (cmd == "bind" && (argc == 3 || argc == 4)) {
    nResult = Bind(argv[2], argc == 4 ? argv[3] : nullptr);
  } else if (cmd == "settings" && argc == 3) {
    nResult = Settings(argv[2]);
  } else {
    std::fprintf(stderr, "usage: gb_probe windows|dpi|text|module|settings ...\n");
  }
  // The suite tells a real run from a Wine start-up failure by this line.
  std::printf("probe-done %d\n", nResult);
  std::fflush(stdout);
  return nResult;
}
