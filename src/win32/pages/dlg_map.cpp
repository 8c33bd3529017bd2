#include "win32/base/ui_language.h"
#include "win32/pages/dlg_map.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/pages/map_pattern.h"
#include "core/raster/back_buffer.h"
#include "core/settings/led_settings.h"
#include "core/ui/text_fit.h"
#include "win32/base/wide_text.h"
#include "win32/pages/page_helpers.h"
#include "win32/res/resource.h"
#include "win32/testwnd/led_wnd.h"

namespace gbw {

namespace {

constexpr int kPreviewPx = 32;
constexpr int kListIconPx = 16;

// The order's picture from the core as a 32-bit top-down DIB section.
[[nodiscard]] HBITMAP OrderBitmap(int nOrder, int nSizePx) {
  gb::CBackBuffer buffer;
  if (!buffer.Create(nullptr, nSizePx, nSizePx)) {
    return nullptr;
  }
  gb::RenderMapOrderIcon(buffer, nOrder);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = nSizePx;
  bmi.bmiHeader.biHeight = -nSizePx; // top row first, as the surface
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* pBits = nullptr;
  HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
  if (hBitmap == nullptr || pBits == nullptr) {
    return nullptr;
  }
  std::memcpy(pBits, buffer.GetBitmap()->Bits(),
              static_cast<std::size_t>(nSizePx) * static_cast<std::size_t>(nSizePx) *
                  sizeof(std::uint32_t));
  return hBitmap;
}

[[nodiscard]] COLORREF WalkColor(const gb::CMapSettings& m) {
  return RGB(m.m_nWalkRed, m.m_nWalkGreen, m.m_nWalkBlue);
}

[[nodiscard]] const char* StartText(const gb::CMapWalk& walk) {
  if (!walk.IsActive()) {
    return "开始走位";
  }
  return walk.IsRunning() ? "暂停" : "继续";
}

} // namespace

const CMsgEntry<CDlgMap> CDlgMap::s_messageMap[] = {
    CommandEntry(CBN_SELCHANGE, IDC_MAP_ORDER, IDC_MAP_ORDER, &CDlgMap::OnOrderChanged),
    CommandEntry(BN_CLICKED, IDC_MAP_BY_COUNT, IDC_MAP_BY_COUNT, &CDlgMap::OnPortModeClicked),
    CommandEntry(BN_CLICKED, IDC_MAP_BY_PIXELS, IDC_MAP_BY_PIXELS, &CDlgMap::OnPortModeClicked),
    CommandEntry(EN_CHANGE, IDC_MAP_PORT_BOXES, IDC_MAP_PORT_BOXES, &CDlgMap::OnChangePortBoxes),
    CommandEntry(EN_CHANGE, IDC_MAP_PORT_PIXELS, IDC_MAP_PORT_PIXELS, &CDlgMap::OnChangePortPixels),
    CommandEntry(EN_CHANGE, IDC_MAP_FRAME_RATE, IDC_MAP_BIT_DEPTH, &CDlgMap::OnChangeRateOrDepth),
    CommandEntry(BN_CLICKED, IDC_MAP_FROM_RATE, IDC_MAP_FROM_RATE, &CDlgMap::OnCapacityFromRate),
    CommandEntry(EN_CHANGE, IDC_MAP_INTERVAL, IDC_MAP_INTERVAL, &CDlgMap::OnChangeWalkInterval),
    CommandEntry(BN_CLICKED, IDC_MAP_UNIT_BOX, IDC_MAP_UNIT_MODULE, &CDlgMap::OnWalkUnitClicked),
    CommandEntry(BN_CLICKED, IDC_MAP_COLOR, IDC_MAP_COLOR, &CDlgMap::OnWalkColor),
    CommandEntry(BN_CLICKED, IDC_MAP_START, IDC_MAP_START, &CDlgMap::OnStartClicked),
    CommandEntry(BN_CLICKED, IDC_MAP_PREV, IDC_MAP_PREV, &CDlgMap::OnPrevClicked),
    CommandEntry(BN_CLICKED, IDC_MAP_NEXT, IDC_MAP_NEXT, &CDlgMap::OnNextClicked),
    CommandEntry(BN_CLICKED, IDC_MAP_STOP, IDC_MAP_STOP, &CDlgMap::OnStopClicked),
    MsgEntry(WM_CTLCOLORSTATIC, &CDlgMap::OnCtlColor),
    MsgEntry(WM_SHOWWINDOW, &CDlgMap::OnShowWindow),
};

CDlgMap::CDlgMap(CWnd* pParent) noexcept : CDlgTestPage(IDD_DLG_MAP, pParent) {}

CDlgMap::~CDlgMap() {
  if (m_hOrderIcon != nullptr) {
    ::DeleteObject(m_hOrderIcon);
  }
  if (m_hOrderList != nullptr) {
    ImageList_Destroy(m_hOrderList);
  }
}

bool CDlgMap::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
  return DispatchMap(this, s_messageMap, msg, wParam, lParam, lResult) ||
         CDlgTestPage::OnMessage(msg, wParam, lParam, lResult);
}

BOOL CDlgMap::OnInitDialog() {
  CDlgTestPage::OnInitDialog();
  const gb::CMapSettings& m = gb::GetSettings()->m_map;
  HWND hOrder = GetDlgItem(IDC_MAP_ORDER);
  // Each entry with its small picture, as the preview beside the list.
  m_hOrderList = ImageList_Create(kListIconPx, kListIconPx, ILC_COLOR32, gb::kMapOrderCount, 0);
  for (int n = 0; n < gb::kMapOrderCount; ++n) {
    HBITMAP hIcon = OrderBitmap(n, kListIconPx);
    if (m_hOrderList != nullptr && hIcon != nullptr) {
      ImageList_Add(m_hOrderList, hIcon, nullptr);
    }
    if (hIcon != nullptr) {
      ::DeleteObject(hIcon);
    }
  }
  ::SendMessageW(hOrder, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_hOrderList));
  for (int n = 0; n < gb::kMapOrderCount; ++n) {
    std::wstring name = UiWString(gb::MapOrderName(n));
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = n;
    item.pszText = name.data();
    item.iImage = n;
    item.iSelectedImage = n;
    ::SendMessageW(hOrder, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // The entries' rows keep their pictures apart.
  const auto nRow = static_cast<int>(::SendMessageW(hOrder, CB_GETITEMHEIGHT, 0, 0));
  ::SendMessageW(hOrder, CB_SETITEMHEIGHT, 0, gb::ListRowHeight(kListIconPx, nRow));
  ::SendMessageW(hOrder, CB_SETCURSEL, static_cast<WPARAM>(m.m_nOrder), 0);
  ShowOrderIcon(m.m_nOrder);
  SetChecked(m_hWnd, IDC_MAP_BY_COUNT, m.m_nPortByCount != 0 ? 1 : 0);
  SetChecked(m_hWnd, IDC_MAP_BY_PIXELS, m.m_nPortByCount != 0 ? 0 : 1);
  SetSpinRange(m_hWnd, IDC_SPIN_MAP_PORT_BOXES, 1, gb::kMapPortBoxesMax, 1);
  // The change reports of these fills are ignored: m_bInited is still 0.
  ::SetDlgItemInt(m_hWnd, IDC_MAP_PORT_BOXES, static_cast<UINT>(m.m_nPortBoxes), FALSE);
  ::SetDlgItemInt(m_hWnd, IDC_MAP_PORT_PIXELS, static_cast<UINT>(m.m_nPortPixels), FALSE);
  ::SetDlgItemInt(m_hWnd, IDC_MAP_FRAME_RATE, static_cast<UINT>(m.m_nFrameRate), FALSE);
  ::SetDlgItemInt(m_hWnd, IDC_MAP_BIT_DEPTH, static_cast<UINT>(m.m_nBitDepth), FALSE);
  SetChecked(m_hWnd, IDC_MAP_UNIT_BOX, m.m_nWalkModule != 0 ? 0 : 1);
  SetChecked(m_hWnd, IDC_MAP_UNIT_MODULE, m.m_nWalkModule != 0 ? 1 : 0);
  SetSpinRange(m_hWnd, IDC_SPIN_MAP_INTERVAL, gb::kMapWalkIntervalMin, gb::kMapWalkIntervalMax,
               100);
  ::SetDlgItemInt(m_hWnd, IDC_MAP_INTERVAL, static_cast<UINT>(m.m_nWalkInterval), FALSE);
  const auto map = [] { return &gb::GetSettings()->m_map; };
  ShowValueInUseWhenLeft(m_hWnd, IDD_DLG_MAP, IDC_MAP_PORT_BOXES,
                         [map] { return map()->m_nPortBoxes; });
  ShowValueInUseWhenLeft(m_hWnd, IDD_DLG_MAP, IDC_MAP_PORT_PIXELS,
                         [map] { return map()->m_nPortPixels; });
  ShowValueInUseWhenLeft(m_hWnd, IDD_DLG_MAP, IDC_MAP_FRAME_RATE,
                         [map] { return map()->m_nFrameRate; });
  ShowValueInUseWhenLeft(m_hWnd, IDD_DLG_MAP, IDC_MAP_BIT_DEPTH,
                         [map] { return map()->m_nBitDepth; });
  ShowValueInUseWhenLeft(m_hWnd, IDD_DLG_MAP, IDC_MAP_INTERVAL,
                         [map] { return map()->m_nWalkInterval; });
  m_bInited = 1;
  return TRUE;
}

void CDlgMap::ShowOrderIcon(int nOrder) {
  HBITMAP hBitmap = OrderBitmap(nOrder, kPreviewPx);
  if (hBitmap == nullptr) {
    return;
  }
  const auto hOld = reinterpret_cast<HBITMAP>(::SendDlgItemMessageW(
      m_hWnd, IDC_MAP_ORDER_ICON, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
  if (hOld != nullptr && hOld != hBitmap) {
    ::DeleteObject(hOld);
  }
  if (m_hOrderIcon != nullptr && m_hOrderIcon != hOld) {
    ::DeleteObject(m_hOrderIcon);
  }
  m_hOrderIcon = hBitmap;
}

LRESULT CDlgMap::OnOrderChanged(WPARAM, LPARAM) {
  if (m_bInited == 0) {
    return 0;
  }
  const auto nSel =
      static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_MAP_ORDER, CB_GETCURSEL, 0, 0));
  if (nSel < 0 || nSel >= gb::kMapOrderCount) {
    return 0;
  }
  gb::GetSettings()->m_map.m_nOrder = nSel;
  ShowOrderIcon(nSel);
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgMap::OnPortModeClicked(WPARAM, LPARAM) {
  if (m_bInited == 0) {
    return 0;
  }
  gb::GetSettings()->m_map.m_nPortByCount = IsChecked(m_hWnd, IDC_MAP_BY_COUNT);
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgMap::OnChangePortBoxes(WPARAM, LPARAM) {
  if (m_bInited == 0) {
    return 0;
  }
  gb::CMapSettings& m = gb::GetSettings()->m_map;
  m.m_nPortBoxes =
      GetDlgItemIntInRange(m_hWnd, IDC_MAP_PORT_BOXES, 1, gb::kMapPortBoxesMax, m.m_nPortBoxes);
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgMap::OnChangePortPixels(WPARAM, LPARAM) {
  if (m_bInited == 0) {
    return 0;
  }
  gb::CMapSettings& m = gb::GetSettings()->m_map;
  m.m_nPortPixels =
      GetDlgItemIntInRange(m_hWnd, IDC_MAP_PORT_PIXELS, 1, gb::kMapPortPixelsMax, m.m_nPortPixels);
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgMap::OnChangeRateOrDepth(WPARAM, LPARAM) {
  if (m_bInited == 0) {
    return 0;
  }
  gb::CMapSettings& m = gb::GetSettings()->m_map;
  m.m_nFrameRate =
      GetDlgItemIntInRange(m_hWnd, IDC_MAP_FRAME_RATE, 1, gb::kMapFrameRateMax, m.m_nFrameRate);
  m.m_nBitDepth =
      GetDlgItemIntInRange(m_hWnd, IDC_MAP_BIT_DEPTH, 1, gb::kMapBitDepthMax, m.m_nBitDepth);
  return 0;
}

LRESULT CDlgMap::OnCapacityFromRate(WPARAM, LPARAM) {
  const gb::CMapSettings& m = gb::GetSettings()->m_map;
  // The pixels edit's change report stores the capacity and redraws.
  ::SetDlgItemInt(m_hWnd, IDC_MAP_PORT_PIXELS,
                  static_cast<UINT>(gb::PortPixelsFromRate(m.m_nFrameRate, m.m_nBitDepth)), FALSE);
  SetChecked(m_hWnd, IDC_MAP_BY_PIXELS, 1);
  SetChecked(m_hWnd, IDC_MAP_BY_COUNT, 0);
  return OnPortModeClicked(0, 0);
}

LRESULT CDlgMap::OnChangeWalkInterval(WPARAM, LPARAM) {
  if (m_bInited == 0) {
    return 0;
  }
  gb::CMapSettings& m = gb::GetSettings()->m_map;
  m.m_nWalkInterval = GetDlgItemIntInRange(m_hWnd, IDC_MAP_INTERVAL, gb::kMapWalkIntervalMin,
                                           gb::kMapWalkIntervalMax, m.m_nWalkInterval);
  return 0;
}

LRESULT CDlgMap::OnWalkUnitClicked(WPARAM, LPARAM) {
  if (m_bInited == 0) {
    return 0;
  }
  gb::CLedSettings* s = gb::GetSettings();
  const int nModule = IsChecked(m_hWnd, IDC_MAP_UNIT_MODULE);
  if (nModule != s->m_map.m_nWalkModule) {
    // The lit cabinet stays lit: the walk goes on at its first module, or at
    // the cabinet that holds the lit module.
    UpdatePlan();
    m_walk.MoveTo(gb::WalkStepForUnit(m_plan, nModule != 0, s->m_nModuleWidth, s->m_nModuleHeight,
                                      m_walk.Step()));
  }
  s->m_map.m_nWalkModule = nModule;
  UpdateWalkTexts();
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgMap::OnWalkColor(WPARAM, LPARAM) {
  gb::CMapSettings& m = gb::GetSettings()->m_map;
  const COLORREF cr = PickColor(WalkColor(m), m_hWnd);
  m.m_nWalkRed = GetRValue(cr);
  m.m_nWalkGreen = GetGValue(cr);
  m.m_nWalkBlue = GetBValue(cr);
  ::InvalidateRect(GetDlgItem(IDC_MAP_SWATCH), nullptr, TRUE);
  m_bDirty = 1;
  return 0;
}

LRESULT CDlgMap::OnCtlColor(WPARAM wParam, LPARAM lParam) {
  const LRESULT lBrush = Default();
  if (::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_MAP_SWATCH) {
    ::SetBkColor(reinterpret_cast<HDC>(wParam), WalkColor(gb::GetSettings()->m_map));
  }
  return lBrush;
}

LRESULT CDlgMap::OnShowWindow(WPARAM wParam, LPARAM) {
  // The tip's fourth line belongs to this tab only.
  if (m_pLedWnd != nullptr) {
    m_pLedWnd->SetTipPlan(wParam != 0 ? &m_plan : nullptr);
  }
  return Default();
}

gb::DWORD CDlgMap::NowMs() const {
  return ::GetTickCount();
}

int CDlgMap::WalkUnits() const {
  const gb::CLedSettings* s = gb::GetSettings();
  return gb::WalkUnitCount(m_plan, s->m_map.m_nWalkModule != 0, s->m_nModuleWidth,
                           s->m_nModuleHeight);
}

void CDlgMap::WalkStartPause() {
  UpdatePlan();
  m_walk.StartPause(NowMs());
  UpdateWalkTexts();
  m_bDirty = 1;
}

void CDlgMap::WalkPrev() {
  UpdatePlan();
  m_walk.Prev(NowMs(), WalkUnits());
  UpdateWalkTexts();
  m_bDirty = 1;
}

void CDlgMap::WalkNext() {
  UpdatePlan();
  m_walk.Next(NowMs(), WalkUnits());
  UpdateWalkTexts();
  m_bDirty = 1;
}

void CDlgMap::WalkStop() {
  m_walk.Stop();
  UpdateWalkTexts();
  m_bDirty = 1;
}

LRESULT CDlgMap::OnStartClicked(WPARAM, LPARAM) {
  WalkStartPause();
  return 0;
}

LRESULT CDlgMap::OnPrevClicked(WPARAM, LPARAM) {
  WalkPrev();
  return 0;
}

LRESULT CDlgMap::OnNextClicked(WPARAM, LPARAM) {
  WalkNext();
  return 0;
}

LRESULT CDlgMap::OnStopClicked(WPARAM, LPARAM) {
  WalkStop();
  return 0;
}

void CDlgMap::Tick() {
  if (!m_walk.IsRunning()) {
    return;
  }
  // The interval box is read on every tick, as on the gray page.
  const int nInterval =
      GetDlgItemIntInRange(m_hWnd, IDC_MAP_INTERVAL, gb::kMapWalkIntervalMin,
                           gb::kMapWalkIntervalMax, gb::GetSettings()->m_map.m_nWalkInterval);
  if (m_walk.Tick(NowMs(), static_cast<gb::DWORD>(nInterval), WalkUnits())) {
    UpdateWalkTexts();
    m_bDirty = 1;
  }
}

void CDlgMap::UpdatePlan() {
  const gb::CLedSettings* s = gb::GetSettings();
  const gb::RECT& rc = m_pLedWnd->GetScreenRect();
  m_plan = gb::PlanPorts(gb::MakeWallGrid(rc.Width(), rc.Height(), s->m_nBoxWidth, s->m_nBoxHeight),
                         s->m_map);
  ::SetDlgItemTextW(m_hWnd, IDC_MAP_SUMMARY,
                    Widen(gb::MapSummaryText(m_plan, CurrentUiLanguage())).c_str());
}

void CDlgMap::UpdateWalkTexts() {
  SetUiWindowText(GetDlgItem(IDC_MAP_START), StartText(m_walk));
  if (!m_walk.IsActive()) {
    ::SetDlgItemTextW(m_hWnd, IDC_MAP_LIT, L"");
    return;
  }
  ::SetDlgItemTextW(m_hWnd, IDC_MAP_LIT, (UiWString("当前：") + Widen(WalkLabel())).c_str());
}

std::string CDlgMap::WalkLabel() const {
  if (!m_walk.IsActive()) {
    return {};
  }
  const gb::CLedSettings* s = gb::GetSettings();
  const gb::CWalkUnit unit = gb::WalkUnitAt(m_plan, s->m_map.m_nOrder, s->m_map.m_nWalkModule != 0,
                                            s->m_nModuleWidth, s->m_nModuleHeight, m_walk.Step());
  return gb::WalkUnitText(m_plan, unit, CurrentUiLanguage());
}

int CDlgMap::Retranslate() {
  const int nRight = CDlgTestPage::Retranslate();
  HWND hOrder = GetDlgItem(IDC_MAP_ORDER);
  for (int n = 0; n < gb::kMapOrderCount; ++n) {
    std::wstring name = UiWString(gb::MapOrderName(n));
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT;
    item.iItem = n;
    item.pszText = name.data();
    ::SendMessageW(hOrder, CBEM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  UpdatePlan();
  UpdateWalkTexts();
  return nRight;
}

void CDlgMap::Render() {
  const gb::CLedSettings* s = gb::GetSettings();
  UpdatePlan();
  UpdateWalkTexts();
  const gb::RECT& rc = m_pLedWnd->GetScreenRect();
  gb::CMapPatternParams params;
  params.m_nWidth = rc.Width();
  params.m_nHeight = rc.Height();
  params.m_nModuleWidth = s->m_nModuleWidth;
  params.m_nModuleHeight = s->m_nModuleHeight;
  params.m_nBoxWidth = s->m_nBoxWidth;
  params.m_nBoxHeight = s->m_nBoxHeight;
  params.m_map = s->m_map;
  params.m_bWalk = m_walk.IsActive();
  params.m_nWalkStep = m_walk.Step();
  gb::RenderMapPattern(m_pLedWnd->GetBackBuffer(), params, m_plan);
  if (::IsWindowVisible(m_hWnd)) {
    m_pLedWnd->SetTipPlan(&m_plan); // the tip's line follows the new plan
  }
  m_pLedWnd->Present();
}

} // namespace gbw
